// The export wizard in a test: pages of the test's own that answer what the
// sheet asks and record what it tells them, the recordings of the writers'
// movie fixture as the joined project, an application that records help
// requests, message boxes answered by the test, and the sheet driven
// through the automation API.
#pragma once

#include "recorder/export/ExportWizard.h"
#include "recorder/writers/tests/MovieFixture.h"
#include "testing/CommandOutput.h"
#include "testing/ScratchFolder.h"
#include "uiext/Application.h"

#include <user/automation.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace exporttest {

namespace ua = lintavo::user::automation;

class HelpApp : public EApplication {
public:
    HelpApp()
        : EApplication("ExportWizardTest")
    {
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Lintavo 5.0");
    }
    void WinHelp(DWORD_PTR data, UINT) override { topics.push_back(DWORD(data)); }
    std::vector<DWORD> topics;
};

// What the sheet told the pages, and what they answer.
struct PageState {
    std::vector<CString> files { "first.ltpr" };
    int type = export_settings::kFlv;
    BOOL scorm = FALSE;
    int width = 160;
    int height = 120;
    // GetOutputSize refuses (as page 2 does after its message).
    BOOL sizeRefused = FALSE;
    BOOL settingsRefused = FALSE;
    CExportSettings settings;
    COMPVARS aviVideo {};
    WAVEFORMATEX aviAudio { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0 };
    CString path;

    std::vector<std::string> calls;
    LONG progressCalls = 0;
    LONG lastProgress = -1;
    LONG progressCount = 0;
    BOOL destinationEnabled = TRUE;
    std::function<void(LONG frame, LONG count)> onProgress;
    // The sound format page 3 was given, as far as its header and the
    // extra bytes it claims reach; empty without sound.
    std::vector<BYTE> sound;
};

class TestPages : public CExportWizardPages {
public:
    explicit TestPages(PageState& state)
        : m_state(state)
    {
        m_state.aviVideo.cbSize = sizeof(COMPVARS);
        m_state.aviVideo.fccType = ICTYPE_VIDEO;
        m_state.aviVideo.fccHandler = export_settings::kUncompressed;
        m_state.aviVideo.lKey = 1;
        m_state.aviVideo.lQ = 10000;
    }
    ~TestPages() override
    {
        for (CWnd& page : m_pages)
            if (page.GetSafeHwnd())
                page.DestroyWindow();
        if (m_path.GetSafeHwnd())
            m_path.DestroyWindow();
    }

    BOOL Create(CWnd* sheet) override
    {
        const CRect area(0, 0, 100, 60);
        for (int i = 0; i < 3; ++i)
            if (!m_pages[i].CreateEx(0, "STATIC", "", WS_CHILD, area, sheet, 2001 + i))
                return FALSE;
        if (!m_path.Create(WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, area, sheet, kPathEdit))
            return FALSE;
        m_path.SetWindowText(m_state.path);
        return TRUE;
    }
    CWnd* Page(int step) override
    {
        return step >= 1 && step <= 3 ? &m_pages[step - 1] : step == 4 ? static_cast<CWnd*>(&m_path) : nullptr;
    }

    void SetProjectPath(const CString& path) override { NoteText("project " + path); }
    std::vector<CString> GetProjectFiles() override { return m_state.files; }

    void SetSourceBitCount(int bits) override { Note("bits " + std::to_string(bits)); }
    void SetOriginalSize(int width, int height) override
    {
        Note("original " + std::to_string(width) + "x" + std::to_string(height));
    }
    BOOL GetOutputSize(int* width, int* height) override
    {
        if (m_state.sizeRefused)
            return FALSE;
        *width = m_state.width;
        *height = m_state.height;
        return TRUE;
    }
    int GetExportType() override { return m_state.type; }
    BOOL GetPackageForScorm() override { return m_state.scorm; }
    void SaveTypeSettings() override { Note("save type"); }

