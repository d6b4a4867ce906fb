// The painted non-client frame of the recorder's dialogs: a white frame with
// a one-pixel outline, a gradient caption band with the window text, and a
// bitmap close button whose press is tracked by the dialog itself.
//
// CPaintedFrame<Base> adds the frame to any dialog class: the flat dialog
// base (CCustomBackgroundDlg) and the property list (on the striped base)
// share this one implementation. A dialog without WS_CAPTION keeps the
// system's frame.
#pragma once

#include <afxwin.h>

namespace painted_frame {

// The caption band in window coordinates: the client width, centred in the
// window, from the dialog frame's thickness down to the client area.
CRect CaptionRect(HWND window);
// The 13 x 13 close button at the band's right end, centred vertically.
CRect CloseButtonRect(HWND window);
// Paints frame, band, text and close button (the `close` bitmap when
// active, `inactive` otherwise); answers the window's WS_CAPTION bits, 0
// (painting nothing) without a caption.
DWORD Paint(CWnd& window, BOOL active, UINT close, UINT inactive);
// Asks for a leave notice when the pointer leaves the frame or the window.
void TrackLeave(HWND window);

} // namespace painted_frame

template <class Base>
class CPaintedFrame : public Base {
public:
    // The close button's bitmaps: normal, hot and inactive.
    static constexpr UINT kCloseNormal = 335;
    static constexpr UINT kCloseHot = 336;
    static constexpr UINT kCloseInactive = 480;

    using Base::Base;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_NCMOUSELEAVE || pMsg->message == WM_MOUSELEAVE)
            LeaveFrame();
        return Base::PreTranslateMessage(pMsg);
    }

    // The frame's geometry in window coordinates.
    CRect CaptionRect() const { return painted_frame::CaptionRect(this->m_hWnd); }
    CRect CloseButtonRect() const { return painted_frame::CloseButtonRect(this->m_hWnd); }

    BOOL m_bActive = FALSE;
    UINT m_nCloseBitmap = kCloseNormal;
    UINT m_nCloseInactiveBitmap = kCloseInactive;
    BOOL m_bClosePressed = FALSE;

protected:
    // Paints the frame, the caption and the close button; nothing when the
    // dialog has no caption.
    virtual DWORD PaintFrame()
    {
        if (!this->m_hWnd)
            return 0;
        return painted_frame::Paint(*this, m_bActive, m_nCloseBitmap, m_nCloseInactiveBitmap);
    }

    // The release of a press that began on the close button.
    void ReleaseClose(UINT nHitTest)
    {
        bool cancel = nHitTest == HTCLOSE && m_bClosePressed;
        m_bClosePressed = FALSE;
        // A press on the button released anywhere ends the capture it took.
        if (::GetCapture() == this->m_hWnd)
            ::ReleaseCapture();
        if (cancel)
            this->OnCancel();
    }

    // Back to the normal close button after the pointer left the frame.
    void LeaveFrame()
    {
        // While the button is pressed the capture follows the pointer; its
        // release decides the image.
        if (m_nCloseBitmap == kCloseNormal || m_bClosePressed)
            return;
        m_nCloseBitmap = kCloseNormal;
        PaintFrame();
    }

    // Whether a screen point lies on the close button.
    bool OverCloseButton(CPoint screen) const
    {
        CRect button = CloseButtonRect();
        CRect window;
        ::GetWindowRect(this->m_hWnd, &window);
        button.OffsetRect(window.left, window.top);
        return button.PtInRect(screen) != FALSE;
    }

    afx_msg void OnNcPaint()
    {
        if (!(this->GetStyle() & WS_CAPTION)) {
            this->Default();
            return;
        }
        PaintFrame();
    }

    afx_msg BOOL OnNcActivate(BOOL bActive)
    {
        m_bActive = bActive;
        this->Default();
        this->SendMessage(WM_NCPAINT, 1);
        return TRUE;
    }

    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint)
    {
        this->Default();
        UINT wanted = nHitTest == HTCLOSE ? kCloseHot : kCloseNormal;
        // Leaving the window from the frame has to bring the normal button
        // back as well.
        if (wanted != kCloseNormal)
            painted_frame::TrackLeave(this->m_hWnd);
        if (wanted != m_nCloseBitmap) {
            m_nCloseBitmap = wanted;
            PaintFrame();
        }
    }

    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        LRESULT hit = this->Default();
        if (hit == HTCLOSE)
            hit = HTCAPTION;
        if ((this->GetStyle() & WS_CAPTION) && OverCloseButton(point))
            return HTCLOSE;
        return hit;
    }

    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint)
    {
        if (nHitTest == HTCLOSE) {
            // The press is tracked here, not by the system's own close
            // button (which would run its own loop and close the dialog a
            // second way): the release comes back through the capture.
            m_bClosePressed = TRUE;
            ::SetCapture(this->m_hWnd);
            return;
        }
        m_bClosePressed = FALSE;
        this->Default();
        PaintFrame();
    }

    // A quick second click on the close button is a press like the first
    // (the default handling would run the system's button loop instead).
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point)
    {
        if (nHitTest == HTCLOSE) {
            OnNcLButtonDown(nHitTest, point);
            return;
        }
        this->Default();
    }

    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint)
    {
        ReleaseClose(nHitTest);
        if (!this->m_hWnd)
            return;
        this->Default();
        PaintFrame();
    }

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point)
    {
        // While the close button holds the capture its release arrives
        // here, in client coordinates: it counts as a release on the button
        // only over it.
        if (m_bClosePressed && ::GetCapture() == this->m_hWnd) {
            CPoint screen = point;
            this->ClientToScreen(&screen);
            bool over = OverCloseButton(screen);
            ReleaseClose(over ? HTCLOSE : HTNOWHERE);
            if (!this->m_hWnd)
                return;
            if (over)
                painted_frame::TrackLeave(this->m_hWnd); // hot until the pointer leaves it
            else
                m_nCloseBitmap = kCloseNormal;
            PaintFrame();
            return;
        }
        Base::OnLButtonUp(nFlags, point);
    }

    afx_msg void OnNcMouseLeave()
    {
        LeaveFrame();
        this->Default();
    }

    afx_msg void OnMouseLeave()
    {
        LeaveFrame();
        this->Default();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_TEMPLATE_MESSAGE_MAP(CPaintedFrame, Base, Base)
ON_WM_NCPAINT()
ON_WM_NCACTIVATE()
ON_WM_NCMOUSEMOVE()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_NCLBUTTONUP()
ON_WM_LBUTTONUP()
ON_WM_NCMOUSELEAVE()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()
