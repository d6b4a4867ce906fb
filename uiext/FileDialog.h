// EFileDialog: the library's open and save dialog. The filter is one text,
// optionally "<default extension>\n" in front of "Name|pattern|Name|pattern";
// an opened file must exist (else the system's "file not found" text is
// shown and the dialog answers IDCANCEL).
//
// With a template of its own (the third constructor) the dialog keeps the
// ten folders most recently chosen in the profile section given, as
// "History1" (newest) to "History10", and offers them in its list box 1000:
// choosing one there moves the dialog to that folder. A stored folder that
// no longer exists is not offered and is dropped at the next choice. Folders
// are compared exactly: two that differ only in case are two folders.
//
// The class's own virtual operations keep this order: a program derived
// from the library's build repeats it in its own virtual table.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcoll.h>
#include <afxdlgs.h>
#include <afxwin.h>

class HALVEX_API EFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(EFileDialog)
public:
    // The filter is the string resource nFilterId (none for 0).
    EFileDialog(BOOL bOpen, UINT nFilterId, const char* fileName = nullptr, CWnd* pParent = nullptr);
    EFileDialog(BOOL bOpen, const char* filter, const char* fileName = nullptr, CWnd* pParent = nullptr);
    // With the folder history in `section`; a non-zero nTemplateId is the
    // child template (from the current resource module) holding list box
    // 1000.
    EFileDialog(BOOL bOpen, UINT nTemplateId, const char* section, UINT nFilterId, const char* fileName = nullptr,
                CWnd* pParent = nullptr);
    ~EFileDialog() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    virtual void SetFilter(const char* filter);

protected:
    afx_msg void OnHistory();
    // Moves the running dialog to `folder`.
    void SetCurrentDir(const char* folder);

    CString m_strSection;
    CString m_strFilter;
    CString m_strDefExt;
    char* m_pszFilterBuffer = nullptr;
    CStringArray m_arrHistory;

    DECLARE_MESSAGE_MAP()

private:
    void LoadHistory();
    void StoreHistory(const CString& folder);
    bool m_bGivenFileName = false;
};

inline constexpr int kHistoryListId = 1000;
inline constexpr int kHistorySize = 10;
