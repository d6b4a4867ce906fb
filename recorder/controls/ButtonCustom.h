// A push button painted from bitmap resources: one image each for the
// normal, hot, pressed, disabled and focused states, stretched to the
// button's size by a nine-part scheme that keeps the corners sharp, with a
// key colour left out so that the dialog shows around rounded shapes. It
// tracks the pointer by capturing the mouse. On a display of 256 colours or
// fewer it can stay a plain system button.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>

class CButtonCustom : public CButton {
    DECLARE_DYNAMIC(CButtonCustom)
public:
    CButtonCustom(UINT idNormal, UINT idHot, UINT idPressed, UINT idDisabled, UINT idFocused, COLORREF crTransparent,
                  BOOL bSizeToBitmap, BOOL bAlwaysCustom);
    ~CButtonCustom() override;

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT) override { }
    BOOL EnableWindow(BOOL bEnable = TRUE);
    void SetWindowText(LPCSTR text);
    virtual void SetTooltipText(CString text);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    enum State { Normal, Hot, Pressed, Disabled, Focused, StateCount };
    // One state's image: a memory context holding a bitmap of the button's
    // size.
    struct Image {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ replaced = nullptr;
    };

    BOOL m_bPlain;
    BOOL m_bSizeToBitmap;
    UINT m_nBitmapIds[StateCount];
    COLORREF m_crTransparent;
    Image m_images[StateCount];
    Image* m_pCurrent = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    BOOL m_bDoubleClick = FALSE;
    std::unique_ptr<CToolTipCtrl> m_pTooltip;

    // Which state the current image is, StateCount when there is none.
    State CurrentState() const;

protected:
    void BuildImages();
    void FreeImage(Image& image);
    // The disabled, focused or normal image by the button's state.
    void PickImage();
    Image* FocusedOrNormal();

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};
