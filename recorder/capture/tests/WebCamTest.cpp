// The webcam recorder over the fake camera and the fake sound device, on
// the display's fake clock: the settings dialog's camera search, enabling,
// layout and frame; the preview's capture set-up, its recording border and
// what it tells the main window from the capture thread; the control bar's
// buttons.
#include "recorder/capture/WebCamPreviewDlg.h"
#include "recorder/capture/WebCamRecorderCtrlBar.h"
#include "recorder/capture/WebCamSettingsDlg.h"
#include "recorder/capture/tests/HelpRecordingApp.h"
#include "recorder/resources/resource.h"
#include "testing/ScratchFolder.h"

#include <display/presenter.h>
#include <media/fake_audio.h>
#include <media/fake_camera.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ua = lintavo::user::automation;
namespace fake_camera = lintavo::media::fake_camera;

namespace {

// The fake devices take their time from here, so advancing the display's clock moves the camera,
// the sound and the display together.
uint64_t Now()
{
    return display::Current().NowMs();
}

// Pumps until `done`, within a generous real limit that only guards
// against a hang (the capture thread runs on its own).
bool PumpUntil(const std::function<bool()>& done)
{
    // Real time is needed for the limit: the display's clock is the fake one and stands still
    // while this loop waits, so a limit measured with it would not run out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        // Messages the capture thread sends to a window of this thread are handled while this
        // thread pumps; waiting without it could block both threads.
        ua::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0;
}

// Runs a shell command and returns what it wrote to standard output, read in blocks until the end.
// If the pipe cannot be opened the result is empty.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// A window standing for the main window: it carries out the recorder's
// operations and notes each with the thread it ran on.
class HostWnd : public CWnd, public IWebCamHost {
public:
    // The thread is the one the method ran on. AllOn uses it to show that nothing reached the host
    // directly from the capture thread.
    struct Call {
        std::string what;
        LPARAM value;
        DWORD thread;
    };
    std::vector<Call> calls;
    std::vector<std::pair<WPARAM, std::string>> clips;
    std::vector<CPoint> drags;
    LONG length = 0;
    // The answer to kTakeCaptureWindow: 1 tells the settings dialog that its capture window was
    // taken, 0 that it was refused.
    LRESULT takeAnswer = 0;
    CWebCamSettingsDlg* offered = nullptr;

    HostWnd()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(500, 300, 900, 600), nullptr, 0);
    }
    // The window is destroyed here, while the object is still a HostWnd. In the base destructor
    // its messages would no longer reach the WindowProc below.
    ~HostWnd() override { DestroyWindow(); }

    void ShowCurrentTime(int frame) override { Note("current", frame); }
    void ShowTotalTime(int frames) override { Note("total", frames); }
    // Answered from the member the test sets, and left out of the notes because it changes
    // nothing.
    LONG GetProjectLength() override { return length; }
    void OnPlay() override { Note("play", 0); }
    void OnStop() override { Note("stop", 0); }
    void PositionWebCamPreview() override { Note("position", 0); }

    // The values noted for one operation, in the order they arrived; empty if it was not called.
    std::vector<LPARAM> Values(const std::string& what) const
    {
        std::vector<LPARAM> out;
        for (const Call& c : calls)
            if (c.what == what)
                out.push_back(c.value);
        return out;
    }
    // An empty list counts as true, so this check means something only beside others that expect
    // calls.
    bool AllOn(DWORD thread) const
    {
        for (const Call& c : calls)
            if (c.thread != thread)
                return false;
        return true;
    }

protected:
    void Note(const char* what, LPARAM value) { calls.push_back({ what, value, GetCurrentThreadId() }); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        // A host call travels as a window message and is turned back into a call of one of the
        // methods above. It therefore runs on the thread that owns this window, whichever thread
        // sent it.
        case webcam::kHostCall:
            return webcam::DispatchHostCall(*this, wParam, lParam);
        case webcam::kPlaybackPosition:
            Note("position-message", lParam);
            return 0;
        case webcam::kClipDone:
            // The text is copied while the message is being handled, as the pointer belongs to the
            // sender. A restart arrives with an empty text.
            clips.push_back({ wParam, reinterpret_cast<LPCSTR>(lParam) });
            return 0;
        case webcam::kPreviewDragged:
            // The point is copied too, so the list stays valid after the sender's variable is
            // gone.
            drags.push_back(*reinterpret_cast<POINT*>(lParam));
            return 0;
        case webcam::kTakeCaptureWindow:
            offered = reinterpret_cast<CWebCamSettingsDlg*>(lParam);
            return takeAnswer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WebCam : public ::testing::Test {
protected:
    void SetUp() override { display::Current().UseFakeClock(1000); }
    void TearDown() override
    {
        // The devices go before the real clock returns, because their time comes from the
        // display's clock.
        fake_camera::Uninstall();
        lintavo::media::fake_audio::Uninstall();
        display::Current().UseRealClock();
    }
    void UseCamera(fake_camera::Config config = {})
    {
        // Replaces whatever clock the test's configuration had, so that no camera runs on another
        // time.
        config.clock = Now;
        fake_camera::Install(config);
    }
    void UseSound()
    {
        lintavo::media::fake_audio::Config sound;
        sound.clock = Now;
        lintavo::media::fake_audio::Install(sound);
    }
    void Advance(uint64_t ms) { display::Current().AdvanceClock(ms); }

    CHelpRecordingApp app;
};

// ------------------------------------------------------------ settings

CWebCamSettingsDlg* OpenSettings(CWnd& parent, CWnd** slot, BOOL sound = FALSE)
{
    // The tests do not delete the dialog. They close it with Cancel, Insert or its close box, and
    // then expect the slot to be null again.
    auto* dialog = new CWebCamSettingsDlg(slot, &parent);
    *slot = dialog;
    // Set before Create, so that the dialog knows it when it prepares the Record audio choice.
    dialog->m_bProjectHasSound = sound;
    EXPECT_TRUE(dialog->Create(&parent));
    dialog->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog->ShowWindow(SW_SHOW);
    ::SetActiveWindow(dialog->m_hWnd);
    ua::Pump();
    return dialog;
}

// The ids of the enabled buttons and edits of the dialog, in child order.
std::vector<int> EnabledControls(HWND dialog)
{
    std::vector<int> ids;
    // Control 1232 is passed over: it is the frame around the video, which the layout test
    // measures, and not something to choose.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassNameA(child, name, sizeof name);
        const std::string cls = name;
        if ((cls == "Button" || cls == "Edit") && ::IsWindowEnabled(child) && ::GetDlgCtrlID(child) != 1232)
            ids.push_back(::GetDlgCtrlID(child));
    }
    return ids;
}

