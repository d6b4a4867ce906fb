#include "persist/UndoManager.h"

#include "persist/FileHandler.h"

#include <windows.h>

// ---- CUndoState ----

CUndoState::CUndoState(CUndoManager* owner)
    : m_pOwner(owner)
    , m_storage(owner)
{
}

CUndoState::~CUndoState() = default;

void CUndoState::Capture(CPersistentObject* object)
{
    if (CStorage* storage = m_storage.CreateStorage(object))
        object->Save(storage, false);
}

void CUndoState::RecordCreated(CPersistentObject* object)
{
    m_created.push_back(object->GetObjectId());
    // Records the new object as changed as well and marks it dirty.
    object->SetDirty();
}

void CUndoState::RecordDeleted(CPersistentObject* object)
{
    // A dirty object is captured in this state already, as it was before.
    if (object->IsDirty())
        return;
    Capture(object);
    m_deleted.push_back(object->GetObjectId());
}

void CUndoState::RecordChanged(CPersistentObject* object)
{
    Capture(object);
    m_changed.push_back(object->GetObjectId());
}

CString CUndoState::Apply()
{
    // The present properties go into a new pending state first: the step of
    // the opposite direction.
    for (const std::list<GUID>* ids : { &m_created, &m_changed }) {
        for (const GUID& id : *ids) {
            if (CPersistentObject* object = m_pOwner->GetObject(id))
                object->SetDirty();
        }
    }
    // Deleted objects come back under their ids, then every stored object
    // takes its old properties.
    m_storage.Restore();
    // What the step created goes again.
    while (!m_created.empty()) {
        GUID id = m_created.front();
        m_created.pop_front();
        if (CPersistentObject* object = m_pOwner->GetObject(id))
            object->Delete();
    }
    return m_description;
}

void CUndoState::ClearDirtyFlags()
{
    for (const std::list<GUID>* ids : { &m_created, &m_changed, &m_deleted }) {
        for (const GUID& id : *ids) {
            if (CPersistentObject* object = m_pOwner->GetObject(id))
                object->ClearDirty();
        }
    }
}

// ---- CUndoManager ----

CUndoManager::CUndoManager(CCreator* creator)
    : CPOM(creator)
{
}

CUndoManager::CUndoManager(const CUndoManager& other)
    : CPOM(other)
    , m_bEnabled(other.m_bEnabled)
    , m_lQueueSize(other.m_lQueueSize)
{
}

CUndoManager::~CUndoManager()
{
    Clear();
}

CUndoState* CUndoManager::GetActiveState()
{
    if (!m_pActive)
        m_pActive = new CUndoState(this);
    return m_pActive;
}

CPersistentObject* CUndoManager::CreateObject(const char* type, GUID id)
{
    // An object already held under the id is found, not created.
    bool held = id != ID_NULL_OBJECT && GetObject(id);
    CPersistentObject* object = CPOM::CreateObject(type, id);
    if (object && !held && m_bEnabled && !m_bSuspended)
        GetActiveState()->RecordCreated(object);
    return object;
}

bool CUndoManager::DeleteObject(CPersistentObject* object)
{
    if (object && m_bEnabled && !m_bSuspended)
        GetActiveState()->RecordDeleted(object);
    return CPOM::DeleteObject(object);
}

bool CUndoManager::DirtyObject(CPersistentObject* object)
{
    if (!m_bEnabled || m_bSuspended)
        return false;
    GetActiveState()->RecordChanged(object);
    return true;
}

void CUndoManager::DeleteRedoStates()
{
    while (!m_redo.empty()) {
        delete m_redo.back();
        m_redo.pop_back();
    }
}

void CUndoManager::SaveState(const char* description)
{
    if (!m_bEnabled || !m_pActive)
        return;
    if (!m_bInRedo)
        DeleteRedoStates();
    CUndoState* state = m_pActive;
    m_pActive = nullptr;
    state->SetDescription(description ? description : "");
    state->ClearDirtyFlags();
    m_undo.push_back(state);
    if (static_cast<LONG>(m_undo.size()) > m_lQueueSize) {
        delete m_undo.front();
        m_undo.pop_front();
    }
}

