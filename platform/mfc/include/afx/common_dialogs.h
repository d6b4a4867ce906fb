// The framework objects of the common dialogs: CFileDialog and CColorDialog.
//
// Each object becomes the window the common dialog's hook is given, so that
// its message map, data exchange and painting work as in any dialog: for
// the file dialog that is the child dialog (of the template in m_ofn, or an
// empty one) inside the file dialog, for the colour dialog the dialog
// itself. The file dialog's notifications call the overridables
// (OnInitDone, OnFileNameChange, OnFolderChange, OnTypeChange,
// OnFileNameOK); OK and Cancel are the common dialog's own.
#pragma once

#include <afx/dialog.h>
#include <afxstr.h>
#include <commdlg.h>

#ifndef LINTAVO_POSITION_DEFINED
#define LINTAVO_POSITION_DEFINED
struct __POSITION { };
typedef __POSITION* POSITION;
#endif

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* parent);

protected:
    // The common dialog closes itself: OK and Cancel go on to it.
    void OnOK() override;
    void OnCancel() override;
    // The owner of the dialog about to run: the parent's (or the main
    // window's) top-level window.
    HWND CommonOwner() const;
    // Joins the object to the window its hook first sees.
    static UINT_PTR CALLBACK HookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The object the next hook call on this thread joins; answers the one
    // it replaces.
    static CCommonDialog* ExchangeJoining(CCommonDialog* dialog);

    DECLARE_MESSAGE_MAP()
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // The filter is given as "Name|*.ext|Name|*.a;*.b||".
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);

    INT_PTR DoModal() override;

    // While the dialog runs these ask it; afterwards they read the choice.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // The chosen files one by one (several with OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;

    // The hidden or shown standard controls and their texts, while the
    // dialog runs.
    void SetControlText(int id, LPCSTR text);
    void HideControl(int id);
    void SetDefExt(LPCSTR extension);

    OPENFILENAMEA m_ofn {};
    BOOL m_bOpenFileDialog;

protected:
    virtual void OnInitDone() { }
    virtual void OnFileNameChange() { }
    virtual void OnFolderChange() { }
    virtual void OnTypeChange() { }
    // TRUE keeps the dialog open.
    virtual BOOL OnFileNameOK() { return FALSE; }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()

private:
    CString Ask(UINT message) const;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strTitle;
    char m_szFileName[4096] = {};
    char m_szFileTitle[260] = {};
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The 16 custom colours the dialog starts with (and, after OK, ends
    // with); shared by the process's colour dialogs unless m_cc names other.
    void SetCustomColors(const COLORREF* colors);
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLORA m_cc {};

protected:
    DECLARE_MESSAGE_MAP()
};
