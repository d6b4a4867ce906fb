/*
 * Drives the quiz wizard's window: it creates the four pages under the tab strip, shows one at a
 * time and, on OK, checks them and has them store their values. The page objects are members that
 * live as long as the wizard, so their values outlast their windows. A modal wizard ends through
 * EndDialog and belongs to its opener. A modeless one asks the main window to build the quiz,
 * hides, posts itself a message and is deleted in PostNcDestroy.
 */
#include "recorder/quiz/QuizWizardDlg.h"

#include "recorder/resources/QuizDialogsResources.h"
#include "recorder/resources/resource.h"

CQuizWizardDlg::CQuizWizardDlg(CWnd** slot, bool editing, CWnd* parent)
    : CPaintedFrame<CDialog>(IDD, parent)
    , m_pSlot(slot)
    , m_bEditing(editing)
{
}

CQuizWizardDlg::~CQuizWizardDlg()
{
    // Runs before the page members are destroyed: a page's OnDestroy may call its own StoreValues,
    // which needs the page object still whole.
    for (int tab = kQuestionsTab; tab <= kMessagesTab; ++tab)
        if (Page(tab)->m_hWnd)
            Page(tab)->DestroyWindow();
}

BEGIN_MESSAGE_MAP(CQuizWizardDlg, CPaintedFrame<CDialog>)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_NOTIFY(TCN_SELCHANGE, CQuizWizardDlg::kTabs, OnTabChange)
ON_BN_CLICKED(CQuizWizardDlg::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

CQuizWizardPage* CQuizWizardDlg::Page(int tab)
{
    switch (tab) {
    case kSettingsTab:
        return &m_settingsPage;
    case kReportingTab:
        return &m_reportingPage;
    case kMessagesTab:
        return &m_messagesPage;
    default:
        return &m_questionsPage;
    }
}

BOOL CQuizWizardDlg::CreateModeless()
{
    m_bModeless = true;
    if (Create(IDD, m_pParentWnd))
        return TRUE;
    m_bModeless = false;
    return FALSE;
}

bool CQuizWizardDlg::IsModified() const
{
    // Each page clears its flag once it has filled its controls, so the filling does not count as
    // a change.
    return m_questionsPage.m_bChanged || m_settingsPage.m_bChanged || m_reportingPage.m_bChanged
        || m_messagesPage.m_bChanged;
}

void CQuizWizardDlg::DoDataExchange(CDataExchange* pDX)
{
    CPaintedFrame<CDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, kTabs, m_tabs);
    DDX_Control(pDX, kHelpButton, m_help);
}

