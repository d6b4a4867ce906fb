// The main window of the recorder: at once the screen recorder (start, the
// capture timer, the writer thread, the finish) and the shell of the editor.
//
// The recording runs like this: StartRecording opens the AVI file with a
// compressed video stream, the sound stream and the cursor stream, sizes and
// makes the frame queue, loads Clickwell and starts timer 1 and the writer
// thread. Each tick of timer 1 puts the screen area into the next free queue
// slot under the frame index due at that time and writes one cursor record
// for that index. The writer thread writes the queued pictures and, after the
// last one or a failed write, posts kRecordingEnded; OnStopRecording then
// closes everything and adds the recording to the project.
//
// The operations of the editor that the recording calls (its set-up after a
// project change, the command states, the editing picture) are the editor's
// own, virtual so that tests can watch them.
#pragma once

#include "recorder/app/FrameCanvas.h"
#include "recorder/capture/FifoFrameBuffer.h"
#include "recorder/capture/RecAreaDlg.h"
#include "recorder/capture/SettingsDialog.h"
#include "recorder/capture/WebCamHost.h"
#include "recorder/controls/BitmapBackgroundDialog.h"
#include "recorder/controls/GradientMenu.h"
#include "recorder/controls/SliderCtrlCustom.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/editor/VideoPicture.h"
#include "recorder/model/CursorPainter.h"
#include "recorder/model/PersistentSet.h"
#include "recorder/model/ProjectRootIds.h"
#include "recorder/readers/MediaFileReaders.h"
#include "uiext/ExploreButton.h"

#include <afxcoll.h>
#include <afxole.h>
#include <afxwin.h>
#include <media/wave.h>
#include <vfw.h>
#include <win32/variant.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CBufferUsageDialog;
class CEditStream;
class CLayeredStream;
class CSolidBackgroundStream;
class CRecModePopupMenu;
class COverlayStream;
class IMediaStream;
class IOverlay;
class CWebCamRecorderCtrlBar;
class CWebCamPreviewDlg;

// One click the capture timer kept for the automatic callouts.
struct ClickRecord {
    BOOL bDoubleClick = FALSE;
    BOOL bRightButton = FALSE;
    CString strText; // what Clickwell gave with the click
    VARIANT value {};
    CPoint point; // relative to the recorded area
};

class CRavloDlg : public CBitmapBackgroundDialog, public IWebCamHost, public IPictureDropHandler {
public:
    static constexpr UINT IDD = 102;
    // Timers of the window.
    static constexpr UINT_PTR kCaptureTimer = 1;
    static constexpr UINT_PTR kPlaybackTimer = 2;
    static constexpr UINT_PTR kPositionTimer = 3;
    // Posted by the writer thread when the recording is over: wParam 1 when
    // a write failed, else 0.
    static constexpr UINT kRecordingEnded = 0x8001;
    // Hot keys.
    static constexpr int kStopHotKey = 1;
    static constexpr int kRecordHotKey = 2;
    static constexpr int kPauseHotKey = 3;
    static constexpr int kMarkerHotKey = 4;
    static constexpr int kSnapshotHotKey = 5;
    // Sound input: a ring of this many buffers of this many milliseconds.
    static constexpr int kSoundBuffers = 8;
    static constexpr int kSoundBufferMs = 100;
    // The file Clickwell is loaded from, in the program's folder.
    static constexpr const char* kClickwellFile = "libclickwell.so";

    // Clickwell's entry points.
    using StartMouseSamplingFn = int (*)(int);
    using StopMouseSamplingFn = void (*)();
    using IsMouseSamplingFn = int (*)();
    using GetMouseButtonStatesFn = void (*)(int*, int*, DWORD*, DWORD*, DWORD*, DWORD*, char*, VARIANT*, POINT*);

    // Message posted by the recording frame and the area box: the area's
    // top (wParam) and left (lParam).
    static constexpr UINT kAreaMoved = 0x8007;
    // A marker and a snapshot at a frame (lParam, -1 the current one).
    static constexpr UINT kAddMarker = 0x800a;
    static constexpr UINT kAddSnapshot = 0x8015;
    // The project's clipboard formats.
    static constexpr const char* kOverlayFormat = "LTOverlayObject";
    static constexpr const char* kMediaStreamFormat = "LTMediaStreamObject";
    // The default temporary folder's name inside the user's own one.
    static constexpr const char* kTempFolderName = "LTTempFiles";

    explicit CRavloDlg(CWnd* pParent = nullptr);
    ~CRavloDlg() override;

    // Hot key 2 (record) with the stored key, and without it.
    BOOL RegisterRecordHotKey();
    void UnregisterRecordHotKey();
    // The boxes and dialogs open that keep the record hot key away (one may
    // open over another): the key comes back when the last one closes.
    int m_nRecordHotKeyHolds = 0;
    // "ALT + ", "CTRL + " or "SHIFT + " for the modifier 1, 2 or 4, then the
    // key's name as the keyboard gives it (at most 20 characters).
    static CString HotKeyText(WORD key, WORD modifiers);
    // Whether a folder can take the temporary files: an existing folder of
    // this user that nobody else can write to, reached through no symbolic
    // link.
    static bool IsUsableTempFolder(const CString& folder);

    // Starts a screen recording into m_strRecFolder + m_strRecFile: 1 when it
    // runs (or a recording or playback already ran), 0 when it could not
    // start, after its message, with nothing left open and the window shown.
    int StartRecording();
    // The user's stop: the next frame taken is the last.
    void RequestStopRecording() { m_bStopRequested = 1; }
    bool IsRecording() const { return m_nFrameTimer == kCaptureTimer && m_pAviFile != nullptr; }

    // Narration into m_strRecFolder + m_strRecFile, a file of sound alone:
    // mode 1 (m_iRecordMode) plays the pictures by the clock meanwhile,
    // mode 2 keeps the picture standing. 1 when it runs, 0 after its
    // message with nothing left open.
    int StartAudioDubbing();
    // Ends a running narration: the sound input stopped, the file closed and
    // (mode 1) its sound a new layer of the project's sound from the frame
    // the narration started at. False when no narration ran.
    bool EndNarration();