CString CUndoManager::RollBackPending()
{
    CUndoState* state = m_pActive;
    m_pActive = nullptr;
    // Nothing of the rollback is recorded: objects deleted in the pending
    // step come back and stay, objects it created go, and no state of the
    // opposite direction is made.
    m_bSuspended = true;
    CString description = state->Apply();
    m_bSuspended = false;
    state->ClearDirtyFlags();
    delete state;
    return description;
}

CString CUndoManager::Undo(LONG count)
{
    CString description;
    if (m_pActive)
        description = RollBackPending();
    for (LONG i = 0; i < count && !m_undo.empty(); ++i) {
        CUndoState* state = m_undo.back();
        m_undo.pop_back();
        description = state->Apply();
        delete state;
        if (m_pActive) {
            CUndoState* opposite = m_pActive;
            m_pActive = nullptr;
            opposite->SetDescription(description);
            opposite->ClearDirtyFlags();
            m_redo.push_back(opposite);
        }
    }
    return description;
}

CString CUndoManager::Redo(LONG count)
{
    CString description;
    if (m_pActive)
        description = RollBackPending();
    for (LONG i = 0; i < count && !m_redo.empty(); ++i) {
        CUndoState* state = m_redo.back();
        m_redo.pop_back();
        description = state->Apply();
        delete state;
        m_bInRedo = true;
        SaveState(description);
        m_bInRedo = false;
    }
    return description;
}

bool CUndoManager::Clear()
{
    if (m_pActive) {
        // Objects dirty in the forgotten step must record their next change.
        m_pActive->ClearDirtyFlags();
        delete m_pActive;
        m_pActive = nullptr;
    }
    for (CUndoState* state : m_undo)
        delete state;
    m_undo.clear();
    DeleteRedoStates();
    return true;
}

void CUndoManager::EnableUndo(bool enable)
{
    m_bEnabled = enable;
    if (!enable)
        Clear();
}

void CUndoManager::GetUndoDescription(CStringArray& list)
{
    list.RemoveAll();
    try {
        if (m_pActive)
            list.Add(m_pActive->GetDescription());
        for (CUndoState* state : m_undo)
            list.Add(state->GetDescription());
    } catch (...) {
        // The array stays as far as it was filled.
        MessageBoxA(nullptr, "CUndoManager::GetUndoDescription failed!", "Warning!", MB_OK);
    }
}

void CUndoManager::GetRedoDescription(CStringArray& list)
{
    list.RemoveAll();
    try {
        for (CUndoState* state : m_redo)
            list.Add(state->GetDescription());
    } catch (...) {
        // The array stays as far as it was filled.
    }
}

namespace {

// A description made fit for a file name: it may not lead out of the
// caller's folder nor hold characters that no file name should.
CString file_name_part(const CString& description)
{
    std::string text = description.GetString();
    for (char& c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>'
            || c == '|')
            c = '_';
    }
    return CString(std::move(text));
}

}

void CUndoManager::DebugDump(CString prefix)
{
    CFileHandler files;
    if (m_pActive) {
        CString path;
        path.Format("%sAS_%s.xml", prefix.GetString(), file_name_part(m_pActive->GetDescription()).GetString());
        files.SaveFile(path, &m_pActive->GetStorageManager());
    }
    int position = 1;
    for (CUndoState* state : m_undo) {
        CString path;
        path.Format("%sUndo%d_%s_.xml", prefix.GetString(), position++,
                    file_name_part(state->GetDescription()).GetString());
        files.SaveFile(path, &state->GetStorageManager());
    }
    position = 1;
    for (CUndoState* state : m_redo) {
        CString path;
        path.Format("%sRedo%d_%s_.xml", prefix.GetString(), position++,
                    file_name_part(state->GetDescription()).GetString());
        files.SaveFile(path, &state->GetStorageManager());
    }
}
