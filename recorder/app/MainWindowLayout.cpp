// The main window's layout: where the children go when it is sized, how
// the frame fits the editing picture, the remembered place, the smallest
// size, and full-screen mode, in which the editing picture covers the
// screen and the window shrinks to a topmost strip of its menu and
// transport controls.
#include "recorder/app/RavloDlg.h"

#include "recorder/controls/FullScreenWnd.h"
#include "recorder/controls/GradientMenu.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"

#include <user/keys.h>

namespace {

constexpr UINT kShowCaptureTipCommand = 32784;
// The full-screen strip is this much higher than the control strip, so
// that the buttons keep a margin under the menu.
constexpr int kStripMargin = 17;
// The side buttons show from this client height on.
constexpr int kSideButtonsMinHeight = 300;

void StorePlace(const CRect& rect)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileInt("Startup", "initialWndXPos", rect.left);
    app->WriteProfileInt("Startup", "initialWndYpos", rect.top);
    app->WriteProfileInt("Startup", "initialWndWidth", rect.Width());
    app->WriteProfileInt("Startup", "initialWndHeight", rect.Height());
}

} // namespace

std::vector<CRavloDlg::ChildPlace> CRavloDlg::ChildLayout(int W, int H)
{
    auto at = [](UINT id, int x, int y, int w, int h) { return ChildPlace { id, CRect(x, y, x + w, y + h) }; };
    return {
        at(IDC_PEAK_GRAPH, 106, H - 94, W - 213, 44),
        at(IDC_MODE, 31, H - 42, 38, 32),
        at(IDC_STOP, 69, H - 42, 38, 32),
        at(IDC_PLAY, 107, H - 42, 38, 32),
        at(IDC_REC, 145, H - 42, 39, 32),
        at(IDC_POSITION_SLIDER, 196, H - 42, W - 393, 31),
        at(IDC_GOTO_BEGINNING, W - 184, H - 42, 38, 32),
        at(IDC_STEP_BACK, W - 146, H - 42, 38, 32),
        at(IDC_STEP_FORWARD, W - 108, H - 42, 38, 32),
        at(IDC_GOTO_END, W - 70, H - 42, 39, 32),
        at(IDC_POSITION_CAPTION, 36, H - 86, 55, 13),
        at(IDC_CURRENT_TIME, 36, H - 71, 55, 13),
        at(IDC_DURATION_CAPTION, W - 96, H - 86, 65, 13),
        at(IDC_TOTAL_TIME, W - 96, H - 71, 65, 13),
        at(IDC_VIDEO_PICTURE, 1, 0, W - 26, H - 100),
        at(IDC_CATALOGUE, W - 24, 1, 24, 90),
        at(IDC_WEBCAM, W - 24, 91, 24, 90),
        at(IDC_QUIZ, W - 24, 181, 24, 90),
    };
}

CWnd* CRavloDlg::EditingPictureWindow()
{
    if (m_hFullScreenPicture && ::IsWindow(m_hFullScreenPicture))
        return CWnd::FromHandle(m_hFullScreenPicture);
    return GetSafeHwnd() ? GetDlgItem(IDC_VIDEO_PICTURE) : nullptr;
}

void CRavloDlg::FitFrameToPicture()
{
    CRect client;
    if (CWnd* picture = EditingPictureWindow())
        picture->GetClientRect(&client);
    const int cw = client.Width(), ch = client.Height();
    const int fw = m_iFrameWidth, fh = m_iFrameHeight;
    if (cw >= fw && ch >= fh) {
        m_iShownWidth = fw;
        m_iShownHeight = fh;
        m_ptImageOrigin = CPoint((cw - fw) / 2, (ch - fh) / 2);
        return;
    }
    const float sx = static_cast<float>(cw) / static_cast<float>(fw);
    const float sy = static_cast<float>(ch) / static_cast<float>(fh);
    if (sx >= sy) {
        m_iShownWidth = static_cast<int>(sy * static_cast<float>(fw));
        m_iShownHeight = static_cast<int>(sy * static_cast<float>(fh));
        m_ptImageOrigin = CPoint((cw - m_iShownWidth) / 2, 0);
    } else {
        m_iShownWidth = static_cast<int>(sx * static_cast<float>(fw));
        m_iShownHeight = static_cast<int>(sx * static_cast<float>(fh));
        m_ptImageOrigin = CPoint(0, (ch - m_iShownHeight) / 2);
    }
}