BOOL CQuizWizardDlg::OnInitDialog()
{
    CPaintedFrame<CDialog>::OnInitDialog();
    m_backgroundBrush.CreateSolidBrush(kBackground);

    m_tabs.m_crHighlight = RGB(255, 255, 255);
    m_tabs.m_crShadow = RGB(0, 0, 0);
    m_tabs.m_crDarkShadow = RGB(0, 0, 0);
    m_tabs.m_crFace = RGB(0, 0, 0);
    m_tabs.SetGradientColors(RGB(198, 202, 205), RGB(198, 202, 205), RGB(148, 166, 180), RGB(148, 166, 180));
    m_tabs.m_bFlatEdges = 0;
    m_tabs.m_nFontHeight = 14;
    m_tabs.ModifyStyle(0, TCS_OWNERDRAWFIXED);
    m_tabs.SetPadding(CSize(20, 0));
    m_tabs.SetItemSize(CSize(20, 16));
    const UINT labels[]
        = { IDS_QUIZ_TAB_QUESTIONS, IDS_QUIZ_TAB_SETTINGS, IDS_QUIZ_TAB_REPORTING, IDS_QUIZ_TAB_MESSAGES };
    for (int tab = kQuestionsTab; tab <= kMessagesTab; ++tab) {
        CString label;
        label.LoadString(labels[tab]);
        m_tabs.InsertItem(tab, label);
    }
    m_tabs.SetCurSel(kQuestionsTab);
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);

    // The pages cover the strip below its tabs.
    CRect area;
    m_tabs.GetWindowRect(&area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    CRect item;
    m_tabs.GetItemRect(0, &item);
    // With tabs 16 pixels high the pages start 26 pixels below the top of the strip.
    area.top += item.Height() + 10;
    for (int tab = kQuestionsTab; tab <= kMessagesTab; ++tab) {
        CQuizWizardPage* page = Page(tab);
        if (!page->Create(this)) {
            EndDialog(IDCANCEL);
            return FALSE;
        }
        ::SetWindowPos(page->m_hWnd, HWND_TOP, area.left, area.top, area.Width(), area.Height(),
                       SWP_NOACTIVATE | (tab == kQuestionsTab ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    m_currentTab = kQuestionsTab;

    if (m_bHasPlacement) {
        CRect window;
        GetWindowRect(&window);
        // The placement names the right edge, so the width is taken off: x = 1000 and a width of
        // 400 put the left edge at 600.
        SetWindowPos(nullptr, m_placement.x - window.Width(), m_placement.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

// Setting the selection from code sends no TCN_SELCHANGE, so the pages are shown and hidden here.
// A click on a tab comes through here as well.
void CQuizWizardDlg::SelectTab(int tab)
{
    m_tabs.SetCurSel(tab);
    for (int other = kQuestionsTab; other <= kMessagesTab; ++other)
        if (Page(other)->m_hWnd)
            Page(other)->ShowWindow(other == tab ? SW_SHOW : SW_HIDE);
    m_currentTab = tab;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CQuizWizardDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    const int tab = m_tabs.GetCurSel();
    // GetCurSel gives -1 when no tab is selected; the questions page is shown then.
    SelectTab(tab >= kQuestionsTab && tab <= kMessagesTab ? tab : kQuestionsTab);
    *pResult = 0;
}

HWND CQuizWizardDlg::MainWindow() const
{
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        return m_pParentWnd->m_hWnd;
    // Without a parent object the window that owns the dialog stands in for it.
    return m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
}

// The first check to fail brings its page to the front and leaves the wizard open. The question
// about the frame is asked only for a new quiz, since an edited one already sits on its frame.
void CQuizWizardDlg::OnOK()
{
    HWND main = MainWindow();
    if (!m_bEditing && main && ::SendMessageA(main, WM_QUIZ_WIZARD_FRAME_HAS_QUIZ, 0, 0) != 0) {
        CString message, title;
        message.LoadString(IDS_QUIZ_FRAME_HAS_QUIZ);
        title.LoadString(IDS_PROGRAM_TITLE);
        ::MessageBoxA(m_hWnd, message, title, MB_ICONWARNING);
        return;
    }
    if (!m_messagesPage.Validate()) {
        SelectTab(kMessagesTab);
        return;
    }
    // Runs as soon as the messages pass, so these texts are remembered even when a later page
    // fails its check.
    m_messagesPage.RememberTexts();
    if (!m_questionsPage.Validate()) {
        SelectTab(kQuestionsTab);
        return;
    }
    if (!m_reportingPage.Validate()) {
        SelectTab(kReportingTab);
        return;
    }
    m_messagesPage.StoreValues();
    m_settingsPage.StoreValues();
    m_questionsPage.StoreValues();
    m_reportingPage.StoreValues();
    for (int tab = kQuestionsTab; tab <= kMessagesTab; ++tab)
        Page(tab)->m_bStored = true;
    // Sent, not posted, and before Finish: the main window handles it while the wizard and the
    // stored page values still exist.
    if (m_bModeless && main)
        ::SendMessageA(main, WM_QUIZ_WIZARD_CREATE_QUIZ, 0, 0);
    Finish(IDOK);
}

void CQuizWizardDlg::OnCancel()
{
    Finish(IDCANCEL);
}

void CQuizWizardDlg::Finish(int result)
{
    if (!m_bModeless) {
        EndDialog(result);
        return;
    }
    // Cleared at once, so that the slot does not name a wizard that is already ending. The
    // comparison leaves the slot alone when it holds another window.
    if (m_pSlot && *m_pSlot == this)
        *m_pSlot = nullptr;
    // The handler that ended the wizard (a button, the caption's close
    // button under capture) still runs on this object: the window goes,
    // and the object with it, once the queue comes back here.
    ShowWindow(SW_HIDE);
    PostMessage(kDestroySelf);
}

LRESULT CQuizWizardDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDestroySelf) {
        // The object is gone when this returns, so no member may be touched afterwards.
        DestroyWindow(); // deletes the wizard (PostNcDestroy)
        return 0;
    }
    return CPaintedFrame<CDialog>::WindowProc(message, wParam, lParam);
}

void CQuizWizardDlg::PostNcDestroy()
{
    CPaintedFrame<CDialog>::PostNcDestroy();
    if (m_bModeless) {
        // Destroyed by its opener (a new project, the main window going):
        // the opener's slot must not keep the deleted wizard.
        if (m_pSlot && *m_pSlot == this)
            *m_pSlot = nullptr;
        // A modal wizard is left to its opener; only a modeless one deletes itself.
        delete this;
    }
}

BOOL CQuizWizardDlg::PreTranslateMessage(MSG* pMsg)
{
    return CPaintedFrame<CDialog>::PreTranslateMessage(pMsg);
}

void CQuizWizardDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpContext);
}

BOOL CQuizWizardDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackground);
    return TRUE;
}

HBRUSH CQuizWizardDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CPaintedFrame<CDialog>::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkColor(kBackground);
        // The wizard keeps ownership of the brush, since the control paints with it after this
        // handler has returned.
        return static_cast<HBRUSH>(m_backgroundBrush.m_hObject);
    }
    return brush;
}
