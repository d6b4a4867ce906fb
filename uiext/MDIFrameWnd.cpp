// The docking frame and its floating mini frame.
#include "uiext/MDIFrameWnd.h"

#include "uiext/DialogDock.h"
#include "uiext/DockBarExt.h"
#include "uiext/ProfileAccess.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(EMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(EMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {

constexpr char kFloatingBars[] = "Floating Bars";

// EnableDocking and CanDock both walk this table, so a changed entry affects both. The border in
// each style lies on the edge facing the client area.
const struct {
    UINT id;
    DWORD style;
} kDockBars[] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT },
};

} // namespace

bool HalvexMainFrameCanDock()
{
    CWnd* main = AfxGetMainWnd();
    // The run-time class test has to come before static_cast: a main window of another class, or
    // none at all, gives a null frame and the answer false.
    auto* frame = main && main->IsKindOf(RUNTIME_CLASS(EMDIFrameWnd)) ? static_cast<EMDIFrameWnd*>(main) : nullptr;
    return frame && frame->CanDock();
}

BEGIN_MESSAGE_MAP(EMDIFrameWnd, CMDIFrameWnd)
END_MESSAGE_MAP()

EMDIFrameWnd::EMDIFrameWnd() = default;
EMDIFrameWnd::~EMDIFrameWnd() = default;

void EMDIFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const auto& dock : kDockBars) {
        // A bar that already has this id is kept, so a second call adds no duplicates.
        if (GetControlBar(dock.id))
            continue;
        auto* bar = new CDockBarExt;
        // Once its window exists, the bar deletes itself with that window, which is why no pointer
        // to it is stored here.
        bar->m_bAutoDelete = TRUE;
        if (!bar->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dock.style, dock.id)) {
            delete bar;
            AfxThrowResourceException();
        }
    }
    // The base class makes a plain CDockBar for each requested side that has none, so it must run
    // after the loop has put the CDockBarExt bars in place.
    CFrameWnd::EnableDocking(dwDockStyle);
}

bool EMDIFrameWnd::CanDock()
{
    for (const auto& dock : kDockBars)
        if (GetControlBar(dock.id))
            return true;
    return false;
}

// There are three outcomes: a docked bar's entry is removed, a bar that fails a later test leaves
// the earlier entry untouched, and any other bar overwrites it.
void EMDIFrameWnd::SaveFloatBarInRegistry(CControlBar* pBar, LPCSTR lpszEntry)
{
    CWinApp* app = AfxGetApp();
    if (!app || !pBar)
        return;
    if (!pBar->IsFloating()) {
        // A null value makes WriteProfileString delete the entry.
        app->WriteProfileString(kFloatingBars, lpszEntry, nullptr);
        return;
    }
    auto* dialog = dynamic_cast<CDialogDock*>(pBar);
    if (dialog && !dialog->HasBeenActivated())
        return;
    // A floating bar sits in a dock bar whose parent is the mini frame. The position is taken from
    // that frame, the size from the bar itself.
    CWnd* mini = pBar->m_pDockBar->GetParent();
    if (!mini)
        return;
    CRect frame, bar;
    mini->GetWindowRect(&frame);
    pBar->GetWindowRect(&bar);
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 by 1080 screen, left must be 1 to 1909 and top 1 to 1069.
    if (frame.left <= 0 || frame.top <= 0 || frame.left >= cx - 10 || frame.top >= cy - 10)
        return;
    bool dynamic = (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    char text[80];
    // A visible, dynamic bar of 200 by 150 in a frame at 300, 120 gives "1 300 120 200 150".
    std::snprintf(text, sizeof(text), "%i %i %i %i %i", pBar->IsVisible() ? 1 : 0, int(frame.left), int(frame.top),
                  dynamic ? bar.Width() : -1, dynamic ? bar.Height() : -1);
    app->WriteProfileString(kFloatingBars, lpszEntry, text);
}

void EMDIFrameWnd::LoadFloatBarFromRegistry(CControlBar* pBar, LPCSTR lpszEntry)
{
    if (!pBar)
        return;
    CString value = ReadHalvexProfileString(kFloatingBars, lpszEntry);
    if (value.IsEmpty())
        return;
    int visible = 0, left = 0, top = 0, width = 0, height = 0;
    // Takes any text after the fifth number: sscanf then returns 6 and the value is refused.
    // Trailing blanks are skipped and do no harm.
    char rest = 0;
    // All five numbers or nothing.
    if (std::sscanf(value, "%d %d %d %d %d %c", &visible, &left, &top, &width, &height, &rest) != 5)
        return;
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    if (left > cx - 10 || left < 0)
        left = 0;
    if (top > cy - 10 || top < 0)
        top = 0;
    // Floating comes first, because it gives the bar the mini frame that is shown and laid out
    // below.
    FloatControlBar(pBar, CPoint(left, top), CBRS_ALIGN_TOP);
    ShowControlBar(pBar, visible != 0, FALSE);
    auto* dialog = dynamic_cast<CDialogDock*>(pBar);
    // The stored -1 sizes fail this test, so such a bar keeps the size it has.
    if (width > 0 && height > 0 && dialog) {
        dialog->SetFixedWidth(width);
        dialog->SetFixedHeight(height);
        if (pBar->IsFloating())
            if (auto* mini = dynamic_cast<CFrameWnd*>(pBar->m_pDockBar->GetParent()))
                mini->RecalcLayout();
    }
}

// The floating frame.

BEGIN_MESSAGE_MAP(EMiniDockFrameWnd, CMiniDockFrameWnd)
ON_WM_SYSCOMMAND()
ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

EMiniDockFrameWnd::EMiniDockFrameWnd() = default;
EMiniDockFrameWnd::~EMiniDockFrameWnd() = default;

void EMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && m_bNoAutoDock)
        return;
    CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

void EMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of nID itself, so they are masked off: 0xF063 becomes 0xF060,
    // which is SC_CLOSE.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        HWND ownerWindow = ::GetWindow(m_hWnd, GW_OWNER);
        if (!ownerWindow)
            ownerWindow = ::GetParent(m_hWnd);
        // FromHandlePermanent finds an existing MFC object and makes no temporary wrapper, which
        // the dynamic_cast below could not match to the notify class.
        CWnd* owner = ownerWindow ? CWnd::FromHandlePermanent(ownerWindow) : nullptr;
        // An owner that implements the notify class decides alone; m_bNoClose is then not looked
        // at.
        if (auto* notify = dynamic_cast<CMiniDockCloseNotify*>(owner)) {
            if (!notify->CanCloseMiniFrame())
                return;
        } else if (m_bNoClose) {
            ::MessageBeep(MB_OK);
            return;
        }
    }
    Default();
}
