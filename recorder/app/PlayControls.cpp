// The play controls of the main window: Play, the four stepping buttons, the
// position slider, and the three side buttons that open or close the
// catalogue, the webcam window and the quiz wizard.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/resources/PlaybackResources.h"
#include "recorder/resources/resource.h"
#include "uiext/ExploreButton.h"

#include <user/controls/trackbar.h>

namespace {

constexpr UINT kAddObjectCommand = 32864;
constexpr UINT kAddWebcamCommand = 32867;
constexpr int kPositionTimerMs = 100;

// A CExploreButton is switched through its own EnableButton, other controls through EnableWindow.
// A control that does not exist is passed over.
void EnableControl(CWnd& window, int id, bool enable)
{
    CWnd* item = window.GetSafeHwnd() ? window.GetDlgItem(id) : nullptr;
    if (auto* button = dynamic_cast<CExploreButton*>(item))
        button->EnableButton(enable);
    else if (item)
        item->EnableWindow(enable ? TRUE : FALSE);
}

// The handle is checked as well as the pointer, because a dialog object can outlive its window.
bool IsOpen(CWnd* window)
{
    return window && ::IsWindow(window->GetSafeHwnd());
}

} // namespace

void CRavloDlg::FocusSlider()
{
    if (HWND slider = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_POSITION_SLIDER) : nullptr)
        ::SetFocus(slider);
}

void CRavloDlg::OnPlay()
{
    // While playback runs m_nFrameTimer equals kPlaybackTimer, so a second press neither moves the
    // start time nor queues the buffers again.
    if (!m_pVideoEditStream || m_nFrameTimer == kPlaybackTimer || IsRecording() || m_bDubbing)
        return;
    m_pSelectedOverlay = nullptr;
    m_pSelectedStream = nullptr;
    m_lSelStartFrame = 0;
    m_lSelFrameCount = 0;
    ClearPictureSelection();

    const bool webcamRecording = m_bWebcamRecording && m_pWebcamPreview;
    if (m_lCurrentFrame >= m_pVideoEditStream->GetEnd()) {
        // At the end a webcam take is not rewound; Play does nothing there.
        if (webcamRecording)
            return;
        OnGotoBeginning();
    }
    // This has to come after the rewind, because SeekToFrame enables Record and Play again.
    EnableControl(*this, IDC_REC, false);
    EnableControl(*this, IDC_PLAY, false);
    if (!webcamRecording) {
        EnableControl(*this, IDC_STEP_BACK, true);
        EnableControl(*this, IDC_GOTO_BEGINNING, true);
    }
    // Dated back to when frame 0 would have played: at frame 50 with 125 ms a frame, 6250 ms
    // before now. Unsigned arithmetic keeps time differences right when timeGetTime wraps around.
    m_dwPlayStartTime = timeGetTime() - static_cast<DWORD>(m_lCurrentFrame) * static_cast<DWORD>(m_iFrameMs);
    m_bPlaybackStopped = 0;
    if (m_settings.m_bAudioOn == 1) {
        // StartWaveOut also returns FALSE when there are no play buffers, and playback then goes
        // on without sound. A buffer that failed has called OnStop, which sets the flag cleared
        // just above; the timers must then stay off.
        if (m_hWaveOut && m_pAudioLayers
            && !StartWaveOut(m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, m_lCurrentFrame))
            && m_bPlaybackStopped == 1)
            return; // the sound failed and playback ended after its message
        m_nPositionTimer = SetTimer(kPositionTimer, kPositionTimerMs, nullptr);
    }
    m_nFrameTimer = SetTimer(kPlaybackTimer, static_cast<UINT>(m_iFrameMs > 0 ? m_iFrameMs : 1), nullptr);
    FocusSlider();
}

void CRavloDlg::OnGotoBeginning()
{
    if (!m_pVideoEditStream)
        return;
    SeekToFrame(0, TRUE);
    FocusSlider();
}

void CRavloDlg::OnGotoEnd()
{
    if (!m_pVideoEditStream)
        return;
    SeekToFrame(m_pVideoEditStream->GetEnd(), TRUE);
    FocusSlider();
}

void CRavloDlg::OnStepBack()
{
    if (!m_pVideoEditStream)
        return;
    if (m_lCurrentFrame - 1 >= 0)
        SeekToFrame(m_lCurrentFrame - 1, TRUE);
    FocusSlider();
}

void CRavloDlg::OnStepForward()
{
    if (!m_pVideoEditStream)
        return;
    // The end itself can be reached: with GetEnd at 100, frame 99 steps to 100, and from there the
    // button just focuses the slider.
    if (m_lCurrentFrame + 1 <= m_pVideoEditStream->GetEnd())
        SeekToFrame(m_lCurrentFrame + 1, TRUE);
    FocusSlider();
}

void CRavloDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    HWND slider = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_POSITION_SLIDER) : nullptr;
    if (m_pVideoEditStream && slider && bar && bar->GetSafeHwnd() == slider && code <= SB_ENDSCROLL) {
        // The position argument is filled in for thumb moves alone, so the slider is asked; that
        // also covers keys and clicks on the track.
        const LONG frame = static_cast<LONG>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
        if (frame >= 0 && frame <= m_pVideoEditStream->GetEnd())
            SeekToFrame(frame, TRUE);
    }
    CBitmapBackgroundDialog::OnHScroll(code, position, bar);
}

void CRavloDlg::OnCatalogueButton()
{
    if (IsOpen(m_pCatalogDlg))
        m_pCatalogDlg->SendMessage(WM_CLOSE);
    else
        SendMessage(WM_COMMAND, kAddObjectCommand);
}

void CRavloDlg::OnWebcamButton()
{
    if (IsOpen(m_pWebcamDlg))
        m_pWebcamDlg->SendMessage(WM_CLOSE);
    else
        SendMessage(WM_COMMAND, kAddWebcamCommand);
}

void CRavloDlg::OnQuizButton()
{
    if (!IsOpen(m_pQuizWizard)) {
        SendMessage(WM_COMMAND, kInsertQuizCommand);
        return;
    }
    if (QuizWizardHasChanges()) {
        // The guard lasts for this block, so it is gone before the wizard gets its WM_CLOSE.
        CRecordHotKeyGuard guard(*this);
        if (ShowMessage(LoadText(IDS_ASK_CLOSE_QUIZ_WIZARD), ProgramCaption(), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    m_pQuizWizard->SendMessage(WM_CLOSE);
}
