// The tooltip control ("tooltips_class32"): a small topmost pop-up that
// shows a tool's text while the pointer rests on the tool.
//
// The tooltip learns where the pointer is from its tools' mouse messages:
// the owner relays them (TTM_RELAYEVENT), or the tooltip subclasses the
// tool's window (TTF_SUBCLASS). A pointer that comes to rest on a tool
// starts the initial delay; when it runs out the text is fetched (asking
// the tool's window with TTN_GETDISPINFO for LPSTR_TEXTCALLBACK), the
// owner hears TTN_SHOW, and the tip shows under the pointer, kept on its
// monitor, without taking the activation. It goes (TTN_POP) after the
// auto-pop delay, when the pointer leaves the tool, on a click, when the
// owner's window stops being the active one (unless TTS_ALWAYSTIP), and
// on TTM_POP. Moving from one tool to another while a tip shows uses the
// short reshow delay. All delays run on the window system's clock.
#include "control_util.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lintavo::user::controls {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kWatchTimer = 3;
// How often a waiting or shown tip checks that the pointer is still on
// its tool and its owner still active.
constexpr UINT kWatchInterval = 100;
constexpr char kTipProperty[] = "LintavoToolTip";
constexpr char kTipProcedure[] = "LintavoToolTipProc";

struct Tool {
    UINT flags { 0 };
    HWND hwnd { nullptr };
    UINT_PTR id { 0 };
    RECT rect {};
    HINSTANCE instance { nullptr };
    bool callback { false };
    UINT resource { 0 }; // a string resource of `instance` when not 0
    std::string text;
    LPARAM param { 0 };
};

struct TipState {
    std::vector<Tool> tools;
    bool active { true };
    int initial { -1 }; // -1: the default of each delay
    int autopop { -1 };
    int reshow { -1 };
    int maxWidth { -1 };
    COLORREF background { CLR_DEFAULT };
    COLORREF textColor { CLR_DEFAULT };
    HFONT font { nullptr };
    // The tool under the pointer, waiting for its delay or shown; after a
    // click it stays current, unshown, until the pointer leaves it.
    int current { -1 };
    bool shown { false };
    std::string shownText;
};

DWORD StyleOf(HWND hwnd)
{
    return DWORD(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

int InitialDelay(const TipState& s)
{
    return s.initial >= 0 ? s.initial : int(GetDoubleClickTime());
}
int AutopopDelay(const TipState& s)
{
    return s.autopop >= 0 ? s.autopop : InitialDelay(s) * 10;
}
int ReshowDelay(const TipState& s)
{
    return s.reshow >= 0 ? s.reshow : InitialDelay(s) / 5;
}

// The window whose mouse messages belong to a tool.
HWND WindowOf(const Tool& tool)
{
    return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
}

bool SameTool(const Tool& tool, HWND hwnd, UINT_PTR id)
{
    return tool.hwnd == hwnd && tool.id == id;
}

int FindTool(const TipState& s, const TOOLINFOA* info)
{
    if (!info)
        return -1;
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (SameTool(s.tools[i], info->hwnd, info->uId))
            return int(i);
    return -1;
}

// The tool under a point of `window`'s client area.
int ToolAt(const TipState& s, HWND window, POINT p)
{
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if (WindowOf(t) != window)
            continue;
        if ((t.flags & TTF_IDISHWND) || PtInRect(&t.rect, p))
            return int(i);
    }
    return -1;
}

bool ValidInfoSize(const TOOLINFOA* info)
{
    return info && info->cbSize >= TTTOOLINFOA_V1_SIZE;
}

void SetText(Tool& tool, HINSTANCE instance, LPSTR text)
{
    tool.callback = text == LPSTR_TEXTCALLBACKA;
    tool.resource = 0;
    tool.text.clear();
    if (tool.callback)
        return;
    if (text && IS_INTRESOURCE(text)) {
        tool.instance = instance;
        tool.resource = LOWORD(reinterpret_cast<uintptr_t>(text));
    } else if (text) {
        tool.text = text;
    }
}

std::string LoadResourceText(HINSTANCE instance, UINT id)
{
    char buffer[1024] = {};
    int n = LoadStringA(instance, id, buffer, int(sizeof buffer));
    return std::string(buffer, size_t(std::max(n, 0)));
}

// --- Subclassing a tool's window (TTF_SUBCLASS).

LRESULT CALLBACK ToolWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kTipProcedure));
    auto tip = static_cast<HWND>(GetPropA(window, kTipProperty));
    if (!previous)
        return DefWindowProcA(window, message, wparam, lparam);
    if (tip && IsWindow(tip) && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG m {};
        m.hwnd = window;
        m.message = message;
        m.wParam = wparam;
        m.lParam = lparam;
        m.time = DWORD(ClockNow());
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(window, kTipProcedure);
        RemovePropA(window, kTipProperty);
    }
    return CallWindowProcA(previous, window, message, wparam, lparam);
}

