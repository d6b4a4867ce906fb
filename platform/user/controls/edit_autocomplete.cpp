// Auto-completion of file names for an edit control.
//
// SHAutoComplete subclasses the edit. After each change the user makes,
// the text is taken as a path: the part up to its last separator ("/" or
// "\") names a folder, the rest the beginning of a name in it. The
// entries of that folder that begin so (compared without regard to ASCII
// case; hidden ones only when the name typed begins with a dot) are listed
// in a popup window under the edit, which takes neither the activation nor
// the focus: the keyboard stays with the edit, and the subclass hands the
// list the keys it needs. While the list is shown it holds the mouse
// capture, so that a click anywhere else closes it.
#include "control_util.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace lintavo::user::controls {

namespace {

constexpr const char* kPropertyName = "Lintavo.AutoComplete";
constexpr const char* kListClass = "Lintavo.AutoSuggest";
constexpr int kVisibleRows = 8;
// Folders can be large; the list never holds more than this.
constexpr size_t kMostMatches = 500;

struct AutoComplete {
    HWND edit { nullptr };
    WNDPROC old_procedure { nullptr };
    DWORD flags { 0 };
    HWND list { nullptr };
    std::vector<std::string> matches;
    int chosen { -1 };       // the entry shown in the edit, -1 for none
    int hot { -1 };          // the entry under the mouse, -1 for none
    int first_row { 0 };     // the first entry shown in the list
    std::string typed;       // what the user typed, put back by Escape
    bool changing { false }; // the edit's text is being set from here
    WPARAM eaten { 0 };      // the character of a key the list used
    bool on_bar { false };   // the list's scroll bar is being held down
};

AutoComplete* AutoCompleteOf(HWND edit)
{
    return static_cast<AutoComplete*>(GetPropA(edit, kPropertyName));
}

bool Suggests(const AutoComplete& a)
{
    return !(a.flags & SHACF_AUTOSUGGEST_FORCE_OFF);
}

bool Appends(const AutoComplete& a)
{
    return (a.flags & SHACF_AUTOAPPEND_FORCE_ON) != 0;
}

char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool BeginsWith(const std::string& text, const std::string& start)
{
    if (start.size() > text.size())
        return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (Fold(text[i]) != Fold(start[i]))
            return false;
    return true;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}

// The names under the folder `typed` names that begin with the rest of it,
// each as the whole text the edit would hold.
std::vector<std::string> Matches(const std::string& typed, bool folders_only)
{
    std::vector<std::string> found;
    size_t separator = typed.find_last_of("/\\");
    if (separator == std::string::npos)
        return found;
    std::string folder = typed.substr(0, separator + 1);
    std::string start = typed.substr(separator + 1);
    std::string system_folder = folder;
    std::replace(system_folder.begin(), system_folder.end(), '\\', '/');
    std::error_code error;
    std::filesystem::directory_iterator entries(system_folder, error);
    if (error)
        return found;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::string name = it->path().filename().string();
        if (name.empty() || (name[0] == '.' && (start.empty() || start[0] != '.')))
            continue;
        if (!BeginsWith(name, start))
            continue;
        std::error_code kind_error;
        if (folders_only && !it->is_directory(kind_error))
            continue;
        found.push_back(folder + name);
    }
    // The first names in order, whatever order the folder lists them in.
    size_t shown = std::min(found.size(), kMostMatches);
    std::partial_sort(found.begin(), found.begin() + shown, found.end(), LessNoCase);
    found.resize(shown);
    return found;
}

HFONT FontOfEdit(HWND edit)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
    return font ? font : DefaultControlFont();
}

int RowHeight(HWND edit)
{
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, FontOfEdit(edit));
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return std::max<int>(1, metrics.tmHeight + 2);
}

int VisibleRows(const AutoComplete& a)
{
    return std::min<int>(kVisibleRows, int(a.matches.size()));
}

void CloseList(AutoComplete& a)
{
    if (!a.list || !IsWindowVisible(a.list))
        return;
    if (GetCapture() == a.list)
        ReleaseCapture();
    ShowWindow(a.list, SW_HIDE);
    a.chosen = a.hot = -1;
}

