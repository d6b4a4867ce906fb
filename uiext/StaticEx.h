// CStaticEx: a static text drawn over whatever its parent painted beneath
// it (transparent background, no brush). SetText changes the text without
// leaving the old one visible: the parent repaints its background under the
// control, then the control draws the new text over it.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>

class HALVEX_API CStaticEx : public CStatic {
    DECLARE_DYNAMIC(CStaticEx)
public:
    CStaticEx();
    ~CStaticEx() override;

    virtual void SetText(CString text);

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();

    BYTE m_bPaintEnabled = 1;

    DECLARE_MESSAGE_MAP()
};
