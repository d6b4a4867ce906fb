// The dialog control bar and its dockable dialog.
#include "uiext/DialogDock.h"

#include "uiext/MDIFrameWnd.h"

IMPLEMENT_DYNAMIC(CDialogDock, CControlBar)

BEGIN_MESSAGE_MAP(CDialogDock, CControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_GETMINMAXINFO()
ON_WM_LBUTTONDBLCLK()
ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

CDialogDock::CDialogDock()
{
    m_dwStyle = CBRS_ALIGN_TOP;
}

CDialogDock::~CDialogDock() = default;

BOOL CDialogDock::CreateIt(CWnd* pParent, CDockableDlg* pDlg)
{
    if (!pDlg)
        return FALSE;
    LPCSTR cls = AfxRegisterWndClass(CS_NOCLOSE | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                     ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(5));
    m_dwStyle = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_SIZE_DYNAMIC | CBRS_FLOATING;
    if (!CWnd::CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, pDlg->_GetDlgId()))
        return FALSE;
    JoinFrame(pParent);
    m_pDlg = pDlg;
    if (!pDlg->CDialog::Create(MAKEINTRESOURCEA(pDlg->_GetDlgId()), this))
        return FALSE;
    m_hWndDlg = pDlg->m_hWnd;
    pDlg->ShowWindow(SW_SHOWNORMAL);
    CRect rect;
    pDlg->GetWindowRect(&rect);
    CalcWindowRect(&rect);
    m_nWidth = m_nFloatWidth = rect.Width();
    m_nHeight = rect.Height();
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return TRUE;
}

int CDialogDock::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CDialogDock::SetFixedWidth(int nWidth)
{
    m_nFloatWidth = m_nWidth = nWidth;
}

void CDialogDock::SetFixedHeight(int nHeight)
{
    m_nHeight = nHeight;
}

void CDialogDock::StartDrag(CPoint point)
{
    if (m_pDockContext)
        m_pDockContext->StartDrag(point);
}

CSize CDialogDock::CalcFixedLayout(BOOL, BOOL)
{
    return CSize(m_nWidth, m_nHeight);
}

CSize CDialogDock::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if (nLength > 0) {
        if (dwMode & LM_LENGTHY)
            m_nHeight = nLength;
        else
            m_nWidth = nLength;
    }
    if (dwMode & LM_MRUWIDTH)
        m_nWidth = m_nFloatWidth;
    if (dwMode & LM_COMMIT)
        m_nFloatWidth = m_nWidth;
    return CSize(m_nWidth, m_nHeight);
}

void CDialogDock::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_hWndDlg && ::IsWindow(m_hWndDlg))
        ::SetWindowPos(m_hWndDlg, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogDock::OnPaint()
{
    ValidateRect(nullptr);
    m_bActivated = true;
}

void CDialogDock::OnGetMinMaxInfo(MINMAXINFO* info)
{
    Default();
    info->ptMaxTrackSize = POINT { 600, 600 };
    info->ptMaxSize.x = 400;
}

// Docking and floating on a double click only in a frame that docks.
void CDialogDock::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (HalvexMainFrameCanDock())
        CControlBar::OnLButtonDblClk(nFlags, point);
}

// The bar's borders are its non-client area here: the same rule.
void CDialogDock::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (HalvexMainFrameCanDock())
        CControlBar::OnNcLButtonDblClk(nHitTest, point);
}

// The dialog.

BEGIN_MESSAGE_MAP(CDockableDlg, EDialog)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDockableDlg::CDockableDlg(UINT nIDTemplate, CWnd* pParent)
    : EDialog(nIDTemplate, pParent, 0, 0)
    , m_nIDTemplate(nIDTemplate)
{
}

CDockableDlg::~CDockableDlg() = default;

void CDockableDlg::DoDataExchange(CDataExchange* pDX)
{
    EDialog::DoDataExchange(pDX);
}

void CDockableDlg::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CDockableDlg::PostNcDestroy()
{
    EDialog::PostNcDestroy();
    delete this;
}

void CDockableDlg::SetWindowText(LPCSTR lpszText)
{
    CWnd::SetWindowText(lpszText);
    CWnd* parent = GetParent();
    auto* bar = parent ? dynamic_cast<CDialogDock*>(parent) : nullptr;
    if (!bar)
        return;
    bar->SetWindowText(lpszText);
    if (!bar->IsFloating())
        return;
    bar->m_pDockBar->SetWindowText(lpszText);
    if (auto* mini = dynamic_cast<CFrameWnd*>(bar->m_pDockBar->GetParent())) {
        // The mini frame's caption is the floating bar's name.
        mini->SetWindowText(lpszText);
        mini->RecalcLayout();
    }
}