    void SetFormats(const BITMAPINFOHEADER& output, const WAVEFORMATEX* sound, const ExportFrameStatistics& statistics,
                    int width, int height) override
    {
        Note("formats " + std::to_string(output.biWidth) + "x" + std::to_string(output.biHeight) + " "
             + std::to_string(output.biBitCount) + " " + std::to_string(output.biSizeImage) + " "
             + (sound ? std::to_string(sound->nSamplesPerSec) : "-") + " " + std::to_string(statistics.keyFrames) + " "
             + std::to_string(width) + "x" + std::to_string(height));
        const BYTE* bytes = reinterpret_cast<const BYTE*>(sound);
        m_state.sound
            = sound ? std::vector<BYTE>(bytes, bytes + sizeof(WAVEFORMATEX) + sound->cbSize) : std::vector<BYTE>();
    }
    void LoadSettings(int type, BOOL scorm) override { Note("load " + std::to_string(type) + (scorm ? " scorm" : "")); }
    BOOL ValidateSettings() override { return !m_state.settingsRefused; }
    void SaveCodecSettings() override { Note("save codec"); }
    const CExportSettings& Settings() override { return m_state.settings; }
    const COMPVARS* AviVideo() override { return &m_state.aviVideo; }
    const WAVEFORMATEX* AviAudio() override { return &m_state.aviAudio; }

    void SetExportType(int type, BOOL scorm) override
    {
        Note("destination " + std::to_string(type) + (scorm ? " scorm" : ""));
    }
    CString GetExportPath() override
    {
        CString text;
        m_path.GetWindowText(text);
        return text;
    }
    void SelectPath() override
    {
        m_path.SetSel(0, -1);
        m_path.SetFocus();
    }
    void SaveFilePath() override { Note("save path"); }
    void EnableDestination(BOOL enable) override
    {
        m_state.destinationEnabled = enable;
        m_path.EnableWindow(enable);
    }
    void ShowProgress(LONG frame, LONG count) override
    {
        ++m_state.progressCalls;
        m_state.lastProgress = frame;
        m_state.progressCount = count;
        if (m_state.onProgress)
            m_state.onProgress(frame, count);
    }

    static constexpr int kPathEdit = 2004;

private:
    void Note(const std::string& call) { m_state.calls.push_back(call); }
    void NoteText(const CString& call) { m_state.calls.push_back(static_cast<LPCSTR>(call)); }

    PageState& m_state;
    CWnd m_pages[3];
    CEdit m_path;
};

// The recordings: one movie fixture project per file name, joined in turn
// (the first only: the writers' fixture has no joining of its own).
inline movietest::MoviePlan SmallPlan()
{
    movietest::MoviePlan plan;
    plan.width = 160;
    plan.height = 120;
    plan.frames = 24;
    plan.presses = { { 4, 6, false }, { 12, 14, true } };
    plan.calloutBegin = 6;
    plan.calloutEnd = 18;
    return plan;
}

struct ProjectState {
    movietest::MoviePlan plan = SmallPlan();
    std::unique_ptr<movietest::MovieProject> project;
    BOOL interactive = FALSE;
    BOOL addClickSound = FALSE;
    BOOL loads = TRUE;
    // When set, the first project's sound block in place of the plan's.
    std::optional<std::vector<BYTE>> sound;
    int joins = 0;
    int releases = 0;

    movietest::MovieProject& Project()
    {
        if (!project)
            project = std::make_unique<movietest::MovieProject>(plan);
        return *project;
    }
};

class TestProjects : public CExportProjects {
public:
    explicit TestProjects(ProjectState& state)
        : m_state(state)
    {
    }

