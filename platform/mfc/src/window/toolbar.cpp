// CToolBar, the framework's tool bar over the "ToolbarWindow32" control,
// and CToolBarCtrl, the control's wrapper.
#include <afx/sys_color_bitmap.h>
#include <afxext.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Sends the toolbar control its messages through a thin wrapper and builds a dockable bar on top,
// both using the same window handle. Creation stores borders and styles, makes the window and then
// applies the sizes; loading a resource sets the sizes, then the buttons, then the pictures.
// Layout sets the wrap state of buttons and measures the rectangles the control then reports, so
// asking for a size also changes the rows. The command-update pass walks the buttons and offers
// each one that is not a separator to the target.
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// CToolBarCtrl: each member one message of the control.

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(TOOLBARCLASSNAMEA, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The control learns the structure's size from this message, which has to come before any
    // buttons or bitmaps are added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return TRUE;
}

// The function-style casts take integers and pointers alike, so one macro serves both kinds of
// argument. It sends to m_hWnd directly, and the result still needs a cast to the member's own
// return type.
#define TB_SEND(message, w, l) ::SendMessageA(m_hWnd, message, WPARAM(w), LPARAM(l))

int CToolBarCtrl::GetButtonCount() const
{
    return int(TB_SEND(TB_BUTTONCOUNT, 0, 0));
}
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const
{
    return BOOL(TB_SEND(TB_GETBUTTON, nIndex, lpButton));
}
BOOL CToolBarCtrl::AddButtons(int n, LPTBBUTTON lpButtons)
{
    return BOOL(TB_SEND(TB_ADDBUTTONS, n, lpButtons));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPTBBUTTON b)
{
    return BOOL(TB_SEND(TB_INSERTBUTTON, nIndex, b));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex)
{
    return BOOL(TB_SEND(TB_DELETEBUTTON, nIndex, 0));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT r) const
{
    return BOOL(TB_SEND(TB_GETITEMRECT, nIndex, r));
}
int CToolBarCtrl::CommandToIndex(UINT nID) const
{
    return int(TB_SEND(TB_COMMANDTOINDEX, nID, 0));
}
// The button is named by its command ID here, not by its index; CommandToIndex translates between
// the two.
BOOL CToolBarCtrl::EnableButton(int nID, BOOL on)
{
    return BOOL(TB_SEND(TB_ENABLEBUTTON, nID, MAKELONG(on, 0)));
}
BOOL CToolBarCtrl::CheckButton(int nID, BOOL on)
{
    return BOOL(TB_SEND(TB_CHECKBUTTON, nID, MAKELONG(on, 0)));
}
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const
{
    return BOOL(TB_SEND(TB_ISBUTTONENABLED, nID, 0));
}
BOOL CToolBarCtrl::IsButtonChecked(int nID) const
{
    return BOOL(TB_SEND(TB_ISBUTTONCHECKED, nID, 0));
}
BOOL CToolBarCtrl::SetState(int nID, UINT nState)
{
    return BOOL(TB_SEND(TB_SETSTATE, nID, MAKELONG(nState, 0)));
}
int CToolBarCtrl::GetState(int nID) const
{
    return int(TB_SEND(TB_GETSTATE, nID, 0));
}
BOOL CToolBarCtrl::GetButtonInfo(int nID, TBBUTTONINFO* info) const
{
    // The control answers with the button's index, or -1 on failure, so 0 is a success and a plain
    // cast to BOOL would misread both.
    return TB_SEND(TB_GETBUTTONINFO, nID, info) >= 0;
}
BOOL CToolBarCtrl::SetButtonInfo(int nID, TBBUTTONINFO* info)
{
    return BOOL(TB_SEND(TB_SETBUTTONINFO, nID, info));
}
BOOL CToolBarCtrl::SetButtonSize(CSize s)
{
    // Width travels in the low word and height in the high word: 23 by 22 is sent as MAKELONG(23,
    // 22).
    return BOOL(TB_SEND(TB_SETBUTTONSIZE, 0, MAKELONG(s.cx, s.cy)));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize s)
{
    return BOOL(TB_SEND(TB_SETBITMAPSIZE, 0, MAKELONG(s.cx, s.cy)));
}
int CToolBarCtrl::GetHotItem() const
{
    return int(TB_SEND(TB_GETHOTITEM, 0, 0));
}
int CToolBarCtrl::SetHotItem(int nHot)
{
    return int(TB_SEND(TB_SETHOTITEM, nHot, 0));
}
HIMAGELIST CToolBarCtrl::SetImageList(HIMAGELIST l)
{
    return reinterpret_cast<HIMAGELIST>(TB_SEND(TB_SETIMAGELIST, 0, l));
}
HIMAGELIST CToolBarCtrl::GetImageList() const
{
    return reinterpret_cast<HIMAGELIST>(TB_SEND(TB_GETIMAGELIST, 0, 0));
}
HIMAGELIST CToolBarCtrl::SetDisabledImageList(HIMAGELIST l)
{
    return reinterpret_cast<HIMAGELIST>(TB_SEND(TB_SETDISABLEDIMAGELIST, 0, l));
}
HWND CToolBarCtrl::GetToolTips() const
{
    return reinterpret_cast<HWND>(TB_SEND(TB_GETTOOLTIPS, 0, 0));
}
void CToolBarCtrl::AutoSize()
{
    TB_SEND(TB_AUTOSIZE, 0, 0);
}