void Subclass(HWND tip, HWND window)
{
    if (!window || !IsWindow(window))
        return;
    SetPropA(window, kTipProperty, tip);
    if (GetPropA(window, kTipProcedure))
        return;
    LONG_PTR previous = GetWindowLongPtrA(window, GWLP_WNDPROC);
    SetPropA(window, kTipProcedure, reinterpret_cast<HANDLE>(previous));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ToolWindowProc));
}

void Unsubclass(HWND tip, HWND window)
{
    if (!window || !IsWindow(window) || GetPropA(window, kTipProperty) != tip)
        return;
    RemovePropA(window, kTipProperty);
    // A subclass put on top of ours stays; ours then only forwards.
    if (GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ToolWindowProc)) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(window, kTipProcedure)));
        RemovePropA(window, kTipProcedure);
    }
}

// Whether another of the tip's tools still subclasses `window`.
bool StillSubclassed(const TipState& s, HWND window)
{
    return std::any_of(s.tools.begin(), s.tools.end(),
                       [&](const Tool& t) { return (t.flags & TTF_SUBCLASS) && WindowOf(t) == window; });
}

// --- Showing and hiding.

HFONT FontOf(const TipState& s)
{
    return s.font ? s.font : DefaultControlFont();
}

UINT TextFormat(HWND tip, const TipState& s)
{
    UINT format = DT_LEFT | DT_TOP | DT_EXPANDTABS;
    format |= s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    if (StyleOf(tip) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    return format;
}

// The text of a tool as it is to be shown, asking the owner when it
// answers for it. Answers false when the tip is gone meanwhile.
bool FetchText(HWND tip, TipState& s, int index, std::string& out)
{
    Tool tool = s.tools[size_t(index)];
    if (!tool.callback) {
        out = tool.resource ? LoadResourceText(tool.instance, tool.resource) : tool.text;
        return true;
    }
    NMTTDISPINFOA info {};
    info.hdr = NMHDR { tip, tool.id, TTN_GETDISPINFOA };
    info.uFlags = tool.flags;
    info.lParam = tool.param;
    info.hinst = tool.instance;
    info.lpszText = info.szText;
    SendMessageA(tool.hwnd, WM_NOTIFY, WPARAM(tool.id), reinterpret_cast<LPARAM>(&info));
    if (!IsWindow(tip))
        return false;
    if (info.lpszText && IS_INTRESOURCE(info.lpszText))
        out = LoadResourceText(info.hinst, LOWORD(reinterpret_cast<uintptr_t>(info.lpszText)));
    else if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA)
        out = info.lpszText;
    else
        out.clear();
    // The owner may keep its answer as the tool's text.
    if ((info.uFlags & TTF_DI_SETITEM) && index < int(s.tools.size())
        && SameTool(s.tools[size_t(index)], tool.hwnd, tool.id)) {
        s.tools[size_t(index)].callback = false;
        s.tools[size_t(index)].text = out;
    }
    return true;
}

