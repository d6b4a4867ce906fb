// The Add commands that open the main window's tool windows: the multimedia
// catalogue on one of its pages, and the webcam window. Without a recording
// neither opens; either closes the other and an open quiz wizard first; an
// open window is brought to the front (the catalogue on the page asked).
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/capture/WebCamSettingsDlg.h"
#include "recorder/editor/MultimediaCatalogDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/resources/PlaybackResources.h"
#include "recorder/resources/resource.h"

namespace {

// The wait cursor for a scope.
class WaitCursor {
public:
    // The target has to outlive this object, which keeps a reference to it and ends the wait
    // cursor on every way out of the scope, early returns included.
    explicit WaitCursor(CCmdTarget& target)
        : m_target(target)
    {
        m_target.BeginWaitCursor();
    }
    ~WaitCursor() { m_target.EndWaitCursor(); }
    // A copy would end the wait cursor a second time for a single begin.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CCmdTarget& m_target;
};

// A pointer that is not null does not suffice: its window may have no handle yet or one that is
// destroyed already.
bool IsOpenWindow(CWnd* window)
{
    return window && ::IsWindow(window->GetSafeHwnd());
}

// The catalogue of the main window: its still images go to the window's
// still-image insertion.
class CMainWindowCatalog : private IStillImageInserter, public CMultimediaCatalogDlg {
public:
    // Keeps references to the video pointer and the current frame, not their values, so the
    // overrides below answer for the project and position of the moment they are called.
    // IStillImageInserter stands first among the bases and is therefore constructed by the time
    // this is handed to the dialog's constructor.
    CMainWindowCatalog(CRavloDlg& window, int page, CEditStream* const& video, const LONG& currentFrame)
        : CMultimediaCatalogDlg(page, &window.m_pCatalogDlg, &window, this)
        , m_window(window)
        , m_video(video)
        , m_currentFrame(currentFrame)
    {
    }

private:
    // Without a project the rate and the end are 0, so the dialog can ask at any time.
    LONG VideoRate() override { return m_video ? m_video->GetRate() : 0; }
    LONG VideoEnd() override { return m_video ? m_video->GetEnd() : 0; }
    LONG CurrentFrame() override { return m_currentFrame; }
    BOOL InsertStillImage(LONG position, LONG frames, const CString& picturePath, COLORREF background,
                          COLORREF fontColour, const CString& fontName, LONG fontSize, const CString& text, BOOL bold,
                          BOOL italic, BOOL underline) override
    {
        return m_window.InsertStillImage(position, frames, picturePath, background, fontColour, fontName, fontSize,
                                         text, bold, italic, underline);
    }

    CRavloDlg& m_window;
    CEditStream* const& m_video;
    const LONG& m_currentFrame;
};

} // namespace

// The four catalogue commands differ only in the page; checking, closing other tools and opening
// are done in OpenCatalogue.
void CRavloDlg::OnAddObject()
{
    OpenCatalogue(CMultimediaCatalogDlg::kObjects);
}

void CRavloDlg::OnAddAnimatedObject()
{
    OpenCatalogue(CMultimediaCatalogDlg::kAnimatedObjects);
}

void CRavloDlg::OnAddMagnifier()
{
    OpenCatalogue(CMultimediaCatalogDlg::kMagnifiers);
}

void CRavloDlg::OnAddStillImage()
{
    OpenCatalogue(CMultimediaCatalogDlg::kStillImages);
}

// Answers whether the caller may go on: true when no wizard was open or it has been told to close,
// false when it has changes and the user does not say Yes.
bool CRavloDlg::CloseQuizWizardForTool()
{
    if (!IsOpenWindow(m_pQuizWizard))
        return true;
    if (QuizWizardHasChanges()) {
        CRecordHotKeyGuard guard(*this);
        if (ShowMessage(LoadText(IDS_ASK_CLOSE_QUIZ_WIZARD), ProgramCaption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    // SendMessage returns after the wizard has handled the close, so the caller does not open its
    // window before that.
    m_pQuizWizard->SendMessage(WM_CLOSE);
    return true;
}

// Puts the window just left of the catalogue panel, its top one pixel below the panel's. With the
// panel at 800, 100 and a window 300 wide, the window goes to 499, 101. Without a panel it stays
// where it is.
void CRavloDlg::PlaceToolWindow(CWnd& window)
{
    HWND panel = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_CATALOGUE) : nullptr;
    if (!panel)
        return;
    RECT place {};
    ::GetWindowRect(panel, &place);
    CRect rect;
    window.GetWindowRect(&rect);
    window.SetWindowPos(nullptr, place.left - 1 - rect.Width(), place.top + 1, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRavloDlg::OpenCatalogue(int page)
{
    if (!m_pVideoEditStream || m_pVideoEditStream->GetLength() <= 0) {
        CRecordHotKeyGuard guard(*this);
        ShowMessage(LoadText(IDS_NEED_RECORDING), ProgramCaption(), MB_OK | MB_ICONWARNING);
        return;
    }
    WaitCursor wait(*this);
    if (IsOpenWindow(m_pWebcamDlg))
        m_pWebcamDlg->SendMessage(WM_CLOSE);
    if (!CloseQuizWizardForTool())
        return;
    // The cast gives null for a null member, so this one test covers no catalogue as well as one
    // whose window is gone.
    if (auto* open = dynamic_cast<CMultimediaCatalogDlg*>(m_pCatalogDlg); open && IsOpenWindow(open)) {
        open->SelectPage(page);
        open->SetFocus();
        return;
    }
    auto* catalogue = new CMainWindowCatalog(*this, page, m_pVideoEditStream, m_lCurrentFrame);
    // Set before the window is created, so code running during the creation finds the member
    // filled; a failed creation has to clear it again before the object is deleted.
    m_pCatalogDlg = catalogue;
    if (!catalogue->CreateModeless(this)) {
        m_pCatalogDlg = nullptr;
        delete catalogue;
        return;
    }
    // The sizing border goes before PlaceToolWindow measures the width, so that the position fits
    // the final frame.
    catalogue->ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED);
    PlaceToolWindow(*catalogue);
    catalogue->ShowWindow(SW_SHOW);
}

void CRavloDlg::OnAddWebcamRecording()
{
    if (!m_pVideoEditStream || m_pVideoEditStream->GetLength() <= 0) {
        CRecordHotKeyGuard guard(*this);
        ShowMessage(LoadText(IDS_NEED_RECORDING), ProgramCaption(), MB_OK | MB_ICONWARNING);
        return;
    }
    WaitCursor wait(*this);
    if (IsOpenWindow(m_pCatalogDlg))
        m_pCatalogDlg->SendMessage(WM_CLOSE);
    if (!CloseQuizWizardForTool())
        return;
    if (IsOpenWindow(m_pWebcamDlg)) {
        m_pWebcamDlg->SetFocus();
        return;
    }
    auto* webcam = new CWebCamSettingsDlg(&m_pWebcamDlg, this);
    // Set before Create, so that the dialog has the value while its window is being set up.
    webcam->m_bProjectHasSound = m_settings.m_bAudioOn;
    m_pWebcamDlg = webcam;
    // After a failed Create the object still belongs to this method, which clears the member
    // before deleting so that it does not dangle.
    if (!webcam->Create(this)) {
        m_pWebcamDlg = nullptr;
        delete webcam;
        return;
    }
    PlaceToolWindow(*webcam);
    webcam->ShowWindow(SW_SHOW);
}