#undef TB_SEND

// CToolBar.

namespace {

// A button's state as the command-update pass asks for it.
class ToolCmdUI : public CCmdUI {
public:
    explicit ToolCmdUI(CToolBarCtrl& bar)
        : m_bar(bar)
    {
    }
    void Enable(BOOL on) override
    {
        // Records that a handler has decided the enabling, so that the update pass can tell this
        // from a command nobody handled.
        m_bEnableChanged = TRUE;
        m_bar.EnableButton(int(m_nID), on);
    }
    // Takes 0 for unchecked, 1 for checked and 2 for indeterminate. The two check bits are
    // replaced and the others kept: an enabled, checked button given 2 ends up enabled and
    // indeterminate.
    void SetCheck(int check) override
    {
        int state = m_bar.GetState(int(m_nID));
        // A negative state means the control has no button with this command; its bits must not be
        // written back.
        if (state < 0)
            return;
        state &= ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (check == 1)
            state |= TBSTATE_CHECKED;
        else if (check == 2)
            state |= TBSTATE_INDETERMINATE;
        m_bar.SetState(int(m_nID), UINT(state));
    }
    // The text a handler offers is dropped, so a button's look does not change with it.
    void SetText(LPCSTR) override { }

private:
    CToolBarCtrl& m_bar;
};

// Separators are 6 wide on flat bars and with version 4.71 of the common controls, otherwise 8.
// The version structure must carry its own size before the call.
int SeparatorWidth(DWORD controlStyle)
{
    DLLVERSIONINFO version { sizeof(version) };
    CommonControlsDllGetVersion(&version);
    bool v471 = version.dwMajorVersion == 4 && version.dwMinorVersion == 71;
    return (controlStyle & TBSTYLE_FLAT) || v471 ? 6 : 8;
}

} // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_NCDESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CToolBar::CToolBar()
{
    m_cxLeftBorder = m_cxRightBorder = 4;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar()
{
    // The wrapper only borrows the bar's handle. Clearing it here, before the member's own
    // destructor runs, keeps that destructor from seeing a window that is not its own.
    m_ctrl.m_hWnd = nullptr;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

// The bar's CBRS_ styles are kept in m_dwStyle, while the window gets a style put together
// separately. The window starts with an empty rectangle and CCS_NORESIZE, so its size comes from
// the bar's layout and not from the control.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    m_cxLeftBorder = rcBorders.left;
    m_cyTopBorder = rcBorders.top;
    m_cxRightBorder = rcBorders.right;
    m_cyBottomBorder = rcBorders.bottom;
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    DWORD window
        = (dwStyle & 0xFFBF004E) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (dwStyle & CBRS_TOOLTIPS)
        window |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, window, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // From here on the wrapper's members reach the window. SetSizes below works through m_ctrl, so
    // this has to come first.
    m_ctrl.m_hWnd = m_hWnd;
    // Clicks and notifications go to the frame, as menu commands do.
    if (m_pDockSite || pParentWnd)
        SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(pParentWnd->GetSafeHwnd()));
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Applies sizes that may have been set before the window existed; SetSizes only stores them in
    // that case.
    SetSizes(m_sizeButton, m_sizeImage);
    JoinFrame(pParentWnd);
    return TRUE;
}