bool Enabled(HWND dialog, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

TEST_F(WebCam, TheSettingsDialogEnablesWhatTheCameraOffers)
{
    struct Row {
        const char* camera;
        bool found;
        bool source, format;
    };
    // The text after the camera's name takes one ability away: nosource the source dialog,
    // noformat the format dialog. The matching button has to be disabled while the other stays
    // usable.
    const Row rows[] = {
        { "none", false, false, false },
        { "fake", true, true, true },
        { "fake:160x120,nosource", true, false, true },
        { "fake,noformat", true, true, false },
    };
    HostWnd host;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.camera);
        fake_camera::Config config;
        if (row.found) {
            ASSERT_TRUE(fake_camera::ParseDeviceName(row.camera, &config, nullptr));
            UseCamera(config);
        } else {
            // With no fake camera installed, the search is steered by this variable, whose value
            // none makes it find nothing.
            fake_camera::Uninstall();
            setenv("LINTAVO_CAMERA", row.camera, 1);
        }
        CWnd* slot = nullptr;
        CWebCamSettingsDlg* dialog = OpenSettings(host, &slot);
        HWND none = ::GetDlgItem(dialog->m_hWnd, IDC_WEBCAM_NONE);
        EXPECT_EQ(::IsWindowVisible(none) != FALSE, !row.found);
        EXPECT_EQ(dialog->CaptureWindow() != nullptr, row.found);
        if (!row.found) {
            // Without a camera, help and cancel are all that remains, compared in child order.
            EXPECT_EQ(EnabledControls(dialog->m_hWnd), (std::vector<int> { IDC_WEBCAM_HELP, IDCANCEL }));
        } else {
            EXPECT_EQ(Enabled(dialog->m_hWnd, IDC_WEBCAM_SOURCE), row.source);
            EXPECT_EQ(Enabled(dialog->m_hWnd, IDC_WEBCAM_FORMAT), row.format);
            EXPECT_TRUE(Enabled(dialog->m_hWnd, IDC_WEBCAM_INSERT));
            EXPECT_TRUE(Enabled(dialog->m_hWnd, IDC_WEBCAM_FREEZE));
            // No sound in the project: "Record audio" stays off.
            EXPECT_FALSE(Enabled(dialog->m_hWnd, IDC_WEBCAM_RECORD_AUDIO));
            EXPECT_FALSE(dialog->RecordAudio());
        }
        // Help works either way.
        app.topics.clear();
        dialog->SendMessage(WM_COMMAND, IDC_WEBCAM_HELP, 0);
        EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 9 }));
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        ua::Pump();
        // The cleared slot is how the owner learns that the dialog is gone.
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(WebCam, TheBackgroundChoicesFollowFreezeAndTheRadios)
{
    UseCamera();
    HostWnd host;
    CWnd* slot = nullptr;
    CWebCamSettingsDlg* dialog = OpenSettings(host, &slot, TRUE);
    HWND d = dialog->m_hWnd;
    EXPECT_TRUE(dialog->RecordAudio()) << "checked when the project has sound";
    // A click of 0 leaves the dialog as it is, so the first row checks the starting state.
    struct Row {
        const char* name;
        int click;
        bool radios, colour, image;
    };
    // The rows build on each other and must keep their order. The image choice has to outlast
    // switching freeze off: after freeze on again the path and browse controls are enabled at once
    // and the colour is not.
    const Row rows[] = {
        { "at the start", 0, false, false, false },
        { "freeze on", IDC_WEBCAM_FREEZE, true, true, false },
        { "image chosen", IDC_WEBCAM_IMAGE, true, false, true },
        { "freeze off", IDC_WEBCAM_FREEZE, false, false, false },
        { "freeze on again", IDC_WEBCAM_FREEZE, true, false, true },
        { "solid colour", IDC_WEBCAM_SOLID, true, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.click)
            ua::ClickWindow(::GetDlgItem(d, row.click));
        ua::Pump();
        EXPECT_EQ(Enabled(d, IDC_WEBCAM_SOLID), row.radios);
        EXPECT_EQ(Enabled(d, IDC_WEBCAM_IMAGE_LABEL), row.radios);
        EXPECT_EQ(Enabled(d, IDC_WEBCAM_COLOR), row.colour);
        EXPECT_EQ(Enabled(d, IDC_WEBCAM_IMAGE_PATH), row.image);
        EXPECT_EQ(Enabled(d, IDC_WEBCAM_BROWSE), row.image);
    }
    // The colour has not been touched, so this is the starting one, white.
    EXPECT_EQ(dialog->Colour(), RGB(255, 255, 255));
    dialog->SendMessage(WM_CLOSE);
    ua::Pump();
    EXPECT_EQ(slot, nullptr);
}

