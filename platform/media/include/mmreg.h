// Extended sound format records stored behind WAVEFORMATEX (in AVI and WAV
// files and handed to the Audio Compression Manager). All of them are packed
// as they are on disk.
#pragma once

#include <win32/types.h>

#pragma pack(push, 1)
typedef struct adpcmcoef_tag {
    SHORT iCoef1;
    SHORT iCoef2;
} ADPCMCOEFSET;

// Microsoft ADPCM: wfx.cbSize = 4 + 4 * wNumCoef.
typedef struct adpcmwaveformat_tag {
    WAVEFORMATEX wfx;
    WORD wSamplesPerBlock;
    WORD wNumCoef;
    ADPCMCOEFSET aCoef[7];
} ADPCMWAVEFORMAT, *LPADPCMWAVEFORMAT;

// IMA ADPCM: wfx.cbSize = 2.
typedef struct ima_adpcmwaveformat_tag {
    WAVEFORMATEX wfx;
    WORD wSamplesPerBlock;
} IMAADPCMWAVEFORMAT, *LPIMAADPCMWAVEFORMAT;

// MPEG layer 3: wfx.cbSize = 12.
typedef struct mpeglayer3waveformat_tag {
    WAVEFORMATEX wfx;
    WORD wID;
    DWORD fdwFlags;
    WORD nBlockSize;
    WORD nFramesPerBlock;
    WORD nCodecDelay;
} MPEGLAYER3WAVEFORMAT, *LPMPEGLAYER3WAVEFORMAT;
#pragma pack(pop)

#define MPEGLAYER3_WFX_EXTRA_BYTES 12
#define MPEGLAYER3_ID_UNKNOWN 0
#define MPEGLAYER3_ID_MPEG 1
#define MPEGLAYER3_ID_CONSTANTFRAMESIZE 2
#define MPEGLAYER3_FLAG_PADDING_ISO 0x00000000
#define MPEGLAYER3_FLAG_PADDING_ON 0x00000001
#define MPEGLAYER3_FLAG_PADDING_OFF 0x00000002

static_assert(sizeof(IMAADPCMWAVEFORMAT) == 20);
static_assert(sizeof(ADPCMWAVEFORMAT) == 50);
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == 30);
