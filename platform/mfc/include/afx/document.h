// CDocument, as far as a frame shows one: its title and whether it holds
// changes not saved. Views and the document templates are not part of it;
// a frame is told its document (CFrameWnd::SetActiveDocument).
#pragma once

#include <afx/cmdtarget.h>
#include <afxstr.h>

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override = default;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

protected:
    CString m_strTitle;
    BOOL m_bModified = FALSE;
};