void CRavloDlg::OnSize(UINT type, int cx, int cy)
{
    CBitmapBackgroundDialog::OnSize(type, cx, cy);
    ::DrawMenuBar(GetSafeHwnd());
    const HWND self = GetSafeHwnd();
    FollowMinimizedState(type == SIZE_MINIMIZED);
    if (type == SIZE_MINIMIZED) {
        // A minimised window takes no hot keys but the recording's.
        ::UnregisterHotKey(self, kRecordHotKey);
        ::UnregisterHotKey(self, kMarkerHotKey);
        ::UnregisterHotKey(self, kSnapshotHotKey);
        return;
    }
    RegisterRecordHotKey();
    ::RegisterHotKey(self, kMarkerHotKey, m_hotKeys[7], m_hotKeys[6]);
    ::RegisterHotKey(self, kSnapshotHotKey, m_hotKeys[9], m_hotKeys[8]);
    // The strip of full-screen mode is not the window's place to come back
    // to: the next start would open the window as small as that.
    if (!m_pFullScreenWnd) {
        CRect window;
        GetWindowRect(&window);
        StorePlace(window);
    }

    for (const ChildPlace& place : ChildLayout(cx, cy)) {
        // In full-screen mode the picture belongs to the full-screen window.
        if (place.id == IDC_VIDEO_PICTURE && m_pFullScreenWnd)
            continue;
        if (CWnd* child = GetDlgItem(place.id))
            child->MoveWindow(place.rect, FALSE);
    }
    for (UINT id : { IDC_CATALOGUE, IDC_WEBCAM, IDC_QUIZ })
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(cy >= kSideButtonsMinHeight ? SW_SHOW : SW_HIDE);

    FitFrameToPicture();
    for (UINT id : { IDC_MODE, IDC_STOP, IDC_PLAY, IDC_REC, IDC_GOTO_BEGINNING, IDC_STEP_BACK, IDC_STEP_FORWARD,
                     IDC_GOTO_END, IDC_POSITION_CAPTION, IDC_CURRENT_TIME, IDC_DURATION_CAPTION, IDC_TOTAL_TIME })
        if (CWnd* child = GetDlgItem(id))
            child->Invalidate(FALSE);
    if (CWnd* slider = GetDlgItem(IDC_POSITION_SLIDER); slider && IsWindowVisible())
        slider->SetFocus();
    if (CWnd* graph = GetDlgItem(IDC_PEAK_GRAPH))
        graph->Invalidate(FALSE);
    Invalidate(TRUE);
}

void CRavloDlg::OnMoving(UINT side, LPRECT rect)
{
    CBitmapBackgroundDialog::OnMoving(side, rect);
    if (rect && !m_pFullScreenWnd)
        StorePlace(CRect(*rect));
}

int CRavloDlg::ControlStripWindowHeight()
{
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    return window.Height() - client.Height() + kControlStripHeight + kStripMargin;
}

void CRavloDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CBitmapBackgroundDialog::OnGetMinMaxInfo(info);
    info->ptMinTrackSize = CPoint(kMinTrackWidth, kMinTrackHeight);
    const bool minimized = GetSafeHwnd() && IsIconic();
    if (!FollowMinimizedState(minimized) && m_pFullScreenWnd && !minimized) {
        // The strip keeps its height; only its width can change.
        const int height = ControlStripWindowHeight();
        info->ptMinTrackSize.y = height;
        info->ptMaxTrackSize.y = height;
        info->ptMaxSize.y = height;
    }
}

bool CRavloDlg::FollowMinimizedState(bool minimized)
{
    const bool changed = minimized != m_bWasMinimized;
    m_bWasMinimized = minimized;
    if (!changed || !m_pFullScreenWnd || !m_pFullScreenWnd->GetSafeHwnd())
        return changed;
    // The full-screen picture goes and comes with the window.
    if (minimized) {
        m_pFullScreenWnd->ShowWindow(SW_HIDE);
    } else {
        m_pFullScreenWnd->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pFullScreenWnd->GetSafeHwnd());
    }
    return true;
}

void CRavloDlg::OnShowWindow(BOOL show, UINT status)
{
    CBitmapBackgroundDialog::OnShowWindow(show, status);
    if (show) {
        CWinApp* app = AfxGetApp();
        CheckCommand(kShowCaptureTipCommand, !app || app->GetProfileInt("Settings", "ShowCaptureTip", 1) != 0);
        return;
    }
    // Hidden for a recording: the companion windows close.
    for (CWnd** tool : { &m_pCatalogDlg, &m_pWebcamDlg, &m_pQuizWizard }) {
        if (*tool) {
            if ((*tool)->GetSafeHwnd())
                (*tool)->DestroyWindow();
            delete *tool;
            *tool = nullptr;
        }
    }
}

