/*
 * Shows a start-up chooser: a picture with three clickable spots, a list of recent projects and a
 * check box that stores whether to show it again. OnInitDialog sizes the window to the picture,
 * then places the controls and fills the list, in that order because the placing needs the
 * picture's size and the font. The mouse handlers keep a hovered and a pressed state for each
 * spot, and the background painting draws a spot's bitmap only while it is hovered. The list and
 * the third spot share the chosen recent command. A choice is posted to the main window as a menu
 * command and closes the dialog.
 */
#include "recorder/app/StartupDialog.h"

#include "recorder/resources/resource.h"
#include "uiext/RegistryAndFileHelpers.h"

namespace {

// Where the spots stand (client pixels) and what they post.
constexpr POINT kSpotCorners[CStartupDialog::kSpots] = { { 53, 61 }, { 40, 124 }, { 38, 190 } };
// The tables share one index: 0 is new, 1 open, 2 recent. OnLButtonUp and FillRecentList rely on
// this order.
constexpr UINT kSpotBitmaps[CStartupDialog::kSpots] = { IDB_STARTUP_NEW, IDB_STARTUP_OPEN, IDB_STARTUP_RECENT };
// The spots' captions, beside them over the picture.
constexpr POINT kCaptionCorners[CStartupDialog::kSpots] = { { 142, 84 }, { 128, 147 }, { 134, 186 } };
constexpr UINT kCaptionIds[CStartupDialog::kSpots]
    = { IDC_STARTUP_NEW_CAPTION, IDC_STARTUP_OPEN_CAPTION, IDC_STARTUP_RECENT_CAPTION };

CWnd* ApplicationMainWindow()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd : AfxGetMainWnd();
}

CSize BitmapSize(CBitmap& bitmap)
{
    // A bitmap that did not load gives size 0 by 0; a spot with such a rectangle contains no point
    // and so can never be hovered.
    BITMAP info {};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info))
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

} // namespace

BEGIN_MESSAGE_MAP(CStartupDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_LBN_SELCHANGE(IDC_STARTUP_RECENT_LIST, OnRecentSelChange)
ON_LBN_DBLCLK(IDC_STARTUP_RECENT_LIST, OnRecentDblClk)
ON_BN_CLICKED(IDC_STARTUP_DONT_SHOW, OnDoNotShowAgain)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CStartupDialog::CStartupDialog(CWnd* pParent)
    : CDialog(IDD, pParent)
{
    for (int i = 0; i < kSpots; ++i)
        m_spots[i].bitmapId = kSpotBitmaps[i];
    // The first spot starts pressed, as if the press that opened the
    // program had been on it.
    m_spots[0].pressed = true;
}

CStartupDialog::~CStartupDialog() = default;

BOOL CStartupDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_recentList.SubclassDlgItem(IDC_STARTUP_RECENT_LIST, this);
    m_doNotShow.SubclassDlgItem(IDC_STARTUP_DONT_SHOW, this);
    m_doNotShowLabel.SubclassDlgItem(IDC_STARTUP_DONT_SHOW_LABEL, this);
    m_doNotShowLabel.SetColors(RGB(0, 0, 0), RGB(0, 0, 0), TRUE);
    for (int i = 0; i < kSpots; ++i) {
        m_captions[i].SubclassDlgItem(kCaptionIds[i], this);
        m_captions[i].SetColors(RGB(0, 0, 0), RGB(0, 0, 0), TRUE);
    }
    m_title.SubclassDlgItem(IDC_STARTUP_TITLE, this);
    m_title.SetColors(RGB(0, 0, 0), RGB(255, 255, 255), TRUE);

    // The client area is the picture and a 2-pixel margin round it.
    m_background.LoadBitmap(IDB_STARTUP_BACKGROUND);
    m_backgroundSize = BitmapSize(m_background);
    // The 4 is the margin on both sides: a picture of 440 by 300 needs a client area of 444 by
    // 304. The window's frame is added to that.
    CRect frame(0, 0, m_backgroundSize.cx + 4, m_backgroundSize.cy + 4);
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOACTIVATE);
    // Centred at its own size: the template's size is only a first guess.
    CenterWindow();

    for (int i = 0; i < kSpots; ++i) {
        Spot& spot = m_spots[i];
        spot.bitmap.LoadBitmap(spot.bitmapId);
        // The spot's clickable area is exactly its bitmap: 60 by 40 pixels at (53, 61) would reach
        // to (113, 101).
        spot.rect = CRect(CPoint(kSpotCorners[i]), BitmapSize(spot.bitmap));
    }

    m_font.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    SetFont(&m_font);
    m_recentList.SetFont(&m_font);
    m_doNotShowLabel.SetFont(&m_font);
    for (CStaticWithColor& caption : m_captions)
        caption.SetFont(&m_font);
    m_titleFont.CreateFont(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    m_title.SetFont(&m_titleFont);
    PlaceControls();
    FillRecentList();
    return TRUE;
}

