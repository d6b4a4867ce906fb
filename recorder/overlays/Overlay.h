// The interface of every picture laid over the video frames of a project:
// image, callout, video clip and quiz overlays. It fixes the one contract
// that the overlay track, the editing picture, the movie writers and the SWF
// movie builder use for any kind of overlay: geometry, appearance switches,
// text with font, drawing at an alpha and frame offset, SWF shapes, the
// actions run when the overlay is shown and when it is clicked, and the
// reference count.
//
// An overlay starts with a reference count of 0; every holder (each frame
// entry of the overlay track, a solid background stream) takes one, and the
// last Release deletes it. The overlay owns the actions of its two lists and
// deletes them with itself.
#pragma once

#include "recorder/model/Action.h"
#include "recorder/model/SolidBackgroundStream.h"

#include <afxwin.h>

#include <iosfwd>
#include <list>
#include <vector>

class CActionSequence;

// The point that stands for "no pointer".
inline constexpr POINT kNoPointerTip = { -9999, -9999 };

class IOverlay : public IOwnableOverlay {
public:
    IOverlay() = default;
    IOverlay(const IOverlay&) = delete;
    IOverlay& operator=(const IOverlay&) = delete;
    // Deletes the actions of both lists.
    ~IOverlay() override;

    // Appearance switches.
    virtual void SetFadeInOut(BOOL fade) = 0;
    virtual BOOL GetFadeInOut() = 0;
    virtual void SetTransparencyPercent(LONG percent) = 0;
    virtual LONG GetTransparencyPercent() = 0;
    virtual void SetGrayOutBackground(BOOL grayOut) = 0;
    virtual BOOL GetGrayOutBackground() = 0;

    // Geometry, in pixels of the frame.
    virtual void SetPosition(LONG x, LONG y) = 0;
    virtual void GetPosition(LONG& x, LONG& y) = 0;
    virtual void SetSize(LONG width, LONG height) = 0;
    virtual void GetSize(LONG& width, LONG& height) = 0;
    virtual void ResetSize() = 0;
    virtual RECT GetRect() = 0;
    virtual void GetCornerPoints(POINT& topLeft, POINT& topRight, POINT& bottomLeft, POINT& bottomRight);
    virtual double GetRotationAngle() { return 0.0; }
    virtual void SetUserMovableAndSizable(BOOL movable) { m_bIsUserMovableAndSizable = movable ? 1 : 0; }
    virtual BOOL IsUserMovableAndSizable() { return m_bIsUserMovableAndSizable; }

