// Video for Windows as the suite uses it: AVI files and streams (AVIFile),
// the compressor manager (IC*) and DrawDib; with the window system, the
// capture window (user/capture.h: capCreateCaptureWindowA and the cap...
// helpers; the camera is chosen by LINTAVO_CAMERA: "v4l2", the default,
// "fake[:WIDTHxHEIGHT[@FPS]][,nosource][,noformat][,mjpeg]" or "none").
//
// AVI files are read and written by our own RIFF code, including files over
// 1 GB (OpenDML) and files whose recording was cut off. The compressor
// manager holds a registry of codecs by FourCC: uncompressed "DIB ", the
// lossless screen codec "qvlt" of the recorder, and FFmpeg-backed codecs.
#pragma once

#include <mmsystem.h>
#include <win32/types.h>

// ---------------------------------------------------------------- file modes
#ifndef OF_READ
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_CREATE 0x00001000
#endif

// ---------------------------------------------------------------- compressor manager
#define ICTYPE_VIDEO mmioFOURCC('v', 'i', 'd', 'c')
#define ICTYPE_AUDIO mmioFOURCC('a', 'u', 'd', 'c')

#define ICERR_OK 0L
#define ICERR_DONTDRAW 1L
#define ICERR_NEWPALETTE 2L
#define ICERR_GOTOKEYFRAME 3L
#define ICERR_STOPDRAWING 4L
#define ICERR_UNSUPPORTED -1L
#define ICERR_BADFORMAT -2L
#define ICERR_MEMORY -3L
#define ICERR_INTERNAL -4L
#define ICERR_BADFLAGS -5L
#define ICERR_BADPARAM -6L
#define ICERR_BADSIZE -7L
#define ICERR_BADHANDLE -8L
#define ICERR_CANTUPDATE -9L
#define ICERR_ABORT -10L
#define ICERR_ERROR -100L
#define ICERR_BADBITDEPTH -200L
#define ICERR_BADIMAGESIZE -201L

#define ICMODE_COMPRESS 1
#define ICMODE_DECOMPRESS 2
#define ICMODE_FASTDECOMPRESS 3
#define ICMODE_QUERY 4
#define ICMODE_FASTCOMPRESS 5
#define ICMODE_DRAW 8

#define VIDCF_QUALITY 0x0001
#define VIDCF_CRUNCH 0x0002
#define VIDCF_TEMPORAL 0x0004
#define VIDCF_COMPRESSFRAMES 0x0008
#define VIDCF_DRAW 0x0010
#define VIDCF_FASTTEMPORALC 0x0020
#define VIDCF_FASTTEMPORALD 0x0080
#define VIDCF_QUALITYTIME 0x0040

#define ICQUALITY_LOW 0
#define ICQUALITY_HIGH 10000
#define ICQUALITY_DEFAULT -1

#define ICCOMPRESS_KEYFRAME 0x00000001L
#define ICDECOMPRESS_HURRYUP 0x80000000L
#define ICDECOMPRESS_UPDATE 0x40000000L
#define ICDECOMPRESS_PREROLL 0x20000000L
#define ICDECOMPRESS_NULLFRAME 0x10000000L
#define ICDECOMPRESS_NOTKEYFRAME 0x08000000L

#define ICMF_COMPVARS_VALID 0x00000001

struct ic_instance;
typedef struct ic_instance* HIC;

typedef struct {
    DWORD dwSize;
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwVersion;
    DWORD dwVersionICM;
    WCHAR szName[16];
    WCHAR szDescription[128];
    WCHAR szDriver[128];
} ICINFO;

// The compressor choice of a user (what the chooser dialog fills in).
typedef struct {
    LONG cbSize;
    DWORD dwFlags;
    HIC hic;
    DWORD fccType;
    DWORD fccHandler;
    LPBITMAPINFO lpbiIn;
    LPBITMAPINFO lpbiOut;
    LPVOID lpBitsOut;
    LPVOID lpBitsPrev;
    LONG lFrame;
    LONG lKey;
    LONG lDataRate;
    LONG lQ;
    LONG lKeyCount;
    LPVOID lpState;
    LONG cbState;
} COMPVARS, *PCOMPVARS;