void CStartupDialog::PlaceControls()
{
    m_recentList.MoveWindow(134, 202, 280, 70);

    // The check box stands as a bare box; its text is the label beside it.
    CString text;
    // The box is only 12 pixels wide and shows no text, but its text still decides how far from
    // the right edge it stands. With a picture 440 wide and a text of 150, left is 440 - 194 = 246
    // and the label starts at 261.
    m_doNotShow.GetWindowText(text);
    int textWidth = 0;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_font);
        textWidth = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
    }
    const int left = m_backgroundSize.cx - (textWidth + 44);
    m_doNotShow.MoveWindow(left, 292, 12, 12);
    CRect label;
    m_doNotShowLabel.GetWindowRect(&label);
    m_doNotShowLabel.MoveWindow(left + 15, 291, label.Width(), label.Height());

    m_title.MoveWindow(50, 13, 220, 20);
    for (int i = 0; i < kSpots; ++i) {
        CRect rect;
        // These are screen coordinates, but only the width and height are used, so they need no
        // conversion.
        m_captions[i].GetWindowRect(&rect);
        m_captions[i].MoveWindow(kCaptionCorners[i].x, kCaptionCorners[i].y, rect.Width(), rect.Height());
    }
}

void CStartupDialog::FillRecentList()
{
    CWinApp* app = AfxGetApp();
    m_nRecentCount = 0;
    for (int i = 1; app && i <= kRecentEntries; ++i) {
        // Entry File1 belongs to the first recent command, File2 to the one after it. The list
        // ends at the first empty entry: without a File3, a File4 is not shown.
        const UINT command = kFirstRecentCommand - 1 + i;
        if (command > kLastRecentCommand)
            break;
        CString entry;
        entry.Format("File%d", i);
        const CString path = app->GetProfileString("RecentProjects", entry, "");
        if (path.IsEmpty())
            break;
        const int at = m_recentList.AddString(AbbreviatePath(path, 60).c_str());
        if (at >= 0) {
            // Each row carries its command, since the shortened text cannot identify the project
            // and the row need not match the entry's number.
            m_recentList.SetItemData(at, command);
            ++m_nRecentCount;
        }
    }
    if (m_nRecentCount > 0) {
        // The newest selection is set by code, which sends no change notice, so the chosen command
        // is set by hand. The third spot then works without a click in the list.
        m_recentList.SetCurSel(0);
        m_nChosenRecent = static_cast<UINT>(m_recentList.GetItemData(0));
    } else {
        // A disabled spot is never marked hovered by OnMouseMove, so it can be neither pressed nor
        // chosen.
        m_spots[2].enabled = false;
        m_recentList.EnableWindow(FALSE);
    }
}

BOOL CStartupDialog::OnEraseBkgnd(CDC* pDC)
{
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* old = memory.SelectObject(&m_background);
    pDC->BitBlt(0, 0, m_backgroundSize.cx, m_backgroundSize.cy, &memory, 0, 0, SRCCOPY);
    for (Spot& spot : m_spots) {
        if (!spot.hovered)
            continue;
        memory.SelectObject(&spot.bitmap);
        pDC->BitBlt(spot.rect.left, spot.rect.top, spot.rect.Width(), spot.rect.Height(), &memory, 0, 0, SRCCOPY);
    }
    // The bitmaps must not stay selected in a memory context that is about to be destroyed.
    memory.SelectObject(old);
    return TRUE;
}

void CStartupDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
    bool changed = false;
    for (Spot& spot : m_spots) {
        const bool hovered = spot.enabled && spot.rect.PtInRect(point);
        // The window is repainted only when a spot's state changes, not on every move, which would
        // flicker.
        changed = changed || hovered != spot.hovered;
        spot.hovered = hovered;
    }
    if (changed)
        Invalidate(TRUE);
}

void CStartupDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    for (int i = 0; i < kSpots; ++i) {
        if (!m_spots[i].hovered)
            continue;
        // A press on one spot takes the pressed state from the others. A press beside all spots
        // changes nothing, so the first spot can keep the state it started with.
        for (int j = 0; j < kSpots; ++j)
            m_spots[j].pressed = j == i;
        break;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CStartupDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    for (int i = 0; i < kSpots; ++i) {
        Spot& spot = m_spots[i];
        // A choice needs the release over the same spot that holds the press. As the first spot
        // starts pressed, a release over it counts even without a press in this window.
        if (!spot.hovered || !spot.pressed)
            continue;
        spot.pressed = false;
        Choose(i == 0 ? kNewCommand : i == 1 ? kOpenCommand : m_nChosenRecent);
        break;
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CStartupDialog::OnRecentSelChange()
{
    CRect rect;
    // The list's rectangle comes in screen coordinates and is mapped to this window's, which
    // InvalidateRect expects.
    m_recentList.GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    InvalidateRect(&rect, TRUE);
    const int selected = m_recentList.GetCurSel();
    // Without a selected row the earlier choice stays.
    if (selected >= 0)
        m_nChosenRecent = static_cast<UINT>(m_recentList.GetItemData(selected));
}

void CStartupDialog::OnRecentDblClk()
{
    Choose(m_nChosenRecent);
}

void CStartupDialog::OnDoNotShowAgain()
{
    // Written at once, whatever the user chooses afterwards.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString("Startup", "ShowDialog", m_doNotShow.GetCheck() == BST_CHECKED ? "Off" : "On");
}

HBRUSH CStartupDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_STARTUP_DONT_SHOW)
        pDC->SetTextColor(RGB(0, 0, 0));
    return brush;
}

void CStartupDialog::Choose(UINT command)
{
    // Posted, not sent, so the command waits in the queue while this dialog closes. If the main
    // window found is this dialog itself, nothing is posted.
    if (CWnd* main = ApplicationMainWindow(); main && main->GetSafeHwnd() && main != this)
        main->PostMessage(WM_COMMAND, command, 0);
    EndDialog(IDOK);
}
