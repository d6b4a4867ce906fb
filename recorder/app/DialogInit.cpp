// The main window's dialog initialisation: the menu and the accelerators,
// the controls of the template with their pictures, tips and colours, the
// title, dropping, the command line and the window's first place; and the
// paint of the minimised window.
#include "recorder/app/RavloDlg.h"

#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"

#include <user/dropfiles.h>
#include <user/sysmetrics.h>

#include <algorithm>

namespace {

// Menu commands the initialisation checks, greys or removes.
constexpr UINT kShowCaptureTip = 32784;
constexpr UINT kAutoDisableHwAcc = 32789;
constexpr UINT kShowCaptureRect = 32788;
constexpr UINT kCaptureLayered = 216;
constexpr UINT kRemovedCommand = 32791;
constexpr UINT kSaveProject = 211;
constexpr UINT kDeleteProject = 220;
// The peak graph's place: from the left, above the bottom, the room left
// and right of it, its height; its notices come as this command.
constexpr int kPeakGraphLeft = 106;
constexpr int kPeakGraphAboveBottom = 94;
constexpr int kPeakGraphMargins = 213;
constexpr int kPeakGraphHeight = 44;
// Step Back and Step Forward repeat while held.
constexpr int kRepeatDelayMs = 600;
constexpr int kRepeatIntervalMs = 150;
// The labels' colours.
constexpr COLORREF kLabelText = RGB(255, 255, 255);
constexpr COLORREF kCaptionBack = RGB(0, 0, 0);
constexpr COLORREF kTimeBack = RGB(1, 112, 186);

} // namespace

void CRavloDlg::InitMainWindow()
{
    BindControls();
    SetUpMenu();

    // The layout follows the window's size; then the window is centred.
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    CenterWindow();

    // Nothing to edit before a project is open.
    for (CExploreButton* button :
         { &m_btnPlay, &m_btnStop, &m_btnGotoBeginning, &m_btnGotoEnd, &m_btnStepBack, &m_btnStepFwd })
        if (button->GetSafeHwnd())
            button->EnableButton(false);
    if (m_sliderPosition.GetSafeHwnd())
        m_sliderPosition.EnableWindow(FALSE);
    if (m_btnMode.GetSafeHwnd()) {
        m_btnMode.SetBitmap(static_cast<UINT>(IDB_BUTTON_MODE));
        m_btnMode.EnableButton(false);
    }
    const std::pair<CExploreButton*, UINT> sideButtons[] = {
        { &m_btnCatalogue, IDB_BUTTON_CATALOGUE },
        { &m_btnWebcam, IDB_BUTTON_WEBCAM },
        { &m_btnQuiz, IDB_BUTTON_QUIZ },
    };
    for (auto [button, picture] : sideButtons)
        if (button->GetSafeHwnd())
            button->SetBitmap(picture);
    for (CExploreButton* button : { &m_btnStepBack, &m_btnStepFwd })
        button->SetAutoRepeat(true, kRepeatDelayMs, kRepeatIntervalMs);

    const std::pair<CExploreButton*, UINT> tips[] = {
        { &m_btnMode, IDS_TIP_MODE },
        { &m_btnRec, IDS_TIP_RECORD },
        { &m_btnPlay, IDS_TIP_PLAY },
        { &m_btnStop, IDS_TIP_STOP },
        { &m_btnGotoBeginning, IDS_TIP_GOTO_BEGINNING },
        { &m_btnGotoEnd, IDS_TIP_GOTO_END },
        { &m_btnStepBack, IDS_TIP_STEP_BACK },
        { &m_btnStepFwd, IDS_TIP_STEP_FORWARD },
    };
    for (auto [button, id] : tips) {
        if (!button->GetSafeHwnd())
            continue;
        CString tip;
        tip.LoadString(id);
        button->SetToolTipText(tip);
    }

    const std::pair<CStaticWithColor*, COLORREF> labels[] = {
        { &m_lblPosition, kCaptionBack },
        { &m_lblDuration, kCaptionBack },
        { &m_lblCurrentTime, kTimeBack },
        { &m_lblTotalTime, kTimeBack },
    };
    for (auto [label, background] : labels) {
        if (!label->GetSafeHwnd())
            continue;
        label->SetColors(background, kLabelText, FALSE);
        label->SetFont(m_pLabelFont);
    }

    if (m_pPeakGraph && m_pPeakGraph->GetSafeHwnd())
        m_pPeakGraph->MoveWindow(kPeakGraphLeft, client.Height() - kPeakGraphAboveBottom,
                                 client.Width() - kPeakGraphMargins, kPeakGraphHeight);

    CString untitled, product;
    untitled.LoadString(IDS_UNTITLED);
    product.LoadString(IDS_PROGRAM_TITLE);
    SetWindowText(untitled + " - " + product);

    ::DragAcceptFiles(GetSafeHwnd(), TRUE);
    if (m_pEditingPicture && m_pEditingPicture->GetSafeHwnd()) {
        m_pEditingPicture->ModifyStyle(0, WS_CLIPSIBLINGS);
        m_pPictureDropTarget.reset(MakePictureDropTarget());
        if (m_pPictureDropTarget && !m_pPictureDropTarget->Register(m_pEditingPicture.get()))
            m_pPictureDropTarget.reset();
    }

    CWinApp* app = AfxGetApp();
    CString commandLine = app && app->m_lpCmdLine ? CString(app->m_lpCmdLine) : CString();
    commandLine.Trim(" \"");
    if (commandLine.IsEmpty()) {
        if (!app || app->GetProfileString("Startup", "ShowDialog", "On") == "On")
            RunStartupDialog();
    } else {
        OpenCommandLineProject(commandLine);
    }

    PlaceInitialWindow();
}

