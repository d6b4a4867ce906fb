// What the two property dialogs of the editor (an overlay's, a still
// image's) share: the tab strip over their rows, painted with the property
// dialogs' colours and holding "General" and "Text", and the Close button
// that keeps its distance from the bottom-right corner when they are sized.
#pragma once

#include "uiext/TabCtrlCustom.h"

#include <afxwin.h>

namespace property_pages {

// Makes the strip owner-drawn with the dialogs' colours, padding and item
// size, and inserts tab 0 "General" and tab 1 "Text".
void SetUpTabs(CTabCtrlCustom& tabs);

// The Close button's distances from the client area's right and bottom
// edges, measured once and kept on every resize.
class CloseButtonPlace {
public:
    void Measure(CWnd& dialog, UINT id);
    void Keep(CWnd& dialog, UINT id, int cx, int cy) const;

private:
    CSize m_margin;
    bool m_measured = false;
};

} // namespace property_pages
