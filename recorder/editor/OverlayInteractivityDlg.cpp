/*
 * Translates between an overlay's action lists and the dialog's single choice. The constructor
 * reads both lists into m_iInteractivity and the strings, before a window exists, and OnInitDialog
 * later puts those members into the controls. While the dialog is open, clicks only enable or
 * disable fields. OnOK fetches the choice and its strings from the controls, and RebuildActions
 * then writes them to the overlay, so the lists change at no earlier point.
 */
#include "recorder/editor/OverlayInteractivityDlg.h"

#include "recorder/model/EditStream.h"

namespace {

template <class T>
bool Is(IAction* action)
{
    // A null action gives false, and an action of a class derived from T counts as a T.
    return dynamic_cast<T*>(action) != nullptr;
}

void DeleteAll(std::vector<IAction*>& actions)
{
    // The lists hold owning raw pointers. Clearing after the deletes matters because the vector is
    // the overlay's own and would otherwise keep dangling pointers.
    for (IAction* action : actions)
        delete action;
    actions.clear();
}

} // namespace

BEGIN_MESSAGE_MAP(COverlayInteractivityDlg, CCustomBackgroundDlg)
ON_CONTROL_RANGE(BN_CLICKED, 1089, 1096, OnChoice)
ON_BN_CLICKED(COverlayInteractivityDlg::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

COverlayInteractivityDlg::COverlayInteractivityDlg(IOverlay* overlay, const std::vector<CString>& markerNames,
                                                   CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_pOverlay(overlay)
    , m_markerNames(markerNames)
{
    ReadActions();
}

COverlayInteractivityDlg::~COverlayInteractivityDlg() = default;

// Notes which kinds of action occur, not their order, then tests the combinations. Example: a
// pause and an open-URL action on click set pauseOnClick and url; the click-to-pause rule refuses
// because of url, no play or marker is present, and the choice becomes kPauseAndOpenURL.
void COverlayInteractivityDlg::ReadActions()
{
    // Without an overlay the defaults stay: kNone and empty strings.
    if (!m_pOverlay)
        return;
    bool pauseOnClick = false, playOnClick = false, url = false, marker = false, email = false;
    // If a kind occurs twice, the later action's strings win. Strings are kept even when another
    // rule decides the choice, and then appear in a disabled field.
    for (IAction* action : m_pOverlay->GetOnClickActions()) {
        if (Is<CActionPause>(action)) {
            pauseOnClick = true;
        } else if (Is<CActionPlay>(action)) {
            playOnClick = true;
        } else if (auto* open = dynamic_cast<CActionOpenURL*>(action)) {
            url = true;
            m_strURL = open->GetURL();
        } else if (auto* jump = dynamic_cast<CActionGotoMarker*>(action)) {
            marker = true;
            m_strMarkerName = jump->GetMarkerName();
        } else if (auto* mail = dynamic_cast<CActionEmail*>(action)) {
            email = true;
            m_strEmailAddress = mail->GetAddress();
            m_strEmailSubject = mail->GetSubject();
        }
    }
    bool pauseOnShow = false;
    for (IAction* action : m_pOverlay->GetOnShowActions())
        pauseOnShow = pauseOnShow || Is<CActionPause>(action);

    // The first rule that fits decides; a mix that fits none (an open-URL
    // action alone, a pause on show alone) reads as no interactivity.
    if (playOnClick && pauseOnShow)
        m_iInteractivity = kPauseThenPlay;
    else if (pauseOnClick && !url)
        m_iInteractivity = kClickToPause;
    else if (playOnClick)
        m_iInteractivity = kClickToPlay;
    else if (marker)
        m_iInteractivity = kGotoMarker;
    else if (pauseOnClick && url)
        m_iInteractivity = kPauseAndOpenURL;
    else if (email)
        m_iInteractivity = kSendEmail;
    else
        m_iInteractivity = kNone;
}

// Only the two fixed markers get a text from the string table; other names pass through unchanged.
CString COverlayInteractivityDlg::ShownName(const CString& stored) const
{
    CString shown = stored;
    if (stored == kBeginMarkerName)
        shown.LoadString(kStartMarkerText);
    else if (stored == kEndMarkerName)
        shown.LoadString(kEndMarkerText);
    return shown;
}

// Reverses ShownName by loading the same two texts and comparing, so both methods must use the
// same string ids.
CString COverlayInteractivityDlg::StoredName(const CString& shown) const
{
    CString start, end;
    start.LoadString(kStartMarkerText);
    end.LoadString(kEndMarkerText);
    if (shown == start)
        return kBeginMarkerName;
    if (shown == end)
        return kEndMarkerName;
    return shown;
}

void COverlayInteractivityDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kHelpButton, m_help);
    // DDX_Radio numbers the group's buttons in tab order, not by id, so the template's order must
    // match kChoiceButtons. The fourth button, 1095, has to give 3, kClickToPlay. With no button
    // checked the value is -1.
    DDX_Radio(pDX, kChoiceButtons[0], m_iInteractivity);
}