SIZE TipSize(HWND tip, const TipState& s, const std::string& text)
{
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    RECT r { 0, 0, s.maxWidth > 0 ? s.maxWidth : 0, 0 };
    DrawTextA(dc, text.c_str(), int(text.size()), &r, TextFormat(tip, s) | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    // A one-pixel frame and a margin of three pixels across, one down.
    return SIZE { r.right - r.left + 8, r.bottom - r.top + 4 };
}

// Hides a shown tip and tells the owner (TTN_POP) last: the owner may
// destroy the tip in answer, so callers touch no state after this.
void Hide(HWND tip, TipState& s, int index)
{
    KillTimer(tip, kPopTimer);
    if (!s.shown)
        return;
    s.shown = false;
    ShowWindow(tip, SW_HIDE);
    if (index >= 0 && index < int(s.tools.size())) {
        const Tool& tool = s.tools[size_t(index)];
        HWND owner = tool.hwnd;
        NMHDR hdr { tip, tool.id, TTN_POP };
        SendMessageA(owner, WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
    }
}

void Hide(HWND tip, TipState& s)
{
    Hide(tip, s, s.current);
}

// Forgets the current tool: nothing waits and nothing shows. As with
// Hide, the state may be gone afterwards.
void Leave(HWND tip, TipState& s)
{
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kWatchTimer);
    int index = s.current;
    s.current = -1;
    Hide(tip, s, index);
}

bool OwnerActive(HWND tip, const TipState& s, const Tool& tool)
{
    if (StyleOf(tip) & TTS_ALWAYSTIP)
        return true;
    HWND root = GetAncestor(tool.hwnd, GA_ROOT);
    return root && root == GetActiveWindow();
}

void Show(HWND tip, TipState& s)
{
    KillTimer(tip, kShowTimer);
    int index = s.current;
    if (!s.active || index < 0 || index >= int(s.tools.size()))
        return;
    Tool tool = s.tools[size_t(index)];
    if (!OwnerActive(tip, s, tool))
        return;
    std::string text;
    if (!FetchText(tip, s, index, text) || text.empty() || s.current != index)
        return;
    s.shownText = text;
    SIZE size = TipSize(tip, s, text);
    // Under the pointer, clear of the arrow, and held on the pointer's
    // monitor.
    POINT at {};
    GetCursorPos(&at);
    at.y += GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
    MONITORINFO monitor { sizeof(monitor), {}, {}, 0 };
    GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& screen = monitor.rcMonitor;
    if (at.y + size.cy > screen.bottom) {
        POINT pointer {};
        GetCursorPos(&pointer);
        at.y = pointer.y - size.cy - 2;
    }
    at.x = std::clamp<LONG>(at.x, screen.left, std::max<LONG>(screen.left, screen.right - size.cx));
    at.y = std::clamp<LONG>(at.y, screen.top, std::max<LONG>(screen.top, screen.bottom - size.cy));
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    NMHDR hdr { tip, tool.id, TTN_SHOW };
    // The owner may place the tip itself (answering non-zero).
    SendMessageA(tool.hwnd, WM_NOTIFY, WPARAM(tool.id), reinterpret_cast<LPARAM>(&hdr));
    if (!IsWindow(tip) || s.current != index)
        return;
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tip, nullptr, TRUE);
    s.shown = true;
    SetTimer(tip, kPopTimer, UINT(AutopopDelay(s)), nullptr);
}

// A mouse message of one of the tools' windows.
void OnRelay(HWND tip, TipState& s, const MSG* m)
{
    if (!m || !m->hwnd)
        return;
    switch (m->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // A click puts the tip away until the pointer leaves the tool.
        KillTimer(tip, kShowTimer);
        Hide(tip, s);
        return;
    case WM_MOUSEMOVE:
        break;
    default:
        return;
    }
    POINT p { GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam) };
    int index = s.active ? ToolAt(s, m->hwnd, p) : -1;
    if (index == s.current)
        return;
    bool wasShown = s.shown;
    Leave(tip, s);
    if (index < 0 || !IsWindow(tip))
        return;
    s.current = index;
    SetTimer(tip, kShowTimer, UINT(wasShown ? ReshowDelay(s) : InitialDelay(s)), nullptr);
    SetTimer(tip, kWatchTimer, kWatchInterval, nullptr);
}

// The pointer must still be on the current tool, and the owner active.
void Watch(HWND tip, TipState& s)
{
    if (s.current < 0 || s.current >= int(s.tools.size())) {
        Leave(tip, s);
        return;
    }
    const Tool& tool = s.tools[size_t(s.current)];
    HWND window = WindowOf(tool);
    POINT p {};
    GetCursorPos(&p);
    bool over = IsWindow(window) && WindowFromPoint(p) == window;
    if (over && !(tool.flags & TTF_IDISHWND)) {
        ScreenToClient(window, &p);
        over = PtInRect(&tool.rect, p);
    }
    if (!over || (s.shown && !OwnerActive(tip, s, tool)))
        Leave(tip, s);
}

// --- Messages about tools.

