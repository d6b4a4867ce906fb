// A test switch of the compressor registry.
//
// How it is used: a test that needs a missing codec (a recording whose
// compressor cannot be opened) hides the handler, runs, and shows it again.
// A hidden handler is left out of ICInfo's list and cannot be opened as a
// compressor (ICOpen, ICLocate, AVIMakeCompressedStream fail as they do for
// an unknown handler); files already written with it still decode.
#pragma once

#include <win32/types.h>

namespace lintavo::media {

// Hides (or shows again) the compressor with this FourCC; case does not
// matter, as for the handlers themselves.
void SetCodecHidden(DWORD handler, bool hidden);

} // namespace lintavo::media
