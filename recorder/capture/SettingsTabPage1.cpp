#include "recorder/capture/SettingsTabPage1.h"

#include "recorder/capture/RecordingFormat.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/controls/CustomBackgroundDlg.h"

BOOL CSettingsTabPage1::s_bWindowPicked = FALSE;

namespace {

constexpr int kEdits[4]
    = { CSettingsTabPage1::kX, CSettingsTabPage1::kY, CSettingsTabPage1::kWidth, CSettingsTabPage1::kHeight };
constexpr int kSpins[4] = { CSettingsTabPage1::kXSpin, CSettingsTabPage1::kYSpin, CSettingsTabPage1::kWidthSpin,
                            CSettingsTabPage1::kHeightSpin };

bool ButtonDown()
{
    return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (::GetAsyncKeyState(VK_RBUTTON) & 0x8000);
}

CString AreaCaption()
{
    CString caption;
    caption.LoadString(CSettingsTabPage1::kAreaCaption);
    return caption;
}

} // namespace

BEGIN_MESSAGE_MAP(CSettingsTabPage1, CSettingsPage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_CONTROL_RANGE(EN_SETFOCUS, CSettingsTabPage1::kX, CSettingsTabPage1::kHeight, CSettingsTabPage1::OnEditFocus)
ON_CONTROL_RANGE(EN_CHANGE, CSettingsTabPage1::kX, CSettingsTabPage1::kHeight, CSettingsTabPage1::OnEditChange)
ON_BN_CLICKED(CSettingsTabPage1::kFullScreen, CSettingsTabPage1::OnFullScreen)
ON_BN_CLICKED(CSettingsTabPage1::kSelectWindow, CSettingsTabPage1::OnSelectWindow)
ON_BN_CLICKED(CSettingsTabPage1::kSelectArea, CSettingsTabPage1::OnSelectArea)
ON_MESSAGE(CRecAreaSelectionBoxDlg::kAreaMoved, CSettingsTabPage1::OnAreaMoved)
END_MESSAGE_MAP()

CSettingsTabPage1::CSettingsTabPage1(CWnd* pParent)
    : CSettingsPage(IDD, pParent)
{
}

CSettingsTabPage1::~CSettingsTabPage1()
{
    m_pAreaBox.reset();
    if (m_hWnd)
        DestroyWindow();
}

void CSettingsTabPage1::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    for (size_t i = 0; i < m_spins.size(); ++i)
        DDX_Control(pDX, kSpins[i], m_spins[i]);
    DDX_Control(pDX, kFrameRates, m_frameRates);
    for (size_t i = 0; i < m_titles.size(); ++i)
        DDX_Control(pDX, kTitles[i], m_titles[i]);
    const CRect bounds = CaptureScreenBounds();
    DDX_Text(pDX, kX, m_x);
    DDV_MinMaxInt(pDX, m_x, bounds.left, bounds.right);
    DDX_Text(pDX, kY, m_y);
    DDV_MinMaxInt(pDX, m_y, bounds.top, bounds.bottom);
    DDX_Text(pDX, kWidth, m_w);
    DDV_MinMaxInt(pDX, m_w, 1, bounds.Width());
    DDX_Text(pDX, kHeight, m_h);
    DDV_MinMaxInt(pDX, m_h, 1, bounds.Height());
    // The list offers the rates exactly: a text it lacks selects nothing.
    if (pDX->m_bSaveAndValidate) {
        int selected = m_frameRates.GetCurSel();
        if (selected != CB_ERR)
            m_frameRates.GetLBText(selected, m_strFrameRate);
    } else {
        m_frameRates.SetCurSel(m_frameRates.FindStringExact(-1, m_strFrameRate));
    }
}

BOOL CSettingsTabPage1::OnInitDialog()
{
    // The list's entries first, so that the data exchange can select one.
    if (CWnd* list = GetDlgItem(kFrameRates))
        for (const char* rate : recording_settings::kFrameRates)
            list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rate));
    // The spins' buddies before the values are written: a spin writes its
    // own position into the buddy it is given.
    for (size_t i = 0; i < m_spins.size(); ++i)
        ::SendDlgItemMessageA(m_hWnd, kSpins[i], UDM_SETBUDDY,
                              reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, kEdits[i])), 0);
    CSettingsPage::OnInitDialog();
    for (size_t i = 0; i < m_titles.size(); ++i)
        m_titles[i].SetColors(CCustomBackgroundDlg::kBackground, i < 2 ? kGroupColor : 0, TRUE);
    MakeAreaBox();
    return TRUE;
}

