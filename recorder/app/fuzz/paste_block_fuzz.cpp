// Feeds arbitrary bytes to the paste reader of both clipboard formats, as a
// block another program put on the clipboard or dragged in; then uses what
// loaded as a paste would (geometry, a copy, the block written again) and
// frees it all. Questions about missing pictures are answered No.
#include "recorder/app/OverlayClipboard.h"

#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/Overlay.h"

#include <win32/msgbox.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An image overlay whose picture is missing asks for it: no.
    static ScopedMessageBoxResponder decline([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
    for (auto kind : { overlay_clipboard::Kind::Overlay, overlay_clipboard::Kind::MediaStream }) {
        overlay_clipboard::CLoadedBlock block;
        if (!block.Load(data, size, kind, nullptr))
            continue;
        for (IOverlay* overlay : block.Overlays()) {
            overlay->ResetSize();
            overlay->GetRect();
            overlay_clipboard::WriteBlock(*overlay);
        }
        if (CSolidBackgroundStream* stream = block.Stream()) {
            if (IMediaStream* copy = stream->CreateCopy()) {
                copy->AddRef();
                copy->Release();
            }
            overlay_clipboard::WriteBlock(*stream);
        }
    }
    return 0;
}
