// The recording harness: the main window's test subclass on a plain
// project, recording into an output folder of its own on the fake clock,
// with the fake Clickwell beside the test program and the messages kept
// instead of shown.
#pragma once

#include "recorder/app/RavloDlg.h"
#include "recorder/capture/BufferDialogs.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "testing/ScratchFolder.h"

#include "clickwell/fake/ClickwellFake.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <win32/module.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace harness {

struct SeenMessage {
    std::string text;
    std::string caption;
    DWORD thread = 0;
};

class TestRavloDlg : public CRavloDlg {
public:
    std::vector<SeenMessage> messages;
    int initPlaybackCalls = 0;
    // Runs in place of a shown message, after it was noted.
    std::function<void()> onMessage;

    int ShowMessage(const CString& text, const CString& caption, UINT) override
    {
        messages.push_back({ std::string(text), std::string(caption), GetCurrentThreadId() });
        if (onMessage)
            onMessage();
        return IDOK;
    }
    BOOL InitPlayback() override
    {
        ++initPlaybackCalls;
        return CRavloDlg::InitPlayback();
    }
    using CRavloDlg::CaptureFrame;
};

// Descriptors open in this process.
inline int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count - 1; // the directory's own
}

// A stream of a file, released with the object.
struct FileStream {
    FileStream(const std::string& path, DWORD type)
    {
        if (AVIStreamOpenFromFileA(&stream, path.c_str(), type, 0, OF_READ, nullptr) != AVIERR_OK)
            stream = nullptr;
    }
    ~FileStream()
    {
        if (stream)
            AVIStreamRelease(stream);
    }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    PAVISTREAM stream = nullptr;
};

// The fake Clickwell that the recorder loads from the program's folder.
inline void SetClickScript(const std::vector<ClickwellFakeEvent>& events, bool refuseStart)
{
    char path[4096] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    folder = folder.substr(0, folder.rfind('/') + 1);
    HMODULE library = LoadLibraryA((folder + CRavloDlg::kClickwellFile).c_str());
    ASSERT_NE(library, nullptr);
    auto set = reinterpret_cast<ClickwellFakeSetScriptFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "ClickwellFakeSetScript")));
    ASSERT_NE(set, nullptr);
    // The library stays loaded, so that its script is still there when the
    // recorder loads it.
    set(events.data(), static_cast<int>(events.size()), refuseStart ? 1 : 0);
}

// The colour of the middle pixel of frame i of a 32-bit recording, read
// back through the video stream.
inline COLORREF FrameColour(CVideoStream& video, LONG i)
{
    LONG samples = 0, bytes = 0;
    BYTE* data = video.Read(i, 1, &samples, &bytes);
    if (!data)
        return CLR_INVALID;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data);
    const BYTE* bits = data + header->biSize;
    const LONG row = DibRowSize(header->biWidth, header->biBitCount);
    const BYTE* p = bits + (header->biHeight / 2) * row + (header->biWidth / 2) * (header->biBitCount / 8);
    return RGB(p[2], p[1], p[0]);
}

// The indices of the file's video samples.
inline std::vector<LONG> SampleIndices(const std::string& path)
{
    std::vector<LONG> indices;
    FileStream file(path, streamtypeVIDEO);
    if (!file.stream)
        return indices;
    for (LONG pos = AVIStreamFindSample(file.stream, 0, FIND_NEXT | FIND_ANY); pos >= 0;
         pos = AVIStreamFindSample(file.stream, pos + 1, FIND_NEXT | FIND_ANY))
        indices.push_back(pos);
    return indices;
}

// An application whose profile lies under a key of this run's own, so that
// "not set" holds on every run.
class ProfileApp : public CWinApp {
public:
    explicit ProfileApp(const std::string& name) { SetRegistryKey((name + std::to_string(getpid())).c_str()); }
};

