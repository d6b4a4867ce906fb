// The edit box of in-place label editing in the list view and the tree
// view (internal).
//
// The box is a child "Edit" of the control, with the control's id, under a
// subclass of its own: Enter and Escape end the edit (with the text, and
// without), and so does the box losing the focus (with the text). It ends
// the edit by sending the control kEndEditMessage (wParam TRUE to keep the
// text), so that the ending runs inside a message of the control, whose
// state then outlives an owner that destroys the control in its end-of-edit
// notification.
#pragma once

#include <windows.h>

#include <string>

namespace lintavo::user::controls {

constexpr UINT kEndEditMessage = WM_USER + 0x300;
// Posted by ReleaseLabelEdit: the control destroys the box (lParam) then,
// when no message of it runs any more.
constexpr UINT kDestroyEditMessage = WM_USER + 0x301;

// A hidden box with `text`, in the control's font.
HWND CreateLabelEdit(HWND control, const std::string& text, HFONT font);
// The box ends nothing more; the focus comes back to the control when the
// box had it; the box hides at once and goes by kDestroyEditMessage.
void ReleaseLabelEdit(HWND control, HWND box);
// kDestroyEditMessage: destroys a released box of the control.
void DestroyReleasedEdit(HWND control, HWND box, HWND current);
// The width a box needs for `text`, with room to type.
int LabelEditWidth(HWND control, HFONT font, const std::string& text);

// Shows a box the owner let edit: placed by `place()`, focused, its text
// selected. False when the control (`s.dead`) or its box went meanwhile.
template <typename State, typename Place>
bool ShowLabelEdit(State& s, HWND box, Place place)
{
    place();
    ShowWindow(box, SW_SHOW);
    SetFocus(box);
    if (s.dead || s.edit != box)
        return false;
    SendMessageA(box, EM_SETSEL, 0, -1);
    return true;
}

// The messages of a control with a label edit box (`s.edit`): the box's
// WM_COMMAND notifications go on to the control's owner, under the
// control's id, which the box carries (EN_UPDATE places the box again
// first), kEndEditMessage ends the edit, kDestroyEditMessage destroys a
// released box. True, with the answer, when `message` was one of them.
template <typename State, typename Place, typename End>
bool LabelEditMessage(State& s, UINT message, WPARAM wparam, LPARAM lparam, Place place, End end, LRESULT* answer)
{
    *answer = 0;
    switch (message) {
    case WM_COMMAND:
        if (!s.edit || reinterpret_cast<HWND>(lparam) != s.edit)
            return false;
        if (HIWORD(wparam) == EN_UPDATE)
            place();
        if (HWND parent = GetParent(s.self))
            *answer = SendMessageA(parent, WM_COMMAND, wparam, lparam);
        return true;
    case kEndEditMessage:
        end(wparam != 0);
        return true;
    case kDestroyEditMessage:
        DestroyReleasedEdit(s.self, reinterpret_cast<HWND>(lparam), s.edit);
        return true;
    }
    return false;
}

} // namespace lintavo::user::controls
