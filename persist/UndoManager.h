// The undo manager: an object manager that records, between two calls of
// SaveState, which objects were created, deleted or changed, and rolls such
// steps back (Undo) and forward again (Redo).
//
// The model a caller must know: enable undo, then report every change of an
// object with SetDirty *before* changing it, and call SaveState after each
// user action. An object's first change in a step saves its properties into
// the step's state; its dirty flag then keeps later changes in the same step
// from being recorded again, so a state holds the properties from before the
// step. Applying a state records the present properties of its objects in a
// new state, which becomes the step of the opposite direction.
#pragma once

#include "persist/BinStorage.h"
#include "persist/POM.h"

#include <afxcoll.h>

#include <deque>
#include <list>

class CUndoManager;

// One recorded step: the ids of the objects it created, deleted and changed,
// and their properties from before the step.
class CUndoState {
public:
    explicit CUndoState(CUndoManager* owner);
    CUndoState(const CUndoState&) = delete;
    CUndoState& operator=(const CUndoState&) = delete;
    ~CUndoState();

    void RecordCreated(CPersistentObject* object);
    void RecordDeleted(CPersistentObject* object);
    void RecordChanged(CPersistentObject* object);

    // Puts the objects back as they were before the step; answers the
    // description.
    CString Apply();
    // Clears the dirty flag of every object of the step that still exists.
    void ClearDirtyFlags();

    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& description) { m_description = description; }
    CBinStorageManager& GetStorageManager() { return m_storage; }
    const std::list<GUID>& GetCreated() const { return m_created; }
    const std::list<GUID>& GetDeleted() const { return m_deleted; }
    const std::list<GUID>& GetChanged() const { return m_changed; }

private:
    // Saves the object's present properties into the step's storage.
    void Capture(CPersistentObject* object);

    CUndoManager* m_pOwner;
    CString m_description;
    std::list<GUID> m_created;
    std::list<GUID> m_deleted;
    std::list<GUID> m_changed;
    CBinStorageManager m_storage;
};

class CUndoManager : public CPOM {
public:
    explicit CUndoManager(CCreator* creator);
    // A manager with the same objects, creator and settings, and no states.
    CUndoManager(const CUndoManager& other);
    ~CUndoManager() override;

    CPersistentObject* CreateObject(const char* type, GUID id) override;
    bool DeleteObject(CPersistentObject* object) override;
    // Records the object's first change; objects become dirty only while
    // undo is enabled.
    bool DirtyObject(CPersistentObject* object) override;

    // Rolls back the pending step, then up to count recorded steps; the
    // description of the last step undone ("" when none was).
    virtual CString Undo(LONG count);
    virtual CString Redo(LONG count);
    // Disabling also forgets every state.
    virtual void EnableUndo(bool enable);
    // Forgets the pending step and every recorded one.
    virtual bool Clear();
    // Closes the pending step under description; nothing when undo is off or
    // nothing was recorded.
    virtual void SaveState(const char* description);

    // The most steps kept; a lower limit takes effect one step per SaveState.
    void SetQueueSize(LONG size) { m_lQueueSize = size; }
    LONG GetQueueSize() const { return m_lQueueSize; }
    LONG GetUndoCount() const { return static_cast<LONG>(m_undo.size()); }
    LONG GetRedoCount() const { return static_cast<LONG>(m_redo.size()); }
    bool IsUndoEnabled() const { return m_bEnabled; }
    // The pending step's description (if any), then the undo steps from the
    // oldest to the newest.
    void GetUndoDescription(CStringArray& list);
    void GetRedoDescription(CStringArray& list);
    // Writes every state's store into files named from prefix, which should
    // name a folder of the caller's: "<prefix>AS_<description>.xml" for the
    // pending step, "<prefix>Undo<n>_<description>_.xml" and
    // "<prefix>Redo<n>_<description>_.xml" counted from 1 at the oldest. The
    // files hold the binary store despite their extension.
    void DebugDump(CString prefix);
    // The pending step, made when there is none.
    CUndoState* GetActiveState();

private:
    // Applies the pending step with recording off, so that nothing it does
    // is recorded as a new step, and forgets it.
    CString RollBackPending();
    void DeleteRedoStates();

    std::deque<CUndoState*> m_undo;
    std::deque<CUndoState*> m_redo;
    bool m_bEnabled { false };
    CUndoState* m_pActive { nullptr };
    LONG m_lQueueSize { 10 };
    bool m_bInRedo { false };
    // Set while the pending step is rolled back.
    bool m_bSuspended { false };
};
