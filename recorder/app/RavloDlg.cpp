/*
 * Routes the main window's messages to the recorder and editor handlers, and holds the start and
 * end of the window object's life. The constructor prepares what needs no window yet: class
 * registration, device contexts, font, icon and button pictures. OnInitDialog then sets up the
 * shell, the template's controls and the main window, in that order. While the window lives, one
 * timer handler drives capture, playback and the play mark. The destructor ends a writer thread
 * that is still running before it releases the streams and the queue that thread uses.
 */
#include "recorder/app/RavloDlg.h"

#include "recorder/capture/BufferDialogs.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/ProjectClasses.h"
#include "recorder/resources/resource.h"

// Sound buffers and the writer's end arrive here as window messages, so their handlers run on the
// window's thread and can use its members without meeting another handler halfway. The
// recent-project range spans 57616 to 57631, wider than the four ids 57617 to 57620 in use. A
// message with no entry here goes on to the map of CBitmapBackgroundDialog.
BEGIN_MESSAGE_MAP(CRavloDlg, CBitmapBackgroundDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_TIMER()
ON_MESSAGE(MM_WIM_DATA, OnWaveInData)
ON_WM_HOTKEY()
ON_MESSAGE(CRavloDlg::kRecordingEnded, OnStopRecording)
ON_MESSAGE(webcam::kTakeCaptureWindow, OnWebcamTakeCaptureWindow)
ON_MESSAGE(webcam::kClipDone, OnWebcamClipDone)
ON_MESSAGE(webcam::kPreviewDragged, OnWebcamPreviewDragged)
ON_MESSAGE(webcam::kHostCall, OnWebcamHostCall)
ON_WM_MOVING()
ON_WM_SIZE()
ON_WM_DRAWITEM()
ON_MESSAGE(CRavloDlg::kRedrawFrame, OnRedrawFrame)
ON_MESSAGE(CRavloDlg::kQuizScore, OnQuizScore)
ON_COMMAND(IDC_STOP, OnStop)
ON_MESSAGE(CRavloDlg::kAreaMoved, OnAreaMoved)
ON_MESSAGE(CRavloDlg::kAddMarker, OnAddMarker)
ON_MESSAGE(CRavloDlg::kAddSnapshot, OnAddSnapshot)
ON_BN_CLICKED(IDC_REC, OnRecButton)
ON_BN_CLICKED(IDC_MODE, OnModeButton)
ON_COMMAND(32816, OnProjectProperties)
ON_COMMAND(CRavloDlg::kNewCommand, OnFileNew)
ON_COMMAND(CRavloDlg::kOpenCommand, OnFileOpen)
ON_COMMAND(CRavloDlg::kSaveCommand, OnFileSave)
ON_COMMAND(CRavloDlg::kSaveAsCommand, OnFileSaveAs)
ON_COMMAND(CRavloDlg::kDeleteProjectCommand, OnDeleteProject)
ON_COMMAND_RANGE(CRavloDlg::kRecentProjectBase, CRavloDlg::kRecentProjectBase + 15, OnRecentProject)
ON_WM_DROPFILES()
ON_WM_GETMINMAXINFO()
ON_WM_SHOWWINDOW()
ON_WM_INITMENU()
ON_COMMAND(CRavloDlg::kNonFullScreenCommand, OnNonFullScreen)
ON_COMMAND(CRavloDlg::kFullScreenCommand, OnFullScreen)
ON_COMMAND(32776, OnBufferSize)
ON_COMMAND(32786, OnTempFilesFolder)
ON_COMMAND(32841, OnShortcutKeys)
ON_COMMAND(32819, OnAddAutoCallouts)
ON_COMMAND(32789, OnAutoDisableHwAcc)
ON_COMMAND(32784, OnShowCaptureTip)
ON_COMMAND(32788, OnShowFlashingFrame)
ON_COMMAND(216, OnCaptureLayeredWindows)
ON_WM_CLOSE()
ON_MESSAGE(CRavloDlg::kOpenStartProject, OnOpenStartProject)
ON_COMMAND(32862, OnShortcutsHelp)
ON_COMMAND(57665, OnExit)
ON_COMMAND(32813, OnInteractivity)
ON_COMMAND(32809, OnObjectProperties)
ON_COMMAND(32864, OnAddObject)
ON_COMMAND(32865, OnAddAnimatedObject)
ON_COMMAND(32871, OnAddMagnifier)
ON_COMMAND(32866, OnAddStillImage)
ON_COMMAND(32867, OnAddWebcamRecording)
ON_COMMAND(32840, OnExportVideo)
ON_COMMAND(274, OnOpenSiteBuilder)
ON_COMMAND(32833, OnExportSnapshotsToFolder)
ON_COMMAND(32834, OnExportSnapshotsToWord)
ON_COMMAND(57664, OnAbout)
// Playback controls, the play buffers, markers and snapshots.
ON_MESSAGE(MM_WOM_DONE, OnWaveOutDone)
ON_BN_CLICKED(IDC_PLAY, OnPlay)
ON_BN_CLICKED(IDC_GOTO_BEGINNING, OnGotoBeginning)
ON_BN_CLICKED(IDC_GOTO_END, OnGotoEnd)
ON_BN_CLICKED(IDC_STEP_BACK, OnStepBack)
ON_BN_CLICKED(IDC_STEP_FORWARD, OnStepForward)
ON_WM_HSCROLL()
ON_BN_CLICKED(1101, FocusSlider)
ON_BN_CLICKED(IDC_VIDEO_PICTURE, FocusSlider)
ON_BN_CLICKED(IDC_CATALOGUE, OnCatalogueButton)
ON_BN_CLICKED(IDC_WEBCAM, OnWebcamButton)
ON_BN_CLICKED(IDC_QUIZ, OnQuizButton)
ON_MESSAGE(CRavloDlg::kPeakGraphNotify, OnPeakGraphNotify)
ON_MESSAGE(CRavloDlg::kPauseAt, OnPauseAt)
ON_MESSAGE(CRavloDlg::kPlayFrom, OnPlayFrom)
ON_MESSAGE(CRavloDlg::kDeleteMarker, OnDeleteMarker)
ON_MESSAGE(CRavloDlg::kRenameMarker, OnRenameMarker)
ON_MESSAGE(CRavloDlg::kMoveMarker, OnMoveMarker)
ON_MESSAGE(CRavloDlg::kGotoNamedMarker, OnGotoNamedMarker)
ON_MESSAGE(CRavloDlg::kGotoMarkerAndPlay, OnGotoMarkerAndPlay)
ON_MESSAGE(CRavloDlg::kDeleteSelectedMarkers, OnDeleteSelectedMarkers)
ON_MESSAGE(CRavloDlg::kRemoveSnapshot, OnRemoveSnapshot)
ON_MESSAGE(CRavloDlg::kClearSnapshots, OnClearSnapshots)
ON_COMMAND(32792, OnAddMarkerCommand)
ON_COMMAND(32812, OnDeleteSelectedCommand)
ON_COMMAND(32858, OnPreviousMarker)
ON_COMMAND(32859, OnNextMarker)
ON_COMMAND(32844, OnAddSnapshotCommand)
ON_COMMAND(32795, OnListMarkers)
ON_COMMAND(32843, OnListSnapshots)
// Editing: the picture's mouse results, the Selection menu, the clipboard,
// the cut-aways and the freeze frame.
ON_MESSAGE(CRavloDlg::kMouseResult, OnMouseResult)
ON_COMMAND(CRavloDlg::kCutCommand, OnCut)
ON_COMMAND(CRavloDlg::kCopyCommand, OnCopy)
ON_COMMAND(CRavloDlg::kPasteCommand, OnPaste)
ON_COMMAND(CRavloDlg::kDeleteSelectionCommand, OnDeleteSelection)
ON_COMMAND(CRavloDlg::kEndAtCurrentFrameCommand, OnEndAtCurrentFrame)
ON_COMMAND(CRavloDlg::kRotateClockwiseCommand, OnRotateClockwise)
ON_COMMAND(CRavloDlg::kRotateAntiClockwiseCommand, OnRotateAntiClockwise)
ON_COMMAND(CRavloDlg::kOriginalSizeCommand, OnOriginalSize)
ON_COMMAND(CRavloDlg::kSaveVideoObjectCommand, OnSaveVideoObject)
ON_COMMAND(CRavloDlg::kCutAwayBeginningCommand, OnCutAwayBeginning)
ON_COMMAND(CRavloDlg::kCutAwayEndCommand, OnCutAwayEnd)
ON_COMMAND(CRavloDlg::kCutAwayIntervalCommand, OnCutAwayInterval)
ON_COMMAND(CRavloDlg::kFreezeFrameCommand, OnFreezeFrame)
// The quiz commands and the quiz wizard's questions (0x8019) and request (0x8018).
ON_COMMAND(CRavloDlg::kInsertQuizCommand, OnInsertQuiz)
ON_COMMAND(CRavloDlg::kListQuizzesCommand, OnListQuizzes)
ON_COMMAND(CRavloDlg::kVerifyQuizCodeCommand, OnVerifyQuizCode)
ON_MESSAGE(0x8019, OnQuizWizardFrameHasQuiz)
ON_MESSAGE(0x8018, OnQuizWizardCreateQuiz)
END_MESSAGE_MAP()

CRavloDlg::CRavloDlg(CWnd* pParent)
    : CBitmapBackgroundDialog(IDD, pParent)
    , m_recAreaDlg(this)
    , m_projectSet(&GetGlobalPOM())
{
    // Project files read into the global manager find every class.
    RegisterAllProjectClasses(GetGlobalFactory());
    // The names are set through a static method, so they belong to the program and not to this
    // window.
    SetUpMarkerDisplayNames();
    m_dcScreen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // A new memory context holds only a 1 x 1 monochrome bitmap; a bitmap of the wanted size must
    // be selected into it before drawing.
    m_dcMem.CreateCompatibleDC(&m_dcScreen);
    // Owned by this object and deleted in the destructor.
    m_pLabelFont = new CFont;
    // A positive height asks for a cell of 14 pixels including the internal leading; -14 would ask
    // for 14-pixel characters and give larger text.
    m_pLabelFont->CreateFont(14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    // LoadIcon gives a shared icon, which must not be destroyed; that is why the destructor leaves
    // m_hIcon alone.
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PROGRAM));
    // Pairs each button member with its picture id; a new picture button needs a row here as well
    // as its binding to a control.
    const std::pair<CExploreButton*, UINT> pictures[] = {
        { &m_btnGotoEnd, IDB_BUTTON_GOTO_END },
        { &m_btnGotoBeginning, IDB_BUTTON_GOTO_BEGINNING },
        { &m_btnStepFwd, IDB_BUTTON_STEP_FORWARD },
        { &m_btnStepBack, IDB_BUTTON_STEP_BACK },
        { &m_btnMode, IDB_BUTTON_MODE },
        { &m_btnStop, IDB_BUTTON_STOP },
        { &m_btnRec, IDB_BUTTON_REC },
        { &m_btnPlay, IDB_BUTTON_PLAY },
        { &m_btnCatalogue, IDB_BUTTON_CATALOGUE },
        { &m_btnWebcam, IDB_BUTTON_WEBCAM },
        { &m_btnQuiz, IDB_BUTTON_QUIZ },
    };
    for (auto [button, picture] : pictures)
        button->SetBitmap(picture);
    // Like the buttons, the slider gets its pictures by id before it is bound to a control.
    m_sliderPosition.Init(IDB_SLIDER_TRACK, IDB_SLIDER_THUMB);
}

