// OLE drag and drop: OLE's per-thread start, the registered drop targets
// and the modal loop of DoDragDrop.
#include <user/keys.h>
#include <user/ole.h>

#include "queue.h"

#include <win32/com.h>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace lintavo::user {
namespace {

// OleInitialize calls on this thread not yet matched by OleUninitialize. It never goes below zero.
thread_local int t_ole = 0;

// The map holds one reference to each target, added in RegisterDragDrop and passed on by
// TakeDropTarget. The mutex guards the map, since windows of different threads share it.
struct Targets {
    std::mutex mutex;
    std::map<HWND, IDropTarget*> byWindow;
};

Targets& TheTargets()
{
    // Never deleted, so a call made while the process is shutting down still finds a live map.
    static Targets* targets = new Targets;
    return *targets;
}

// A drag cursor: the arrow with a badge below its point. Pictures are 32 by
// 32: 'X' black, '.' white, anything else transparent.
enum class Badge { NoDrop, Move, Copy };

char ArrowPixel(int x, int y)
{
    // `right` is the last column of the row: 5 in row 5, 11 in rows 11 and 12, then back to 7 in
    // row 16, the bottom edge. The tip is at (0, 0), which is also the hot spot.
    int right = y <= 11 ? y : 23 - y; // the point widens, then the foot narrows
    if (y > 16 || x > right)
        return ' ';
    return x == 0 || x == right || y == 16 ? 'X' : '.';
}

char BadgePixel(Badge badge, int x, int y)
{
    // The badge: a box from (12, 18) to (26, 30), or for no-drop a circle
    // crossed by a bar.
    if (badge == Badge::NoDrop) {
        // A ring around (19, 24) between radius 5 and 7. Inside it, the pixels where dx + dy is 0
        // or 1 form a bar rising to the right: (21, 22) has dx 2 and dy -2 and is black, while
        // (19, 20) has the sum -4 and is white.
        int dx = x - 19, dy = y - 24;
        int d = dx * dx + dy * dy;
        if (d <= 49 && d >= 25)
            return 'X';
        if (d < 25 && (dx + dy == 0 || dx + dy == 1))
            return 'X';
        if (d < 25)
            return '.';
        return ' ';
    }
    if (x < 12 || x > 26 || y < 18 || y > 30)
        return ' ';
    if (x == 12 || x == 26 || y == 18 || y == 30)
        return 'X';
    // The plus sign of a copy, centred in the box at (19, 24) with arms of 3 pixels. A move leaves
    // the box empty.
    if (badge == Badge::Copy && ((x == 19 && y >= 21 && y <= 27) || (y == 24 && x >= 16 && x <= 22)))
        return 'X';
    return '.';
}

HCURSOR MakeDragCursor(Badge badge)
{
    // Monochrome rows of 32 pixels: 4 bytes, already WORD-aligned. AND 1
    // keeps the screen; XOR 1 over AND 0 gives white.
    BYTE and_bits[32 * 4];
    BYTE xor_bits[32 * 4];
    // Every pixel starts as transparent, so the loop only has to touch the black and white ones.
    std::memset(and_bits, 0xFF, sizeof and_bits);
    std::memset(xor_bits, 0, sizeof xor_bits);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The two pictures do not overlap: the arrow ends at row 16, and no badge starts above
            // row 17.
            char pixel = BadgePixel(badge, x, y);
            if (pixel == ' ')
                pixel = ArrowPixel(x, y);
            if (pixel == ' ')
                continue;
            // The highest bit is the leftmost pixel: x = 10 is bit 0x20 of the row's second byte.
            BYTE bit = BYTE(0x80 >> (x % 8));
            and_bits[y * 4 + x / 8] &= BYTE(~bit);
            if (pixel == '.')
                xor_bits[y * 4 + x / 8] |= bit;
        }
    }
    // A monochrome cursor: the mask is the AND half above the XOR half.
    BYTE mask[32 * 4 * 2];
    std::memcpy(mask, and_bits, sizeof and_bits);
    std::memcpy(mask + sizeof and_bits, xor_bits, sizeof xor_bits);
    HBITMAP bitmap = CreateBitmap(32, 64, 1, 1, mask);
    ICONINFO info { FALSE, 0, 0, bitmap, nullptr };
    HCURSOR cursor = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copy of the bitmap, so this one can go.
    DeleteObject(bitmap);
    return cursor;
}

