// CSliderCtrl: the framework object of a track bar.
#include <afx/slider.h>

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, TRACKBAR_CLASS, "", style | WS_CHILD, rect, parent, id);
}
