// Takes what waits for the thread as a dialog's modal loop would, keys
// through the dialog manager (Tab, Enter, Escape), so that a test can drive
// a modal dialog step by step from within AnswerNextModal and look at it
// between the steps.
#pragma once

#include <windows.h>

inline void PumpDialog(HWND dialog)
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}