// The three cursors are made on the first call and kept. A link shares the picture of a copy, and
// an effect with nothing but the scroll flag shows no-drop.
HCURSOR DragCursor(DWORD effect)
{
    static HCURSOR cursors[3]
        = { MakeDragCursor(Badge::NoDrop), MakeDragCursor(Badge::Move), MakeDragCursor(Badge::Copy) };
    effect &= ~DROPEFFECT_SCROLL;
    if (effect & DROPEFFECT_MOVE)
        return cursors[1];
    if (effect & (DROPEFFECT_COPY | DROPEFFECT_LINK))
        return cursors[2];
    return cursors[0];
}

// The hidden window that holds the capture during a drag.
HWND MakeTracker()
{
    // The initializer of the static runs once, so the class is registered once however many drags
    // there are.
    static const char* kClass = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "LintavoDragTracker";
        RegisterClassA(&wc);
        return "LintavoDragTracker";
    }();
    return CreateWindowExA(WS_EX_TOOLWINDOW, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

// Gives the MK_ bits that OLE passes to sources and targets: the left button held with Ctrl gives
// MK_LBUTTON | MK_CONTROL.
DWORD DragKeyState()
{
    const std::pair<UINT, DWORD> keys[]
        = { { VK_LBUTTON, MK_LBUTTON }, { VK_RBUTTON, MK_RBUTTON }, { VK_MBUTTON, MK_MBUTTON },
            { VK_SHIFT, MK_SHIFT },     { VK_CONTROL, MK_CONTROL }, { VK_MENU, MK_ALT } };
    DWORD state = 0;
    for (auto [key, bit] : keys)
        if (ThreadKeyDown(key))
            state |= bit;
    return state;
}

namespace {

// One drag: the loop's state and the target it is over.
class Drag {
public:
    // Both pointers are borrowed; DoDragDrop holds references to them for as long as the drag
    // lives.
    Drag(IDataObject* data, IDropSource* source, DWORD allowed)
        : m_data(data)
        , m_source(source)
        , m_allowed(allowed)
    {
    }
    ~Drag()
    {
        if (m_target)
            m_target->Release();
    }

    HRESULT Run(DWORD* effect);

private:
    // Moves to the target under `point`, telling the old and the new one.
    HRESULT Track(POINT point);
    HRESULT Leave();
    HRESULT Feedback();
    // The target's window may be destroyed while the drag is over it, so Run asks this after each
    // message and again before a drop.
    bool TargetGone() const { return m_target && !IsWindow(m_target_window); }

    IDataObject* m_data;
    IDropSource* m_source;
    DWORD m_allowed;
    DWORD m_keys { 0 };
    POINT m_point {};
    // Holds the reference that DropTargetFor added. It is set together with m_target_window, and
    // only after DragEnter has succeeded.
    IDropTarget* m_target { nullptr };
    HWND m_target_window { nullptr };
    // What the target and the source last agreed on, possibly with the scroll flag;
    // DROPEFFECT_NONE while there is no target.
    DWORD m_effect { DROPEFFECT_NONE };
};

HRESULT Drag::Leave()
{
    if (!m_target)
        return S_OK;
    // The reference moves to the local and the fields are cleared before the target is called, so
    // this drag no longer refers to a target it is leaving.
    IDropTarget* target = std::exchange(m_target, nullptr);
    m_target_window = nullptr;
    m_effect = DROPEFFECT_NONE;
    target->DragLeave();
    target->Release();
    return S_OK;
}

HRESULT Drag::Track(POINT point)
{
    m_point = point;
    HWND under = WindowFromPoint(point);
    HWND owner = nullptr;
    IDropTarget* target = DropTargetFor(under, &owner);
    // Still over the same registered window, perhaps over another of its children. m_target
    // already holds a reference, so the new one is given back.
    if (target && owner == m_target_window) {
        target->Release();
        // The effect goes both ways: it carries in what the source allows and comes back as the
        // target's choice.
        DWORD effect = m_allowed;
        HRESULT hr = m_target->DragOver(m_keys, point, &effect);
        if (FAILED(hr))
            return hr;
        m_effect = AgreeDropEffect(effect, m_allowed, m_keys);
        return S_OK;
    }
    // The old target hears DragLeave before the new one hears DragEnter.
    Leave();
    if (!target)
        return S_OK;
    DWORD effect = m_allowed;
    HRESULT hr = target->DragEnter(m_data, m_keys, point, &effect);
    // A target that refuses DragEnter is not stored, so it gets no DragLeave later.
    if (FAILED(hr)) {
        target->Release();
        return hr;
    }
    m_target = target;
    m_target_window = owner;
    m_effect = AgreeDropEffect(effect, m_allowed, m_keys);
    return S_OK;
}

HRESULT Drag::Feedback()
{
    // A source that sets its own cursor returns S_OK; the default ones appear only when it asks
    // for them.
    HRESULT hr = m_source->GiveFeedback(m_effect);
    if (hr == DRAGDROP_S_USEDEFAULTCURSORS)
        SetCursor(DragCursor(m_effect));
    return FAILED(hr) ? hr : S_OK;
}

HRESULT Drag::Run(DWORD* effect)
{
    *effect = DROPEFFECT_NONE;
    HWND tracker = MakeTracker();
    if (!tracker)
        return E_OUTOFMEMORY;
    // With the capture, mouse input keeps coming to this thread's queue. Losing it ends the drag,
    // as the check in the loop shows.
    SetCapture(tracker);
    // The drag starts where the message that began it happened: input
    // queued behind it is yet to come.
    m_keys = DragKeyState();
    DWORD position = GetMessagePos();
    // The macros keep the sign, as coordinates are negative on a screen to the left of or above
    // the main one.
    m_point = { GET_X_LPARAM(position), GET_Y_LPARAM(position) };

    HRESULT result = S_OK;
    bool escape = false;
    // The first question comes before any target is told of the drag: a
    // source may end it at once.
    HRESULT answer = m_source->QueryContinueDrag(FALSE, m_keys);
    if (answer == S_OK) {
        result = Track(m_point);
        if (SUCCEEDED(result))
            result = Feedback();
    }
    // Goes on while the source answers S_OK and no call has failed. Each `continue` in the switch
    // comes back to this test, so a failure stored in `result` ends the loop.
    while (answer == S_OK && SUCCEEDED(result)) {
        MSG m;
        BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT is posted again so that the message loop outside the drag sees it too. Both
            // it and an error from GetMessageA cancel the drag.
            if (got == 0)
                PostQuitMessage(int(m.wParam));
            answer = DRAGDROP_S_CANCEL;
            break;
        }
        if (GetCapture() != tracker || TargetGone()) {
            answer = DRAGDROP_S_CANCEL;
            // The message is already out of the queue, so it is passed on rather than lost; a
            // mouse move is dropped.
            if (m.message != WM_MOUSEMOVE)
                DispatchMessageA(&m);
            break;
        }
        bool changed = false;
        switch (m.message) {
        case WM_MOUSEMOVE:
            // A move is reported to the target without asking the source, which is asked only when
            // keys or buttons change.
            result = Track(m.pt);
            if (SUCCEEDED(result))
                result = Feedback();
            continue;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            DWORD keys = DragKeyState();
            escape = m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
            // A held key that repeats leaves the mask as it was, so the source is not asked again.
            // Escape has no bit in the mask and therefore counts as a change by itself.
            changed = keys != m_keys || escape;
            m_keys = keys;
            // Only button messages move the point; a key press keeps the last known one.
            if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST)
                m_point = m.pt;
            break;
        }
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            continue;
        default:
            // Everything else, such as painting and timers, is dispatched as usual, so the
            // thread's windows stay alive during the drag.
            TranslateMessage(&m);
            DispatchMessageA(&m);
            continue;
        }
        if (!changed)
            continue;
        answer = m_source->QueryContinueDrag(escape ? TRUE : FALSE, m_keys);
        if (answer == S_OK) {
            // The new keys may change the effect: the target hears them.
            result = Track(m_point);
            if (SUCCEEDED(result))
                result = Feedback();
        }
    }

    if (FAILED(result)) {
        // The target is told that the drag is over, the error goes to the caller and *effect stays
        // DROPEFFECT_NONE.
        Leave();
    } else if (answer == DRAGDROP_S_DROP && m_target && m_effect != DROPEFFECT_NONE && !TargetGone()) {
        // Drop ends the drag for this target, so it is taken out of the fields and gets no
        // DragLeave afterwards.
        IDropTarget* target = std::exchange(m_target, nullptr);
        m_target_window = nullptr;
        // Goes in as the agreed effect and comes back as what the target did, which is then
        // checked against the allowed effects again.
        DWORD dropped = m_effect;
        HRESULT hr = target->Drop(m_data, m_keys, m_point, &dropped);
        target->Release();
        if (FAILED(hr)) {
            result = hr;
        } else {
            *effect = AgreeDropEffect(dropped, m_allowed, m_keys) & ~DWORD(DROPEFFECT_SCROLL);
            result = DRAGDROP_S_DROP;
        }
    } else {
        // Also reached when the source says drop but there is no target or no agreed effect; that
        // counts as a cancel. A failing answer from the source is returned as it is.
        Leave();
        result = FAILED(answer) ? answer : DRAGDROP_S_CANCEL;
    }
    // The capture may belong to another window by now, and then it must be left alone.
    if (GetCapture() == tracker)
        ReleaseCapture();
    DestroyWindow(tracker);
    return result;
}

} // namespace

