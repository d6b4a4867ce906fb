// Damaged project stores holding callouts: every loaded callout is drawn,
// hit-tested, asked for its rectangles at a few frames, cloned, written as
// a Flash character and stored again.
#include "recorder/overlays/GraphicsOverlay.h"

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
    CFactory factory;
    factory.RegisterType<CGraphicsOverlay>("");
    factory.RegisterType<CSolidBackgroundStream>("");
    factory.RegisterType<CActionPause>("");
    factory.RegisterType<CActionGotoMarker>("");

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
    std::vector<CGraphicsOverlay*> callouts;
    std::vector<IMediaStream*> streams;
    std::vector<IAction*> actions;
    for (CPersistentObject* object : objects) {
        if (auto* callout = dynamic_cast<CGraphicsOverlay*>(object))
            callout->AddRef(), callouts.push_back(callout);
        else if (IMediaStream* stream = AsMediaStream(object))
            stream->AddRef(), streams.push_back(stream);
        else if (IAction* action = AsAction(object))
            actions.push_back(action);
    }
    // Actions that no callout took (its load failed) are still the store's.
    std::set<IAction*> held;
    for (CGraphicsOverlay* callout : callouts) {
        held.insert(callout->GetOnShowActions().begin(), callout->GetOnShowActions().end());
        held.insert(callout->GetOnClickActions().begin(), callout->GetOnClickActions().end());
    }
    for (CGraphicsOverlay* callout : callouts) {
        callout->Draw(&dc, 200, 3);
        callout->HitTest({ 10, 10 });
        for (LONG frame : { 0, 1, 5 }) {
            callout->GetCoveredRects(frame);
            callout->GetSecondaryRects(frame);
            callout->GetChangedRects(frame);
        }
        std::ostringstream swf;
        callout->WriteFlashShape(swf, 0.5, 0.5, 2);
        IOverlay* copy = callout->Clone();
        copy->AddRef();
        CBinStorageManager writer(&pom);
        copy->Save(writer.CreateStorage(copy), true);
        copy->Release();
    }
    for (CGraphicsOverlay* callout : callouts)
        callout->Release();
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
