// Feeds arbitrary bytes to the binary store with the overlay track, the
// solid background stream, the actions and an overlay class registered, as
// when a damaged project is opened; then walks, copies, stores and draws
// what loaded, and frees it all.
#include "recorder/overlays/tests/TestOverlay.h"

#include "recorder/swf/ActionSequence.h"

#include <cstdint>
#include <set>

namespace {

// Queries and draws the track as it was loaded, makes the edits on a copy, and stores the track
// last, so the edits are not made on the object being saved.
void Exercise(COverlayStream& track, CDC& dc)
{
    track.GetOverlaysInDepthOrder();
    track.GetSourceFileNames();
    // The first entries only: the walk is quadratic in the entries.
    int entries = 0;
    for (auto& [key, list] : track.GetFrameMap()) {
        if (++entries > 32)
            break;
        // Looks at the entry's own frame and the one after it, 7 and 8 for key 7. At INT32_MAX the
        // key is used twice, since adding 1 would overflow.
        for (LONG frame : { key, key == INT32_MAX ? key : key + 1 }) {
            track.GetChangedOverlays(frame, FALSE, FALSE);
            track.GetGrayOutAlpha(frame);
            track.GetOverlaysFullyShownAt(frame);
            track.DrawFrameOverlays(&dc, frame, FALSE, FALSE, TRUE);
        }
    }
    COverlayStream* copy = track.CreateCopy();
    // The reference taken here is what the Release below gives back, which frees the copy.
    copy->AddRef();
    copy->InsertTrackAt(&track, 10);
    copy->DeleteFrames(5, 20, TRUE, TRUE);
    copy->Release();
    CBinStorageManager manager(track.GetPOM());
    track.Save(manager.CreateStorage(&track), true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB (1048576 bytes) are skipped to keep a run short.
    if (size > (1u << 20))
        return 0;
    CFactory factory;
    factory.RegisterType<COverlayStream>("");
    factory.RegisterType<CSolidBackgroundStream>("");
    factory.RegisterType<CTestOverlay>("");
    factory.RegisterType<CActionEmail>("");
    factory.RegisterType<CActionGotoMarker>("");
    factory.RegisterType<CActionOpenURL>("");
    factory.RegisterType<CActionPause>("");
    factory.RegisterType<CActionPlay>("");

    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 64, 64);
    HGDIOBJ old = SelectObject(hdc, bitmap);
    CDC dc;
    dc.Attach(hdc);

    CPOM pom(&factory);
    CBinStorageManager manager(&pom);
    // The result is not looked at: whatever objects the store made of damaged data are walked
    // below.
    manager.Load(data, static_cast<LONG>(size), false);
    std::list<CPersistentObject*> objects;
    pom.GetAllObjects(objects);
    // Everything counted is held here first, so that releasing one holder
    // frees nothing the walk still uses.
    std::vector<COverlayStream*> tracks;
    std::vector<IMediaStream*> streams;
    std::vector<IOverlay*> overlays;
    std::vector<IAction*> actions;
    for (CPersistentObject* object : objects) {
        // Tracks are tested for first, so that the more general stream test cannot claim them.
        if (auto* track = dynamic_cast<COverlayStream*>(object))
            track->AddRef(), tracks.push_back(track);
        else if (IMediaStream* stream = AsMediaStream(object))
            stream->AddRef(), streams.push_back(stream);
        else if (IOverlay* overlay = AsOverlay(object))
            overlay->AddRef(), overlays.push_back(overlay);
        else if (IAction* action = AsAction(object))
            actions.push_back(action);
    }
    // Actions are not counted but deleted. Those in an overlay's lists go with the overlay, so
    // they are noted while the lists still exist.
    std::set<IAction*> held;
    for (IOverlay* overlay : overlays) {
        held.insert(overlay->GetOnShowActions().begin(), overlay->GetOnShowActions().end());
        held.insert(overlay->GetOnClickActions().begin(), overlay->GetOnClickActions().end());
        CActionSequence seq;
        overlay->EmitOnShowActions(seq);
        overlay->EmitOnClickActions(seq);
    }
    for (COverlayStream* track : tracks)
        Exercise(*track, dc);
    for (IMediaStream* stream : streams) {
        stream->Read(0, 1, nullptr, nullptr);
        if (IMediaStream* copy = stream->CreateCopy()) {
            copy->AddRef();
            copy->Release();
        }
    }
    // Releasing starts only after the last walk, as the objects may refer to one another.
    for (COverlayStream* track : tracks)
        track->Release();
    for (IMediaStream* stream : streams)
        stream->Release();
    for (IOverlay* overlay : overlays)
        overlay->Release();
    // Only actions that no overlay holds are deleted here. The set is searched by pointer value,
    // so entries already freed with their overlays are not touched.
    for (IAction* action : actions)
        if (!held.contains(action))
            delete action;

    // The bitmap is deselected before it is deleted, and Detach takes the handle from dc so that
    // its destructor does not delete it again.
    SelectObject(dc.m_hDC, old);
    DeleteDC(dc.Detach());
    DeleteObject(bitmap);
    return 0;
}
