// CDialogDock: a control bar whose client area is one modeless dialog, a
// CDockableDlg, so that any dialog template can dock at an edge of a frame
// (laid out by the frame's CDockBarExt in panes and splitters), float in a
// mini frame and be sized. The bar keeps its docked size and the width it
// was last given while floating.
//
// CDockableDlg: the hosted dialog. It lives on the heap and deletes itself
// when its window goes; Enter and Escape never close it; its caption goes
// to the bar and, floating, to the mini frame.
#pragma once

#include "uiext/Dialog.h"
#include "uiext/HalvexApi.h"

#include <afxext.h>

class CDockableDlg;

class HALVEX_API CDialogDock : public CControlBar {
    DECLARE_DYNAMIC(CDialogDock)
public:
    CDialogDock();
    ~CDialogDock() override;

    // Creates the bar as a child of pParent, with the dialog's template id
    // as its id, and the dialog in it; the bar takes the dialog's size.
    virtual BOOL CreateIt(CWnd* pParent, CDockableDlg* pDlg);
    CDialog* GetDockedWindow() { return m_pDlg; }
    bool HasBeenActivated() const { return m_bActivated; }
    virtual void SetFixedWidth(int nWidth);
    virtual void SetFixedHeight(int nHeight);
    // The framework's drag of the bar from a screen point.
    virtual void StartDrag(CPoint point);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // A positive length sets the height (LM_LENGTHY) or the width; then
    // LM_MRUWIDTH takes the last floating width and LM_COMMIT keeps the
    // width as that.
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetFloatWidth() const { return m_nFloatWidth; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    DECLARE_MESSAGE_MAP()

    CDialog* m_pDlg = nullptr;
    int m_nFloatWidth = 24;
    int m_nWidth = 100;
    int m_nHeight = 200;
    bool m_bActivated = true;

private:
    // The dialog's window: OnSize reaches it without the dialog object,
    // which deletes itself when its window goes.
    HWND m_hWndDlg = nullptr;
};

class HALVEX_API CDockableDlg : public EDialog {
public:
    CDockableDlg(UINT nIDTemplate, CWnd* pParent);
    ~CDockableDlg() override;

    UINT _GetDlgId() const { return m_nIDTemplate; }
    // Sets the dialog's text, the hosting bar's and, when the bar floats,
    // the mini frame's caption.
    void SetWindowText(LPCSTR lpszText);

    void OnOK() override { }
    void OnCancel() override { }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    UINT m_nIDTemplate;
};