// Creates the window on a plain captioned popup that stands for the main
// window's template.
inline bool CreatePlain(CDialog& window)
{
    std::vector<WORD> tpl(32, 0);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    tpl[0] = LOWORD(style);
    tpl[1] = HIWORD(style);
    tpl[7] = 200;
    tpl[8] = 100;
    return window.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(tpl.data()));
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        lintavo::user::UseFakeClock(true);
        SetClickScript({}, false);
        UseWindow<TestRavloDlg>();
    }

    // A main window of class T (a TestRavloDlg) in place of the one there is,
    // recording 64 x 48 pixels at (100, 100) at 10 fps without sound into
    // the test's folder.
    template <typename T>
    T* UseWindow()
    {
        if (window)
            window->DestroyWindow();
        auto made = std::make_unique<T>();
        T* result = made.get();
        window = std::move(made);
        EXPECT_TRUE(CreatePlain(*window));
        window->ShowWindow(SW_SHOW);
        lintavo::user::automation::Pump();
        CSettingsDialog& s = window->m_settings;
        s.m_bAudioOn = 0;
        s.m_iFpsIndex = 5; // 10 fps
        s.m_x = 100, s.m_y = 100, s.m_w = 64, s.m_h = 48;
        window->m_strRecFolder = CString(folder.path().c_str()) + "/";
        window->m_strRecFile = "rec_1.avi";
        return result;
    }

    void TearDown() override
    {
        if (window) {
            if (window->IsRecording())
                Stop();
            ReleaseProject();
            window->DestroyWindow();
            window.reset();
        }
        for (uint32_t id : foreign)
            display::Current().RemoveForeignWindow(id);
        SetStreamFolder("");
        lintavo::user::UseFakeClock(false);
    }

    void ReleaseProject()
    {
        auto release = [](auto*& stream) {
            if (stream)
                stream->Release();
            stream = nullptr;
        };
        release(window->m_pVideoEditStream);
        release(window->m_pCursorEditStream);
        release(window->m_pAudioLayers);
        release(window->m_pOverlayTrack);
    }

    // A foreign window of one colour over the recorded area.
    void Paint(COLORREF colour)
    {
        for (uint32_t id : foreign)
            display::Current().RemoveForeignWindow(id);
        foreign.clear();
        display::ForeignWindow w;
        w.rect = { 90, 90, 180, 160 };
        w.title = "Other program";
        w.className = "Other";
        w.color = colour;
        foreign.push_back(display::Current().PlaceForeignWindow(w));
    }

    // Moves the fake clock on and lets the window take what is due.
    void Advance(DWORD ms)
    {
        lintavo::user::AdvanceFakeClock(ms);
        lintavo::user::automation::Pump();
    }

    // Until the finish has run (the writer's end message is taken), at most
    // a few seconds of real time.
    bool WaitForFinish(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (window->m_pWriterThread || window->m_pAviFile) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            lintavo::user::automation::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The stop key, then ticks until the last frame is taken and the
    // recording finished.
    bool Stop()
    {
        window->RequestStopRecording();
        for (int i = 0; i < 20 && window->m_nFrameTimer == CRavloDlg::kCaptureTimer && !window->m_bWriteError; ++i)
            Advance(100);
        return WaitForFinish();
    }

    LONG SampleCount() const { return static_cast<LONG>(SampleIndices(RecordingPath()).size()); }

    // A recording of `ticks` ticks after the first, stopped and finished.
    void Record(int ticks)
    {
        ASSERT_EQ(window->StartRecording(), 1);
        for (int i = 0; i < ticks; ++i)
            Advance(100);
        ASSERT_TRUE(Stop());
    }

    std::string RecordingPath() const { return std::string(window->m_strRecFolder + window->m_strRecFile); }

    // The messages' texts in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const SeenMessage& m : window->messages)
            out.push_back(m.text);
        return out;
    }

    ScratchFolder folder { "recording" };
    std::unique_ptr<TestRavloDlg> window;
    std::vector<uint32_t> foreign;
};

} // namespace harness
