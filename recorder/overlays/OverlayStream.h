// The overlay track of a project: which overlays are shown in which frames of
// the edited video and in which stacking order, their fades, the darkening
// of the picture behind gray-out overlays, and the drawing of one frame's
// overlays. It knows frames only as numbers on the edited time line.
//
// The track is an ordered map from a key frame to the list of overlays shown
// from that frame until the next key (bottom first); the last list holds for
// every later frame, and frames before the first key show nothing. Every
// appearance of an overlay in a list holds one reference on it. An overlay
// occupies one run of consecutive entries; within each list video clips come
// after all other overlays, and two overlays keep the same relative order in
// every list in which both appear.
#pragma once

#include "recorder/overlays/Overlay.h"

#include <map>
#include <set>
#include <vector>

class COverlayStream : public CPersistentObjectNoAutoDelete {
    ORMET_TYPE(COverlayStream)

    using OverlayList = std::vector<IOverlay*>;
    using FrameMap = std::map<LONG, OverlayList>;

    static constexpr LONG kDefaultFadeFrames = 30;
    static constexpr BYTE kGrayOutAlpha = 70;
    static constexpr BYTE kEditModeMinimumAlpha = 60;

    COverlayStream() = default;
    explicit COverlayStream(CPOM* pom) { JoinProjectManager(*this, pom); }
    COverlayStream(const COverlayStream&) = delete;
    COverlayStream& operator=(const COverlayStream&) = delete;
    ~COverlayStream() override;

    // Releases every appearance and empties the map.
    virtual void Clear();
    virtual std::set<CString> GetSourceFileNames();
    // A new track in the same manager with clones of the overlays: each
    // distinct overlay is cloned once and the clone takes its place in every
    // entry.
    virtual COverlayStream* CreateCopy();
    virtual LONG AddRef();
    virtual LONG Release();
    virtual LONG GetRefCount();

    // Editing. count -1 means to the end.
    BOOL AddOverlay(IOverlay* overlay, LONG begin, LONG count, BOOL atBottom);
    BOOL RemoveOverlay(IOverlay* overlay);
    BOOL SetOverlayFrameRange(IOverlay* overlay, LONG begin, LONG count);
    BOOL DeleteFrames(LONG begin, LONG count, BOOL removeOverlaysStartingInside, BOOL keepClipsWithSound);
    BOOL InsertFrames(LONG frame, LONG count);
    BOOL ShiftOverlaysFrom(LONG frame, LONG count);
    BOOL InsertTrackAt(COverlayStream* other, LONG frame);
    LONG RenameGotoMarkerActions(const char* oldName, const char* newName);

    // Queries.
    const OverlayList* GetOverlaysAtFrame(LONG frame) const;
    BOOL GetKeyFrameAt(LONG frame, LONG* key) const;
    BOOL HasOverlaysAtFrame(LONG frame) const;
    BOOL GetOverlayFrameRange(IOverlay* overlay, LONG* begin, LONG* count) const;
    LONG GetFadeFrameCount(IOverlay* overlay) const;
    std::set<IOverlay*> GetOverlaySet() const;
    OverlayList GetOverlaysInDepthOrder() const;
    OverlayList GetOverlaysFullyShownAt(LONG frame) const;
    std::set<IOverlay*> GetChangedOverlays(LONG frame, BOOL ignoreFades, BOOL ignoreAnimation) const;
    IOverlay* OverlayFromPoint(LONG x, LONG y, LONG frame, BOOL skipFadingIn) const;
    BYTE GetGrayOutAlpha(LONG frame) const { return GrayOutAlpha(frame, FALSE); }
    // The alpha factor (0..255) of the overlay in the frame: its fade in and
    // out, 255 when it does not fade.
    BYTE GetFadeAlpha(IOverlay* overlay, LONG frame) const;

    // Draws the gray-out and the overlays of the frame over the picture in
    // dc; false at the first overlay that fails to draw.
    BOOL DrawFrameOverlays(CDC* dc, LONG frame, BOOL onlyVideoClips, BOOL noGrayOut, BOOL editMode);

    LONG GetFadeInOutFrameCount() const { return m_lOverlayFadeInOutFrameCount; }
    void SetFadeInOutFrameCount(LONG frames) { m_lOverlayFadeInOutFrameCount = frames < 0 ? 0 : frames; }
    // The map itself, for walking every entry.
    const FrameMap& GetFrameMap() const { return m_frameMap; }

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

private:
    // The list that applies at the frame, or null before the first key.
    OverlayList* ListAt(LONG frame);
    // Takes one reference for every overlay of the list.
    static void AddRefAll(const OverlayList& list);
    static void ReleaseAll(const OverlayList& list);
    // Erases the entry, releasing its appearances.
    void EraseEntry(FrameMap::iterator entry);
    void MoveVideoClipsToTop();
    BYTE GrayOutAlpha(LONG frame, BOOL onlyVideoClips) const;
    // Darkens the clip box of dc by alpha.
    static void GrayOut(CDC* dc, BYTE alpha);

    LONG m_lOverlayFadeInOutFrameCount { kDefaultFadeFrames };
    FrameMap m_frameMap;
    volatile LONG m_lRefCount { 0 };
};