BOOL COverlayInteractivityDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);
    SetDlgItemText(kURLEdit, m_strURL);
    SetDlgItemText(kAddressEdit, m_strEmailAddress);
    SetDlgItemText(kSubjectEdit, m_strEmailSubject);

    HWND combo = ::GetDlgItem(m_hWnd, kMarkerCombo);
    int selected = -1;
    for (const CString& name : m_markerNames) {
        // The temporary string from ShownName lives until the end of this statement, which is long
        // enough because SendMessage returns only after the combo box has handled the text.
        const int index = static_cast<int>(::SendMessageA(
            combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(ShownName(name)))));
        // The comparison uses the stored name, not the shown text. Of equal names the first one is
        // selected.
        if (name == m_strMarkerName && selected < 0)
            selected = index;
    }
    // An empty or unknown marker name falls back to the last index: 2 for three names. With no
    // names the result is -1 and nothing gets selected.
    if (selected < 0)
        selected = static_cast<int>(m_markerNames.size()) - 1;
    if (selected >= 0)
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);

    EnableFields(m_iInteractivity);
    return TRUE;
}

// Choices 0 to 3 need no input and disable all four fields. A disabled field keeps its text, so
// switching back and forth loses nothing.
void COverlayInteractivityDlg::EnableFields(int choice)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, kMarkerCombo), choice == kGotoMarker);
    ::EnableWindow(::GetDlgItem(m_hWnd, kURLEdit), choice == kPauseAndOpenURL);
    ::EnableWindow(::GetDlgItem(m_hWnd, kAddressEdit), choice == kSendEmail);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSubjectEdit), choice == kSendEmail);
}

// The ids do not follow the order of the choices, and the mapped range also covers 1094, the combo
// box, so the id is looked up: 1090 is at index 4, kGotoMarker. m_iInteractivity keeps its old
// value until OnOK.
void COverlayInteractivityDlg::OnChoice(UINT id)
{
    for (int choice = 0; choice < 7; ++choice)
        if (kChoiceButtons[choice] == id)
            EnableFields(choice);
    InvalidateBackground(TRUE);
}

void COverlayInteractivityDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpTopic);
}

void COverlayInteractivityDlg::OnOK()
{
    // Refreshes m_iInteractivity, which the branches below depend on. If the exchange fails, the
    // dialog stays open and the overlay is unchanged.
    if (!UpdateData(TRUE))
        return;
    if (m_iInteractivity == kGotoMarker) {
        CString shown;
        // The combo box holds shown texts, so the name must be turned back before it goes into an
        // action; ReadActions and the selection in OnInitDialog expect the stored form.
        GetDlgItemText(kMarkerCombo, shown);
        m_strMarkerName = StoredName(shown);
    } else if (m_iInteractivity == kPauseAndOpenURL) {
        GetDlgItemText(kURLEdit, m_strURL);
    } else if (m_iInteractivity == kSendEmail) {
        GetDlgItemText(kAddressEdit, m_strEmailAddress);
        GetDlgItemText(kSubjectEdit, m_strEmailSubject);
    }
    RebuildActions();
    CCustomBackgroundDlg::OnOK();
}

void COverlayInteractivityDlg::RebuildActions()
{
    if (!m_pOverlay)
        return;
    // References, not copies: the calls to push_back below change the overlay directly, and the
    // lists own the new actions.
    std::vector<IAction*>& onClick = m_pOverlay->GetOnClickActions();
    std::vector<IAction*>& onShow = m_pOverlay->GetOnShowActions();
    // Every action goes, also for an unchanged choice: OK always leaves new
    // objects behind.
    DeleteAll(onClick);
    DeleteAll(onShow);

    CPOM* pom = m_pOverlay->GetPOM();
    switch (m_iInteractivity) {
    case kPauseThenPlay:
        onShow.push_back(new CActionPause(pom));
        onClick.push_back(new CActionPlay(pom));
        break;
    case kClickToPause:
        onClick.push_back(new CActionPause(pom));
        break;
    case kClickToPlay:
        onClick.push_back(new CActionPlay(pom));
        break;
    case kGotoMarker: {
        auto* jump = new CActionGotoMarker(pom);
        jump->SetMarkerName(m_strMarkerName);
        onClick.push_back(jump);
        break;
    }
    // Both actions are needed for the choice to survive a reopening, since ReadActions takes an
    // open-URL action without a pause as kNone.
    case kPauseAndOpenURL: {
        onClick.push_back(new CActionPause(pom));
        auto* open = new CActionOpenURL(pom);
        open->SetURL(m_strURL);
        onClick.push_back(open);
        break;
    }
    case kSendEmail: {
        auto* mail = new CActionEmail(pom);
        mail->SetAddress(m_strEmailAddress);
        mail->SetSubject(m_strEmailSubject);
        onClick.push_back(mail);
        break;
    }
    // kNone, and -1 for no checked button, leave both lists empty.
    default:
        break;
    }
}
