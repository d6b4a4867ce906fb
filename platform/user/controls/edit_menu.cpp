// The edit control's context menu: Undo, Cut, Copy, Paste, Delete and
// Select All, each greyed when it would do nothing, carried out through the
// control's own messages.
#include <windows.h>

namespace lintavo::user::controls::edit {

namespace {

// The items' ids are the messages' numbers, kept apart from any command.
enum : UINT {
    kUndo = 1,
    kCut,
    kCopy,
    kPaste,
    kDelete,
    kSelectAll = 6,
};

} // namespace

void ShowContextMenu(HWND edit, LPARAM where)
{
    LONG_PTR style = GetWindowLongPtrA(edit, GWL_STYLE);
    bool read_only = (style & ES_READONLY) != 0;
    bool password = (style & ES_PASSWORD) && !(style & ES_MULTILINE);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    bool selected = end > start;
    int length = GetWindowTextLengthA(edit);
    bool can_undo = SendMessageA(edit, EM_CANUNDO, 0, 0) != 0;
    auto grey = [](bool enabled) { return UINT(MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED)); };

    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, grey(can_undo && !read_only), kUndo, "&Undo");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // A password's characters never leave the field, so it has no
    // clipboard items but Paste.
    if (!password) {
        AppendMenuA(menu, grey(selected && !read_only), kCut, "Cu&t");
        AppendMenuA(menu, grey(selected), kCopy, "&Copy");
    }
    AppendMenuA(menu, grey(!read_only && IsClipboardFormatAvailable(CF_TEXT)), kPaste, "&Paste");
    if (!password)
        AppendMenuA(menu, grey(selected && !read_only), kDelete, "&Delete");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, grey(length > 0 && !(start == 0 && int(end) == length)), kSelectAll, "Select &All");

    POINT at { short(LOWORD(where)), short(HIWORD(where)) };
    if (where == -1) {
        // From the keyboard: at the caret.
        GetCaretPos(&at);
        ClientToScreen(edit, &at);
    }
    if (GetFocus() != edit)
        SetFocus(edit);
    UINT chosen
        = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, edit, nullptr));
    DestroyMenu(menu);
    switch (chosen) {
    case kUndo:
        SendMessageA(edit, WM_UNDO, 0, 0);
        break;
    case kCut:
        SendMessageA(edit, WM_CUT, 0, 0);
        break;
    case kCopy:
        SendMessageA(edit, WM_COPY, 0, 0);
        break;
    case kPaste:
        SendMessageA(edit, WM_PASTE, 0, 0);
        break;
    case kDelete:
        SendMessageA(edit, WM_CLEAR, 0, 0);
        break;
    case kSelectAll:
        SendMessageA(edit, EM_SETSEL, 0, -1);
        break;
    }
}

} // namespace lintavo::user::controls::edit
