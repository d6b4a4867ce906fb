/*
 * Gives overlays their shared behaviour: plain defaults for geometry, sound and shapes, the
 * running and emitting of two owned action lists, the reference count, and storage. Loading goes
 * in two steps: ReadBase collects into a LoadedBase without touching the overlay, then CommitBase
 * swaps the lists in, records the overlay as holder of its actions and deletes what it dropped.
 * The holder map is shared by all overlays and is consulted through HeldByAnotherOverlay, so a
 * destroyed overlay must leave it. Save writes the same keys that ReadBase reads.
 */
#include "recorder/overlays/Overlay.h"

#include "recorder/swf/ActionSequence.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// Which overlay a loaded action belongs to. A damaged or hand-made project
// can reference one action from two lists; the first list that loads it
// keeps it and every later reference is skipped, so that no action is
// deleted twice. Overlays are used on the main thread only.
std::map<IAction*, IOverlay*>& ActionHolders()
{
    static std::map<IAction*, IOverlay*> holders;
    return holders;
}

void ForgetHolder(IOverlay* holder)
{
    std::erase_if(ActionHolders(), [holder](const auto& entry) { return entry.second == holder; });
}

void DeleteActions(std::vector<IAction*>& actions)
{
    for (IAction* action : actions)
        delete action;
    actions.clear();
}

bool Contains(const std::vector<IAction*>& actions, IAction* action)
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

void SaveActions(CStorage* storage, const std::vector<IAction*>& actions, const char* countKey, const char* itemKey)
{
    storage->Save(countKey, static_cast<LONG>(actions.size()));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        CString name;
        name.Format(itemKey, static_cast<int>(i));
        storage->SaveObjectRef(name, actions[i], true);
    }
}

} // namespace

IOverlay::~IOverlay()
{
    // HeldByAnotherOverlay calls into the holder it finds, so an entry that outlived this overlay
    // would lead to a call on a deleted object.
    ForgetHolder(this);
    DeleteActions(m_onShowActions);
    DeleteActions(m_onClickActions);
}

void IOverlay::GetCornerPoints(POINT& topLeft, POINT& topRight, POINT& bottomLeft, POINT& bottomRight)
{
    RECT r = GetRect();
    topLeft = { r.left, r.top };
    topRight = { r.right, r.top };
    bottomLeft = { r.left, r.bottom };
    bottomRight = { r.right, r.bottom };
}

BYTE* IOverlay::GetFrameAudio(LONG, LONG* bytes, LONG* samples)
{
    stream_rules::ClearOutputs(bytes, samples);
    return nullptr;
}

std::list<RECT> IOverlay::GetChangedRects(LONG frameOffset)
{
    if (frameOffset == 0)
        return { GetRect() };
    return {};
}