void CToolBar::OnNcDestroy()
{
    m_ctrl.m_hWnd = nullptr;
    CControlBar::OnNcDestroy();
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const
{
    return m_ctrl;
}

// May be called before creation: the sizes are then only remembered, and CreateEx sends them.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (!m_hWnd)
        return;
    m_ctrl.SetBitmapSize(CSize(sizeImage));
    m_ctrl.SetButtonSize(CSize(sizeButton));
}

// Replaces all buttons. An ID of 0 makes a separator, which uses up no picture: the IDs 10, 0, 11
// give picture 0, a separator and picture 1. A null array or a count of 0 just empties the bar,
// and that succeeds only for a count of 0.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // Index 0 is deleted each time because the remaining buttons move down.
    while (m_ctrl.GetButtonCount() > 0)
        m_ctrl.DeleteButton(0);
    if (!lpIDArray || nIDCount <= 0)
        return nIDCount == 0;
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
    int image = 0;
    int separator = SeparatorWidth(GetStyle());
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[size_t(i)];
        b.idCommand = int(lpIDArray[i]);
        if (lpIDArray[i] == 0) {
            b.fsStyle = BTNS_SEP;
            // For a separator this field holds the width, not a picture index.
            b.iBitmap = separator;
        } else {
            b.fsStyle = BTNS_BUTTON;
            b.fsState = TBSTATE_ENABLED;
            b.iBitmap = image++;
        }
    }
    return m_ctrl.AddButtons(nIDCount, buttons.data());
}

// Reads the button IDs and picture size from the toolbar resource, and the pictures from the
// bitmap resource of the same name. The sizes are set before the bitmap is added, as the control
// uses the picture size to divide it.
BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName)
{
    HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC found = ::FindResourceA(module, lpszResourceName, RT_TOOLBAR);
    if (!found)
        return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const auto* words = static_cast<const WORD*>(::LockResource(loaded));
    DWORD bytes = ::SizeofResource(module, found);
    // version 1, image width and height, item count, then the items.
    if (!words || bytes < 8 || words[0] != 1 || words[1] == 0 || words[2] == 0 || bytes < 8 + 2 * DWORD(words[3]))
        return FALSE;
    int width = words[1], height = words[2], count = words[3];
    // The four header words are followed by one word for each item; three items need at least 8 +
    // 6 = 14 bytes, which the check above has ensured.
    std::vector<UINT> ids(words + 4, words + 4 + count);
    if (!LoadBitmap(lpszResourceName))
        return FALSE;
    // Buttons are 7 larger than their picture each way, so a 16 by 15 picture gets a 23 by 22
    // button.
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    if (!SetButtons(ids.data(), count))
        return FALSE;
    HINSTANCE bitmaps = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    HRSRC picture = ::FindResourceA(bitmaps, lpszResourceName, RT_BITMAP);
    HBITMAP bitmap = AfxLoadSysColorBitmap(bitmaps, picture);
    if (!bitmap)
        return FALSE;
    // With a null instance the control takes the second field as a bitmap handle instead of a
    // resource ID.
    TBADDBITMAP add { nullptr, reinterpret_cast<UINT_PTR>(bitmap) };
    // Separators have no picture, so only nonzero IDs count; this matches the numbering SetButtons
    // gave out.
    int images = 0;
    for (UINT id : ids)
        images += id ? 1 : 0;
    LRESULT first = SendMessage(TB_ADDBITMAP, WPARAM(images), reinterpret_cast<LPARAM>(&add));
    ::DeleteObject(bitmap);
    return first >= 0;
}

