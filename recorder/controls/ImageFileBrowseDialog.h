// CImageFileBrowseDialog: the open-file dialog for pictures, with a preview
// of the selected file beside the standard controls (child template 194,
// title string 188, both found through the framework's resource search: a
// program carries them in its own resources, as string tables are kept in
// blocks of sixteen that one module's scripts must not share).
#pragma once

#include <afxdlgs.h>

class CImageFileBrowseDialog : public CFileDialog {
public:
    static constexpr UINT kTemplate = 194;
    static constexpr UINT kTitle = 188;
    static constexpr int kPreviewId = 1162;

    // An open-file dialog (no default extension, sizing enabled) starting
    // at `fileName`, offering the files of `filter` ("Name|*.a;*.b||").
    CImageFileBrowseDialog(LPCSTR fileName, LPCSTR filter, CWnd* parent = nullptr);
    // The same from a start path with further open-file flags.
    CImageFileBrowseDialog(LPCSTR initialPath, DWORD flags, LPCSTR filter);
    ~CImageFileBrowseDialog() override;

    // Whether a picture is shown, and its size.
    bool HasPreview() const { return m_preview != nullptr; }
    SIZE PreviewSize() const { return m_previewSize; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFileNameChange() override;
    afx_msg void OnPaint();

    CStatic m_previewStatic;

    DECLARE_MESSAGE_MAP()

private:
    void Prepare();
    void FreePreview();

    HBITMAP m_preview = nullptr;
    SIZE m_previewSize {};
    CString m_title;
};
