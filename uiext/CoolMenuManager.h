// CCoolMenuManager: hooks a frame window (CSubclassWnd) and turns the items
// of every pop-up menu it opens into owner-drawn items that show, beside the
// text, the image of the tool bar button with the same command, a sunken
// check mark, and the names of the command's accelerator keys ("Ctrl+",
// "Alt+", "Shift+" and the key's name) after a tab. While the menu is open
// it answers mnemonic keys for these items; when the menu closes every menu
// it converted is plain text again, with the accelerator names after a tab.
//
// The images come from the owner's tool bar resources (LoadToolbar: the
// first tool bar to name a command gives its image) and from single bitmaps
// (AddSingleBitmap), all of one size in one image list. A change of system
// colours or settings loads the tool bars again (Refresh), so their light
// grey takes the new button face; single bitmaps are not loaded again.
//
// Calling order for an owner: construct, set the flags if wanted, Install
// the frame, load the images; before the frame goes, Install(NULL) or let
// the frame's destruction unhook the manager; then destroy the manager.
// Window thread only.
#pragma once

#include "uiext/HalvexApi.h"
#include "uiext/SubclassWnd.h"

#include <afxcmn.h>
#include <afxwin.h>

class HALVEX_API CCoolMenuManager : public CSubclassWnd {
    DECLARE_DYNAMIC(CCoolMenuManager)
public:
    CCoolMenuManager();
    ~CCoolMenuManager() override;

    static int bTRACE; // kept for the library's interface; nothing reads it

    // Convert pop-up items to owner-drawn ones.
    BOOL m_bConvertMenus = TRUE;
    BOOL m_bShowAccelNames = TRUE;
    // A greyed item's image drawn in the system's disabled look instead of
    // embossed.
    BOOL m_bDisabledByDrawState = FALSE;
    // Emboss from a colour copy of the image instead of a monochrome one.
    BOOL m_bEmbossInColor = FALSE;

    // Hooks the frame; NULL unhooks.
    void Install(CFrameWnd* pFrame);
    // The images of tool bar `id` (its TOOLBAR resource and the bitmap of
    // the same id) for its commands; FALSE, with nothing changed, when
    // either is missing or its images are not the list's size.
    BOOL LoadToolbar(UINT id);
    // Each tool bar in order; TRUE when all of them load.
    BOOL LoadToolbars(const UINT* ids, int count);
    // The images of bitmap `bitmapId`, in the system's button colours, for
    // the commands `ids` that have no image yet, in order.
    BOOL AddSingleBitmap(UINT bitmapId, UINT count, UINT* ids);

    // Deletes the images, the font and the accelerator copy.
    virtual void Destroy();
    // Destroy, then the same tool bars loaded again.
    virtual void Refresh();

    // The framework's radio-item dot bitmap, shared by every radio item.
    static HBITMAP GetMFCDotBitmap();
    // Redraws that bitmap as a smaller black dot on white.
    static void FixMFCDotBitmap();

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    virtual void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    virtual BOOL OnMeasureItem(LPMEASUREITEMSTRUCT lpms);
    virtual BOOL OnDrawItem(LPDRAWITEMSTRUCT lpds);
    virtual LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

    // The image position of the command, -1 for none.
    int GetButtonIndex(WORD id);
    // The command's last entry in the accelerator copy, or NULL.
    ACCEL* GetAccel(WORD id);
    void LoadAccel(HACCEL hAccel);
    void DestroyAccel();
    // Cuts the text at its first tab and appends the command's accelerator
    // names after a tab; FALSE when it has none.
    BOOL AppendAccelName(CString& text, UINT id);
    void ConvertMenu(CMenu* pMenu, UINT nIndex, BOOL bSysMenu, BOOL bShowButtons);
    CFont* GetMenuFont();
    // The text before its tab left-aligned, the rest right-aligned.
    void DrawMenuText(CDC& dc, CRect rc, CString text, COLORREF color);
    BOOL Draw3DCheckmark(CDC& dc, const CRect& rc, BOOL bSelected, HBITMAP hbmCheck);

    CFrameWnd* m_pHookedFrame = nullptr;
    CUIntArray m_aToolbarIds;
    CImageList m_imageList;
    CMap<WORD, WORD, int, int> m_imageIndexByCmd;
    CMap<WORD, WORD, ACCEL*, ACCEL*> m_lastAccelByCmd;
    ACCEL* m_pAccelCopy = nullptr;
    CList<HMENU, HMENU> m_convertedMenus;
    CSize m_sizeImage { 0, 0 };
    CSize m_sizeButton { 0, 0 };
    CFont m_menuFont;

private:
    // The box drawn around an image or check mark.
    CSize ButtonSize() const;
};
