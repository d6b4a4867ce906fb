// CExploreButton: a button drawn from a strip of four equal images (normal,
// hot, pressed, disabled), taken from the bitmap resource its window text
// names, lit while the pointer is over it. The button is owner-drawn
// (BS_OWNERDRAW); the strip's top-left pixel is its transparent colour and
// the button takes a quarter of the strip's width and its full height.
//
// Two builds of one source: the library's (HALVEX_LIBRARY) follows
// WM_ENABLE; the fuller build of the programs adds a run-time strip, a
// tooltip, auto-repeat while held (a command at once, the next after the
// delay, then one each interval), a second command after a double click,
// and ignores the keyboard; its owner enables it through EnableButton.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcmn.h>

class HALVEX_API CExploreButton : public CButton {
public:
    CExploreButton();
    ~CExploreButton() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // Invalidates the button and the part of its parent beneath it, so that
    // transparent parts repaint.
    void Invalidate(BOOL bErase);
    bool IsPushButton();
    bool IsCheckButton();
    bool IsRadioButton();

#ifndef HALVEX_LIBRARY
    BOOL PreTranslateMessage(MSG* msg) override;
    // Rebuilds the images from this strip (the caller keeps it).
    void SetBitmap(HBITMAP strip);
    // Rebuilds the images from the strip of this bitmap resource.
    void SetBitmap(UINT resourceId);
    // Stops a running repeat and takes the new settings.
    void SetAutoRepeat(bool enable, int delay = 600, int interval = 150);
    // The enabled state before. Disabling stops a repeat.
    bool EnableButton(bool enable);
    virtual void SetToolTipText(CString text);
#endif

    int m_nState = 0; // 0 normal, 1 hot, 2 pressed, 3 disabled
#ifndef HALVEX_LIBRARY
    HBITMAP m_hBitmap = nullptr;
    bool m_bDblClk = false;
    bool m_bAutoRepeat = false;
    int m_nRepeatDelay = 600;
    int m_nRepeatInterval = 150;
    UINT_PTR m_nTimer = 0;
    CToolTipCtrl* m_pToolTip = nullptr;
#endif
    CImageList m_ImageList;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnCancelMode();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
#ifdef HALVEX_LIBRARY
    afx_msg void OnEnable(BOOL enable);
#else
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnDestroy();
#endif

private:
    void BuildImages();
    void SetState(int state);
#ifndef HALVEX_LIBRARY
    void StopRepeat();
    void PostCommand();
#endif

    DECLARE_MESSAGE_MAP()
};

// CExploreText: a static whose text "#<points>#<caption>" shows the caption
// alone in its font's face at that point size.
class HALVEX_API CExploreText : public CStatic {
public:
    CExploreText();
    ~CExploreText() override;

    CFont* m_pFont = nullptr;

protected:
    void PreSubclassWindow() override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()
};