// Only checks that the bitmap is there: LoadToolBar adds it once the image
// size is known.
BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName)
{
    HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return ::FindResourceA(module, lpszResourceName, RT_BITMAP) != nullptr;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return m_ctrl.CommandToIndex(nIDFind);
}

// Yields 0 for a separator made by SetButtons as well as for an index the control rejects.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b {};
    return m_ctrl.GetButton(nIndex, &b) ? UINT(b.idCommand) : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!m_ctrl.GetItemRect(nIndex, lpRect))
        ::SetRectEmpty(lpRect);
}

// Packs the style into the low word and the state into the high word, the form SetButtonStyle
// takes apart again.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b {};
    if (!m_ctrl.GetButton(nIndex, &b))
        return 0;
    return UINT(b.fsStyle) | (UINT(b.fsState) << 16);
}

// Writes the state along with the style: a value with an empty high word also clears
// TBSTATE_ENABLED and so disables the button.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTONINFOA info { sizeof(info), TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE };
    info.fsStyle = BYTE(nStyle);
    info.fsState = BYTE(nStyle >> 16);
    m_ctrl.SetButtonInfo(nIndex, &info);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    // Stays zeroed if the index is not valid, so the caller then gets zeros in all three results.
    TBBUTTON b {};
    m_ctrl.GetButton(nIndex, &b);
    nID = UINT(b.idCommand);
    nStyle = UINT(b.fsStyle) | (UINT(b.fsState) << 16);
    iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTONINFOA info { sizeof(info), TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE | TBIF_COMMAND | TBIF_IMAGE };
    info.idCommand = int(nID);
    info.fsStyle = BYTE(nStyle);
    info.fsState = BYTE(nStyle >> 16);
    info.iImage = iImage;
    // A separator's iImage is its width, as in SetButtons, so it is sent as the size and the
    // picture field is left out.
    if (nStyle & BTNS_SEP) {
        info.dwMask = (info.dwMask & ~TBIF_IMAGE) | TBIF_SIZE;
        info.cx = WORD(iImage);
    }
    m_ctrl.SetButtonInfo(nIndex, &info);
}

// Lays the buttons out in one row, or in one column by breaking after each button but the last: of
// three buttons, the first two get the wrap state. Unchanged buttons are not written again.
void CToolBar::WrapButtons(BOOL bHorz)
{
    int count = m_ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTONINFOA info { sizeof(info), TBIF_BYINDEX | TBIF_STATE };
        m_ctrl.GetButtonInfo(i, &info);
        BYTE state = bHorz || i + 1 == count ? BYTE(info.fsState & ~TBSTATE_WRAP) : BYTE(info.fsState | TBSTATE_WRAP);
        if (state != info.fsState) {
            info.fsState = state;
            m_ctrl.SetButtonInfo(i, &info);
        }
    }
}

// The rectangle the visible buttons cover.
CSize CToolBar::ButtonsExtent() const
{
    // Measures from the control's origin to the furthest right and bottom edges. Two buttons
    // spanning 0 to 23 and 23 to 46 give a width of 46; a bar with no visible button gives 0 by 0.
    CSize extent(0, 0);
    int count = m_ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        m_ctrl.GetButton(i, &b);
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        CRect r;
        m_ctrl.GetItemRect(i, &r);
        extent.cx = std::max<int>(extent.cx, r.right);
        extent.cy = std::max<int>(extent.cy, r.bottom);
    }
    return extent;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    WrapButtons(bHorz);
    CSize extent = ButtonsExtent();
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    // Starting from an empty rectangle, the inside comes out negative by the size of the borders,
    // so subtracting it adds them: an extent of 100 and an inside width of -8 give 108.
    CSize size(extent.cx - inside.Width(), extent.cy - inside.Height());
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

