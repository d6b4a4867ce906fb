// The visual theme of the recorder's check boxes.
#pragma once

#include <windows.h>

// Asks the visual theme library, when the system has one, to draw the
// control without a theme, so that its text colour comes from the dialog.
// Without the library nothing is done: the control then takes its colours
// from WM_CTLCOLORSTATIC as it is.
void SwitchThemeOff(HWND control);