// Without a writer thread only the releases at the end run. The wait for the thread handles no
// messages, so the writer may post to this window but must not send to it and wait for the answer,
// or both threads would stand still.
CRavloDlg::~CRavloDlg()
{
    // A window destroyed while recording: the writer gets a last frame and
    // is joined before the queue goes.
    if (m_pWriterThread) {
        // Stays null when the writer has already ended, and then there is nobody to hand a last
        // frame to.
        FifoFrameSlot* slot = nullptr;
        // A full queue gives no slot until the writer has taken a picture out. The ended flag is
        // tested first because a writer that is gone frees no more slots and the loop would never
        // finish.
        while (!m_bWriterEnded && !(slot = m_fifo.GetWriteSlot()))
            Sleep(2);
        if (slot) {
            slot->pNewFormat = nullptr;
            // The end marker takes the index after the last one captured: 42 after frame 41, or 0
            // when m_nLastFrame is still -1.
            slot->nFramePos = m_nLastFrame + 1;
            slot->bLastFrame = 1;
            // The slot's fields must be complete before this call, since it hands the slot to the
            // writer.
            m_fifo.CommitWrite();
        }
        ::WaitForSingleObject(m_pWriterThread->m_hThread, INFINITE);
        // Requires a thread object created with m_bAutoDelete off; otherwise it would delete
        // itself at the thread's end, leaving the handle waited on and this pointer invalid.
        delete m_pWriterThread;
        m_pWriterThread = nullptr;
    }
    // Comes after the join because the writer writes into the streams closed here.
    ReleaseRecording();
    UnloadClickwell();
    ReleaseWebcamWindows();
    delete m_pLabelFont;
    m_pLabelFont = nullptr;
}

