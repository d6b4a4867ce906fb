// An owner-drawn list of overlay thumbnails, 70 x 70 pixels each. Each item
// holds one reference on its overlay, released when the item goes. Files
// dropped from the shell become image overlays and are remembered in the
// profile value "UserImages" of "Settings" (each full path followed by
// ";"); the Delete key removes the selected item and its path; pressing on
// an item drags a stored copy of its overlay in the clipboard format
// "LTOverlayObject".
#pragma once

#include "recorder/overlays/Overlay.h"

#include <afxwin.h>

#include <string>
#include <vector>

class CImageListBox : public CListBox {
    DECLARE_DYNAMIC(CImageListBox)
public:
    CImageListBox();
    ~CImageListBox() override;

    virtual void SetAcceptDropFiles(BOOL accept) { m_bAcceptDropFiles = accept; }
    virtual void SetAllowDelete(BOOL allow) { m_bAllowDelete = allow; }
    virtual void SetEmptyText(CString text) { m_strEmptyText = text; }
    // Adds an item holding a reference on the overlay; FALSE for null or
    // when the item cannot be added (no reference is then kept).
    virtual BOOL AddImage(IOverlay* overlay);
    virtual void StartAnimation();
    virtual void StopAnimation();

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DeleteItem(LPDELETEITEMSTRUCT item) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    IOverlay* GetOverlay(int index) const;
    int GetAnimationFrame() const { return m_nFrame; }
    UINT GetOverlayFormat() const { return m_nOverlayFormat; }

    // The stored copy of an overlay that a drag carries: the copy bound to a
    // manager of its own and saved through a binary storage manager, in a
    // GMEM_MOVEABLE block. Null when the copy, the store or the memory
    // fails.
    static HGLOBAL StoreOverlayCopy(IOverlay* overlay);

    // The entries of a "UserImages" value, and the value they make.
    static std::vector<std::string> SplitUserImages(const char* value);
    static std::string JoinUserImages(const std::vector<std::string>& paths);

    static constexpr UINT kAnimationTimer = 1;
    static constexpr int kFrameCount = 26;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDropFiles(HDROP drop);
    DECLARE_MESSAGE_MAP()

private:
    void AddDroppedFile(const std::string& path);
    void DeleteSelected();

    UINT m_nOverlayFormat;
    BOOL m_bAcceptDropFiles { FALSE };
    BOOL m_bAllowDelete { FALSE };
    CString m_strEmptyText;
    int m_nFrame { 0 };
};