// Picks a single effect out of those both sides accept. With copy and move on offer, Ctrl gives
// copy, and Shift, no key or both keys give move. A key whose effect is not on offer is ignored:
// Ctrl with only link on offer gives link. The target's scroll flag is passed through in every
// case, even with DROPEFFECT_NONE.
DWORD AgreeDropEffect(DWORD target_effect, DWORD allowed_effects, DWORD key_state)
{
    DWORD scroll = target_effect & DROPEFFECT_SCROLL;
    DWORD offered = target_effect & allowed_effects & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    bool control = key_state & MK_CONTROL, shift = key_state & MK_SHIFT;
    if (control && !shift && (offered & DROPEFFECT_COPY))
        return DROPEFFECT_COPY | scroll;
    if (shift && !control && (offered & DROPEFFECT_MOVE))
        return DROPEFFECT_MOVE | scroll;
    for (DWORD choice : { DWORD(DROPEFFECT_MOVE), DWORD(DROPEFFECT_COPY), DWORD(DROPEFFECT_LINK) })
        if (offered & choice)
            return choice | scroll;
    return DROPEFFECT_NONE | scroll;
}

// Finds the nearest registered window, starting at `window` itself and going up through its
// parents. The result carries a reference that the caller must release; *owner is the window it
// was registered for, or null.
IDropTarget* DropTargetFor(HWND window, HWND* owner)
{
    if (owner)
        *owner = nullptr;
    Targets& targets = TheTargets();
    for (HWND at = window; at; at = GetParent(at)) {
        {
            std::lock_guard lock(targets.mutex);
            auto found = targets.byWindow.find(at);
            if (found != targets.byWindow.end()) {
                // Added under the lock, or another thread could revoke the target and release the
                // last reference before this one counts.
                found->second->AddRef();
                if (owner)
                    *owner = at;
                return found->second;
            }
        }
        // GetParent gives the owner for a popup, so the walk stops at the first window that is not
        // a child.
        if (!(GetWindowLongPtrA(at, GWL_STYLE) & WS_CHILD))
            break; // an owner is not a parent
    }
    return nullptr;
}