    // The record command (the Rec button, hot key 2): stops playback, names
    // the next file, asks the notice and, when the shown frame is not the
    // last, the overwrite warning, then records in the mode chosen with the
    // Mode button (m_iRecordMode: 0 overwrite, 1 sound only overwriting, 2
    // sound only inserted, 3 inserted). 1 when a recording or narration runs.
    int OnRecordCommand();
    // The next free recording file: the project's media prefix ("Recording"
    // for an untitled project), "_", the first number naming no file in the
    // folder, ".avi". The file is made empty there at once (never over an
    // existing one), so that another copy of the program choosing at the
    // same time takes the next number.
    static CString NextRecordingFile(const CString& folder, const CString& prefix);
    // A modal dialog of the main window (the notice, the warning).
    virtual INT_PTR RunModalDialog(CDialog& dialog) { return dialog.DoModal(); }
    // Hot keys 1 (stop) and 3 (pause): registered exactly while a recording
    // runs.
    void RegisterRecordingHotKeys(bool on);

    // Sound capture and the cursor track of the recording file.
    virtual int StartAudioCapture();
    virtual void StopAudioCapture();
    virtual int CreateCursorStream();
    virtual void ReleaseCursorStream();
    // One cursor record at frame index; the blocks empty when the cursor did
    // not change. 0 when the write failed.
    virtual int WriteCursorSample(int frame, CPoint position, CPoint drawnPosition, BOOL left, BOOL right,
                                  const BITMAP* maskInfo, const BYTE* maskBits, int maskLength,
                                  const BITMAP* colourInfo, const BYTE* colourBits, int colourLength);

    // The frame queue of m_nFifoFrames slots in m_pFrameFormat; 0 on failure.
    virtual int CreateFrameQueue();
    // One picture into the compressed video stream (writer thread).
    virtual HRESULT WriteVideoSample(LONG frame, void* bits, LONG bytes);

    // Repairs the closed recording file where the system needs it.
    virtual void RepairRecordingFile(const CString& path);

    // A message box over the main window with texts of the string table.
    virtual int MessageBoxFromResources(UINT textId, UINT captionId, UINT flags);
    // A message box of the recording's own (text and caption given).
    virtual int ShowMessage(const CString& text, const CString& caption, UINT flags);

    // The time label's text for a frame count: minutes, a colon and two
    // digits of seconds at msPerFrame milliseconds per frame.
    static CString FrameTimeText(int frames, int msPerFrame);
    // The current time (label 1116) and the total time (label 1117).
    void ShowCurrentTime(int frame);
    void ShowTotalTime(int frames);

    // Operations of the editor's shell.
    // Timer 2's picture: DrawFrame(frame, picture's context, FALSE).
    virtual void DrawFrame(LONG frame);
    virtual void SetPeakGraphFrame(LONG frame);
    virtual void SetPeakGraphPlayMark(LONG sample);
    // The peak graph's title (a string id) and whether it, the slider and the
    // editing buttons take input.
    virtual void SetPeakGraphTitle(UINT stringId);
    virtual void EnableEditingControls(BOOL enable);
    // The position slider (1107) on a frame.
    virtual void SetSliderPosition(LONG frame);
    virtual BOOL InitPlayback();
    virtual void ReleasePlayback();
    virtual void UpdateCommandStates();
    // Whether the editing picture (1114) takes input.
    virtual void EnableEditingPicture(BOOL enable);