// Enumerates the installed compressors of a type: index 0, 1, ... until FALSE.
BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* lpicinfo);
HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode);
LRESULT ICClose(HIC hic);
LRESULT ICGetInfo(HIC hic, ICINFO* picinfo, DWORD cb);
HIC ICLocate(DWORD fccType, DWORD fccHandler, LPBITMAPINFOHEADER lpbiIn, LPBITMAPINFOHEADER lpbiOut, WORD wFlags);
LRESULT ICGetDefaultQuality(HIC hic);
LRESULT ICGetDefaultKeyFrameRate(HIC hic);

// Compression: the output format (its size when lpbiOutput is null), the
// largest frame, then frames between Begin and End.
LRESULT ICCompressQuery(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICCompressGetFormat(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICCompressGetFormatSize(HIC hic, LPBITMAPINFOHEADER lpbiInput);
LRESULT ICCompressGetSize(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICCompressBegin(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICCompressEnd(HIC hic);
// lpbiOutput->biSizeImage receives the size of the compressed frame and
// *lpdwFlags AVIIF_KEYFRAME for a key frame. lpbiPrev/lpPrev may be null: the
// compressor keeps its own copy of the previous frame.
DWORD ICCompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER lpbiOutput, LPVOID lpData, LPBITMAPINFOHEADER lpbiInput,
                 LPVOID lpBits, LPDWORD lpckid, LPDWORD lpdwFlags, LONG lFrameNum, DWORD dwFrameSize, DWORD dwQuality,
                 LPBITMAPINFOHEADER lpbiPrev, LPVOID lpPrev);

LRESULT ICDecompressQuery(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICDecompressGetFormat(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICDecompressGetFormatSize(HIC hic, LPBITMAPINFOHEADER lpbiInput);
LRESULT ICDecompressBegin(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICDecompressEnd(HIC hic);
// lpbi->biSizeImage of the input gives the size of lpData.
DWORD ICDecompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER lpbiFormat, LPVOID lpData, LPBITMAPINFOHEADER lpbi,
                   LPVOID lpBits);

BOOL ICSeqCompressFrameStart(PCOMPVARS pc, LPBITMAPINFO lpbiIn);
LPVOID ICSeqCompressFrame(PCOMPVARS pc, UINT uiFlags, LPVOID lpBits, BOOL* pfKey, LONG* plSize);
void ICSeqCompressFrameEnd(PCOMPVARS pc);
void ICCompressorFree(PCOMPVARS pc);

// ---------------------------------------------------------------- AVIFile
#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define streamtypeAUDIO mmioFOURCC('a', 'u', 'd', 's')
#define streamtypeMIDI mmioFOURCC('m', 'i', 'd', 's')
#define streamtypeTEXT mmioFOURCC('t', 'x', 't', 's')

#define AVIIF_LIST 0x00000001L
#define AVIIF_TWOCC 0x00000002L
#define AVIIF_KEYFRAME 0x00000010L
#define AVIIF_FIRSTPART 0x00000020L
#define AVIIF_LASTPART 0x00000040L
#define AVIIF_MIDPART (AVIIF_LASTPART | AVIIF_FIRSTPART)
#define AVIIF_NOTIME 0x00000100L
#define AVIIF_COMPUSE 0x0FFF0000L

#define AVISF_DISABLED 0x00000001
#define AVISF_VIDEO_PALCHANGES 0x00010000

#define AVIFILEINFO_HASINDEX 0x00000010
#define AVIFILEINFO_MUSTUSEINDEX 0x00000020
#define AVIFILEINFO_ISINTERLEAVED 0x00000100
#define AVIFILEINFO_TRUSTCKTYPE 0x00000800
#define AVIFILEINFO_WASCAPTUREFILE 0x00010000
#define AVIFILEINFO_COPYRIGHTED 0x00020000
#define AVIFILECAPS_CANREAD 0x00000001
#define AVIFILECAPS_CANWRITE 0x00000002
#define AVIFILECAPS_ALLKEYFRAMES 0x00000010
#define AVIFILECAPS_NOCOMPRESSION 0x00000020

#define FIND_DIR 0x0000000FL
#define FIND_NEXT 0x00000001L
#define FIND_PREV 0x00000004L
#define FIND_FROM_START 0x00000008L
#define FIND_TYPE 0x000000F0L
#define FIND_KEY 0x00000010L
#define FIND_ANY 0x00000020L
#define FIND_FORMAT 0x00000040L
#define FIND_RET 0x0000F000L
#define FIND_POS 0x00000000L
#define FIND_LENGTH 0x00001000L
#define FIND_OFFSET 0x00002000L
#define FIND_SIZE 0x00003000L
#define FIND_INDEX 0x00004000L

#define AVISTREAMREAD_CONVENIENT (-1L)

#define AVICOMPRESSF_INTERLEAVE 0x00000001
#define AVICOMPRESSF_DATARATE 0x00000002
#define AVICOMPRESSF_KEYFRAMES 0x00000004
#define AVICOMPRESSF_VALID 0x00000008

#define MAKE_AVIERR(error) ((HRESULT)(0x80040000u | (0x4000u + (error))))
#define AVIERR_OK 0L
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_INTERNAL MAKE_AVIERR(104)
#define AVIERR_BADFLAGS MAKE_AVIERR(105)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_BADSIZE MAKE_AVIERR(107)
#define AVIERR_BADHANDLE MAKE_AVIERR(108)
#define AVIERR_FILEREAD MAKE_AVIERR(109)
#define AVIERR_FILEWRITE MAKE_AVIERR(110)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_COMPRESSOR MAKE_AVIERR(112)
#define AVIERR_NOCOMPRESSOR MAKE_AVIERR(113)
#define AVIERR_READONLY MAKE_AVIERR(114)
#define AVIERR_NODATA MAKE_AVIERR(115)
#define AVIERR_BUFFERTOOSMALL MAKE_AVIERR(116)
#define AVIERR_CANTCOMPRESS MAKE_AVIERR(117)
#define AVIERR_USERABORT MAKE_AVIERR(198)
#define AVIERR_ERROR MAKE_AVIERR(199)

typedef struct _AVIFILEINFOA {
    DWORD dwMaxBytesPerSec;
    DWORD dwFlags;
    DWORD dwCaps;
    DWORD dwStreams;
    DWORD dwSuggestedBufferSize;
    DWORD dwWidth;
    DWORD dwHeight;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwLength;
    DWORD dwEditCount;
    CHAR szFileType[64];
} AVIFILEINFOA, *LPAVIFILEINFOA, AVIFILEINFO, *LPAVIFILEINFO;

typedef struct {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    LPVOID lpFormat;
    DWORD cbFormat;
    LPVOID lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
} AVICOMPRESSOPTIONS, *LPAVICOMPRESSOPTIONS;

struct IAVIFile;
struct IAVIStream;
struct IGetFrame;
typedef struct IAVIFile* PAVIFILE;
typedef struct IAVIStream* PAVISTREAM;
typedef struct IGetFrame* PGETFRAME;

void AVIFileInit(void);
void AVIFileExit(void);
// Modes: OF_READ (with any share flag) opens an existing file;
// OF_WRITE | OF_CREATE creates a new one (an existing file is replaced).
// Writing into an existing file without OF_CREATE is not offered
// (AVIERR_READONLY).
HRESULT AVIFileOpenA(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler);
inline constexpr auto& AVIFileOpen = AVIFileOpenA;
ULONG AVIFileAddRef(PAVIFILE pfile);
// The last release of a written file finishes it: headers, indexes, sizes.
ULONG AVIFileRelease(PAVIFILE pfile);
HRESULT AVIFileInfoA(PAVIFILE pfile, LPAVIFILEINFOA pfi, LONG lSize);
inline constexpr auto& AVIFileInfo = AVIFileInfoA;
HRESULT AVIFileGetStream(PAVIFILE pfile, PAVISTREAM* ppavi, DWORD fccType, LONG lParam);
HRESULT AVIFileCreateStreamA(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFOA* psi);
inline constexpr auto& AVIFileCreateStream = AVIFileCreateStreamA;
// Closes the current interleaving record: the chunks written since the
// previous call form one LIST 'rec '.
HRESULT AVIFileEndRecord(PAVIFILE pfile);

ULONG AVIStreamAddRef(PAVISTREAM pavi);
ULONG AVIStreamRelease(PAVISTREAM pavi);
HRESULT AVIStreamInfoA(PAVISTREAM pavi, LPAVISTREAMINFOA psi, LONG lSize);
inline constexpr auto& AVIStreamInfo = AVIStreamInfoA;
LONG AVIStreamStart(PAVISTREAM pavi);
LONG AVIStreamLength(PAVISTREAM pavi);
#define AVIStreamEnd(pavi) (AVIStreamStart(pavi) + AVIStreamLength(pavi))
LONG AVIStreamFindSample(PAVISTREAM pavi, LONG lPos, LONG lFlags);
#define AVIStreamFindKeyFrame AVIStreamFindSample
HRESULT AVIStreamReadFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG* lpcbFormat);
// Before the first sample any format; afterwards only one that differs in
// its colours, stored as a palette change from lPos on (AVIERR_UNSUPPORTED
// for any other change).
HRESULT AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat);
// With lpBuffer null only the sizes are answered.
HRESULT AVIStreamRead(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, LONG* plBytes,
                      LONG* plSamples);
HRESULT AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, DWORD dwFlags,
                       LONG* plSampWritten, LONG* plBytesWritten);
LONG AVIStreamSampleToTime(PAVISTREAM pavi, LONG lSample);
LONG AVIStreamTimeToSample(PAVISTREAM pavi, LONG lTime);
HRESULT AVIStreamOpenFromFileA(PAVISTREAM* ppavi, LPCSTR szFile, DWORD fccType, LONG lParam, UINT mode,
                               LPCLSID pclsidHandler);
inline constexpr auto& AVIStreamOpenFromFile = AVIStreamOpenFromFileA;

HRESULT AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM ppsSource, AVICOMPRESSOPTIONS* lpOptions,
                                LPCLSID pclsidHandler);

#define AVIGETFRAMEF_BESTDISPLAYFMT ((LPBITMAPINFOHEADER)1)
// Decoded frames are packed DIBs: header, colour table (8 bits or fewer),
// bits; plain RGB. The returned frame lives until the next call or Close.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM pavi, LPBITMAPINFOHEADER lpbiWanted);
LPVOID AVIStreamGetFrame(PGETFRAME pg, LONG lPos);
HRESULT AVIStreamGetFrameClose(PGETFRAME pg);

// Platform-layer extension: at most this many frame decoders may be open at
// once in the process (0 = no limit, the default); a further
// AVIStreamGetFrameOpen fails until one is closed. Returns the old limit.
int LintavoSetFrameDecoderLimit(int limit);

// ---------------------------------------------------------------- DrawDib
struct drawdib_instance;
typedef struct drawdib_instance* HDRAWDIB;
#define DDF_UPDATE 0x0002
#define DDF_SAME_HDC 0x0004
#define DDF_SAME_DRAW 0x0008
#define DDF_DONTDRAW 0x0010
#define DDF_ANIMATE 0x0020
#define DDF_BUFFER 0x0040
#define DDF_JUSTDRAWIT 0x0080
#define DDF_FULLSCREEN 0x0100
#define DDF_BACKGROUNDPAL 0x0200
#define DDF_NOTKEYFRAME 0x0400
#define DDF_HURRYUP 0x0800
#define DDF_HALFTONE 0x1000

HDRAWDIB DrawDibOpen(void);
BOOL DrawDibClose(HDRAWDIB hdd);
// Draws a DIB (plain RGB, or any format a decoder exists for) stretched into
// the destination rectangle of hdc; dxDst or dyDst of -1 mean the source size.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags);

#if __has_include(<user/capture.h>)
#include <user/capture.h>
#endif
#if __has_include(<user/compressor_choice.h>)
#include <user/compressor_choice.h>
#endif