    // Draws at alpha (0..255) as the overlay looks frameOffset frames after
    // its first frame on the track; nonzero on success.
    virtual BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) = 0;

    // Sound.
    virtual BOOL HasAudioStream() { return FALSE; }
    virtual IMediaStream* GetAudioStream() { return nullptr; }
    // The sound of a frame in a new[] buffer, or null with both outputs 0.
    virtual BYTE* GetFrameAudio(LONG frameOffset, LONG* bytes, LONG* samples);

    // Text and font.
    virtual BOOL CanHoldText() = 0;
    virtual void SetFont(const char* name, LONG size) = 0;
    virtual void SetFontStyle(BOOL bold, BOOL italic, BOOL underline) = 0;
    virtual void SetFontColor(COLORREF color) = 0;
    virtual void SetText(const char* text) = 0;
    virtual CString GetFontName() = 0;
    virtual BOOL GetBold() = 0;
    virtual BOOL GetItalic() = 0;
    virtual BOOL GetUnderline() = 0;
    virtual LONG GetFontSize() = 0;
    virtual COLORREF GetFontColor() = 0;
    virtual CString GetText() = 0;

    // Animation, pointer and the rectangles a frame covers or changes.
    virtual BOOL IsAnimatedAt(LONG) { return FALSE; }
    virtual BOOL HasPointer() { return FALSE; }
    virtual POINT GetPointerTipPos() { return kNoPointerTip; }
    virtual void SetPointerTipPos(POINT) { }
    virtual std::list<RECT> GetSecondaryRects(LONG) { return {}; }
    virtual std::list<RECT> GetCoveredRects(LONG) { return { GetRect() }; }
    virtual std::list<RECT> GetChangedRects(LONG frameOffset);
    // Left and top edges inside, right and bottom edges outside.
    virtual BOOL HitTest(POINT point);
    // A click of the preview at (x, y) in frame pixels, which the main window
    // passes to the overlay under the mouse. An overlay that answers clicks
    // itself (a quiz) acts on it; the others run their on-click actions
    // elsewhere and ignore it.
    virtual void OnClick(LONG /*x*/, LONG /*y*/) { }
    virtual double GetAspectRatio() { return 1.0; }

    void SetOwningSolidBackgroundStream(CSolidBackgroundStream* stream) override { m_pOwningStream = stream; }
    std::set<CString> GetSourceFileNames() override { return {}; }
    IOverlay* Clone() override = 0;

    // Writes the overlay's SWF definition tags and returns the character id
    // of the shape to place; -1 when nothing was written.
    virtual int WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG step);
    // "overlay_" and the 32 hexadecimal digits of the object id, the
    // instance name of the overlay in a movie.
    virtual CString GetName();

    // Actions.
    virtual BOOL HasOnShowActions() { return !m_onShowActions.empty(); }
    virtual BOOL HasOnClickActions() { return !m_onClickActions.empty(); }
    virtual void ExecuteOnShowActions();
    virtual void ExecuteOnClickActions();
    // The on-show actions run once: a movie variable records that they ran.
    // 0 when there are none, else the result of adding the closing label.
    virtual int EmitOnShowActions(CActionSequence& seq);
    virtual void EmitOnClickActions(CActionSequence& seq);

    LONG AddRef() override;
    LONG Release() override;
    LONG GetRefCount() override;

    // The kind questions the overlay track asks. A video clip overlay
    // answers IsVideoClip (the track keeps video clips on top of every list);
    // a callout drawn in several steps answers its step count (edit mode
    // shows its final state faintly); a quiz overlay lists its own action
    // lists (renamed markers reach them).
    virtual BOOL IsVideoClip() { return FALSE; }
    virtual LONG GetDrawingStepCount() { return 0; }
    virtual std::vector<std::vector<IAction*>*> GetOwnActionLists() { return {}; }

    // The action lists; an action put into one belongs to the overlay.
    std::vector<IAction*>& GetOnShowActions() { return m_onShowActions; }
    std::vector<IAction*>& GetOnClickActions() { return m_onClickActions; }

    LONG GetFrameCountTemp() const { return m_lFrameCountTemp; }
    void SetFrameCountTemp(LONG count) { m_lFrameCountTemp = count; }

    // Writes and reads the keys of the interface; concrete overlays call
    // Save first and Load after their own keys.
    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

protected:
    // A load in two steps, so that a load that fails leaves the overlay as
    // it was: ReadBase reads the keys of the interface into a LoadedBase
    // without changing the overlay, the concrete overlay checks what it
    // read of its own, and only then CommitBase makes both lists the
    // overlay's.
    struct LoadedBase {
        std::vector<IAction*> onShow;
        std::vector<IAction*> onClick;
        LONG movable { 1 };
        LONG frameCountTemp { -1 };
    };
    // False only without storage.
    bool ReadBase(CStorage* storage, LoadedBase& base);
    // Takes the lists read and claims their actions; `replaced` are the
    // actions of the overlay's own lists that the concrete load has just
    // replaced. Every action the overlay held before and holds no more is
    // deleted, unless another overlay holds it.
    void CommitBase(LoadedBase& base, const std::vector<IAction*>& replaced = {});
    // Whether an action read from a store may join a list being loaded: it
    // is not in one of `loading` yet, and no other overlay holds it (a
    // damaged project can reference one action from two overlays or lists;
    // each action is deleted by one holder only).
    bool MayTakeLoadedAction(IAction* action, std::initializer_list<const std::vector<IAction*>*> loading);

    // Whether one of the overlay's lists (both base lists and its own
    // lists) holds the action.
    bool HoldsAction(IAction* action);
    // Whether another overlay holds an action this one loaded before.
    bool HeldByAnotherOverlay(IAction* action);

    // What every clone takes over: clones of both action lists, the owning
    // stream and the frame count of the editor.
    void CopyBaseTo(IOverlay& clone);

    CSolidBackgroundStream* m_pOwningStream { nullptr };

private:
    std::vector<IAction*> m_onShowActions;
    std::vector<IAction*> m_onClickActions;
    LONG m_bIsUserMovableAndSizable { 1 };
    volatile LONG m_lRefCount { 0 };
    LONG m_lFrameCountTemp { -1 };
};

// The overlay behind an object reference, or null when the object is none.
IOverlay* AsOverlay(CPersistentObject* object);