void CRavloDlg::BindControls()
{
    struct Binding {
        CWnd* control;
        UINT id;
    };
    const Binding bindings[] = {
        { &m_btnGotoEnd, IDC_GOTO_END },
        { &m_btnGotoBeginning, IDC_GOTO_BEGINNING },
        { &m_btnStepFwd, IDC_STEP_FORWARD },
        { &m_btnStepBack, IDC_STEP_BACK },
        { &m_lblPosition, IDC_POSITION_CAPTION },
        { &m_lblCurrentTime, IDC_CURRENT_TIME },
        { &m_lblDuration, IDC_DURATION_CAPTION },
        { &m_lblTotalTime, IDC_TOTAL_TIME },
        { &m_sliderPosition, IDC_POSITION_SLIDER },
        { &m_btnMode, IDC_MODE },
        { &m_btnStop, IDC_STOP },
        { &m_btnRec, IDC_REC },
        { &m_btnPlay, IDC_PLAY },
        { &m_btnCatalogue, IDC_CATALOGUE },
        { &m_btnWebcam, IDC_WEBCAM },
        { &m_btnQuiz, IDC_QUIZ },
    };
    // A window made on another template lacks the controls: nothing is
    // bound then.
    if (::GetDlgItem(GetSafeHwnd(), IDC_PEAK_GRAPH)) {
        m_pPeakGraph.reset(MakePeakGraph());
        if (m_pPeakGraph && !m_pPeakGraph->SubclassDlgItem(IDC_PEAK_GRAPH, this))
            m_pPeakGraph.reset();
        else if (m_pPeakGraph)
            SetUpPeakGraph();
    }
    for (const Binding& binding : bindings)
        if (::GetDlgItem(GetSafeHwnd(), static_cast<int>(binding.id)) && !binding.control->GetSafeHwnd())
            binding.control->SubclassDlgItem(binding.id, this);
    if (::GetDlgItem(GetSafeHwnd(), IDC_VIDEO_PICTURE)) {
        m_pEditingPicture.reset(MakeEditingPicture());
        if (m_pEditingPicture && !m_pEditingPicture->SubclassDlgItem(IDC_VIDEO_PICTURE, this))
            m_pEditingPicture.reset();
    }
}

void CRavloDlg::SetUpMenu()
{
    HINSTANCE resources = AfxGetResourceHandle();
    if (m_menu.LoadMenu(IDR_MAIN_MENU)) {
        ::SetMenu(GetSafeHwnd(), m_menu.m_hMenu);
        // The window holds the menu now; the gradient menu draws its items.
        const HMENU bar = m_menu.Detach();
        m_menu.Convert(CMenu::FromHandle(bar));
    }
    m_hAccel = ::LoadAcceleratorsA(resources, MAKEINTRESOURCEA(IDR_MAIN_MENU));
    if (m_hIcon)
        SetIcon(m_hIcon, TRUE);

    if (m_menu.m_hMenu) {
        m_menu.DeleteMenu(kRemovedCommand, MF_BYCOMMAND);
        auto check = [this](UINT command, bool on) {
            m_menu.CheckMenuItem(command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
        };
        CWinApp* app = AfxGetApp();
        check(kShowCaptureRect, m_bShowRecFrame != 0);
        check(kCaptureLayered, m_bCaptureLayered != 0);
        check(kShowCaptureTip, !app || app->GetProfileInt("Settings", "ShowCaptureTip", 1) != 0);
        check(kAutoDisableHwAcc, m_bAutoDisableHwAcc != 0);
        if (!CanWriteHardwareAccelerationLevel())
            m_menu.EnableMenuItem(kAutoDisableHwAcc, MF_BYCOMMAND | MF_GRAYED);
        m_menu.EnableMenuItem(kSaveProject, MF_BYCOMMAND | MF_GRAYED);
        m_menu.EnableMenuItem(kDeleteProject, MF_BYCOMMAND | MF_GRAYED);
    }
    ::DrawMenuBar(GetSafeHwnd());
}

CRect CRavloDlg::InitialPlacement(const CRect& remembered, CSize screen, const CRect& workArea)
{
    const int width = remembered.Width(), height = remembered.Height();
    if (width <= 0 || height <= 0 || width > workArea.Width() || height > workArea.Height())
        return workArea;
    int left = remembered.left, top = remembered.top;
    // A window past the screen's right or bottom edge is centred on that
    // axis; none starts above or left of the screen.
    if (left + width > screen.cx)
        left = (screen.cx - width) / 2;
    if (top + height > screen.cy)
        top = (screen.cy - height) / 2;
    left = std::max(left, 0);
    top = std::max(top, 0);
    return CRect(left, top, left + width, top + height);
}

void CRavloDlg::PlaceInitialWindow()
{
    CRect work;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        work.SetRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const CRect remembered(m_rcInitialPlace.left, m_rcInitialPlace.top, m_rcInitialPlace.left + m_rcInitialPlace.right,
                           m_rcInitialPlace.top + m_rcInitialPlace.bottom);
    const CRect place
        = InitialPlacement(remembered, CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), work);
    SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRavloDlg::OnPaint()
{
    if (!IsIconic()) {
        CBitmapBackgroundDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CRavloDlg::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}