    BOOL LoadFirstProject(const CString&, ExportFirstProject* facts) override
    {
        if (!m_state.loads)
            return FALSE;
        const movietest::MoviePlan& plan = m_state.plan;
        facts->video = { 40, plan.width, plan.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
        if (plan.sound) {
            const WORD align = WORD(plan.channels * plan.soundBits / 8);
            const WAVEFORMATEX wave {
                WAVE_FORMAT_PCM, plan.channels, plan.soundRate, plan.soundRate * align, align, plan.soundBits, 0
            };
            const BYTE* bytes = reinterpret_cast<const BYTE*>(&wave);
            facts->sound.assign(bytes, bytes + sizeof wave);
        }
        if (m_state.sound)
            facts->sound = *m_state.sound;
        facts->showLeftClicks = TRUE;
        facts->showRightClicks = TRUE;
        facts->addClickSound = m_state.addClickSound;
        facts->soundOn = plan.sound;
        facts->interactive = m_state.interactive;
        return TRUE;
    }
    BOOL GetFrameStatistics(const std::vector<CString>&, ExportFrameStatistics* statistics) override
    {
        statistics->keyFrames = m_state.plan.frames;
        statistics->frameRate = m_state.plan.fps;
        return TRUE;
    }
    BOOL Join(const std::vector<CString>&, BOOL withSound, ExportJoinedProject* joined) override
    {
        if (!m_state.loads)
            return FALSE;
        ++m_state.joins;
        movietest::MovieProject& project = m_state.Project();
        joined->video = Held(project.video());
        joined->audio = withSound ? Held(project.audio()) : nullptr;
        joined->cursor = Held(project.cursor());
        joined->overlays = project.overlays();
        joined->overlays->AddRef();
        return TRUE;
    }
    void Release(ExportJoinedProject* joined) override
    {
        if (!joined->video)
            return;
        ++m_state.releases;
        for (IMediaStream* stream : { joined->video, joined->audio, joined->cursor })
            if (stream)
                stream->Release();
        if (joined->overlays)
            joined->overlays->Release();
        *joined = {};
    }

private:
    static IMediaStream* Held(IMediaStream* stream)
    {
        if (stream)
            stream->AddRef();
        return stream;
    }
    ProjectState& m_state;
};

struct Box {
    std::string caption;
    std::string text;
    UINT type;
};

// Message boxes answered by `decide` (Yes, else OK, unless it says
// otherwise) and recorded.
class Boxes {
public:
    std::vector<Box> seen;
    std::function<int(const Box&)> decide;

    bool Saw(const std::string& part) const
    {
        for (const Box& box : seen)
            if (box.text.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    ScopedMessageBoxResponder m_responder { [this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        seen.push_back({ caption ? caption : "", text ? text : "", type });
        if (decide)
            if (int answer = decide(seen.back()))
                return answer;
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    } };
};

inline void Click(HWND sheet, int id)
{
    ua::ClickWindow(::GetDlgItem(sheet, id));
    ua::Pump();
}

// Runs the sheet modally; `drive` acts on it once it shows and must end it.
inline INT_PTR RunSheet(CExportWizard& wizard, std::function<void(HWND)> drive)
{
    ua::AnswerNextModal(std::move(drive));
    return wizard.DoModal();
}

// What the closing dialog showed, and the buttons its loop saw pressed.
struct Closing {
    std::vector<std::string> messages;
};

// Arranges the closing dialog's answers: each entry of `actions` is a
// control id to click in one showing of it (the last should close it).
inline void AnswerClosingDialog(Closing& closing, std::vector<int> actions)
{
    if (actions.empty())
        return;
    ua::AnswerNextModal([&closing, actions](HWND dialog) {
        closing.messages.push_back(ua::TextOf(::GetDlgItem(dialog, 1135)));
        std::vector<int> rest(actions.begin() + 1, actions.end());
        AnswerClosingDialog(closing, rest);
        ua::ClickWindow(::GetDlgItem(dialog, actions.front()));
    });
}

// Answers the next modal windows in turn, each with its own step.
inline void AnswerModals(std::vector<std::function<void(HWND)>> steps)
{
    if (steps.empty())
        return;
    ua::AnswerNextModal([steps](HWND window) {
        AnswerModals(std::vector<std::function<void(HWND)>>(steps.begin() + 1, steps.end()));
        steps.front()(window);
    });
}

// Next through the four steps and Export, with the closing dialog answered
// by `actions`; ends the sheet with Cancel (Yes) when it stays open.
inline INT_PTR ExportThroughSheet(CExportWizard& wizard, Closing& closing, std::vector<int> actions = { 1203 })
{
    return RunSheet(wizard, [&wizard, &closing, actions](HWND sheet) {
        for (int step = 1; step <= 3; ++step)
            Click(sheet, CExportWizard::kNext);
        EXPECT_EQ(wizard.GetStep(), 4);
        AnswerClosingDialog(closing, actions);
        Click(sheet, CExportWizard::kNext);
        if (::IsWindow(sheet) && ::IsWindowVisible(sheet) && wizard.GetStep() == 4 && !wizard.IsExporting())
            Click(sheet, IDCANCEL);
    });
}

inline std::string EmbedFile(const char* name)
{
    return std::string(std::getenv("LINTAVO_BINARY_DIR")) + "/bin/SwfEmbedFiles/" + name;
}

} // namespace exporttest
