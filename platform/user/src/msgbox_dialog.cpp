// Message boxes as dialogs of the window system: the responder of
// MessageBoxA that this library installs when it is loaded. A responder
// installed later (a test's) comes first and may pass messages on to this
// one.
#include "display_adapter.h"
#include "frame.h"

#include <win32/msgbox.h>
#include <win32/unicode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintavo::user {

namespace {

// The ampersand marks the letter that works as the button's keyboard shortcut. An id not listed
// gives an empty label.
const char* ButtonText(int id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    case IDTRYAGAIN:
        return "&Try Again";
    case IDCONTINUE:
        return "&Continue";
    case IDHELP:
        return "Help";
    }
    return "";
}

// Writes a DIALOGEX template.
struct Writer {
    std::vector<BYTE> bytes;
    void Word(WORD w)
    {
        // Low byte first, as the template is read from memory: 0x1234 becomes 34 12. Dword keeps
        // the same order by writing its low word first.
        bytes.push_back(BYTE(w));
        bytes.push_back(BYTE(w >> 8));
    }
    void Dword(DWORD d)
    {
        Word(WORD(d));
        Word(WORD(d >> 16));
    }
    void Text(const std::string& s)
    {
        // One unit for each UTF-8 byte is always enough, and the extra one keeps the buffer from
        // being empty when the text is.
        std::vector<WCHAR> wide(s.size() + 1);
        int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), wide.data(), int(wide.size()));
        // A failed conversion returns 0, so the field becomes an empty string and the fields after
        // it stay in place.
        for (int i = 0; i < std::max(n, 0); ++i)
            Word(WORD(wide[size_t(i)]));
        Word(0);
    }
    void Align()
    {
        // Each item of a DIALOGEX template must start on a four-byte boundary, counted here from
        // the start of `bytes`: after 30 bytes, two zeros are added.
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    // The fields follow the fixed order of an extended dialog item: help id, extended style,
    // style, position and size, id, class, text, and the length of the extra data, here none.
    // Changing the order would make the dialog manager misread everything after it.
    void Item(DWORD style, int x, int y, int cx, int cy, int id, WORD class_ordinal, const std::string& text)
    {
        Align();
        Dword(0);
        Dword(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy));
        Dword(DWORD(id));
        Word(0xFFFF), Word(class_ordinal);
        Text(text);
        Word(0);
    }
};

struct Box {
    // Lives on the stack of ShowBox and is reached by BoxProc through a pointer, which holds
    // because the dialog is modal and ends before ShowBox returns.
    UINT type;
    bool has_cancel;
    HICON icon;
};

// Where the icon sits, in dialog units, and the room it takes beside the
// text.
constexpr int kMargin = 10;
constexpr int kIconRoom = 28;
constexpr int kIconHeight = 20;

// The icon that MessageBoxIndirectA asks for with MB_USERICON, for the box
// about to be shown on this thread.
thread_local HICON t_user_icon = nullptr;

HICON IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION:
        return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION:
        return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK:
        return LoadIconA(nullptr, IDI_ASTERISK);
    case MB_USERICON:
        return t_user_icon;
    }
    return nullptr;
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Kept with the window because only WM_INITDIALOG brings the pointer; the later messages
        // fetch it from here.
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        auto* box = reinterpret_cast<Box*>(lparam);
        int id = MessageBoxDefaultButton(box->type);
        SendMessageA(dialog, DM_SETDEFID, WPARAM(id), 0);
        if (HWND button = GetDlgItem(dialog, id))
            SetFocus(button);
        // FALSE tells the dialog manager to keep the focus set above instead of giving it to the
        // first control.
        return FALSE;
    }
    case WM_PAINT: {
        auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // Without an icon nothing is painted here, and FALSE leaves the message to the default
        // handling.
        if (!box || !box->icon)
            return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        // Only the left and top are used, turned from dialog units into pixels, so the icon stays
        // in step with the text placed by ShowBox.
        RECT place { kMargin, kMargin, 0, 0 };
        MapDialogRect(dialog, &place);
        DrawIconEx(dc, place.left, place.top, box->icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
        int id = LOWORD(wparam);
        // So Escape does nothing in a Yes/No box, while in a box with OK alone it answers IDOK.
        if (id == IDCANCEL && !box->has_cancel) {
            // Escape closes a box without Cancel only when it has OK alone.
            if ((box->type & MB_TYPEMASK) != MB_OK)
                return TRUE;
            id = IDOK;
        }
        // Help is not an answer, so the box stays open.
        if (id == IDHELP)
            return TRUE;
        EndDialog(dialog, id);
        return TRUE;
    }
    }
    return FALSE;
}

int ShowBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    int buttons[4] = {};
    int count = MessageBoxButtons(type, buttons);
    // The icon is looked up now, while `t_user_icon` still holds what MessageBoxIndirectA set for
    // this call.
    Box box { type, std::find(buttons, buttons + count, IDCANCEL) != buttons + count, IconOf(type) };
    int icon_room = box.icon ? kIconRoom : 0;
    // Lay out in dialog units: the text above, the buttons centred below.
    std::string message = text ? text : "";
    size_t longest = 0, start = 0;
    // Runs one step past the end so that the last line counts without a newline: "ab\ncdef" gives
    // a longest line of 4.
    for (size_t i = 0; i <= message.size(); ++i)
        if (i == message.size() || message[i] == '\n') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    int button_width = 50, gap = 6;
    int row = count * button_width + (count - 1) * gap;
    // At least as wide as the button row, at most 360. Two buttons make a row of 106, so a
    // 20-character text without icon, needing 100, still gets 126. Four buttons need 238, so the
    // lower bound stays below the upper.
    int width = std::clamp(int(longest) * 4 + 2 * kMargin + icon_room, row + 2 * kMargin, 360);
    // A line longer than the box is wide wraps at its blanks (as the static
    // text does): count the lines it takes, at about 4 units a character.
    const size_t per_line = size_t(std::max(1, (width - 2 * kMargin - icon_room) / 4));
    int lines = 0;
    start = 0;
    for (size_t i = 0; i <= message.size(); ++i) {
        if (i < message.size() && message[i] != '\n')
            continue;
        ++lines;
        size_t used = 0;
        for (size_t at = start; at < i;) {
            // The minimum also covers a search that finds no blank, or only one beyond this line.
            size_t blank = std::min(message.find(' ', at), i);
            size_t word = blank - at;
            // A word is moved down only if something stands before it, so one longer than the line
            // counts as a single line. At 5 characters a line, "aaa bbb" would need 3 + 1 + 3 = 7
            // and takes two lines.
            if (used > 0 && used + 1 + word > per_line) {
                ++lines;
                used = 0;
            }
            used += (used > 0 ? 1 : 0) + word;
            at = blank + 1;
        }
        start = i + 1;
    }
    int text_height = std::max(lines * 8, box.icon ? kIconHeight : 0);
    // Margin, text, gap, buttons and bottom margin: one line without an icon gives 10 + 8 + 10 +
    // 14 + 7 = 49 units, and with an icon 61.
    int height = 10 + text_height + 10 + 14 + 7;
    Writer w;
    w.Word(1), w.Word(0xFFFF), w.Dword(0), w.Dword(0);
    w.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
    // One more than the buttons, for the message text; it must match the number of Item calls
    // below.
    w.Word(WORD(count + 1));
    w.Word(0), w.Word(0), w.Word(WORD(width)), w.Word(WORD(height));
    w.Word(0), w.Word(0), w.Text(caption ? caption : "Error");
    // DS_SETFONT in the style makes this block necessary: point size, weight, italic, character
    // set and face name.
    w.Word(8), w.Word(FW_NORMAL), w.bytes.push_back(0), w.bytes.push_back(DEFAULT_CHARSET), w.Text("MS Shell Dlg");
    w.Item(0, kMargin + icon_room, kMargin, width - 2 * kMargin - icon_room, text_height, 0xFFFF, 0x82, message);
    int x = (width - row) / 2;
    int def = MessageBoxDefaultButton(type);
    for (int i = 0; i < count; ++i) {
        // The default button is drawn as such from the start, and the first button opens the group
        // that the arrow keys move through.
        DWORD style = WS_TABSTOP | (buttons[i] == def ? 1 : 0) | (i == 0 ? WS_GROUP : 0);
        w.Item(style, x + i * (button_width + gap), 10 + text_height + 10, button_width, 14, buttons[i], 0x80,
               ButtonText(buttons[i]));
    }
    // The box sounds the warning of its kind as it appears.
    MessageBeep(type & MB_ICONMASK);
    // An owner that is no longer a window is dropped, and the box is shown without one.
    INT_PTR result
        = DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(w.bytes.data()),
                                  owner && IsWindow(owner) ? owner : nullptr, BoxProc, reinterpret_cast<LPARAM>(&box));
    // A dialog that could not be created gives 0 or -1, and both are returned as 0.
    return result > 0 ? int(result) : 0;
}

struct Install {
    Install() { SetMessageBoxResponder(ShowBox); }
};
// Its constructor runs while the library's static objects are set up, which puts ShowBox in place
// without any call.
Install g_install;

} // namespace

} // namespace lintavo::user

using namespace lintavo::user;

BOOL MessageBeep(UINT type)
{
    screen::Bell(type);
    return TRUE;
}

int MessageBoxIndirectA(LPCMSGBOXPARAMSA params)
{
    if (!params || params->cbSize != sizeof(MSGBOXPARAMSA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Text and caption given by resource id are string resources of the
    // module.
    auto text = [&](LPCSTR given) -> std::string {
        // A null caption becomes empty here but is passed on as null below, so that ShowBox can
        // tell it from an empty one and use its own title.
        if (!given)
            return std::string();
        if (!IS_INTRESOURCE(given))
            return given;
        // Starts out empty so that a string that cannot be loaded gives empty text; longer strings
        // are cut to fit the buffer.
        char loaded[1024] = "";
        LoadStringA(params->hInstance, LOWORD(reinterpret_cast<uintptr_t>(given)), loaded, sizeof loaded);
        return loaded;
    };
    std::string message = text(params->lpszText);
    std::string caption = text(params->lpszCaption);
    // Another box may open on this thread while this one is up, so the earlier icon is put back
    // afterwards. Without MB_USERICON the slot is cleared for this call.
    HICON previous = t_user_icon;
    t_user_icon = (params->dwStyle & MB_ICONMASK) == MB_USERICON && params->lpszIcon
        ? LoadIconA(params->hInstance, params->lpszIcon)
        : nullptr;
    int answer = MessageBoxA(params->hwndOwner, message.c_str(), params->lpszCaption ? caption.c_str() : nullptr,
                             params->dwStyle);
    t_user_icon = previous;
    return answer;
}