BOOL AddTool(HWND tip, TipState& s, const TOOLINFOA* info)
{
    if (!ValidInfoSize(info))
        return FALSE;
    Tool tool;
    tool.flags = info->uFlags;
    tool.hwnd = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    tool.instance = info->hinst;
    SetText(tool, info->hinst, info->lpszText);
    if (info->cbSize >= TTTOOLINFOA_V2_SIZE)
        tool.param = info->lParam;
    int existing = FindTool(s, info);
    if (existing >= 0)
        s.tools[size_t(existing)] = tool;
    else
        s.tools.push_back(tool);
    if (tool.flags & TTF_SUBCLASS)
        Subclass(tip, WindowOf(tool));
    return TRUE;
}

void DeleteTool(HWND tip, TipState& s, const TOOLINFOA* info)
{
    int index = ValidInfoSize(info) ? FindTool(s, info) : -1;
    if (index < 0)
        return;
    if (index == s.current) {
        Leave(tip, s);
        if (!IsWindow(tip))
            return;
    } else if (s.current > index) {
        --s.current;
    }
    Tool gone = s.tools[size_t(index)];
    s.tools.erase(s.tools.begin() + index);
    if ((gone.flags & TTF_SUBCLASS) && !StillSubclassed(s, WindowOf(gone)))
        Unsubclass(tip, WindowOf(gone));
}

void CopyOut(const Tool& tool, TOOLINFOA* info)
{
    info->uFlags = tool.flags;
    info->hwnd = tool.hwnd;
    info->uId = tool.id;
    info->rect = tool.rect;
    info->hinst = tool.instance;
    if (info->lpszText) {
        if (tool.callback) {
            info->lpszText = LPSTR_TEXTCALLBACKA;
        } else if (tool.resource) {
            info->lpszText = MAKEINTRESOURCEA(tool.resource);
        } else {
            // The caller's buffer holds up to 80 characters, as documented.
            size_t n = std::min<size_t>(tool.text.size(), 79);
            std::memcpy(info->lpszText, tool.text.data(), n);
            info->lpszText[n] = 0;
        }
    }
    if (info->cbSize >= TTTOOLINFOA_V2_SIZE)
        info->lParam = tool.param;
}

void SetDelay(TipState& s, WPARAM which, int value)
{
    // A negative value restores the default.
    int v = value < 0 ? -1 : value;
    switch (which) {
    case TTDT_AUTOMATIC:
        s.initial = v;
        s.autopop = v < 0 ? -1 : v * 10;
        s.reshow = v < 0 ? -1 : v / 5;
        break;
    case TTDT_INITIAL:
        s.initial = v;
        break;
    case TTDT_AUTOPOP:
        s.autopop = v;
        break;
    case TTDT_RESHOW:
        s.reshow = v;
        break;
    }
}

void OnPaint(HWND tip, const TipState& s, WPARAM wparam)
{
    PaintControl(tip, wparam, [&](HDC dc) {
        RECT r;
        GetClientRect(tip, &r);
        COLORREF back = s.background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s.background;
        COLORREF ink = s.textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s.textColor;
        HBRUSH fill = CreateSolidBrush(back);
        FillRect(dc, &r, fill);
        DeleteObject(fill);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        RECT text { r.left + 4, r.top + 2, r.right - 4, r.bottom - 2 };
        HGDIOBJ old = SelectObject(dc, FontOf(s));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ink);
        DrawTextA(dc, s.shownText.c_str(), int(s.shownText.size()), &text, TextFormat(tip, s));
        SelectObject(dc, old);
    });
}