TEST_F(WebCam, TheLayoutFollowsTheVideoFormat)
{
    fake_camera::Config config;
    config.width = 160;
    config.height = 120;
    UseCamera(config);
    HostWnd host;
    CWnd* slot = nullptr;
    CWebCamSettingsDlg* dialog = OpenSettings(host, &slot);
    // Gives a control's rectangle in the dialog's client coordinates, where the layout is defined.
    // The capture window is asked from the dialog instead of looked up by its id. MapWindowPoints
    // treats the rectangle as two points, hence the 2.
    auto rect = [dialog](int id) {
        CRect r;
        HWND child = id == 6543 ? dialog->CaptureWindow() : ::GetDlgItem(dialog->m_hWnd, id);
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    CRect before = rect(1232);
    // The frame adds 8 pixels at each side, 12 above the video and 10 below, so 160 x 120 gives
    // 176 x 142 and 320 x 240 later gives 336 x 262.
    EXPECT_EQ(before.Size(), CSize(160 + 16, 120 + 22));
    CRect window;
    dialog->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 300) << "never narrower";

    // The format dialog chooses 320 x 240.
    ua::AnswerNextModal([](HWND format) {
        HWND sizes = ua::FindControl(format, 1200);
        ASSERT_TRUE(sizes);
        // Selecting an entry by message does not notify the list's parent, so LBN_SELCHANGE is
        // sent by hand after the selection. Without it the format dialog would not hear of the new
        // size before OK.
        LRESULT index = ::SendMessageA(sizes, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("320 x 240 (YUYV)"));
        ASSERT_GE(index, 0);
        ::SendMessageA(sizes, LB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(format, WM_COMMAND, MAKEWPARAM(1200, LBN_SELCHANGE), LPARAM(sizes));
        ua::ClickWindow(ua::FindControl(format, IDOK));
    });
    ua::ClickWindow(::GetDlgItem(dialog->m_hWnd, IDC_WEBCAM_FORMAT));
    ua::Pump();

    CRect frame = rect(1232);
    // The frame grows to the right and downwards; its top left corner stays.
    EXPECT_EQ(frame.TopLeft(), before.TopLeft());
    EXPECT_EQ(frame.Size(), CSize(336, 262));
    // The controls under the video are placed from the frame's lower edge, so a taller video
    // pushes them down together.
    const int b = frame.bottom;
    CRect client;
    dialog->GetClientRect(&client);
    dialog->GetWindowRect(&window);
    // For 320 x 240 the right edge of the frame may decide the width; 300 is the lower limit that
    // applied to the small video above.
    EXPECT_EQ(window.Width(), std::max(300, static_cast<int>(frame.right) + 16));
    EXPECT_EQ(window.Height(), b + 320);
    struct Row {
        int id;
        int left, top, width, height; // -1: not fixed
    };
    const int W = client.Width();
    // The labels start 18 pixels right of the left edge of their box or radio button. Insert,
    // Cancel and Browse are placed from the right edge of the client area, so they follow its
    // width W.
    const Row rows[] = {
        { 6543, frame.left + 8, frame.top + 12, 320, 240 },
        { IDC_WEBCAM_SOURCE, -1, b + 6, -1, -1 },
        { IDC_WEBCAM_FORMAT, -1, b + 40, -1, -1 },
        { IDC_WEBCAM_SETTINGS_TITLE, -1, b + 80, W - 28, -1 },
        { IDC_WEBCAM_GRAY_OUT, -1, b + 95, -1, -1 },
        { IDC_WEBCAM_GRAY_OUT_LABEL, rect(IDC_WEBCAM_GRAY_OUT).left + 18, b + 95, -1, -1 },
        { IDC_WEBCAM_FREEZE, -1, b + 118, -1, -1 },
        { IDC_WEBCAM_FREEZE_LABEL, rect(IDC_WEBCAM_FREEZE).left + 18, b + 118, -1, -1 },
        { IDC_WEBCAM_SOLID, -1, b + 141, -1, -1 },
        { IDC_WEBCAM_SOLID_LABEL, rect(IDC_WEBCAM_SOLID).left + 18, b + 141, -1, -1 },
        { IDC_WEBCAM_COLOR, -1, b + 138, -1, -1 },
        { IDC_WEBCAM_IMAGE, -1, b + 164, -1, -1 },
        { IDC_WEBCAM_IMAGE_LABEL, rect(IDC_WEBCAM_IMAGE).left + 18, b + 164, -1, -1 },
        { IDC_WEBCAM_IMAGE_PATH, -1, b + 164, -1, 18 },
        { IDC_WEBCAM_BROWSE, W - 28, b + 164, 20, 18 },
        { IDC_WEBCAM_FADE, -1, b + 187, -1, -1 },
        { IDC_WEBCAM_FADE_LABEL, rect(IDC_WEBCAM_FADE).left + 18, b + 187, -1, -1 },
        { IDC_WEBCAM_RECORD_AUDIO, -1, b + 210, -1, -1 },
        { IDC_WEBCAM_RECORD_AUDIO_LABEL, rect(IDC_WEBCAM_RECORD_AUDIO).left + 18, b + 210, -1, -1 },
        { IDC_WEBCAM_SEPARATOR, -1, b + 250, W - 4, -1 },
        { IDC_WEBCAM_INSERT, W - 180, b + 262, 80, -1 },
        { IDCANCEL, W - 90, b + 262, 80, -1 },
        { IDC_WEBCAM_HELP, -1, b + 262, -1, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CRect r = rect(row.id);
        // A negative number means that the row fixes nothing there. The top has no such exception
        // and is checked for every control.
        if (row.left >= 0) {
            EXPECT_EQ(r.left, row.left);
        }
        EXPECT_EQ(r.top, row.top);
        if (row.width >= 0) {
            EXPECT_EQ(r.Width(), row.width);
        }
        if (row.height >= 0) {
            EXPECT_EQ(r.Height(), row.height);
        }
    }
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ua::Pump();
}

TEST_F(WebCam, TheFramesCloseBoxClosesAsCancel)
{
    UseCamera();
    // What the pointer does, with the button's centre and a point off the
    // dialog.
    using Gesture = std::function<void(CPoint on, CPoint out)>;
    struct Row {
        const char* name;
        Gesture gesture;
        bool closed;
        UINT bitmap; // the close button's picture at the end, when open
    };
    // Picture 335 shows the button at rest and 336 with the pointer on it. A press that is
    // released elsewhere must neither close the dialog nor leave the button highlighted.
    const Row rows[] = {
        { "pointer on it", [](CPoint on, CPoint) { ua::MoveMouse(on); }, false, 336 },
        { "on and out again",
          [](CPoint on, CPoint out) {
              ua::MoveMouse(on);
              ua::Pump();
              ua::MoveMouse(out);
          },
          false, 335 },
        { "pressed and released elsewhere", [](CPoint on, CPoint out) { ua::Drag(on, out); }, false, 335 },
        { "pressed and released on it", [](CPoint on, CPoint) { ua::Click(on); }, true, 0 },
    };
    HostWnd host;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* slot = nullptr;
        CWebCamSettingsDlg* dialog = OpenSettings(host, &slot);
        CRect window;
        dialog->GetWindowRect(&window);
        // The dialog's left edge is at 40, so a point at 20 lies outside it at any height.
        const CPoint out(20, 700);
        // The button's rectangle counts from the window's corner, not from the client area, so
        // adding that corner gives the screen position the pointer needs.
        row.gesture(dialog->CloseButtonRect().CenterPoint() + window.TopLeft(), out);
        ua::Pump();
        EXPECT_EQ(slot == nullptr, row.closed);
        if (slot) {
            EXPECT_EQ(dialog->m_nCloseBitmap, row.bitmap);
            EXPECT_TRUE(::IsWindow(dialog->CaptureWindow()));
            dialog->SendMessage(WM_CLOSE);
            ua::Pump();
            EXPECT_EQ(slot, nullptr);
        }
        // Otherwise the next dialog, opened at the same place, would appear with the pointer
        // already on its close button.
        ua::MoveMouse(out);
        ua::Pump();
    }
}

TEST_F(WebCam, InsertHandsTheCaptureWindowToTheMainWindow)
{
    UseCamera();
    HostWnd host;
    for (LRESULT answer : { 0, 1 }) {
        SCOPED_TRACE(answer);
        host.takeAnswer = answer;
        CWnd* slot = nullptr;
        CWebCamSettingsDlg* dialog = OpenSettings(host, &slot);
        HWND capture = dialog->CaptureWindow();
        // The main window reads the options and moves the window it takes
        // out of the dialog.
        host.offered = nullptr;
        // Stands for the window that receives the capture window. The move is made before Insert
        // is sent, because the closing dialog destroys the children it still has.
        CWnd keeper;
        keeper.CreateEx(0, AfxRegisterWndClass(0), "keeper", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        if (answer)
            ::SetParent(capture, keeper.m_hWnd);
        dialog->SendMessage(WM_COMMAND, IDC_WEBCAM_INSERT, 0);
        ua::Pump();
        EXPECT_EQ(host.offered, dialog);
        EXPECT_EQ(slot, nullptr);
        // Taken, the window is still connected; refused, it is gone.
        CAPDRIVERCAPS caps {};
        // The call succeeds for a window that is connected to a driver and fails for one that no
        // longer exists, so its result equals the host's answer in both rounds.
        EXPECT_EQ(capDriverGetCaps(capture, &caps, sizeof caps), answer);
        // Once taken, the window no longer belongs to the dialog and has to be destroyed here.
        if (::IsWindow(capture))
            ::DestroyWindow(capture);
        keeper.DestroyWindow();
    }
}

// ------------------------------------------------------------ preview

// A preview whose recording flag and format the test sets, to draw frames
// of its own at chosen times.
class DrawingPreview : public CWebCamPreviewDlg {
public:
    using CWebCamPreviewDlg::CWebCamPreviewDlg;
    // Sets what a real recording would set, so that OnVideoFrame can be called with frames of any
    // time. The format stays the caller's.
    void Pretend(bool recording, BITMAPINFOHEADER* format)
    {
        m_bRecording = recording;
        m_pVideoFormat = format;
    }
    ~DrawingPreview() override
    {
        // Both are cleared before the base destructor runs: no recording is really going on, and
        // the format is a local variable of the test that is already gone by then.
        m_bRecording = false;
        m_pVideoFormat = nullptr;
    }
};

TEST_F(WebCam, TheRecordingBorderBlinksEveryOddHalfSecond)
{
    HostWnd host;
    DrawingPreview preview(&host);
    ASSERT_TRUE(preview.Create(&host));
    // The preview is twice the size of the frame in both directions, so the picture is stretched
    // and the border has to be drawn at the window's size, not the frame's.
    preview.SetWindowPos(nullptr, 20, 20, 80, 60, SWP_NOZORDER | SWP_SHOWWINDOW);
    ua::Pump();
    // A blue 40 x 30 frame.
    BITMAPINFOHEADER format {};
    format.biSize = sizeof format;
    format.biWidth = 40;
    format.biHeight = 30;
    format.biPlanes = 1;
    format.biBitCount = 24;
    format.biCompression = BI_RGB;
    // A row of 40 pixels at 3 bytes takes 120 bytes, already a multiple of 4, so it needs no
    // padding.
    std::vector<BYTE> bits(120 * 30);
    // The bytes of a pixel are in the order blue, green, red, so setting the first of each three
    // makes the frame blue.
    for (size_t i = 0; i < bits.size(); i += 3)
        bits[i] = 255;
    VIDEOHDR header {};
    header.lpData = bits.data();
    header.dwBufferLength = header.dwBytesUsed = DWORD(bits.size());
    struct Row {
        DWORD t;
        bool recording, border;
    };
    // The border shows when the capture time divided by 500 is odd: 499 gives 0 and no border, 500
    // gives 1, 1499 gives 2, 1500 gives 3. The last row has an odd half second, 700, but is not
    // recording.
    const Row rows[] = { { 0, true, false },    { 499, true, false },  { 500, true, true },  { 999, true, true },
                         { 1000, true, false }, { 1499, true, false }, { 1500, true, true }, { 1999, true, true },
                         { 2000, true, false }, { 700, false, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        preview.Pretend(row.recording, &format);
        header.dwTimeCaptured = row.t;
        // The frame is handed in directly, without a camera, and UpdateWindow paints it before the
        // pixels are read.
        preview.OnVideoFrame(&header);
        preview.UpdateWindow();
        ua::Pump();
        CClientDC dc(&preview);
        const COLORREF edge = row.border ? RGB(255, 0, 0) : RGB(0, 0, 255);
        // The points lie on the outer two pixels of the 80 x 60 window. Point 2, 2 below is the
        // first one inside, so the border has to be exactly two pixels wide there.
        for (CPoint p : { CPoint(0, 0), CPoint(1, 1), CPoint(79, 59), CPoint(78, 30), CPoint(40, 58) })
            EXPECT_EQ(dc.GetPixel(p), edge) << p.x << "," << p.y;
        EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(40, 30), RGB(0, 0, 255));
        EXPECT_EQ(preview.BorderShown(), row.border);
    }
    preview.DestroyWindow();
}

// A capture window connected to the fake camera, as the settings dialog
// hands it over.
HWND ConnectedCaptureWindow(HWND parent)
{
    // The window is made without a size, and the preview that takes it over gives it one.
    HWND capture = capCreateCaptureWindowA("", WS_CHILD, 0, 0, 0, 0, parent, 6543);
    EXPECT_TRUE(capDriverConnect(capture, 0));
    return capture;
}

TEST_F(WebCam, TheCaptureParametersFollowTheFrameRateAndTheSoundFlag)
{
    UseCamera();
    HostWnd host;
    struct Row {
        int rate;
        BOOL sound;
        DWORD period;
    };
    // The period is a million microseconds divided by the rate, with the rest dropped: 15 gives
    // 66666 and 30 gives 33333.
    for (const Row& row : { Row { 15, FALSE, 66666 }, Row { 10, TRUE, 100000 }, Row { 30, FALSE, 33333 } }) {
        SCOPED_TRACE(row.rate);
        CWebCamPreviewDlg preview(&host);
        ASSERT_TRUE(preview.Create(&host));
        preview.m_nFrameRate = row.rate;
        preview.m_bSound = row.sound;
        // Mono at 16 bits takes 2 bytes a sample, so 22050 samples make 44100 bytes a second.
        preview.m_audioFormat = { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0 };
        HWND capture = ConnectedCaptureWindow(host.m_hWnd);
        // Rate, sound flag and audio format have to be set before this call, which carries them
        // over into the capture window's parameters.
        preview.SetCaptureWindow(capture);
        EXPECT_EQ(::GetParent(capture), preview.m_hWnd);
        CAPTUREPARMS parms {};
        ASSERT_TRUE(capCaptureGetSetup(capture, &parms, sizeof parms));
        EXPECT_EQ(parms.dwRequestMicroSecPerFrame, row.period);
        // With fYield the capture runs on a thread of its own, so the windows stay usable while it
        // records.
        EXPECT_TRUE(parms.fYield);
        // No key and no mouse button may end a capture by itself; otherwise an ordinary click
        // would cut the clip short without the bar knowing.
        EXPECT_EQ(parms.vKeyAbort, 0u);
        EXPECT_FALSE(parms.fAbortLeftMouse);
        EXPECT_FALSE(parms.fAbortRightMouse);
        EXPECT_EQ(parms.fCaptureAudio, row.sound);
        EXPECT_EQ(parms.AVStreamMaster, UINT(AVSTREAMMASTER_AUDIO));
        CRect r;
        ::GetWindowRect(capture, &r);
        // The capture window must exist to capture, but the preview draws the frames itself, so it
        // is kept at one pixel.
        EXPECT_EQ(r.Size(), CSize(1, 1));
        if (row.sound) {
            WAVEFORMATEX set {};
            capGetAudioFormat(capture, &set, sizeof set);
            EXPECT_EQ(set.nSamplesPerSec, 22050u);
        }
        preview.DestroyWindow();
    }
}

// The preview and the bar bound to it over the fake camera at 10 frames a
// second, recording into a scratch folder for the host window.
class Take : public WebCam {
protected:
    // By default the take starts at frame 5 of a project of 8 frames, so a longer recording runs
    // past the project's end.
    void Open(BOOL sound, BOOL freeze, LONG start = 5, LONG length = 8)
    {
        fake_camera::Config config;
        config.width = 160;
        config.height = 120;
        config.fps = 10;
        UseCamera(config);
        if (sound)
            UseSound();
        host.length = length;
        preview = std::make_unique<CWebCamPreviewDlg>(&host);
        ASSERT_TRUE(preview->Create(&host));
        preview->SetWindowPos(nullptr, 10, 10, 160, 120, SWP_NOZORDER | SWP_SHOWWINDOW);
        // The folder ends with a slash because the clip's name is joined directly to it.
        preview->m_strFolder = CString(folder.path().c_str()) + "/";
        preview->m_strPrefix = "Project";
        preview->m_nFrameRate = 10;
        preview->m_lStartFrame = start;
        preview->m_bSound = sound;
        preview->m_bFreeze = freeze;
        preview->m_audioFormat = { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0 };
        // Comes after all the settings above, as this is where they reach the capture window.
        preview->SetCaptureWindow(ConnectedCaptureWindow(host.m_hWnd));
        bar = std::make_unique<CWebCamRecorderCtrlBar>(&host);
        ASSERT_TRUE(bar->Create(&host));
        bar->SetWindowPos(nullptr, 510, 440, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        // Binding the preview puts the bar into its ready state, with Record and Cancel enabled.
        bar->SetPreview(preview.get());
        ua::Pump();
    }
    void TearDown() override
    {
        // The bar goes first, as it works on the preview. Either may be null when a test has
        // already closed it or Open stopped early.
        if (bar)
            bar->DestroyWindow();
        if (preview)
            preview->DestroyWindow();
        WebCam::TearDown();
    }
    // Records `frames` frames, 100 ms apart, each waited for.
    void RecordFrames(int frames)
    {
        // The first frame comes without moving the clock. Each further one needs 100 ms at 10
        // frames a second and is waited for before the next step, so none is skipped; n frames
        // therefore cover n - 1 steps.
        ASSERT_TRUE(PumpUntil([&] { return preview->FramesRecorded() >= 1; }));
        for (int k = 1; k < frames; ++k) {
            Advance(100);
            ASSERT_TRUE(PumpUntil([&] { return preview->FramesRecorded() >= k + 1; })) << k;
        }
    }
    // Record, Stop, Redo, OK, Cancel as enabled now.
    std::string Buttons() const
    {
        // One digit for each button, so 10001 means that Record and Cancel are enabled.
        std::string s;
        for (const CButtonCustom* b : { &bar->m_record, &bar->m_stop, &bar->m_redo, &bar->m_ok, &bar->m_cancel })
            s += b->IsWindowEnabled() ? '1' : '0';
        return s;
    }
    void Command(int id)
    {
        bar->SendMessage(WM_COMMAND, id, 0);
        ua::Pump();
    }

    // Members are destroyed in reverse order, so the folder outlasts the host, the preview and the
    // bar that use it.
    ScratchFolder folder { "webcam" };
    HostWnd host;
    std::unique_ptr<CWebCamPreviewDlg> preview;
    std::unique_ptr<CWebCamRecorderCtrlBar> bar;
};

TEST_F(Take, TheBarsButtonsFollowTheTake)
{
    Open(FALSE, TRUE);
    struct Row {
        const char* name;
        std::function<void()> act;
        const char* buttons; // Record, Stop, Redo, OK, Cancel
    };
    std::string first;
    // The rows form one session and depend on their order. A command that does not fit the state,
    // such as Stop before Record, has to leave the buttons as they were.
    const Row rows[] = {
        { "bound", [] {}, "10001" },
        { "stop while not recording", [&] { Command(IDC_WEBCAM_BAR_STOP); }, "10001" },
        { "record", [&] { Command(IDC_WEBCAM_BAR_RECORD); }, "01000" },
        { "record again", [&] { Command(IDC_WEBCAM_BAR_RECORD); }, "01000" },
        { "stop",
          [&] {
              RecordFrames(3);
              // Taken before Stop, while the path names the clip being recorded; the later takes
              // must not reuse it.
              first = std::string(preview->ClipPath());
              Command(IDC_WEBCAM_BAR_STOP);
          },
          "00111" },
        { "redo answered No",
          [&] {
              // The answer is arranged first, because the command does not return while the
              // question is open.
              ua::ClickInNextMessageBox("&No");
              Command(IDC_WEBCAM_BAR_REDO);
          },
          "00111" },
        { "redo answered Yes",
          [&] {
              ua::ClickInNextMessageBox("&Yes");
              Command(IDC_WEBCAM_BAR_REDO);
          },
          "10001" },
        { "the hot key 2 records", [&] { bar->SendMessage(WM_HOTKEY, 2, 0); }, "01000" },
        { "Escape stops",
          [&] {
              RecordFrames(2);
              ::SetFocus(bar->m_hWnd);
              // The key is given straight to PreTranslateMessage, where the bar looks for Escape
              // before it would be dispatched.
              MSG escape { bar->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
              bar->PreTranslateMessage(&escape);
              ua::Pump();
          },
          "00111" },
        { "redo, record, hot key 1 stops",
          [&] {
              ua::ClickInNextMessageBox("&Yes");
              Command(IDC_WEBCAM_BAR_REDO);
              Command(IDC_WEBCAM_BAR_RECORD);
              RecordFrames(2);
              bar->SendMessage(WM_HOTKEY, 1, 0);
              ua::Pump();
          },
          "00111" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_EQ(Buttons(), row.buttons);
    }
    // Three clips, each its own file; Redo kept the earlier ones.
    const std::string last = std::string(preview->ClipPath());
    EXPECT_NE(first, last);
    EXPECT_TRUE(Exists(first));
    EXPECT_TRUE(Exists(last));
    // The main window heard of each clip and each restart, in order.
    ASSERT_EQ(host.clips.size(), 5u);
    // The five messages are clip, restart, clip, restart, clip; the Redo answered No sends
    // nothing. The number is 1 while the take goes on and becomes 0 when Cancel or OK ends it.
    EXPECT_EQ(host.clips[0], std::make_pair(WPARAM(1), first));
    EXPECT_EQ(host.clips[1], std::make_pair(WPARAM(1), std::string()));
    EXPECT_EQ(host.clips[4], std::make_pair(WPARAM(1), last));

    // Cancel deletes the current clip's file only.
    Command(IDC_WEBCAM_BAR_CANCEL);
    EXPECT_FALSE(Exists(last));
    EXPECT_TRUE(Exists(first));
    EXPECT_EQ(host.clips.back(), std::make_pair(WPARAM(0), std::string()));
    // Cancel gives up the capture window too, so the camera is no longer held by the preview.
    EXPECT_EQ(preview->CaptureWindow(), nullptr);
}

TEST_F(Take, OkHandsTheClipOverAndTheNamesSkipFilesThatExist)
{
    Open(FALSE, TRUE);
    // A clip an earlier run left under the number the tick count gives now.
    const std::string taken
        = std::string(CWebCamPreviewDlg::FreeClipPath(preview->m_strFolder, "Project", ::GetTickCount()));
    FILE* earlier = std::fopen(taken.c_str(), "w");
    ASSERT_TRUE(earlier);
    std::fputs("an earlier clip", earlier);
    std::fclose(earlier);
    Command(IDC_WEBCAM_BAR_RECORD);
    // Twenty frames lie at 0 to 1,900 ms. 1900 divided by 500 gives 3, which is odd, so the border
    // shows at the last frame.
    RecordFrames(20);
    // The last frame came at 1,900 ms: drawn inside the red border.
    ::RedrawWindow(preview->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ua::Pump();
    {
        CClientDC dc(preview.get());
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(1, 60), RGB(255, 0, 0));
        EXPECT_NE(dc.GetPixel(2, 60), RGB(255, 0, 0));
    }
    // The recording is still running here. The command is sent directly, although the bar disables
    // OK during a take, so OK has to finish the clip itself before handing it over.
    Command(IDC_WEBCAM_BAR_OK);
    const std::string clip = std::string(preview->ClipPath());
    EXPECT_NE(clip, taken);
    // The search is limited to position 0, so this checks that the path starts with the folder,
    // the prefix and the fixed part of the name.
    EXPECT_EQ(clip.rfind(preview->m_strFolder + "Project_camclip_", 0), 0u) << clip;
    // The file that was already there must be left as it was, not overwritten.
    EXPECT_EQ(RunCommand("cat '" + taken + "'"), "an earlier clip");
    ASSERT_GE(host.clips.size(), 2u);
    // The last message carries 0 with the clip's path: the take is over and the clip is handed
    // over. Cancel sends the same number with an empty text.
    EXPECT_EQ(host.clips.back(), std::make_pair(WPARAM(0), clip));
    EXPECT_EQ(host.Values("position").size(), 1u) << "FinishTake places the preview";
    // About two seconds of the pattern, read by an independent reader.
    EXPECT_EQ(
        RunCommand("ffprobe -v error -count_frames -show_entries stream=codec_type,r_frame_rate,nb_read_frames -of "
                   "csv=p=0 '"
                   + clip + "'"),
        "video,10/1,20\n");
}

TEST_F(Take, TheCaptureThreadReachesTheMainWindowOnlyByMessages)
{
    struct Row {
        const char* name;
        BOOL sound, freeze;
    };
    for (const Row& row :
         { Row { "neither", FALSE, FALSE }, Row { "sound", TRUE, FALSE }, Row { "freeze", FALSE, TRUE } }) {
        SCOPED_TRACE(row.name);
        // The host serves all three rows, so its notes have to be emptied for each.
        host.calls.clear();
        host.clips.clear();
        Open(row.sound, row.freeze, 5, 8);
        Command(IDC_WEBCAM_BAR_RECORD);
        RecordFrames(6); // t 0 to 500 ms: frames 5 to 10
        Command(IDC_WEBCAM_BAR_STOP);
        EXPECT_TRUE(host.AllOn(GetCurrentThreadId()));
        // The frame number is the start frame plus the time in tenths of a second: 0 ms gives 5,
        // 500 ms gives 10.
        const std::vector<LPARAM> frames { 5, 6, 7, 8, 9, 10 };
        // When sound is recorded, the position follows the captured frames and is told in two
        // ways, as a host call and as a position message. Without sound neither may appear.
        if (row.sound) {
            EXPECT_EQ(host.Values("current"), frames);
            EXPECT_EQ(host.Values("position-message"), frames);
        } else {
            EXPECT_TRUE(host.Values("current").empty());
            EXPECT_TRUE(host.Values("position-message").empty());
        }
        // With freeze the project grows by each recorded frame: 8 for the first, 13 for the sixth.
        // Without it the total changes when the take passes frame 8, so frames 9 and 10 are the
        // ones reported.
        if (row.freeze)
            EXPECT_EQ(host.Values("total"), (std::vector<LPARAM> { 8, 9, 10, 11, 12, 13 }));
        else
            EXPECT_EQ(host.Values("total"), (std::vector<LPARAM> { 9, 10 })) << "only past the project's end";
        // With neither sound nor freeze the project plays beside the recording, started once by
        // Record and stopped once by Stop.
        const bool playback = !row.sound && !row.freeze;
        EXPECT_EQ(host.Values("play").size(), playback ? 1u : 0u);
        EXPECT_EQ(host.Values("stop").size(), playback ? 1u : 0u);
        ASSERT_EQ(host.clips.size(), 1u);
        const std::string clip = host.clips[0].second;
        const std::string streams
            = RunCommand("ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 '" + clip + "'");
        EXPECT_EQ(streams.find("audio") != std::string::npos, row.sound != FALSE) << streams;
        // The video has to be the first stream in the file, stored without compression; a sound
        // stream comes after it.
        EXPECT_EQ(streams.rfind("rawvideo,video", 0), 0u) << streams;
        if (row.sound) {
            EXPECT_NE(streams.find("pcm_s16le,audio"), std::string::npos) << streams;
        }
        Command(IDC_WEBCAM_BAR_CANCEL);
        // Open builds a new preview and bar for the next row, so the old ones are closed here.
        // Resetting the pointers also keeps TearDown from closing them again.
        bar->DestroyWindow();
        preview->DestroyWindow();
        bar.reset();
        preview.reset();
        fake_camera::Uninstall();
        lintavo::media::fake_audio::Uninstall();
    }
}

TEST_F(Take, TheBarLaysOutItsButtonsAndPaintsItsBand)
{
    Open(FALSE, TRUE);
    // Converts a button's screen rectangle into the bar's client coordinates, so the checks do not
    // depend on where the bar stands.
    auto place = [this](const CButtonCustom& button) {
        CRect r;
        button.GetWindowRect(&r);
        ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    EXPECT_EQ(place(bar->m_stop), CRect(9, 3, 33, 27));
    EXPECT_EQ(place(bar->m_record), CRect(39, 3, 63, 27));
    // The bar is 300 pixels wide. These three are placed from its right end at steps of 30, which
    // gives 201, 231 and 261.
    EXPECT_EQ(place(bar->m_redo).TopLeft(), CPoint(300 - 99, 3));
    EXPECT_EQ(place(bar->m_ok).TopLeft(), CPoint(300 - 69, 3));
    EXPECT_EQ(place(bar->m_cancel).TopLeft(), CPoint(300 - 39, 3));
    // The band: picture 395 at the left, its last column over the middle,
    // picture 397 at the right end.
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ua::Pump();
    CBitmap left, right;
    ASSERT_TRUE(left.LoadBitmap(IDB_WEBCAM_BAR_LEFT));
    ASSERT_TRUE(right.LoadBitmap(IDB_WEBCAM_BAR_RIGHT));
    BITMAP l {}, r {};
    left.GetBitmap(&l);
    right.GetBitmap(&r);
    ASSERT_EQ(l.bmHeight, 30);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CClientDC dc(bar.get());
    // The bitmap selected before is kept and put back at the end, because the two pictures must
    // not stay selected in the memory context when they are destroyed.
    CBitmap* old = memory.SelectObject(&left);
    for (int y : { 1, 15, 28 }) {
        EXPECT_EQ(dc.GetPixel(5, y), memory.GetPixel(5, y)) << y;
        // At x 150 the bar is past the left picture, so each row has to show the colour of that
        // picture's last column.
        EXPECT_EQ(dc.GetPixel(150, y), memory.GetPixel(l.bmWidth - 1, y)) << y;
    }
    // From here the memory context holds the right picture, which starts at 300 minus its width;
    // column 5 of it is compared.
    memory.SelectObject(&right);
    for (int y : { 1, 15, 28 })
        EXPECT_EQ(dc.GetPixel(300 - r.bmWidth + 5, y), memory.GetPixel(5, y)) << y;
    memory.SelectObject(old);
}

TEST_F(Take, DraggingThePreviewTellsTheMainWindowItsNewCorner)
{
    Open(FALSE, TRUE);
    CRect r;
    preview->GetWindowRect(&r);
    // The preview is grabbed inside, away from its corner. The reported corner has to move by the
    // same distance as the pointer and must not jump to the pointer's position.
    const CPoint from = r.TopLeft() + CPoint(30, 20);
    ua::Drag(from, from + CPoint(-40, 25));
    ua::Pump();
    ASSERT_FALSE(host.drags.empty());
    EXPECT_EQ(host.drags.back(), r.TopLeft() + CPoint(-40, 25));
    // The mouse capture taken for the drag has to be released at its end, or later clicks would
    // still go to the preview.
    EXPECT_EQ(::GetCapture(), nullptr);
    // The whole bar drags its window.
    CRect bar_rect;
    bar->GetWindowRect(&bar_rect);
    EXPECT_EQ(bar_rect.Size(), CSize(300, 30));
    // Answering HTCAPTION for a point in the middle makes the system treat the bar like a title
    // bar and move the window by itself.
    EXPECT_EQ(bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(bar_rect.left + 150, bar_rect.top + 15)), HTCAPTION);
}

} // namespace