// Plays a whole drag in one call: DragEnter, DragOver, then Drop or DragLeave. Returns the effect
// the target carried out, or DROPEFFECT_NONE if there is no target, no data object or a refusal.
DWORD DropFilesOnTarget(HWND window, POINT point, const std::vector<std::string>& paths, DWORD keys)
{
    IDropTarget* target = DropTargetFor(window);
    if (!target)
        return DROPEFFECT_NONE;
    IDataObject* data = CreateFileDataObject(paths);
    if (!data) {
        target->Release();
        return DROPEFFECT_NONE;
    }
    const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD effect = allowed;
    DWORD agreed = DROPEFFECT_NONE;
    if (SUCCEEDED(target->DragEnter(data, keys, point, &effect))) {
        // DragEnter has overwritten the effect, so DragOver starts again from everything allowed.
        // If DragOver fails, `agreed` stays DROPEFFECT_NONE and the target gets DragLeave.
        effect = allowed;
        if (SUCCEEDED(target->DragOver(keys, point, &effect)))
            agreed = AgreeDropEffect(effect, allowed, keys) & ~DWORD(DROPEFFECT_SCROLL);
        if (agreed != DROPEFFECT_NONE) {
            effect = agreed;
            if (FAILED(target->Drop(data, keys, point, &effect)))
                effect = DROPEFFECT_NONE;
            agreed = AgreeDropEffect(effect, allowed, keys) & ~DWORD(DROPEFFECT_SCROLL);
        } else {
            target->DragLeave();
        }
    }
    data->Release();
    target->Release();
    return agreed;
}