void CSettingsTabPage1::MakeAreaBox()
{
    // The box goes with the settings dialog that owns it; the next dialog
    // window gets a new one.
    if (m_pAreaBox && ::IsWindow(m_pAreaBox->m_hWnd))
        return;
    m_pAreaBox = std::make_unique<CRecAreaSelectionBoxDlg>(this);
    m_pAreaBox->Create();
}

int CSettingsTabPage1::FrameRateIndex() const
{
    return m_frameRates.m_hWnd ? m_frameRates.GetCurSel() : -1;
}

CWnd* CSettingsTabPage1::SettingsDialog() const
{
    return GetParent();
}

HWND CSettingsTabPage1::MainWindow() const
{
    CWnd* dialog = SettingsDialog();
    return dialog ? ::GetWindow(dialog->m_hWnd, GW_OWNER) : nullptr;
}

bool CSettingsTabPage1::ReadEdits(int& x, int& y, int& w, int& h) const
{
    int* values[4] = { &x, &y, &w, &h };
    for (int i = 0; i < 4; ++i) {
        BOOL ok = FALSE;
        *values[i] = static_cast<int>(::GetDlgItemInt(m_hWnd, kEdits[i], &ok, TRUE));
        if (!ok)
            return false;
    }
    return IsCaptureAreaInRange(x, y, w, h);
}

void CSettingsTabPage1::WriteEdits(const CRect& area)
{
    // The edits' change handling must not take the values back half-written.
    const BOOL active = m_bActive;
    m_bActive = FALSE;
    m_x = area.left;
    m_y = area.top;
    m_w = area.Width();
    m_h = area.Height();
    const int values[4] = { m_x, m_y, m_w, m_h };
    for (int i = 0; i < 4; ++i)
        ::SetDlgItemInt(m_hWnd, kEdits[i], static_cast<UINT>(values[i]), TRUE);
    m_bActive = active;
}

void CSettingsTabPage1::ShowArea()
{
    MakeAreaBox();
    m_pAreaBox->SetArea(m_rcArea, AreaCaption());
    m_pAreaBox->ShowWindow(SW_SHOWNOACTIVATE);
}

void CSettingsTabPage1::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CSettingsPage::OnShowWindow(bShow, nStatus);
    if (!bShow) {
        m_bActive = FALSE;
        return;
    }
    MakeAreaBox();
    const CRect bounds = CaptureScreenBounds();
    m_spins[0].SetRange32(bounds.left, bounds.right);
    m_spins[1].SetRange32(bounds.top, bounds.bottom);
    m_spins[2].SetRange32(1, bounds.Width());
    m_spins[3].SetRange32(1, bounds.Height());
    m_bActive = TRUE;
}

void CSettingsTabPage1::OnEditFocus(UINT)
{
    if (!m_bActive)
        return;
    int x, y, w, h;
    if (!ReadEdits(x, y, w, h))
        return;
    m_rcArea = CRect(x, y, x + w, y + h);
    ShowArea();
}

void CSettingsTabPage1::OnEditChange(UINT id)
{
    // A value still being typed (out of range or no number yet) leaves the
    // box where it is; OK reports it with the range message.
    OnEditFocus(id);
}

void CSettingsTabPage1::OnFullScreen()
{
    WriteEdits(CaptureScreenBounds());
    int x, y, w, h;
    if (!ReadEdits(x, y, w, h))
        return;
    m_rcArea = CRect(x, y, x + w, y + h);
    ShowArea();
}

