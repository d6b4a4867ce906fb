// CNewIconButton: a push button that draws an icon over its normal look, at
// the left, in the centre or at the right, one pixel lower and to the right
// while pressed; with m_bDrawButton false it draws the icon alone, with no
// face and no border. The built-in icons (eIconType 1 to 4) are the
// library's own resources, found in the module this class is compiled into,
// never in the caller's. An icon handle given by the caller stays the
// caller's; an icon the button loaded itself is destroyed with it.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>

class HALVEX_API CNewIconButton : public CButton {
    DECLARE_DYNAMIC(CNewIconButton)
public:
    enum ICONPOSTION { ICON_LEFT = 0, ICON_CENTER = 1, ICON_RIGHT = 2 };
    enum eIconType { ICON_NONE = 0, ICON_HELP = 1, ICON_INFORMATION = 2, ICON_WARNING = 3, ICON_ERROR = 4 };

    CNewIconButton();
    CNewIconButton(unsigned int nIconId, int cx, int cy, ICONPOSTION position, bool bDrawButton);
    CNewIconButton(HICON icon, int cx, int cy, ICONPOSTION position);
    // Type 1 keeps the position given, 2 to 4 are always centred; any other
    // type gives no icon.
    CNewIconButton(eIconType type, int cx, int cy, ICONPOSTION position);
    ~CNewIconButton() override;

    void SetIcon(HICON icon, int cx, int cy, ICONPOSTION position);
    void SetIcon(unsigned int nIconId, int cx, int cy, ICONPOSTION position);

    int m_cxIcon = 0;
    int m_cyIcon = 0;
    ICONPOSTION m_ePosition = ICON_LEFT;
    HICON m_hIcon = nullptr;
    int m_nLastState = 0;
    bool m_bDrawButton = true;

protected:
    afx_msg LRESULT OnSetState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnNcPaint();
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);

private:
    static HICON LoadGroupIcon(HINSTANCE module, unsigned int id, int cx, int cy);
    void InvalidateIfMade();
    void ReleaseOwnIcon();

    HICON m_hOwnIcon = nullptr;

    DECLARE_MESSAGE_MAP()
};
