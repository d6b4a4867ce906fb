// The framework's windowing and drawing classes. The GDI wrappers (CGdiObject,
// CPen, CBrush, CBitmap, CRgn, CDC) come first; windows, dialogs and the
// application object join them as they are built.
#pragma once

#include <afx.h>
#include <afx/controls.h>
#include <afx/dc.h>
#include <afx/ddx.h>
#include <afx/dialog.h>
#include <afx/document.h>
#include <afx/frame.h>
#include <afx/gdi.h>
#include <afx/menu.h>
#include <afx/sys_color_bitmap.h>
#include <afx/winapp.h>
#include <afx/wnd.h>