void CSettingsTabPage1::OnSelectWindow()
{
    MakeAreaBox();
    m_pAreaBox->SetPointMode(FALSE);
    m_pAreaBox->SetArea(CRect(100, 100, 400, 400), AreaCaption());
    m_pAreaBox->SetBlinking(TRUE);
    m_pAreaBox->ShowWindow(SW_SHOWNOACTIVATE);
    if (HWND main = MainWindow()) {
        ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::ShowWindow(main, SW_HIDE);
    }
    ShowWindow(SW_HIDE);
    if (CWnd* dialog = SettingsDialog())
        dialog->ShowWindow(SW_HIDE);
    s_bWindowPicked = FALSE;
    m_picking = Picking::Window;
    SetTimer(kPickTimer, kPickMs, nullptr);
}

void CSettingsTabPage1::OnSelectArea()
{
    MakeAreaBox();
    if (HWND main = MainWindow())
        ::ShowWindow(main, SW_HIDE);
    ShowWindow(SW_HIDE);
    if (CWnd* dialog = SettingsDialog())
        dialog->ShowWindow(SW_HIDE);
    m_bAreaMode = TRUE;
    m_bDragging = FALSE;
    m_picking = Picking::Area;
    SetTimer(kPickTimer, kPickMs, nullptr);
}

void CSettingsTabPage1::EndPicking()
{
    KillTimer(kPickTimer);
    m_picking = Picking::None;
    if (CWnd* dialog = SettingsDialog())
        dialog->ShowWindow(SW_SHOW);
    ShowWindow(SW_SHOW);
}

void CSettingsTabPage1::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPickTimer || m_picking == Picking::None) {
        CSettingsPage::OnTimer(nIDEvent);
        return;
    }
    POINT cursor {};
    ::GetCursorPos(&cursor);
    const bool down = ButtonDown();
    if (m_picking == Picking::Window) {
        if (s_bWindowPicked) {
            if (down)
                return;
            HWND main = MainWindow();
            if (main)
                ::ShowWindow(main, SW_SHOW);
            EndPicking();
            if (main)
                ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            s_bWindowPicked = FALSE;
            return;
        }
        HWND under = ::WindowFromPoint(cursor);
        // The box's own frame is no window to record.
        if (under && under != m_pAreaBox->m_hWnd) {
            CRect rect;
            ::GetWindowRect(under, &rect);
            rect.IntersectRect(&rect, CaptureScreenBounds());
            m_rcArea = rect;
            m_pAreaBox->SetArea(rect, "");
        }
        if (down) {
            m_pAreaBox->SetBlinking(FALSE);
            m_pAreaBox->ShowWindow(SW_HIDE);
            WriteEdits(m_rcArea);
            s_bWindowPicked = TRUE;
        }
        return;
    }
    // Picking an area: a point at the pointer until a button goes down, then
    // the rectangle from there to the pointer, until both are up again.
    CRect dragged(m_ptAnchor, cursor);
    dragged.NormalizeRect();
    dragged.right += 1;
    dragged.bottom += 1;
    if (!m_bDragging) {
        if (!down) {
            m_pAreaBox->SetPointMode(TRUE);
            m_pAreaBox->SetArea(CRect(cursor, cursor), "");
            m_pAreaBox->ShowWindow(SW_SHOWNOACTIVATE);
        } else {
            m_bDragging = TRUE;
            m_ptAnchor = cursor;
            m_pAreaBox->SetPointMode(FALSE);
            m_pAreaBox->SetArea(CRect(cursor, cursor), "");
        }
        return;
    }
    if (down) {
        m_pAreaBox->SetArea(dragged, "");
        return;
    }
    m_pAreaBox->SetPointMode(FALSE);
    m_rcArea = dragged;
    m_pAreaBox->SetArea(dragged, AreaCaption());
    m_pAreaBox->ShowWindow(SW_SHOWNOACTIVATE);
    WriteEdits(dragged);
    EndPicking();
    if (HWND main = MainWindow()) {
        ::ShowWindow(main, SW_SHOW);
        ::SetForegroundWindow(main);
    }
    m_bAreaMode = FALSE;
    m_bDragging = FALSE;
}

LRESULT CSettingsTabPage1::OnAreaMoved(WPARAM, LPARAM)
{
    if (!m_pAreaBox)
        return 0;
    m_rcArea = m_pAreaBox->GetArea();
    WriteEdits(m_rcArea);
    return 0;
}