BOOL CRavloDlg::OnInitDialog()
{
    // Runs before the base's initialisation, so the shell's settings are in place when the base
    // and InitMainWindow work.
    SetUpShell();
    CBitmapBackgroundDialog::OnInitDialog();
    InitMainWindow();
    // TRUE lets the dialog manager give the focus to the first control.
    return TRUE;
}

// Timer messages have low priority and merge when the thread is busy, so a tick is no measure of
// time: capture takes the frame index due by the clock, and a late tick skips indices instead of
// slowing the recording.
void CRavloDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCaptureTimer)
        CaptureFrame();
    else if (nIDEvent == kPlaybackTimer)
        PlaybackStep();
    else if (nIDEvent == kPositionTimer)
        PositionStep();
}

// Goes through the virtual ShowMessage, so an override of that method also receives these boxes.
// An id missing from the string table leaves its text empty and the box still appears.
int CRavloDlg::MessageBoxFromResources(UINT textId, UINT captionId, UINT flags)
{
    CString text, caption;
    text.LoadString(textId);
    caption.LoadString(captionId);
    return ShowMessage(text, caption, flags);
}

int CRavloDlg::ShowMessage(const CString& text, const CString& caption, UINT flags)
{
    // GetSafeHwnd gives null when there is no window, and the box then opens without an owner.
    return ::MessageBoxA(GetSafeHwnd(), text, caption, flags);
}

// Sets the level to 0 even though it answers false, so a caller never reads an uninitialised
// value.
bool CRavloDlg::GetHardwareAccelerationLevel(int& level)
{
    level = 0;
    return false;
}

// Ignores the level asked for and answers 0, in step with CanWriteHardwareAccelerationLevel, which
// also answers 0.
int CRavloDlg::SetHardwareAccelerationLevel(int)
{
    return 0;
}

int CRavloDlg::CanWriteHardwareAccelerationLevel()
{
    return 0;
}