// Takes a window's registration out; null when it had none.
static IDropTarget* TakeDropTarget(HWND window)
{
    Targets& targets = TheTargets();
    std::lock_guard lock(targets.mutex);
    auto found = targets.byWindow.find(window);
    if (found == targets.byWindow.end())
        return nullptr;
    // The map's reference passes to the caller, which releases it after the lock is gone, so a
    // target's own cleanup does not run under the mutex.
    IDropTarget* target = found->second;
    targets.byWindow.erase(found);
    return target;
}

void ForgetDropTarget(HWND window)
{
    if (IDropTarget* target = TakeDropTarget(window))
        target->Release();
}

} // namespace lintavo::user

using namespace lintavo::user;

HRESULT OleInitialize(LPVOID)
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return hr;
    // Every success, S_FALSE included, needs its own OleUninitialize. A failed start is not
    // counted.
    return t_ole++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    // A call without a matching OleInitialize does nothing, so it cannot undo a CoInitializeEx
    // made elsewhere on the thread.
    if (t_ole == 0)
        return;
    --t_ole;
    CoUninitialize();
}

HRESULT RegisterDragDrop(HWND window, LPDROPTARGET target)
{
    if (!IsWindow(window))
        return DRAGDROP_E_INVALIDHWND;
    if (!target)
        return E_INVALIDARG;
    Targets& targets = TheTargets();
    std::lock_guard lock(targets.mutex);
    // emplace leaves an existing entry as it is, so the first registration stays. The reference is
    // added only for a new entry, and before the lock is released, so no other thread can take the
    // entry out too early.
    if (!targets.byWindow.emplace(window, target).second)
        return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window)
{
    IDropTarget* target = TakeDropTarget(window);
    // A registration that is still there is removed even if its window is gone; IsWindow only
    // chooses the error when there was none.
    if (!target)
        return IsWindow(window) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(LPDATAOBJECT data, LPDROPSOURCE source, DWORD allowed_effects, LPDWORD effect)
{
    if (!data || !source || !effect)
        return E_INVALIDARG;
    // The loop dispatches messages to other code, which might drop its own references to either
    // object in the meantime.
    data->AddRef();
    source->AddRef();
    HRESULT hr;
    {
        // The inner block ends the Drag, which borrows both pointers, before they are released.
        Drag drag(data, source, allowed_effects);
        hr = drag.Run(effect);
    }
    source->Release();
    data->Release();
    return hr;
}
