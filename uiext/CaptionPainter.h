// CCaptionPainter: paints the caption bar of a frame window itself. Active,
// the bar runs from black at the left through strips that brighten towards
// the active caption colour, which fills its right sixth; inactive, it is
// the inactive caption colour. On it go the class's small icon, the caption
// buttons and the title: the application's title, then "  -  [", the active
// document's title and "]".
//
// The painter hooks the frame (CSubclassWnd) and paints on every non-client
// paint, activation change and title change, keeping one bitmap for each
// state until the caption's size, the system colours or settings change or
// Invalidate is called. The owner may paint the caption itself: Install
// with a message number of its choice, and the frame is sent that message
// with wParam the active flag and lParam a PAINTCAP to paint into, usually
// answered by calling PaintMyCaption. With 0 the system's caption is drawn
// into the bitmap. A change of system colours or settings sends the message
// with lParam 0, on which PaintMyCaption drops its font.
#pragma once

#include "uiext/HalvexApi.h"
#include "uiext/SubclassWnd.h"

#include <afxwin.h>

// What a caption is painted into: its size, the DC of its bitmap, and
// whether it is the active caption.
struct PAINTCAP {
    CSize m_szCaption;
    CDC* m_pDC;
    BOOL m_bActive;
};

// The caption bar of a window in window coordinates.
class HALVEX_API CCaptionRect : public CRect {
public:
    explicit CCaptionRect(const CWnd& wnd);
};

class HALVEX_API CCaptionPainter : public CSubclassWnd {
    DECLARE_DYNAMIC(CCaptionPainter)
public:
    CCaptionPainter();
    ~CCaptionPainter() override;

    // Hooks the frame; nPaintMsg 0 paints the system's caption. With
    // bModifiedStar a modified document's title gets a "*".
    BOOL Install(CFrameWnd* pFrame, UINT nPaintMsg, BOOL bModifiedStar = FALSE);
    // The next paint draws new bitmaps.
    void Invalidate();
    // Paints the caption now (nothing for an iconic frame).
    void PaintCaption();
    // The painter for the owner's handler of its paint message, with the
    // message's parameters and the application's title.
    void PaintMyCaption(WPARAM bActive, LPARAM lParam, CString appTitle);
    // Sets the frame's text to the application's title, a blank and the
    // document's title.
    void UpdateFrameTitle(HWND hFrame, CString appTitle);
    // The active document's title (one string shared by all painters): empty
    // unless the main window has an active frame other than itself with an
    // active document.
    CString GetDocTitle();

    void DrawNormalCaption(const PAINTCAP& pc);
    // Each answers the width it took.
    int DrawIcon(const PAINTCAP& pc);
    int DrawButtons(const PAINTCAP& pc);
    void CreateFonts();
    static void PaintRect(CDC& dc, int x, int y, int w, int h, COLORREF color);
    // The HLS luminosity, 0 to 240.
    static int GetLuminosity(COLORREF color);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    virtual void OnNcPaint(HRGN hRgn);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnSetText(LPCSTR lpText);

    CBitmap m_captionBitmap[2]; // 0 inactive, 1 active
    CFont m_captionFont;
    CSize m_captionSize { 0, 0 };
    BOOL m_bActive = FALSE;
    BOOL m_bModifiedStar = FALSE;
    UINT m_paintMessageId = 0;

private:
    CFrameWnd* Frame() const { return static_cast<CFrameWnd*>(m_pHookedWnd); }
    // The frame's default processing of a message while the frame is
    // flagged hidden, so that it draws no caption of its own.
    LRESULT DefaultHidden(UINT msg, WPARAM wp, LPARAM lp);
    void PaintGradient(CDC& dc, int w, int h);
};
