// ICCompressorChoose: the user's choice of a video compressor, over the
// media layer's codec registry. vfw.h includes this header when the window
// system is present; a caller of the chooser links lintavo_user.
//
// The list starts with "Full Frames (Uncompressed)", then the registry's
// compressors whose query accepts the input format (all of them with
// ICMF_CHOOSE_ALLCOMPRESSORS or without an input format). The choice fills
// the COMPVARS (an opened compressor in hic, which ICCompressorFree
// closes); the key frame rate and data rate edits are offered with
// ICMF_CHOOSE_KEYFRAME and ICMF_CHOOSE_DATARATE; quality is 0 to 10000.
#pragma once

#include <vfw.h>

#include <functional>
#include <optional>

#define ICMF_CHOOSE_KEYFRAME 0x0001
#define ICMF_CHOOSE_DATARATE 0x0002
#define ICMF_CHOOSE_PREVIEW 0x0004
#define ICMF_CHOOSE_ALLCOMPRESSORS 0x0008

// pvIn is the input's BITMAPINFO or null; lpData is not used. FALSE on
// Cancel, and when pc is null or of another size.
BOOL ICCompressorChoose(HWND hwnd, UINT uiFlags, LPVOID pvIn, LPVOID lpData, PCOMPVARS pc, LPSTR lpszTitle);

namespace lintavo::user {

// The chooser's answer without showing it: the compressor (its handler,
// 'DIB ' for full frames), key frame every lKey frames (0: none), the data
// rate in KB a second (0: none) and the quality; nothing for Cancel.
struct CompressorChoice {
    DWORD handler;
    LONG key_frames;
    LONG data_rate;
    LONG quality;
};
struct CompressorRequest {
    UINT flags;
    const BITMAPINFO* input;
    const COMPVARS& current;
};
using CompressorResponder = std::function<std::optional<CompressorChoice>(const CompressorRequest&)>;
CompressorResponder SetCompressorResponder(CompressorResponder responder);

} // namespace lintavo::user