// Breaks the row before a button that would pass nWidth, by marking the visible button before it.
// With three buttons of 23 and a width of 50, the third would reach 69, so the second gets the
// wrap state and the third starts a new row. Separators never start a row, and a first button
// wider than nWidth stays where it is.
void CToolBar::WrapToWidth(int nWidth)
{
    int count = m_ctrl.GetButtonCount();
    int x = 0, previous = -1;
    for (int i = 0; i < count; ++i) {
        TBBUTTONINFOA info { sizeof(info), TBIF_BYINDEX | TBIF_STATE | TBIF_STYLE };
        m_ctrl.GetButtonInfo(i, &info);
        // Old breaks are removed on the way. A new one is always set on an earlier button, so this
        // step does not undo it.
        if (info.fsState & TBSTATE_WRAP) {
            info.fsState &= ~TBSTATE_WRAP;
            m_ctrl.SetButtonInfo(i, &info);
        }
        if (info.fsState & TBSTATE_HIDDEN)
            continue;
        CRect r;
        m_ctrl.GetItemRect(i, &r);
        int w = r.Width();
        if (previous >= 0 && x + w > nWidth && !(info.fsStyle & BTNS_SEP)) {
            TBBUTTONINFOA wrap { sizeof(wrap), TBIF_BYINDEX | TBIF_STATE };
            m_ctrl.GetButtonInfo(previous, &wrap);
            wrap.fsState |= TBSTATE_WRAP;
            m_ctrl.SetButtonInfo(previous, &wrap);
            x = 0;
        }
        x += w;
        previous = i;
    }
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // Docked bars, and those without CBRS_SIZE_DYNAMIC, take the base class's layout; the wrapping
    // below is for the rest.
    if ((nMode & (LM_HORZDOCK | LM_VERTDOCK)) || !(m_dwStyle & CBRS_SIZE_DYNAMIC))
        return CControlBar::CalcDynamicLayout(nLength, nMode);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    CSize borders(-inside.Width(), -inside.Height());
    // Takes a width with borders, wraps the buttons to what is left inside and returns the full
    // size. Each call changes the rows in the control.
    auto wrapped = [&](int width) {
        WrapToWidth(width - borders.cx);
        return ButtonsExtent() + borders;
    };
    CSize size;
    if (nMode & LM_MRUWIDTH) {
        size = wrapped(m_nMRUWidth);
    } else if (nMode & LM_LENGTHY) {
        // The narrowest rows whose height fits; one row when none does.
        WrapButtons(TRUE);
        // The search needs the one-row width as its upper end, so the buttons are put in a single
        // row before it is measured.
        int low = 1, high = ButtonsExtent().cx + borders.cx;
        while (low < high) {
            int mid = (low + high) / 2;
            if (wrapped(mid).cy <= nLength)
                high = mid;
            else
                low = mid + 1;
        }
        // The last width tried may not be the one chosen, so the buttons are wrapped once more to
        // match the returned size.
        size = wrapped(high);
    } else {
        size = wrapped(nLength >= 0 ? nLength : m_nMRUWidth);
    }
    // Remembers the width actually reached, which can differ from the one asked for; LM_MRUWIDTH
    // and a negative length come back to it.
    if (nMode & LM_COMMIT)
        m_nMRUWidth = size.cx;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    ToolCmdUI state(m_ctrl);
    state.m_pOther = this;
    int count = m_ctrl.GetButtonCount();
    state.m_nIndexMax = UINT(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        m_ctrl.GetButton(i, &b);
        // Separators carry no command to update.
        if (b.fsStyle & BTNS_SEP)
            continue;
        state.m_nIndex = UINT(i);
        state.m_nID = UINT(b.idCommand);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

namespace {

// Tests the point against the rectangles of the visible items, separators included, since the
// style is not looked at.
bool OnButton(const CToolBarCtrl& ctrl, CPoint point)
{
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        CRect r;
        TBBUTTON b {};
        ctrl.GetButton(i, &b);
        if (!(b.fsState & TBSTATE_HIDDEN) && ctrl.GetItemRect(i, &r) && r.PtInRect(point))
            return true;
    }
    return false;
}

} // namespace

// A press on an item goes to the control's own procedure, which tracks the button; elsewhere it
// belongs to the control bar.
void CToolBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (OnButton(m_ctrl, point))
        Default();
    else
        CControlBar::OnLButtonDown(flags, point);
}

void CToolBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (OnButton(m_ctrl, point))
        Default();
    else
        CControlBar::OnLButtonDblClk(flags, point);
}
