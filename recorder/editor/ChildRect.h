// A child window's rectangle in its dialog's client coordinates: what the
// editor's resizable dialogs measure their controls' places with.
#pragma once

#include <afxwin.h>

inline CRect ChildRect(CWnd* dialog, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, dialog->GetSafeHwnd(), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}
