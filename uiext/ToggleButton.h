// CToggleButton: an owner-drawn button that keeps an on or off state and
// shows it with one of five images cut from one bitmap strip named by its
// window text: 0 off, 1 off under the mouse, 2 on (or pressed), 3 on under
// the mouse, 4 disabled. The strip is five images wide; its top-left
// pixel's colour is transparent. The button sizes itself to one image.
//
// The mouse is captured while it is over the button, so that leaving is
// seen; a click flips the state and shows the hot image of the new state.
// A disabled button shows image 4 and ignores clicks.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcmn.h>
#include <afxwin.h>

class HALVEX_API CToggleButton : public CButton {
public:
    CToggleButton();
    ~CToggleButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Enables or disables the button and shows the image of its state.
    void Enable(BOOL enable);
    void SetOn(BOOL on);
    BOOL IsOn() const { return m_bOn; }
    int ImageIndex() const { return m_nImage; }

protected:
    void PreSubclassWindow() override;

    afx_msg void OnCancelMode();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();

    CImageList m_images;
    int m_nImage = 0;
    BOOL m_bOn = FALSE;

    DECLARE_MESSAGE_MAP()

private:
    bool IsImageButton() const { return (GetStyle() & 1) != 0; }
    void Repaint();
};
