// CDialog, the framework object of a dialog box made from a template.
//
// The template comes from the resources (by id or name, from the module
// AfxFindResourceHandle names) or from memory (CreateIndirect,
// InitModalIndirect). DoModal runs the dialog manager's modal loop and
// answers what EndDialog was given (-1 when the dialog could not be made);
// Create and CreateIndirect make it modeless, and it lives until
// DestroyWindow or the object's destruction.
//
// The dialog's window is joined to its object at the first message the
// dialog procedure gets (before WM_INITDIALOG), so that from then on every
// message goes through the object's message map, with the dialog manager's
// default handling (DefDlgProc) behind it. WM_INITDIALOG calls
// OnInitDialog, which fills the controls from the members (UpdateData
// FALSE). IDOK and IDCANCEL call OnOK (UpdateData TRUE, then EndDialog
// IDOK, unless a value was refused) and OnCancel (EndDialog IDCANCEL).
//
// Keys: the application's and the windows' PreTranslateMessage see each
// message of a modal dialog first (through a message filter of the modal
// loop), as they do in the thread's own loop for a modeless one; the
// dialog's PreTranslateMessage then gives the dialog manager's keyboard
// handling (IsDialogMessage) its turn.
//
// While it runs modally, a dialog is sent WM_KICKIDLE (wParam
// MSGF_DIALOGBOX) after each message that can change what it shows, as idle
// time would bring it; a dialog whose controls follow command-update
// handlers handles it with UpdateDialogControls.
#pragma once

#include <afx/wnd.h>

#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // The modal dialog's result: the value given to EndDialog, -1 when the
    // dialog could not be made (no template, or a broken one).
    virtual INT_PTR DoModal();
    // A template in memory for the next DoModal.
    BOOL InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);

    // Modeless dialogs; FALSE when the window could not be made.
    virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);

    // Ends a modal dialog with this result; a modeless one is hidden.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Called before OnInitDialog, once the window and its controls exist.
    virtual void PreInitDialog() { }

    // The focus to the next (previous) tab stop, or to a control; an edit
    // control reached has its text selected.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    // The default push button: DC_HASDEFID in the high word of GetDefID
    // when there is one.
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

    BOOL PreTranslateMessage(MSG* msg) override;
    // A command the dialog does not handle goes on to the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    LPCSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM focus, LPARAM init);

    DECLARE_MESSAGE_MAP()

private:
    // The window that owns the dialog while it runs: the parent's (or the
    // main window's) top-level window, never this dialog's.
    HWND OwnerWindow() const;
    BOOL MakeModeless(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, LPCSTR name, CWnd* parent);
    CString m_strTemplateName; // a template name given as text, kept here
};

// The dialog procedure of the framework's dialogs.
INT_PTR CALLBACK AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