LRESULT CALLBACK ToolTipProc(HWND tip, UINT message, WPARAM wparam, LPARAM lparam)
{
    TipState* state = AttachState<TipState>(tip, message);
    if (!state)
        return DefWindowProcA(tip, message, wparam, lparam);
    TipState& s = *state;
    switch (message) {
    case WM_CREATE:
        // Always above the other windows, and no frame of its own.
        SetWindowLongPtrA(tip, GWL_STYLE, LONG_PTR(StyleOf(tip) & ~(WS_CAPTION | WS_THICKFRAME | WS_BORDER)));
        SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    case WM_DESTROY:
        for (const Tool& t : s.tools)
            if (t.flags & TTF_SUBCLASS)
                Unsubclass(tip, WindowOf(t));
        return 0;
    case WM_PAINT:
        OnPaint(tip, s, wparam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_TIMER:
        if (wparam == kShowTimer)
            Show(tip, s);
        else if (wparam == kPopTimer)
            Hide(tip, s);
        else if (wparam == kWatchTimer)
            Watch(tip, s);
        return 0;
    case TTM_ACTIVATE:
        s.active = wparam != 0;
        if (!s.active)
            Leave(tip, s);
        return 0;
    case TTM_SETDELAYTIME:
        SetDelay(s, wparam, short(LOWORD(lparam)));
        return 0;
    case TTM_GETDELAYTIME:
        switch (wparam) {
        case TTDT_AUTOPOP:
            return AutopopDelay(s);
        case TTDT_RESHOW:
            return ReshowDelay(s);
        default:
            return InitialDelay(s);
        }
    case TTM_ADDTOOLA:
        return AddTool(tip, s, reinterpret_cast<const TOOLINFOA*>(lparam));
    case TTM_DELTOOLA:
        DeleteTool(tip, s, reinterpret_cast<const TOOLINFOA*>(lparam));
        return 0;
    case TTM_NEWTOOLRECTA: {
        auto* info = reinterpret_cast<const TOOLINFOA*>(lparam);
        int index = ValidInfoSize(info) ? FindTool(s, info) : -1;
        if (index >= 0)
            s.tools[size_t(index)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        auto* info = reinterpret_cast<const TOOLINFOA*>(lparam);
        int index = ValidInfoSize(info) ? FindTool(s, info) : -1;
        if (index < 0)
            return 0;
        SetText(s.tools[size_t(index)], info->hinst, info->lpszText);
        if (s.shown && index == s.current) {
            std::string text;
            if (FetchText(tip, s, index, text) && IsWindow(tip)) {
                s.shownText = text;
                SIZE size = TipSize(tip, s, text);
                SetWindowPos(tip, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                InvalidateRect(tip, nullptr, TRUE);
            }
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return LRESULT(s.tools.size());
    case TTM_GETTOOLINFOA:
    case TTM_ENUMTOOLSA:
    case TTM_GETCURRENTTOOLA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lparam);
        int index = message == TTM_GETTOOLINFOA ? (ValidInfoSize(info) ? FindTool(s, info) : -1)
            : message == TTM_ENUMTOOLSA         ? int(wparam)
                                                : (s.shown ? s.current : -1);
        if (index < 0 || index >= int(s.tools.size()))
            return FALSE;
        if (ValidInfoSize(info))
            CopyOut(s.tools[size_t(index)], info);
        return TRUE;
    }
    case TTM_SETTOOLINFOA: {
        auto* info = reinterpret_cast<const TOOLINFOA*>(lparam);
        if (ValidInfoSize(info) && FindTool(s, info) >= 0)
            AddTool(tip, s, info);
        return 0;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lparam);
        int index = ValidInfoSize(info) ? FindTool(s, info) : -1;
        if (index >= 0 && info->lpszText) {
            std::string text;
            const Tool& tool = s.tools[size_t(index)];
            text = tool.resource ? LoadResourceText(tool.instance, tool.resource) : tool.text;
            size_t n = std::min<size_t>(text.size(), 79);
            std::memcpy(info->lpszText, text.data(), n);
            info->lpszText[n] = 0;
        }
        return 0;
    }
    case TTM_RELAYEVENT:
        OnRelay(tip, s, reinterpret_cast<const MSG*>(lparam));
        return 0;
    case TTM_POP:
        KillTimer(tip, kShowTimer);
        Hide(tip, s);
        return 0;
    case TTM_UPDATE:
        if (s.shown) {
            s.shown = false;
            ShowWindow(tip, SW_HIDE);
            Show(tip, s);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int old = s.maxWidth;
        s.maxWidth = int(lparam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s.maxWidth;
    case TTM_SETTIPBKCOLOR:
        s.background = COLORREF(wparam);
        InvalidateRect(tip, nullptr, TRUE);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        s.textColor = COLORREF(wparam);
        InvalidateRect(tip, nullptr, TRUE);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return s.background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s.background;
    case TTM_GETTIPTEXTCOLOR:
        return s.textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s.textColor;
    }
    return DefWindowProcA(tip, message, wparam, lparam);
}

struct Registrar {
    Registrar() { RegisterControlClass(TOOLTIPS_CLASSA, ToolTipProc, CS_DBLCLKS | CS_SAVEBITS); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
