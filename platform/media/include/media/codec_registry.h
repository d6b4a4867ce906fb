// Test switches of the compressor registry.
//
// How they are used: a test that needs a missing codec (a recording whose
// compressor cannot be opened) hides the handler, runs, and shows it again;
// a test that needs a codec this machine does not have registers a stand-in
// under its FourCC and takes it away afterwards.
// A hidden handler is left out of ICInfo's list and cannot be opened as a
// compressor (ICOpen, ICLocate, AVIMakeCompressedStream fail as they do for
// an unknown handler); files already written with it still decode.
#pragma once

#include <win32/types.h>

namespace lintavo::media {

// Hides (or shows again) the compressor with this FourCC; case does not
// matter, as for the handlers themselves.
void SetCodecHidden(DWORD handler, bool hidden);

// Registers a compressor under `handler` that works as the registered
// compressor `like` does (the same formats accepted, the same output) and
// gives `description` as its own; it is listed by ICInfo after the others.
// Registering the handler again replaces the stand-in; `like` 0 takes it
// away.
void SetCodecStandIn(DWORD handler, DWORD like, const char* description);

} // namespace lintavo::media