void CRavloDlg::CheckCommand(UINT command, bool checked)
{
    if (HMENU menu = GetSafeHwnd() ? ::GetMenu(GetSafeHwnd()) : nullptr)
        ::CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void CRavloDlg::ReplaceMenuItem(UINT oldCommand, UINT newCommand, UINT textId)
{
    const HMENU menu = ::GetMenu(GetSafeHwnd());
    if (!menu)
        return;
    CString text;
    text.LoadString(textId);
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    if (::GetMenuItemInfoA(menu, oldCommand, FALSE, &info) && (info.fType & MFT_OWNERDRAW) && info.dwItemData) {
        // A drawn item keeps its record, which carries the text it shows.
        auto* record = reinterpret_cast<CGradientMenuData*>(info.dwItemData);
        record->m_strText = text;
        ::ModifyMenuA(menu, oldCommand, MF_BYCOMMAND | MF_OWNERDRAW, newCommand,
                      reinterpret_cast<LPCSTR>(info.dwItemData));
    } else {
        ::ModifyMenuA(menu, oldCommand, MF_BYCOMMAND | MF_STRING, newCommand, text);
    }
    // The bar is given to the window again, so that it measures its items.
    ::SetMenu(GetSafeHwnd(), menu);
    ::DrawMenuBar(GetSafeHwnd());
}

void CRavloDlg::SetFullScreen(bool on)
{
    CWnd* picture = GetSafeHwnd() ? GetDlgItem(IDC_VIDEO_PICTURE) : nullptr;
    if (on) {
        if (m_pFullScreenWnd)
            return;
        CString title;
        GetWindowText(title);
        CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        CRect frame = screen;
        ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOOLWINDOW);
        auto* window = new CFullScreenWnd(this);
        const CString className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                      static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        if (!window->CreateEx(WS_EX_TOOLWINDOW, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame, nullptr,
                              0)) {
            delete window;
            return;
        }
        m_pFullScreenWnd = window;
        if (picture) {
            // The main window's own picture goes over the full-screen
            // window's client area; that window's picture stays hidden.
            if (window->m_pPicture && window->m_pPicture->GetSafeHwnd())
                window->m_pPicture->ShowWindow(SW_HIDE);
            CRect client;
            window->GetClientRect(&client);
            picture->SetParent(window);
            picture->MoveWindow(client, TRUE);
            m_hFullScreenPicture = picture->GetSafeHwnd();
        }
        GetWindowRect(&m_rcBeforeFullScreen);
        m_dwStyleBeforeFullScreen = GetStyle();
        m_dwExStyleBeforeFullScreen = GetExStyle();
        ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW, SWP_FRAMECHANGED);
        ReplaceMenuItem(kFullScreenCommand, kNonFullScreenCommand, IDS_NON_FULL_SCREEN);
        // Measured with the tool window's caption.
        const int height = ControlStripWindowHeight();
        ::SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, m_rcBeforeFullScreen.left, m_rcBeforeFullScreen.top,
                       m_rcBeforeFullScreen.Width(), height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        window->EnableWindow(TRUE);
        FitFrameToPicture();
        return;
    }

    if (!m_pFullScreenWnd)
        return;
    if (CWnd* moved = EditingPictureWindow(); moved && m_hFullScreenPicture) {
        moved->SetParent(this);
        moved->ShowWindow(SW_SHOW);
    }
    m_hFullScreenPicture = nullptr;
    ::SetWindowLongA(GetSafeHwnd(), GWL_STYLE, static_cast<LONG>(m_dwStyleBeforeFullScreen));
    ::SetWindowLongA(GetSafeHwnd(), GWL_EXSTYLE, static_cast<LONG>(m_dwExStyleBeforeFullScreen));
    CWnd* window = m_pFullScreenWnd;
    m_pFullScreenWnd = nullptr;
    if (window->GetSafeHwnd())
        window->DestroyWindow();
    delete window;
    ReplaceMenuItem(kNonFullScreenCommand, kFullScreenCommand, IDS_FULL_SCREEN);
    ::SetWindowPos(GetSafeHwnd(), HWND_NOTOPMOST, m_rcBeforeFullScreen.left, m_rcBeforeFullScreen.top,
                   m_rcBeforeFullScreen.Width(), m_rcBeforeFullScreen.Height(), SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    ShowWindow(SW_RESTORE);
    // The picture is laid out again in the window.
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void CRavloDlg::OnFullScreen()
{
    SetFullScreen(true);
}

void CRavloDlg::OnNonFullScreen()
{
    SetFullScreen(false);
}

void CRavloDlg::OnExit()
{
    // The close asks about unsaved changes; only it ends the window.
    PostMessage(WM_CLOSE);
}
