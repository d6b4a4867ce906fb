// What a combo box and its list ("ComboLBox") say to each other (internal).
//
// The list of a CBS_DROPDOWN or CBS_DROPDOWNLIST combo box is a pop-up
// window that the combo box shows beneath itself; while it is shown it
// holds the mouse capture and follows the mouse over its items. The list of
// a CBS_SIMPLE combo box is a child that is always shown. Either way the
// list's owner-draw messages, colours and notifications speak for the combo
// box: CtlType ODT_COMBOBOX and the combo box's id and handle.
#pragma once

#include <windows.h>

namespace lintavo::user::controls {

// The class of the lists; each is created with the combo box's handle as
// its creation parameter.
inline constexpr char kComboListClass[] = "ComboLBox";

// The combo box has placed the pop-up list; it is shown without taking the
// activation and takes the mouse capture.
void ComboListShow(HWND list);
// Hides the pop-up list and lets the capture go.
void ComboListHide(HWND list);

// The pop-up list tells its combo box that the user ended the choice: an
// item was clicked (`take`), or the mouse was pressed outside the list or
// the capture was lost (not `take`).
void ComboListEnded(HWND combo, bool take);

} // namespace lintavo::user::controls
