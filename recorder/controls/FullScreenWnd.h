// A top-level window that can be made as large as the whole screen with its
// frame pushed outside it, hosting one editing picture as its only child.
// Whenever the picture is drawn, the window tells the main window, so that
// the main window keeps the full-screen view in step.
#pragma once

#include <afxwin.h>

class CFullScreenWnd : public CWnd {
public:
    // The picture's control id, and the message posted (WPARAM 0, LPARAM -1)
    // to the told window each time the picture is drawn.
    static constexpr UINT kPictureId = 1234;
    static constexpr UINT kPictureDrawn = 0x8003;
    // The picture's style, 0x5C00000B: a disabled owner-drawn button child
    // that clips its siblings. The full-screen view only shows the picture;
    // it takes no input there.
    static constexpr DWORD kPictureStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | BS_OWNERDRAW;

    explicit CFullScreenWnd(CWnd* pNotifyWnd = nullptr)
        : m_pNotifyWnd(pNotifyWnd)
    {
    }
    ~CFullScreenWnd() override;

    // The hosted picture (owned; made when the window is created) and the
    // window told about its redraws (not owned).
    CWnd* m_pPicture = nullptr;
    CWnd* m_pNotifyWnd = nullptr;

protected:
    // Makes the picture object; the editor's picture class comes from the
    // program's subclass, a plain owner-drawn button otherwise.
    virtual CWnd* NewPicture();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
};
