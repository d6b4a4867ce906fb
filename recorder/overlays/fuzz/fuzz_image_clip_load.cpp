// Damaged project stores holding image and video clip overlays: every loaded
// overlay is drawn at a few frames, asked for its frame sound, cloned,
// written as a Flash character and stored again. A missing image is
// declined when asked about.
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/VideoClipOverlay.h"

#include "recorder/model/AudioStream.h"
#include "recorder/model/VideoStream.h"

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/POM.h"

#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

// Font lookups leave fontconfig's process-wide cache behind; that is the
// library's, not a leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static ScopedMessageBoxResponder decline([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
    CFactory factory;
    factory.RegisterType<CBitmapOverlay>("");
    factory.RegisterType<CVideoClipOverlay>("");
    factory.RegisterType<CVideoStream>("");
    factory.RegisterType<CAudioStream>("");
    factory.RegisterType<CSolidBackgroundStream>("");
    factory.RegisterType<CActionPause>("");

    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 64, 64);
    HGDIOBJ old = SelectObject(hdc, bitmap);
    CDC dc;
    dc.Attach(hdc);

    CPOM pom(&factory);
    CBinStorageManager manager(&pom);
    manager.Load(data, static_cast<LONG>(size), false);
    std::list<CPersistentObject*> objects;
    pom.GetAllObjects(objects);
    std::vector<IOverlay*> overlays;
    std::vector<IMediaStream*> streams;
    std::vector<IAction*> actions;
    for (CPersistentObject* object : objects) {
        if (IOverlay* overlay = AsOverlay(object))
            overlay->AddRef(), overlays.push_back(overlay);
        else if (IMediaStream* stream = AsMediaStream(object))
            stream->AddRef(), streams.push_back(stream);
        else if (IAction* action = AsAction(object))
            actions.push_back(action);
    }
    std::set<IAction*> held;
    for (IOverlay* overlay : overlays) {
        held.insert(overlay->GetOnShowActions().begin(), overlay->GetOnShowActions().end());
        held.insert(overlay->GetOnClickActions().begin(), overlay->GetOnClickActions().end());
    }
    for (IOverlay* overlay : overlays) {
        for (LONG frame : { 0, 1, 40 }) {
            overlay->Draw(&dc, 200, frame);
            LONG bytes = 0;
            delete[] overlay->GetFrameAudio(frame, &bytes, nullptr);
        }
        std::ostringstream swf;
        overlay->WriteFlashShape(swf, 0.5, 0.5, 2);
        IOverlay* copy = overlay->Clone();
        copy->AddRef();
        CBinStorageManager writer(&pom);
        copy->Save(writer.CreateStorage(copy), true);
        copy->Release();
    }
    for (IOverlay* overlay : overlays)
        overlay->Release();
    for (IMediaStream* stream : streams)
        stream->Release();
    for (IAction* action : actions)
        if (!held.contains(action))
            delete action;

    dc.Detach();
    SelectObject(hdc, old);
    DeleteObject(bitmap);
    DeleteDC(hdc);
    return 0;
}