    // ---- The preview picture and the editor's refresh after project changes.
    // Redraw the preview: lParam the frame (-1 the current one; a frame
    // given also becomes the current one), wParam non-zero without the
    // selection frame.
    static constexpr UINT kRedrawFrame = 0x8003;
    // The quiz score in per cent over every quiz of the track.
    static constexpr UINT kQuizScore = 0x8013;
    // Composes frame n (at or past the end: the last frame) into dc, the
    // editing picture's context: the frame, the recorded cursor and the
    // overlays stretched to the shown size, black margins, the selection
    // handed to the picture unless keepSelection, the webcam preview placed
    // over it. Without a project, or while one loads, the placeholder on
    // gray. 1 when a frame was drawn.
    int DrawFrame(LONG frame, CDC* dc, BOOL keepSelection);
    // Frame n with cursor and overlays as they play, scaled into the box
    // with its aspect kept and saved by the path's extension (.jpg, .jpeg,
    // .bmp, .png). 1 when the file was written.
    int RenderSnapshotImage(LONG frame, const CString& path, int boxWidth, int boxHeight);
    // Stops playback, then shows frame f; with updateButtons the stepping
    // buttons, Rec and Play follow the new position.
    void SeekToFrame(LONG frame, BOOL updateButtons);
    // Command 1109: stops a recording as the stop key does, else playback.
    afx_msg void OnStop();
    // Editing on or off while the webcam records.
    void EnableEditing(BOOL enable);
    // The quizzes' order on the track: their indices by start frame and the
    // last one as the final quiz.
    void UpdateQuizOverlays();
    int QuizScorePercent();
    // Kills the frame and position timers of playback; the sound output is
    // reset (its returned buffers taken at once) when playback ran or
    // resetSound asks it.
    void StopPlaybackTimers(bool resetSound);
    // The click sound's file in the program's "ClickSnd" folder for a sound
    // format, e.g. "16BitM22.wav"; no rate part for other rates.
    static CString ClickSoundName(int bitsPerSample, int channels, int samplesPerSecond);
    static CString ClickSoundPath(int bitsPerSample, int channels, int samplesPerSecond);
    // The preview's messages and the picture's owner drawing.
    afx_msg LRESULT OnRedrawFrame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuizScore(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    // What the editor asks of the editing picture: the selected object's
    // outline in picture pixels (corners top-left, top-right, bottom-left,
    // bottom-right; tip (-9999, -9999) without a pointer), drawn at once,
    // and its removal.
    virtual void SetPictureSelection(const POINT* corners, BOOL movable, BOOL hasPointer, POINT tip);
    virtual void DrawPictureSelection();
    virtual void ClearPictureSelection();
    // And of the peak graph: emptied; its sound (with its end sample) and
    // video streams and the snapshot set bound (null unbinds); the sample
    // format (3 16-bit mono, 4 16-bit stereo) over a span of samples; the
    // frames it shows; the sample at its centre. SetPeakGraphFrame places
    // its cursor, SetPeakGraphTitle(0) takes its caption away.
    virtual void ClearPeakGraph();
    virtual void SetPeakGraphSound(IMediaStream* sound, LONG endSample);
    virtual void SetPeakGraphVideo(CEditStream* video);
    virtual void SetPeakGraphSnapshots(std::set<LONG>* snapshots);
    virtual void SetPeakGraphSampleFormat(int format, LONG spanSamples);
    virtual void SetPeakGraphVisibleSpan(LONG frames);
    virtual void SetPeakGraphViewPosition(LONG sample);
    virtual void EnablePeakGraph(BOOL enable);
    // The Mode button (1113): picture 301 and its caption.
    virtual void SetModeButton(const CString& caption);
    // The webcam recorder bar is open; the webcam preview records sound.
    virtual bool IsWebcamBarOpen() const;
    virtual bool WebcamPreviewRecordsSound() const;

    IOverlay* m_pSelectedOverlay = nullptr;
    IMediaStream* m_pSelectedStream = nullptr;
    LONG m_lSelStartFrame = 0;
    LONG m_lSelFrameCount = 0;
    // Top-left, top-right, bottom-left, bottom-right in frame pixels.
    POINT m_selCorners[4] {};
    // The recorded cursor of the preview: the last icon and where it goes.
    CCursorPainter m_cursorPainter;
    // The frame-sized surface the preview composes on.
    CFrameCanvas m_frameCanvas;
    // The webcam preview over the picture while a webcam take is set up, and
    // the webcam picture's place in frame pixels.
    CWnd* m_pWebcamPreview = nullptr;
    struct WebcamPlace {
        int x = 0, y = 0, width = 0, height = 0;
    } m_rcWebcamInFrame;
    // Playback's sound: its end sample, the two play buffers of two seconds
    // each and the click sound's samples.
    LONG m_lAudioEnd = 0;
    int m_iPlayBufferSamples = 0;
    int m_iPlayBufferBytes = 0;
    std::vector<BYTE> m_pPlayBuffer[2];
    struct ClickSoundFree {
        void operator()(BYTE* samples) const { SafeFree(samples); }
    };
    std::unique_ptr<BYTE, ClickSoundFree> m_pClickSound;
    DWORD m_iClickSoundBytes = 0;

    // Display acceleration: this display offers no level to change, so the
    // answers are "cannot" and nothing is touched.
    static bool GetHardwareAccelerationLevel(int& level);
    static int SetHardwareAccelerationLevel(int level);
    static int CanWriteHardwareAccelerationLevel();

    // ---- The recorder's state.
    UINT_PTR m_nFrameTimer = 0;
    double m_dFramePeriod = 0;
    int m_nLastFrame = -1;
    int m_nFramesCaptured = 0;
    CDC m_dcScreen;
    CDC m_dcMem;
    CString m_strRecFolder;
    CString m_strRecFile;
    CStringArray m_arrRecordedFiles;
    PAVIFILE m_pAviFile = nullptr;
    PAVISTREAM m_pRawVideoStream = nullptr;
    PAVISTREAM m_pVideoStream = nullptr;
    PAVISTREAM m_pAudioStream = nullptr;
    PAVISTREAM m_pCursorStream = nullptr;
    BITMAPINFOHEADER* m_pFrameFormat = nullptr;
    int m_nBufferSizeMB = 8;
    int m_nFifoFrames = 0;
    CFifoFrameBuffer m_fifo;
    HWAVEIN m_hWaveIn = nullptr;
    WAVEFORMATEX m_soundFormat {};
    std::vector<WAVEHDR> m_soundHeaders;
    std::vector<std::vector<BYTE>> m_soundBuffers;
    unsigned m_nSoundBytes = 0;
    // Set while the input is reset: returned buffers are written, not queued.
    bool m_bSoundStopping = false;
    // A sound write failed; the finish tells the user.
    int m_bSoundWriteFailed = 0;
    HMODULE m_hClickwell = nullptr;
    StartMouseSamplingFn m_pStartMouseSampling = nullptr;
    StopMouseSamplingFn m_pStopMouseSampling = nullptr;
    IsMouseSamplingFn m_pIsMouseSampling = nullptr;
    GetMouseButtonStatesFn m_pGetMouseButtonStates = nullptr;
    int m_bAddAutoCallouts = 0;
    // Set by either thread, never cleared while a recording runs.
    std::atomic<int> m_bWriteError { 0 };
    // Set by the writer thread alone: a write failed.
    std::atomic<int> m_bWriteFailed { 0 };
    // Set by the writer thread as its last act before the end message.
    std::atomic<int> m_bWriterEnded { 0 };
    int m_bStopRequested = 0;
    int m_bShowBufferUsage = 0;
    CBufferUsageDialog* m_pBufferUsageDlg = nullptr;
    int m_bShowRecFrame = 1;
    CRecAreaDlg m_recAreaDlg;
    CString m_strStopKey;
    CString m_strRecordKey;
    int m_bAutoDisableHwAcc = 0;
    int m_bHwAccChanged = 0;
    int m_nSavedHwAcc = 0;
    int m_bCaptureLayered = 0;
    CWinThread* m_pWriterThread = nullptr;
    DWORD m_dwRecStartTime = 0;
    // The click list: frame index to the click kept there.
    std::map<int, ClickRecord> m_clicks;
    // State of the capture timer between ticks.
    DWORD m_dwAttachedThread = 0;
    HCURSOR m_hLastCursor = nullptr;
    DWORD m_dwLastPressTime = 0;
    int m_nLastPressFrame = -1;
    // The buttons of the cursor record before, for its went-down bits.
    BOOL m_bPrevLeft = FALSE;
    BOOL m_bPrevRight = FALSE;

    // ---- The project and the editor.
    CSettingsDialog m_settings;
    CPersistentSet m_projectSet;
    CEditStream* m_pVideoEditStream = nullptr;
    CLayeredStream* m_pAudioLayers = nullptr;
    CEditStream* m_pCursorEditStream = nullptr;
    COverlayStream* m_pOverlayTrack = nullptr;
    CString m_strTempFolder;
    CString m_strTempFolderCopy;
    CString m_strMediaFolder;
    CString m_strProjectPath;
    CString m_strMediaPrefix;
    int m_bProjectSaved = 1;
    CStringArray m_newMediaFiles;
    CStringArray m_orphanedMediaFiles;
    int m_bLoadingProject = 0;
    int m_bPlaybackStopped = 1;
    // The Mode button's choice, which the next recording takes: 0 a new
    // recording appended after the shown frame (what follows it overwritten),
    // 1 dubbing narration, 2 inserted narration, 3 a recording inserted at
    // m_nInsertFrame.
    int m_iRecordMode = 0;
    int m_nInsertFrame = 0;
    LONG m_lCurrentFrame = 0;
    int m_iFrameWidth = 0;
    int m_iFrameHeight = 0;
    int m_iShownWidth = 0;
    int m_iShownHeight = 0;
    CPoint m_ptImageOrigin;
    int m_iFrameMs = 0;
    // Playback and narration.
    DWORD m_dwPlayStartTime = 0;
    HWAVEOUT m_hWaveOut = nullptr;
    int m_nPlaySampleBase = 0;
    int m_bDubbing = 0;
    int m_nDubStartFrame = 0;
    UINT_PTR m_nPositionTimer = 0;
    // Hot keys as (virtual key, modifiers): stop, record, pause, marker,
    // snapshot.
    std::array<WORD, 10> m_hotKeys { 27, 0, 113, 0, 114, 0, 77, 1, 83, 1 };
    CWnd* m_pCatalogDlg = nullptr;
    CWnd* m_pWebcamDlg = nullptr;
    CWnd* m_pQuizWizard = nullptr;
    CWnd* m_pFullScreenWnd = nullptr;
    // The labels' font: Arial, 14 pixels, bold.
    CFont* m_pLabelFont = nullptr;
    HICON m_hIcon = nullptr;
    // The remembered place: left, top, width, height ("Startup").
    CRect m_rcInitialPlace;
    UINT m_cfOverlayObject = 0;
    UINT m_cfMediaStreamObject = 0;

    // ---- A webcam take: the preview (m_pWebcamPreview) and the control bar,
    // the options read from the settings dialog, the recorder's messages.
    CWebCamPreviewDlg* WebcamPreview() const;
    CWebCamRecorderCtrlBar* m_pWebcamBar = nullptr;
    // Set from the settings dialog's Insert until the take is accepted or
    // discarded: editing stays off meanwhile.
    int m_bWebcamRecording = 0;
    struct WebcamOptions {
        BOOL bRecordAudio = FALSE, bFreeze = FALSE, bGrayOut = FALSE, bFade = FALSE, bImage = FALSE;
        COLORREF crColour = RGB(255, 255, 255);
        CString strImagePath;
    } m_webcamOptions;
    // The project's length in frames; the preview back over the picture at
    // m_rcWebcamInFrame, its size kept.
    LONG GetProjectLength() override;
    void PositionWebCamPreview() override;
    // The shown picture's top-left in the client area.
    POINT WebcamPictureOrigin() const;
    // Playback of the project (command 1034) from the current frame, from
    // frame 0 when at the end.
    void OnPlay() override;
    // The accepted clip as a video-clip overlay at the take's start frame for
    // its length; FALSE when it cannot be read.
    virtual BOOL InsertWebcamClip(const CString& path);
    // Hot keys 1 and 2 go to the bar while it is open: true when taken.
    bool RouteHotKeyToWebcamBar(UINT id);
    // The preview and the bar hidden, the stop key released, editing on.
    void EndWebcamTake();
    void ReleaseWebcamWindows();
    afx_msg LRESULT OnWebcamTakeCaptureWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWebcamClipDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWebcamPreviewDragged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWebcamHostCall(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape close nothing.
    void OnOK() override { }
    void OnCancel() override { }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnWaveInData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2);
    afx_msg LRESULT OnStopRecording(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The temporary folder: the profile's choice when usable, else the
    // default inside the user's temporary folder (written back).
    void SetUpTempFolder();
    // What the creation handler sets up, once.
    void SetUpShell();
    bool m_bShellSetUp = false;
    // The profile's "Settings" into the members and the settings record.
    void ReadProfileSettings();
    void WriteProfileSettings();

    // Timer 2: the next frame of playback or dubbing; timer 3: the peak
    // graph's play mark.
    void PlaybackStep();
    void PositionStep();
    // The frame the clock gives since m_dwPlayStartTime.
    LONG ClockFrame() const;
    // The frame the sound output has reached, or -1 when it cannot tell.
    LONG SoundFrame();

    // Timer 1: one picture and one cursor record.
    void CaptureFrame();
    // The cursor and Clickwell's buttons for the frame index; lastTick
    // detaches the input attached on the way.
    void SampleCursor(int frame, bool firstTick, bool lastTick);
    // Closes what a failed start (or the finish) opened, in the reverse
    // order of the start.
    void ReleaseRecording();
    void UnloadClickwell();
    // Sound input: writes a returned buffer into the sound stream.
    void TakeSoundBuffer(WAVEHDR* header);
    // Waits until the sound covers the pictures, within a bound.
    void WaitForSound();
    // Adds the closed recording to the project (the frames it holds).
    bool AddRecordingToProject();
    void AddAutoCallouts(LONG firstFrame);
    void PlaceBufferUsageWindow(const CRect& area);
    static UINT WriterThread(LPVOID parameter);
    UINT RunWriter();

    // ---- The window's controls and its dialog initialisation.
public:
    // The labels, buttons and slider of template 102, bound by the dialog
    // initialisation when the template has them.
    CStaticWithColor m_lblPosition;
    CStaticWithColor m_lblCurrentTime;
    CStaticWithColor m_lblDuration;
    CStaticWithColor m_lblTotalTime;
    CExploreButton m_btnGotoEnd;
    CExploreButton m_btnGotoBeginning;
    CExploreButton m_btnStepFwd;
    CExploreButton m_btnStepBack;
    CSliderCtrlCustom m_sliderPosition;
    CExploreButton m_btnMode;
    CExploreButton m_btnStop;
    CExploreButton m_btnRec;
    CExploreButton m_btnPlay;
    CExploreButton m_btnCatalogue;
    CExploreButton m_btnWebcam;
    CExploreButton m_btnQuiz;
    // The peak graph (1142) and the editing picture (1114), made by the
    // factories below and bound to their controls.
    std::unique_ptr<CWnd> m_pPeakGraph;
    std::unique_ptr<CWnd> m_pEditingPicture;
    std::unique_ptr<COleDropTarget> m_pPictureDropTarget;
    CGradientMenu m_menu;
    HACCEL m_hAccel = nullptr;
    // The window's place for a remembered place (left, top, width, height;
    // empty when not remembered) on a screen and its work area.
    static CRect InitialPlacement(const CRect& remembered, CSize screen, const CRect& workArea);

protected:
    virtual CWnd* MakePeakGraph();
    virtual CWnd* MakeEditingPicture();
    virtual COleDropTarget* MakePictureDropTarget();
    // Called with the program's command line, blanks and double quotes
    // trimmed away: empty, it runs the start-up dialog when "ShowDialog" is
    // "On", else it opens the project it names.
    virtual void RunStartupDialog();
    virtual void OpenCommandLineProject(const CString& path);
    // The dialog initialisation after the base's.
    void InitMainWindow();
    void BindControls();
    void SetUpMenu();
    void PlaceInitialWindow();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();

    // ---- The recording's pause and continue, and the marks noted while it
    // runs.
public:
    // The pause key ends the part recorded so far through the finish; the
    // recording frame then shows "Recording Paused" and offers to continue
    // or stop. Continuing records the next part into the next file, placed
    // directly after the part before.
    bool IsRecordingPaused() const { return m_bRecordingPaused != 0; }
    // A recording, a paused one or a narration is stopped as by the stop
    // key and finished, so that the project holds what was recorded.
    void FinishBeforeClose();
    int m_bPauseRequested = 0;
    int m_bRecordingPaused = 0;
    // Frames of the running part (from its first frame) at which the marker
    // and snapshot keys were pressed; they join the project at the finish.
    std::vector<LONG> m_recordedMarkers;
    std::vector<LONG> m_recordedSnapshots;
    // The frames marked as snapshots.
    std::set<LONG> m_snapshotFrames;

protected:
    // Names the next recording file in the project's folder.
    void NameNextRecording();
    void PauseRecording();
    // After the finish of a paused part.
    void EnterPause();
    int ContinueRecording();
    void StopPausedRecording();
    // The end of a narration: a dubbing's sound a new layer from the frame
    // it started at; an inserted narration's sound inserted there with a
    // still of that frame as long as the sound, the later cursor records,
    // overlays, markers and snapshots moving behind it.
    bool AddDubbedSound(IMediaStream* sound);
    bool InsertNarration(IMediaStream* sound);
    // The Rec button records; the Mode button's popup chooses the mode of
    // the next recording (m_iRecordMode), which the button's caption
    // names.
    afx_msg void OnRecButton();
    afx_msg void OnModeButton();
    virtual INT_PTR RunModePopup(CRecModePopupMenu& popup, int x, int y);
    void ShowRecordMode();
    // The noted marks at the frames of the part that starts at firstFrame.
    void AddNotedMarks(LONG firstFrame);
    // The recording frame's "top, left" while paused; the marker and
    // snapshot messages while a recording runs.
    afx_msg LRESULT OnAreaMoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddMarker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddSnapshot(WPARAM wParam, LPARAM lParam);

    // ---- The start-up chooser, the command line and the project properties.
public:
    // The project named on the command line, for the opening.
    CString m_strCommandLineProject;
    // Properties (32816): the recording settings, read-only.
    afx_msg void OnProjectProperties();

    // ---- Project files: the open project's roots, loading and saving, the
    // file commands, the recent projects and the start-up clean-up.
public:
    // The fixed ids of the project's objects: the stored objects with these
    // ids are read into the objects the window holds under them. (The
    // settings' id is CSettingsDialog::kObjectId.)
    static constexpr GUID kVideoStreamId = project_roots::kVideoStreamId;
    static constexpr GUID kSoundTrackId = project_roots::kSoundTrackId;
    static constexpr GUID kCursorStreamId = project_roots::kCursorStreamId;
    static constexpr GUID kOverlayTrackId = project_roots::kOverlayTrackId;
    static constexpr GUID kProjectSetId = project_roots::kProjectSetId;
    // Commands of the File menu.
    static constexpr UINT kNewCommand = 57600;
    static constexpr UINT kOpenCommand = 210;
    static constexpr UINT kSaveCommand = 211;
    static constexpr UINT kSaveAsCommand = 32815;
    static constexpr UINT kDeleteProjectCommand = 220;
    static constexpr UINT kPropertiesCommand = 32816;
    static constexpr UINT kExitCommand = 57665;
    // The recent projects n = 1 to 4 are 57616 + n.
    static constexpr UINT kRecentProjectBase = 57616;

    // Releases the four roots and sets them to null.
    void ReleaseProject();
    // Reads a project file into fresh roots, its media looked for in
    // mediaFolder (empty: the file's folder). False leaves no project.
    bool LoadProject(const CString& path, const CString& mediaFolder);
    // Writes the project file and its thumbnail (".bmp" beside it).
    bool SaveProjectFile(const CString& path);
    // The Save (saveAs FALSE) and Save As commands with the media files.
    bool SaveProject(BOOL saveAs);
    void OpenProject(const CString& path);
    // Asks before the open project is discarded: false when the command is
    // to end (Cancel, or a failed save).
    bool AskToSaveChanges();
    // Releases playback and project and deletes the files made since the
    // last save; forgetOrphans also forgets the orphaned files.
    void DiscardProject(bool forgetOrphans);
    void UpdateRecentProjects(const CString& added, const CString& removed);
    void UpdateRecentProjectsMenu();
    // A recent project's menu text: a path over 60 characters shortened to
    // its root, "...", and its file name.
    static CString RecentProjectMenuText(const CString& path);
    // Empties the temporary folder unless another copy of the program runs
    // and may still be using it.
    void CleanUpTempFolder(bool anotherInstanceRunning);
    // The start-up's part: the clean-up, dropped files, the image dialog,
    // and kOpenStartProject posted for when the window is up.
    void SetUpProjectFiles(bool anotherInstanceRunning);
    // Posted by the start-up: the recent projects into the File menu, then
    // the project the command line named (m_strCommandLineProject) opened.
    static constexpr UINT kOpenStartProject = 0x8040;
    // Set by a close during a recording: the window closes once the
    // recording has finished.
    int m_bCloseAfterRecording = 0;
    afx_msg LRESULT OnOpenStartProject(WPARAM wParam, LPARAM lParam);

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnDeleteProject();
    afx_msg void OnRecentProject(UINT id);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnClose();

protected:
    // The window's state as after New: untitled, the project commands off,
    // frame 0.
    void ShowUntitled();
    // The title "<name> - <program>" on this and the full-screen window.
    void SetProjectTitle(const CString& name);
    void EnableProjectCommand(UINT id, bool enable);
    // The roots under their fixed ids; false when another object holds one.
    bool BindFixedIds();
    bool WriteProjectStore(const CString& path);
    bool RelocatingSave(const CString& path, const CString& newName, bool copy);
    void StopPlaybackForFiles();
    // The media file names of the streams (and of the overlays).
    std::set<CString> ProjectMediaNames(bool withOverlays);

    // ---- Layout, full-screen mode, keys and the options commands.
public:
    // Menu commands of the window's own.
    static constexpr UINT kFullScreenCommand = 32781;
    static constexpr UINT kNonFullScreenCommand = 32782;
    static constexpr UINT kDeleteSelectionCommand = 32807;
    // The smallest window the user can size, and the client height of the
    // strip under the picture (from the peak graph's top down).
    static constexpr int kMinTrackWidth = 500;
    static constexpr int kMinTrackHeight = 470;
    static constexpr int kControlStripHeight = 94;
    // A child's place in the client area.
    struct ChildPlace {
        UINT id;
        CRect rect;
    };
    // Where the children go in a client area of width x height.
    static std::vector<ChildPlace> ChildLayout(int width, int height);
    // The shown size and origin of the frame in the editing picture: 1:1
    // and centred when it fits, else scaled down with its aspect ratio.
    void FitFrameToPicture();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Full-screen mode on and off.
    void SetFullScreen(bool on);
    // The editing picture wherever it is (the main window or the
    // full-screen window); null when there is none.
    CWnd* EditingPictureWindow();
    // The window's rectangle and styles before full-screen mode.
    CRect m_rcBeforeFullScreen;
    DWORD m_dwStyleBeforeFullScreen = 0;
    DWORD m_dwExStyleBeforeFullScreen = 0;
    HWND m_hFullScreenPicture = nullptr;
    bool m_bWasMinimized = false;
    // A folder chooser over the window: false when the user cancelled.
    virtual bool BrowseForFolder(UINT titleId, CString& folder);

protected:
    // The peak graph deletes its selected marker or snapshot: false when it
    // has none selected (or there is no peak graph).
    virtual bool DeletePeakGraphSelection();
    // Moves the selected overlay for an arrow key.
    void NudgeSelectedOverlay(UINT key);
    // Whether the key rules (Delete, arrows) apply: the focus is this window
    // or one of its children that is not an edit.
    bool KeyRulesApply() const;
    // Hides the full-screen window with the minimised window and shows it
    // again when the window comes back; true when the state changed.
    bool FollowMinimizedState(bool minimized);
    // The height of the window with only its caption, menu and control strip.
    int ControlStripWindowHeight();
    // One on/off setting of "Settings": toggles the value (missing counts as
    // the default), sets the item's check mark and answers the new value.
    int ToggleSetting(UINT command, const char* entry, int missing);
    void CheckCommand(UINT command, bool checked);
    // Replaces a menu item's command and text.
    void ReplaceMenuItem(UINT oldCommand, UINT newCommand, UINT textId);

    afx_msg void OnMoving(UINT side, LPRECT rect);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnInitMenu(CMenu* menu);
    afx_msg void OnFullScreen();
    afx_msg void OnNonFullScreen();
    afx_msg void OnBufferSize();
    afx_msg void OnTempFilesFolder();
    afx_msg void OnShortcutKeys();
    afx_msg void OnAddAutoCallouts();
    afx_msg void OnAutoDisableHwAcc();
    afx_msg void OnShowCaptureTip();
    afx_msg void OnShowFlashingFrame();
    afx_msg void OnCaptureLayeredWindows();
    afx_msg void OnShortcutsHelp();
    // File > Exit: as the window's close button.
    afx_msg void OnExit();

    // ---- The overlay editors opened on the selection (Interactivity...,
    // Properties...).
protected:
    // The overlay the interactivity dialog edits: the selected overlay, or
    // the first overlay of the selected still image that is no video clip.
    IOverlay* InteractivityTarget();
    afx_msg void OnInteractivity();
    // Properties... (32809): the editor that fits the selection; the
    // overlay's new duration goes to the track.
    afx_msg void OnObjectProperties();

public:
    // An overlay's display duration in seconds from its frame count on the
    // track (-1.0 for -1), and back (truncated, at least 1 frame).
    static double FramesToSeconds(LONG frames, int msPerFrame);
    static LONG SecondsToFrames(double seconds, int msPerFrame);

protected:
    // A still image of the edit list at `start` that was `oldLength` frames
    // long and now has its new length: its clip, the cursor track, the
    // sound, the overlay track and the snapshots after it follow.
    void ResizeStillImage(class CSolidBackgroundStream* still, LONG start, LONG oldLength);
    // Add > Object..., Animated Object..., Magnifier..., Still Image...
    // (32864, 32865, 32871, 32866): the catalogue on its page; Add >
    // Webcam Recording... (32867): the webcam window. Either closes the
    // other, and an open quiz wizard (asking first when it holds changes).
    afx_msg void OnAddObject();
    afx_msg void OnAddAnimatedObject();
    afx_msg void OnAddMagnifier();
    afx_msg void OnAddStillImage();
    afx_msg void OnAddWebcamRecording();
    void OpenCatalogue(int page);
    // The tool window placed beside the picture: its right edge one pixel
    // left of the side buttons' strip, its top one pixel below the strip's.
    void PlaceToolWindow(CWnd& window);
    // Closes an open quiz wizard, asking first when it holds changes; false
    // when the user keeps it.
    bool CloseQuizWizardForTool();
    // File > Export Video... (32840), Open Pellicade... (274), Export
    // Snapshots > To Folder... (32833) and To Microsoft Word... (32834).
    afx_msg void OnExportVideo();
    afx_msg void OnOpenSiteBuilder();
    afx_msg void OnExportSnapshotsToFolder();
    afx_msg void OnExportSnapshotsToWord();
    // The export wizard modal on a saved project file.
    virtual void RunExportWizardOn(const CString& projectPath);
    // The word processor document of the pictures under the title.
    virtual void WriteWordDocument(const CString& document, const CString& templatePath, const CString& title,
                                   const std::vector<CString>& pictures);
    // The Word export's save dialog; false on Cancel.
    virtual bool ChooseWordDocument(CString& path);
    // The snapshot frames (the last frame for those at or past the end) as
    // pictures name + "_%d.bmp" in a folder (ending in its separator),
    // counted from 1 in frame order; the paths written, their number in
    // `written`.
    std::vector<CString> WriteSnapshotImages(const CString& folder, int* written);
    // The project's name for its snapshots, "Untitled" without one.
    CString SnapshotName() const;

public:
    // The running program's folder, ending in its separator.
    static CString ProgramFolder();

protected:
    // Help > About...
    afx_msg void OnAbout();

    // ---- The peak graph's set-up: its colours, pictures and canvas.
protected:
    void SetUpPeakGraph();

    // ---- Playback controls, the play buffers with their clicks, and the
    // marker and snapshot commands and messages.
public:
    // Messages of the peak graph, the lists and the preview's actions:
    // lParam a frame (-1 the current one) or a marker's name.
    static constexpr UINT kPeakGraphNotify = 0x8002;
    static constexpr UINT kPauseAt = 0x8008;
    static constexpr UINT kPlayFrom = 0x8009;
    static constexpr UINT kDeleteMarker = 0x800b;
    static constexpr UINT kRenameMarker = 0x800c;
    static constexpr UINT kMoveMarker = 0x800d;
    static constexpr UINT kGotoNamedMarker = 0x8011;
    static constexpr UINT kGotoMarkerAndPlay = 0x8012;
    static constexpr UINT kDeleteSelectedMarkers = 0x8014;
    static constexpr UINT kRemoveSnapshot = 0x8016;
    static constexpr UINT kClearSnapshots = 0x8017;
    static constexpr UINT kInsertQuizCommand = 32872;
    // Adds the click sound into `samples` samples of a play buffer of that
    // format (8-bit unsigned or 16-bit signed, the click in the same
    // format): first the click carried over from the buffer before from
    // value `pending` (-1: none), then one from its start at each press
    // offset, a newer press restarting it. Sums are clamped and nothing is
    // written past the samples given. Answers the value a click reaching
    // the buffer's end goes on from in the next buffer, or -1.
    static int MixClickSound(BYTE* buffer, int samples, int channels, int bits, const BYTE* click, int clickBytes,
                             int pending, const std::vector<int>& presses);
    // The sound output from this sample on: both buffers written (the
    // second when the sound goes on). FALSE without sound, or after the
    // failure's message with playback stopped.
    BOOL StartWaveOut(LONG startSample);
    afx_msg LRESULT OnWaveOutDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGotoBeginning();
    afx_msg void OnGotoEnd();
    afx_msg void OnStepBack();
    afx_msg void OnStepForward();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void FocusSlider();
    afx_msg void OnCatalogueButton();
    afx_msg void OnWebcamButton();
    afx_msg void OnQuizButton();
    // Whether the open quiz wizard holds changes not yet inserted.
    virtual bool QuizWizardHasChanges();
    // The names "[Start]" and "[End]" of the string table for the special
    // markers.
    static void SetUpMarkerDisplayNames();
    // The marker name dialog on a name, run through RunModalDialog: IDOK
    // when the user accepted it.
    virtual INT_PTR RunMarkerNameDialog(CString& name);
    void AddMarkerAt(LONG frame);
    void AddSnapshotAt(LONG frame);
    afx_msg LRESULT OnPeakGraphNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPauseAt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayFrom(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteMarker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRenameMarker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveMarker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGotoNamedMarker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGotoMarkerAndPlay(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteSelectedMarkers(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoveSnapshot(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClearSnapshots(WPARAM wParam, LPARAM lParam);
    afx_msg void OnAddMarkerCommand();
    afx_msg void OnDeleteSelectedCommand();
    afx_msg void OnPreviousMarker();
    afx_msg void OnNextMarker();
    afx_msg void OnAddSnapshotCommand();
    // The marker list (Ctrl+M) on the video edit stream and the snapshot
    // list on the snapshot set; what they change reaches the project.
    afx_msg void OnListMarkers();
    afx_msg void OnListSnapshots();
    // Playback's sound: where it started, the first sample not yet written,
    // the click value the next buffer goes on from (-1 none) and the two
    // buffers' headers.
    LONG m_lPlayStartSample = 0;
    LONG m_lNextSample = 0;
    int m_iClickPos = -1;
    WAVEHDR m_playHeaders[2] {};

protected:
    bool QueuePlayBuffer(int index, LONG firstSample);
    // The press offsets of the cursor track within samples of the sound.
    std::vector<int> PressOffsets(LONG firstSample, LONG samples);
    // The sound's PCM bits per sample and channels; 0 for other formats.
    int PlayFormatBits(int* channels);
    static CString ProgramCaption();
    LONG FrameArgument(LPARAM lParam) const;
    void GoToFrame(LONG frame);
    void MarkersChanged();
    // A quiz, or an overlay pausing on its first frame, at the frame.
    bool HoldsPlaybackAt(LONG frame);
    bool ActionsGoToMarker(const CString& name);
    bool AskMarkerName(CString& name);

    // ---- The recording control joined to the editor: the files a recording
    // or narration adds to the project, and the snapshots that follow an edit.
protected:
    // A recording or narration file that joined the project: listed among
    // the new media files, which a discard deletes and the first save moves.
    void AddNewMediaFile(const CString& path);
    // The reserved file of a recording that did not start, removed again.
    void DiscardRecordingFile(const CString& path);
    // Snapshots at or after `frame` move by `frames` (an insertion), or go
    // (frames < 0: the rest was cut).
    void MoveSnapshotsFrom(LONG frame, LONG frames);
    // A recorded part's sound as an edit stream (one reference) as long as
    // its `frames` pictures: silence of the sound's format makes up a sound
    // that stopped early, and what ran on past the last picture is cut.
    static CEditStream* SoundForFrames(IMediaStream* sound, IMediaStream* video, LONG frames);
    // The names of the markers both selected and deletable, in frame order.
    std::vector<CString> SelectedDeletableMarkers();
    // The marker list runs: its "Delete All" (0x8014) means every marker.
    bool m_bMarkerListOpen = false;

    // ---- Editing the project: the editing picture's mouse results and its
    // context menu, the Selection menu, the overlay clipboard, dropped and
    // inserted media, the cut-aways and the freeze frame.
public:
    static constexpr UINT kMouseResult = 0x8004;
    // A moved overlay's edge this close to a frame edge (frame pixels) lies
    // on it.
    static constexpr int kSnapDistance = 8;
    // A pasted or dropped object keeps this much of itself inside the frame.
    static constexpr int kPasteMargin = 10;
    // A dropped picture or clip is scaled to this width.
    static constexpr int kDroppedWidth = 200;
    static constexpr UINT kCutCommand = 32829;
    static constexpr UINT kCopyCommand = 32806;
    static constexpr UINT kPasteCommand = 32805;
    static constexpr UINT kEndAtCurrentFrameCommand = 32808;
    static constexpr UINT kSelectionPropertiesCommand = 32809;
    static constexpr UINT kRotateClockwiseCommand = 32820;
    static constexpr UINT kRotateAntiClockwiseCommand = 32821;
    static constexpr UINT kOriginalSizeCommand = 32873;
    static constexpr UINT kSaveVideoObjectCommand = 32828;
    static constexpr UINT kCutAwayBeginningCommand = 217;
    static constexpr UINT kCutAwayEndCommand = 218;
    static constexpr UINT kCutAwayIntervalCommand = 32804;
    static constexpr UINT kFreezeFrameCommand = 32817;

    // A dropped picture or AVI file at a screen point; TRUE when an object
    // was inserted.
    BOOL InsertMediaFile(const CString& path, CPoint screenPoint) override;
    // Pastes an overlay block: at the drop point when pointGiven, else as
    // Paste does. The caller keeps and frees the block.
    BOOL InsertObjectsFromMemory(HGLOBAL block, BOOL pointGiven, CPoint screenPoint) override;
    // A still image of `frames` frames (at least 1) at a frame: a solid
    // background of the frame size with a picture (when a path is given) or
    // the text in its font, then inserted as a pasted still image is. The
    // project's streams are made when it has none. TRUE when inserted.
    BOOL InsertStillImage(LONG position, LONG frames, const CString& picturePath, COLORREF background,
                          COLORREF fontColour, const CString& fontName, LONG fontSize, const CString& text, BOOL bold,
                          BOOL italic, BOOL underline);
    // A clip file of the project's as a video-clip overlay from frame start
    // for its length at place (an empty place: the clip's own size at the
    // top-left), its sound a new layer, the file among the new media files;
    // the clip becomes the selection.
    BOOL InsertVideoClipOverlay(const CString& path, LONG start, const RECT& place);
    // Removes [first, end) (end -1: to the end) from every track in step.
    void CutAway(LONG first, LONG end);
    // Go-to-marker actions aiming inside [first, end) aim at the label's
    // marker ("[Start]" and "[End]" for the special ones).
    void RetargetMarkerActions(LONG first, LONG end, const CString& label);
    // Holds the current frame for that many seconds; false when that is
    // less than one frame or the project cannot take it.
    bool FreezeFrame(double seconds);
    // The cut between the first and the last selected marker.
    void CutBetweenSelectedMarkers();
    // The paste cascade: pastes since the last copy.
    int m_iPasteCount = 0;

    afx_msg LRESULT OnMouseResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCut();
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    afx_msg void OnDeleteSelection();
    afx_msg void OnEndAtCurrentFrame();
    afx_msg void OnRotateClockwise();
    afx_msg void OnRotateAntiClockwise();
    afx_msg void OnOriginalSize();
    afx_msg void OnSaveVideoObject();
    afx_msg void OnCutAwayBeginning();
    afx_msg void OnCutAwayEnd();
    afx_msg void OnCutAwayInterval();
    afx_msg void OnFreezeFrame();

protected:
    // The context menu at a screen point: the command chosen, 0 for none.
    virtual UINT RunSelectionMenu(CMenu& popup, CPoint screen);
    // The target of Save Video Object as AVI; false on Cancel.
    virtual bool ChooseVideoObjectTarget(CString& path);
    // The Windows-style yes/no questions of these commands (caption 101 or
    // the one given).
    int AskEditQuestion(UINT textId, UINT captionId, UINT icon);
    // While the webcam records: message 250, true.
    bool RefuseWhileWebcamRecords();
    void SelectOverlay(IOverlay* overlay, LONG start, LONG count);
    void SelectStream(IMediaStream* stream, LONG start, LONG count);
    void ClearEditSelection();
    // A client point of the editing picture in frame pixels.
    POINT PictureToFrame(POINT client) const;
    // A screen point of the editing picture in frame pixels.
    POINT ScreenToFrame(CPoint screen);
    // The current frame, or the last one when it is at the end.
    LONG InsertionFrame() const;
    // A video-clip overlay on a file, its sound checked against the
    // project's (message 337); null when it cannot be used.
    IOverlay* OpenClipOverlay(const CString& path);
    // The sound of a project made from nothing: silence of that many frames.
    bool StartSilentSound(LONG frames, const AVISTREAMINFOA& video);
    // The overlay's sound as a new layer at the sample of the frame.
    void AddOverlaySound(IOverlay* overlay, LONG frame);
    // A block of either clipboard format into the project: the overlays at
    // the drop point (pointGiven) or cascaded, the still image at the
    // current frame. False when nothing was pasted.
    bool PasteOverlayBlock(const void* data, size_t size, bool pointGiven, CPoint screenPoint);
    bool PasteStreamBlock(const void* data, size_t size);
    // A still image stream with its overlays inserted at frame P.
    bool InsertStillStream(CSolidBackgroundStream* stream, LONG at);
    // Generated silence of `frames` frames into the cursor track and layer
    // 0 at a frame; the later sound layers move with it when asked.
    void InsertSilence(LONG at, LONG frames, bool shiftLayers);
    // Frames [first, first + count) out of video, cursor and sound.
    void RemoveStreamFrames(LONG first, LONG count, bool removeFromTrack);
    // Deletes the selected still image stream.
    void DeleteSelectedStream();
    // After an edit left no video: the project closed and its commands off.
    void CloseEmptyProject();
    // The view rebuilt after a change of length.
    void RefreshAfterEdit();
    void RotateSelection(bool clockwise);
    // The mouse results.
    void PressAt(POINT frame, bool control);
    void MoveSelectionBy(int dx, int dy);
    void ResizeSelection(int width, int height);
    void ShowSelectionMenu(POINT client);

    // ---- The quiz commands: inserting, editing, listing and verifying quizzes.
public:
    static constexpr UINT kListQuizzesCommand = 32825;
    static constexpr UINT kVerifyQuizCodeCommand = 32870;
    // Insert Quiz opens the modeless wizard for a new quiz (the texts of the
    // project's first quiz lent to it); List Quizzes moves to the chosen
    // quiz and, for Edit, edits it; Verify checks a score code against the
    // project's quiz identifier.
    afx_msg void OnInsertQuiz();
    afx_msg void OnListQuizzes();
    afx_msg void OnVerifyQuizCode();
    // Sent by the open wizard: whether the current frame shows a quiz, and
    // the new quiz from its pages at the current frame.
    afx_msg LRESULT OnQuizWizardFrameHasQuiz(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuizWizardCreateQuiz(WPARAM wParam, LPARAM lParam);
    // The quiz wizard modal on a quiz of the track; on OK every page value
    // goes back into the quiz. The properties command of a selected quiz
    // comes here. IDOK when the quiz was changed.
    INT_PTR EditQuiz(class CQuizOverlay* quiz);
    // The quiz that starts first on the overlay track, or null.
    class CQuizOverlay* FirstQuiz() const;
    // The open modeless wizard, or null.
    class CQuizWizardDlg* OpenQuizWizard() const;

protected:
    // A quiz's values into the wizard's pages, and the pages' values into a
    // quiz (with its pass and fail actions made anew).
    void LoadQuizIntoWizard(class CQuizOverlay& quiz, class CQuizWizardDlg& wizard);
    void StoreWizardIntoQuiz(class CQuizWizardDlg& wizard, class CQuizOverlay& quiz);
    // After a quiz was added or changed: the quizzes' order, the project
    // unsaved, the picture and the commands refreshed.
    void QuizzesChanged();
};