BOOL IOverlay::HitTest(POINT point)
{
    RECT r = GetRect();
    // Adjacent rectangles do not both claim their shared edge: with left 10 and right 20, x of 10
    // to 19 hits and 20 does not.
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

int IOverlay::WriteFlashShape(std::ostream&, double, double, LONG)
{
    return -1;
}

CString IOverlay::GetName()
{
    // The registry form has 38 characters, 32 digits, 4 dashes and 2 braces; with the terminator
    // it needs 39 places.
    char16_t wide[40] = {};
    StringFromGUID2(GetObjectId(), reinterpret_cast<LPOLESTR>(wide), 40);
    CString name = "overlay_";
    // The registry form is ASCII: braces, dashes and hexadecimal digits.
    for (const char16_t* p = wide; *p; ++p)
        if (*p != u'{' && *p != u'}' && *p != u'-')
            name.AppendChar(static_cast<char>(*p));
    return name;
}

void IOverlay::ExecuteOnShowActions()
{
    for (IAction* action : m_onShowActions)
        action->Execute();
}

void IOverlay::ExecuteOnClickActions()
{
    for (IAction* action : m_onClickActions)
        action->Execute();
}

int IOverlay::EmitOnShowActions(CActionSequence& seq)
{
    if (m_onShowActions.empty())
        return 0;
    // The label is local to this emission, so that the on-show scripts of
    // several overlays can share one sequence.
    std::string skip = "_LABEL_SKIP_ONSHOW_ACTIONS_" + std::to_string(seq.GetCount());
    seq.AddAction(new FlashActionPushEx("bShowActionsCompleted"), true);
    seq.AddAction(new FlashActionGetVariable, true);
    // The branch is taken when the variable is true, so a second pass jumps over the actions to
    // the closing label.
    seq.AddIf(skip.c_str());
    for (IAction* action : m_onShowActions)
        action->EmitFlashActions(seq);
    seq.AddAction(new FlashActionPushEx("bShowActionsCompleted"), true);
    // SetVariable takes the value from the top of the stack and the name from below it, hence name
    // first, then value.
    seq.AddAction(new FlashActionPushEx(PushBoolean, 1), true);
    seq.AddAction(new FlashActionSetVariable, true);
    return seq.AddLabel(skip.c_str());
}

void IOverlay::EmitOnClickActions(CActionSequence& seq)
{
    for (IAction* action : m_onClickActions)
        action->EmitFlashActions(seq);
}

LONG IOverlay::AddRef()
{
    return InterlockedIncrement(&m_lRefCount);
}

LONG IOverlay::Release()
{
    // The result of the decrement is kept, because after the delete m_lRefCount may no longer be
    // read.
    LONG count = InterlockedDecrement(&m_lRefCount);
    if (count == 0)
        delete this;
    return count;
}

LONG IOverlay::GetRefCount()
{
    return m_lRefCount;
}

bool IOverlay::HoldsAction(IAction* action)
{
    if (Contains(m_onShowActions, action) || Contains(m_onClickActions, action))
        return true;
    for (const std::vector<IAction*>* list : GetOwnActionLists())
        if (Contains(*list, action))
            return true;
    return false;
}

bool IOverlay::HeldByAnotherOverlay(IAction* action)
{
    auto it = ActionHolders().find(action);
    // A map entry alone is not proof: the lists can be edited through GetOnShowActions after a
    // load, so the recorded holder is asked whether it still has the action.
    return it != ActionHolders().end() && it->second != this && it->second->HoldsAction(action);
}

void IOverlay::CopyBaseTo(IOverlay& clone)
{
    // Actions are cloned rather than shared, since each overlay deletes its own; the clone's
    // reference count stays untouched.
    for (IAction* action : m_onShowActions)
        clone.m_onShowActions.push_back(action->Clone());
    for (IAction* action : m_onClickActions)
        clone.m_onClickActions.push_back(action->Clone());
    clone.m_pOwningStream = m_pOwningStream;
    clone.m_lFrameCountTemp = m_lFrameCountTemp;
}

bool IOverlay::Save(CStorage* storage, bool)
{
    if (!storage)
        return false;
    SaveActions(storage, m_onShowActions, "lOnShowActionCount", "onShowAction_%d");
    SaveActions(storage, m_onClickActions, "lOnLButtonClickActionCount", "onLButtonClickAction_%d");
    storage->Save("m_bIsUserMovableAndSizable", m_bIsUserMovableAndSizable);
    storage->Save("m_lFrameCountTemp", m_lFrameCountTemp);
    return true;
}

bool IOverlay::ReadBase(CStorage* storage, LoadedBase& base)
{
    if (!storage)
        return false;
    base = LoadedBase {};
    // Counts come from outside: a walk stops after a long run of absent
    // items, so a damaged count cannot make it look up billions of names.
    auto readList = [&](std::vector<IAction*>& list, const char* countKey, const char* itemKey) {
        LONG count = 0;
        storage->Load(countKey, count);
        LONG missing = 0;
        for (LONG i = 0; i < count && missing < kMaxMissingItems; ++i) {
            CString name;
            name.Format(itemKey, static_cast<int>(i));
            // An absent name and a null result count alike as missing; an action that is found but
            // refused below still ends the run of missing items.
            IAction* action = storage->HasProperty(name) ? AsAction(storage->LoadObjectRef(name)) : nullptr;
            if (!action) {
                ++missing;
                continue;
            }
            missing = 0;
            // Checked against both lists, so an action named in the on-show list and again in the
            // on-click list stays in the first.
            if (MayTakeLoadedAction(action, { &base.onShow, &base.onClick }))
                list.push_back(action);
        }
    };
    readList(base.onShow, "lOnShowActionCount", "onShowAction_%d");
    readList(base.onClick, "lOnLButtonClickActionCount", "onLButtonClickAction_%d");
    if (!storage->Load("m_bIsUserMovableAndSizable", base.movable))
        base.movable = 1;
    base.frameCountTemp = m_lFrameCountTemp;
    storage->Load("m_lFrameCountTemp", base.frameCountTemp);
    return true;
}

bool IOverlay::MayTakeLoadedAction(IAction* action, std::initializer_list<const std::vector<IAction*>*> loading)
{
    if (!action)
        return false;
    for (const std::vector<IAction*>* list : loading)
        if (Contains(*list, action))
            return false;
    return !HeldByAnotherOverlay(action);
}

void IOverlay::CommitBase(LoadedBase& base, const std::vector<IAction*>& replaced)
{
    // A reload usually finds the same actions again; those it does not find
    // belong to nobody any more.
    std::vector<IAction*> previous = m_onShowActions;
    previous.insert(previous.end(), m_onClickActions.begin(), m_onClickActions.end());
    previous.insert(previous.end(), replaced.begin(), replaced.end());
    std::sort(previous.begin(), previous.end());
    // An action that stood in several of these lists appears once from here on, so the loop at the
    // end deletes it at most once.
    previous.erase(std::unique(previous.begin(), previous.end()), previous.end());
    // Old claims go before the new ones are made; entries left for an action afterwards belong to
    // other overlays, which is what the final test relies on.
    ForgetHolder(this);
    m_onShowActions = std::move(base.onShow);
    m_onClickActions = std::move(base.onClick);
    m_bIsUserMovableAndSizable = base.movable;
    m_lFrameCountTemp = base.frameCountTemp;
    // No other overlay held these when they were read, and nothing has
    // loaded since: every claim succeeds.
    auto& holders = ActionHolders();
    auto claim = [&](const std::vector<IAction*>& list) {
        for (IAction* action : list)
            holders[action] = this;
    };
    claim(m_onShowActions);
    claim(m_onClickActions);
    // The overlay's own lists must hold their newly loaded actions by now, since they are claimed
    // from where they stand.
    for (const std::vector<IAction*>* list : GetOwnActionLists())
        claim(*list);
    // With A and B held before and B and C loaded, A is deleted, B is kept as held again, and C
    // was never in `previous`.
    for (IAction* action : previous)
        if (!HoldsAction(action) && !holders.contains(action))
            delete action;
}

bool IOverlay::Load(CStorage* storage)
{
    LoadedBase base;
    if (!ReadBase(storage, base))
        return false;
    CommitBase(base);
    return true;
}

IOverlay* AsOverlay(CPersistentObject* object)
{
    return dynamic_cast<IOverlay*>(object);
}
