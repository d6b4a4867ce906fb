// EDialog: the library's dialog base. Beside the framework dialog it
// remembers its screen place in the application's profile under an entry
// name (section "Dialog Positions", "left top width height"), can tile or
// stretch a bitmap behind its controls, colours its controls' text, carries
// an optional help button that opens a help topic, and can be a page of a
// tab control (Ctrl+Tab then goes on to the tab control's owner).
//
// The stored place is read in OnInitDialog, fitted to the primary screen
// and applied with its size only when the dialog has a sizing frame; it is
// written back in OnDestroy. A damaged value (not four whole numbers, or a
// number outside the int range) leaves the dialog where its template puts
// it. The profile is the EApplication's when the application is one (with
// its machine fall-back), else the framework application's own.
//
// EColorDialog: the framework colour dialog closed, as by OK, by a double
// click on it (on a swatch, which the first click chose).
//
// The class's own virtual operations keep this order: a program derived
// from the library's build repeats it in its own virtual table.
#pragma once

#include "uiext/HalvexApi.h"
#include "uiext/NewIconButton.h"

#include <afxdlgs.h>
#include <afxwin.h>

class HALVEX_API EDialog : public CDialog {
public:
    EDialog(UINT nIDTemplate, CWnd* pParent = nullptr, UINT nHelpButtonId = 0, UINT nHelpContextId = 0);
    ~EDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

protected:
    // Before the window is made; an empty name stores no place.
    virtual void SetEntryName(const char* name);

public:
    // Modeless, from the template and parent given to the constructor.
    virtual BOOL Create();
    // Loads the bitmap through the framework's resource search (a language
    // module first). Stretched, it is scaled once to the client area as it
    // is now; without a window it stays at its own size.
    virtual void SetBkBitmap(UINT id, bool stretch);
    virtual void SetColor(COLORREF colour);
    virtual bool IsTabPage();
    virtual void IsTabPage(bool tabPage);

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();

    CNewIconButton m_btnHelp;
    CBitmap* m_pBkBitmap = nullptr;
    bool m_bStretchBk = false;
    COLORREF m_crText = 0xFFFFFFFF;
    CString m_strEntryName;
    bool m_bTabPage = false;
    int m_nInitialWidth = 0;
    int m_nInitialHeight = 0;
    UINT m_nHelpButtonId = 0;
    UINT m_nHelpContextId = 0;

    DECLARE_MESSAGE_MAP()
};

class HALVEX_API EColorDialog : public CColorDialog {
    DECLARE_DYNAMIC(EColorDialog)
public:
    explicit EColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParent = nullptr);
    ~EColorDialog() override;

protected:
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

// The section of the stored dialog places.
inline constexpr const char* kDialogPositionsSection = "Dialog Positions";