// Puts text into the edit as the user's own change, the caret at its end
// or the part after `keep` selected.
void PutText(AutoComplete& a, const std::string& text, size_t keep)
{
    a.changing = true;
    SendMessageA(a.edit, EM_SETSEL, 0, -1);
    SendMessageA(a.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    if (IsWindow(a.edit))
        SendMessageA(a.edit, EM_SETSEL, WPARAM(std::min(keep, text.size())), LPARAM(text.size()));
    a.changing = false;
}

// The list's scroll bar shows which entries are in view (and goes away
// when all of them are).
void UpdateBar(AutoComplete& a)
{
    SCROLLINFO info {
        sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, int(a.matches.size()) - 1, UINT(VisibleRows(a)), a.first_row, 0
    };
    SetScrollInfo(a.list, SB_VERT, &info, TRUE);
}

void ScrollTo(AutoComplete& a, int first_row)
{
    int most = std::max(0, int(a.matches.size()) - VisibleRows(a));
    a.first_row = std::clamp(first_row, 0, most);
    UpdateBar(a);
    InvalidateRect(a.list, nullptr, TRUE);
}

void ShowChosen(AutoComplete& a)
{
    if (a.chosen >= 0) {
        if (a.chosen < a.first_row)
            a.first_row = a.chosen;
        else if (a.chosen >= a.first_row + VisibleRows(a))
            a.first_row = a.chosen - VisibleRows(a) + 1;
    }
    ScrollTo(a, a.first_row);
}

void OpenList(AutoComplete& a)
{
    RECT box;
    GetWindowRect(a.edit, &box);
    int height = VisibleRows(a) * RowHeight(a.edit) + 2;
    int top = box.bottom;
    if (top + height > GetSystemMetrics(SM_CYSCREEN) && box.top - height >= 0)
        top = box.top - height; // no room below: above the edit
    UpdateBar(a);
    SetWindowPos(a.list, HWND_TOPMOST, box.left, top, box.right - box.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (GetCapture() != a.list)
        SetCapture(a.list);
    InvalidateRect(a.list, nullptr, TRUE);
}

// Looks again for what the text typed may become.
void Refresh(AutoComplete& a, bool typed_forward)
{
    std::string text = ControlText(a.edit);
    a.typed = text;
    a.matches = Matches(text, (a.flags & SHACF_FILESYS_DIRS) != 0);
    a.chosen = a.hot = -1;
    a.first_row = 0;
    if (Appends(a) && typed_forward && !a.matches.empty()) {
        DWORD start = 0, end = 0;
        SendMessageA(a.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const std::string& first = a.matches.front();
        if (start == end && end == text.size() && first.size() > text.size())
            PutText(a, text + first.substr(text.size()), text.size());
        if (!IsWindow(a.edit))
            return;
    }
    if (!Suggests(a) || a.matches.empty()) {
        CloseList(a);
        return;
    }
    OpenList(a);
}

void Choose(AutoComplete& a, int index)
{
    int count = int(a.matches.size());
    if (count == 0)
        return;
    // Past either end the choice goes back to what was typed.
    if (index < -1)
        index = count - 1;
    if (index >= count)
        index = -1;
    a.chosen = index;
    a.hot = -1;
    PutText(a, index < 0 ? a.typed : a.matches[size_t(index)], std::string::npos);
    if (AutoCompleteOf(a.edit) == &a)
        ShowChosen(a);
}

void Take(AutoComplete& a, int index)
{
    if (index < 0 || index >= int(a.matches.size()))
        return;
    std::string text = a.matches[size_t(index)];
    CloseList(a);
    PutText(a, text, std::string::npos);
}

int RowAt(const AutoComplete& a, POINT client)
{
    int row = client.y / RowHeight(a.edit);
    RECT inside;
    GetClientRect(a.list, &inside);
    if (!PtInRect(&inside, client) || row >= VisibleRows(a))
        return -1;
    return a.first_row + row;
}

void PaintList(AutoComplete& a)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(a.list, &ps);
    RECT client;
    GetClientRect(a.list, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, FontOfEdit(a.edit));
    SetBkMode(dc, TRANSPARENT);
    int height = RowHeight(a.edit);
    for (int row = 0; row < VisibleRows(a); ++row) {
        int index = a.first_row + row;
        if (index >= int(a.matches.size()))
            break;
        RECT line { client.left, row * height, client.right, (row + 1) * height };
        // The entry under the mouse is marked, else the one chosen.
        bool chosen = index == (a.hot >= 0 ? a.hot : a.chosen);
        if (chosen)
            FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = line;
        text.left += 2;
        text.right -= 2;
        const std::string& name = a.matches[size_t(index)];
        DrawTextA(dc, name.c_str(), int(name.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    }
    SelectObject(dc, old);
    EndPaint(a.list, &ps);
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* a = reinterpret_cast<AutoComplete*>(GetWindowLongPtrA(list, 0));
    if (!a)
        return DefWindowProcA(list, message, wparam, lparam);
    POINT point { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_PAINT:
        PaintList(*a);
        return 0;
    case WM_MOUSEMOVE: {
        int row = RowAt(*a, point);
        if (row != a->hot) {
            a->hot = row;
            InvalidateRect(list, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        POINT screen = point;
        ClientToScreen(list, &screen);
        if (message == WM_LBUTTONDOWN
            && SendMessageA(list, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTVSCROLL) {
            // The bar follows the mouse until it is let go; the list stays.
            a->on_bar = true;
            DefWindowProcA(list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
            a->on_bar = false;
            if (IsWindowVisible(list))
                SetCapture(list);
            return 0;
        }
        int row = RowAt(*a, point);
        if (row < 0)
            CloseList(*a); // a click outside
        else if (message == WM_LBUTTONDOWN)
            Take(*a, row);
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollTo(*a, a->first_row - GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA * 3);
        return 0;
    case WM_VSCROLL:
        switch (LOWORD(wparam)) {
        case SB_LINEUP:
            ScrollTo(*a, a->first_row - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(*a, a->first_row + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(*a, a->first_row - VisibleRows(*a));
            break;
        case SB_PAGEDOWN:
            ScrollTo(*a, a->first_row + VisibleRows(*a));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(*a, short(HIWORD(wparam)));
            break;
        }
        return 0;
    case WM_NCDESTROY:
        a->list = nullptr;
        SetWindowLongPtrA(list, 0, 0);
        break;
    case WM_CAPTURECHANGED:
        // Capture taken by someone else (a menu, a drag): the list goes.
        if (reinterpret_cast<HWND>(lparam) != list && !a->on_bar && IsWindowVisible(list))
            ShowWindow(list, SW_HIDE);
        return 0;
    }
    return DefWindowProcA(list, message, wparam, lparam);
}

bool ListShown(const AutoComplete& a)
{
    return a.list && IsWindowVisible(a.list);
}

// Keys for the list while it is shown; true when the key was used.
bool ListKey(AutoComplete& a, WPARAM key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_DOWN:
        Choose(a, a.chosen + 1);
        return true;
    case VK_UP:
        Choose(a, a.chosen < 0 ? int(a.matches.size()) - 1 : a.chosen - 1);
        return true;
    case VK_NEXT:
        Choose(a, std::min(int(a.matches.size()) - 1, a.chosen + VisibleRows(a)));
        return true;
    case VK_PRIOR:
        Choose(a, std::max(0, a.chosen - VisibleRows(a)));
        return true;
    case VK_TAB:
        if (!(a.flags & SHACF_USETAB))
            return false;
        Choose(a, shift ? (a.chosen < 0 ? int(a.matches.size()) - 1 : a.chosen - 1) : a.chosen + 1);
        return true;
    case VK_RETURN:
        // The name chosen is in the edit already.
        CloseList(a);
        {
            DWORD length = DWORD(GetWindowTextLengthA(a.edit));
            SendMessageA(a.edit, EM_SETSEL, length, length);
        }
        return true;
    case VK_ESCAPE:
        if (a.chosen >= 0)
            PutText(a, a.typed, std::string::npos);
        CloseList(a);
        return true;
    }
    return false;
}

bool IsEditingMessage(UINT message, WPARAM wparam)
{
    switch (message) {
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    case WM_KEYDOWN:
        return wparam == VK_DELETE || wparam == VK_INSERT;
    }
    return false;
}

LRESULT CALLBACK SubclassProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    AutoComplete* a = AutoCompleteOf(edit);
    if (!a)
        return DefWindowProcA(edit, message, wparam, lparam);
    WNDPROC old = a->old_procedure;
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcA(old, edit, message, wparam, lparam);
        const MSG* key = reinterpret_cast<const MSG*>(lparam);
        if (ListShown(*a) && key && key->message == WM_KEYDOWN
            && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE
                || (key->wParam == VK_TAB && (a->flags & SHACF_USETAB))))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        a->eaten = 0;
        if (ListShown(*a) && ListKey(*a, wparam)) {
            // The character the key makes is the list's too.
            if (wparam == VK_RETURN || wparam == VK_ESCAPE || wparam == VK_TAB)
                a->eaten = wparam == VK_RETURN ? '\r' : wparam == VK_ESCAPE ? 0x1B : '\t';
            return 0;
        }
        break;
    case WM_CHAR:
        if (a->eaten && wparam == a->eaten) {
            a->eaten = 0;
            return 0;
        }
        break;
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_WINDOWPOSCHANGED:
        CloseList(*a);
        break;
    case WM_NCDESTROY: {
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropA(edit, kPropertyName);
        if (a->list)
            DestroyWindow(a->list);
        delete a;
        return CallWindowProcA(old, edit, message, wparam, lparam);
    }
    }
    if (a->changing || !IsEditingMessage(message, wparam))
        return CallWindowProcA(old, edit, message, wparam, lparam);
    std::string before = ControlText(edit);
    LRESULT result = CallWindowProcA(old, edit, message, wparam, lparam);
    if (AutoCompleteOf(edit) != a)
        return result; // gone while the parent was told of the change
    std::string after = ControlText(edit);
    if (after != before) {
        // Only a typed character completes; deleting leaves the text as it is.
        Refresh(*a, message == WM_CHAR && wparam >= ' ');
    }
    return result;
}

ATOM ListClass()
{
    static ATOM atom = RegisterControlClass(kListClass, ListProc, CS_SAVEBITS, nullptr);
    return atom;
}

std::string FoldedClass(HWND window)
{
    char buffer[64] = {};
    GetClassNameA(window, buffer, sizeof(buffer));
    std::string name;
    for (const char* c = buffer; *c; ++c)
        name += Fold(*c);
    return name;
}

// The edit control a window stands for: itself, or a combo box's edit.
HWND EditOf(HWND window)
{
    std::string name = FoldedClass(window);
    if (name == "edit")
        return window;
    if (name == "combobox")
        return FindWindowExA(window, nullptr, "Edit", nullptr);
    return nullptr;
}

} // namespace

} // namespace lintavo::user::controls

using namespace lintavo::user::controls;

HRESULT SHAutoComplete(HWND window, DWORD flags)
{
    if (!window || !IsWindow(window))
        return E_INVALIDARG;
    HWND edit = EditOf(window);
    if (!edit || GetWindowThreadProcessId(edit, nullptr) != GetCurrentThreadId())
        return E_INVALIDARG;
    DWORD sources = flags & (SHACF_FILESYSTEM | SHACF_URLALL | SHACF_FILESYS_ONLY | SHACF_FILESYS_DIRS);
    if (sources && !(sources & (SHACF_FILESYSTEM | SHACF_FILESYS_ONLY | SHACF_FILESYS_DIRS)))
        return E_NOTIMPL; // web addresses only: there is no history of them
    if (AutoComplete* existing = AutoCompleteOf(edit)) {
        existing->flags = flags;
        if (!Suggests(*existing))
            CloseList(*existing);
        return S_OK;
    }
    if (!ListClass())
        return E_FAIL;
    auto* a = new AutoComplete();
    a->edit = edit;
    a->flags = flags;
    a->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kListClass, "",
                              WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 10, 10, GetAncestor(edit, GA_ROOT), nullptr,
                              nullptr, nullptr);
    if (!a->list) {
        delete a;
        return E_FAIL;
    }
    SetWindowLongPtrA(a->list, 0, reinterpret_cast<LONG_PTR>(a));
    SetPropA(edit, kPropertyName, a);
    a->old_procedure
        = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    return S_OK;
}
