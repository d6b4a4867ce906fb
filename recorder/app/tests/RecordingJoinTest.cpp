// The record command over a project with sound, through the window's own
// questions: each mode lands in the project with the lengths agreeing and
// the later markers, snapshots and overlays moved (or cut) by it, the
// project unsaved and the new file listed, and New without saving deletes
// the files; two processes choosing names in one folder get different
// files.
#include "RecordingHarness.h"

#include "recorder/overlays/GraphicsOverlay.h"

#include <media/fake_audio.h>
#include <user/automation.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

using harness::Recording;
namespace fake_audio = lintavo::media::fake_audio;
namespace ua = lintavo::user::automation;

bool Exists(const CString& path)
{
    struct stat info { };
    return ::stat(path, &info) == 0;
}

bool Listed(const CStringArray& list, const CString& path)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == path)
            return true;
    return false;
}

class RecordingJoin : public Recording {
protected:
    void SetUp() override
    {
        app.WriteProfileString("Settings", nullptr, nullptr);
        app.WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
        Recording::SetUp();
        fake_audio::Config config;
        config.clock = [] { return static_cast<uint64_t>(lintavo::user::ClockNow()); };
        // A card a little fast, as many are: the sound covers the pictures
        // when a recording stops, so the finish need not wait for it.
        config.speed = 1.05;
        fake_audio::Install(config);
        window->m_settings.m_bAudioOn = 1;
        window->m_settings.m_audiochannels = 1;
        window->m_settings.m_audiosamplesval = "22kHz";
        // An untitled project: its recordings go into the temporary folder.
        window->m_strTempFolder = CString(folder.path().c_str()) + "/";
        window->m_strMediaFolder = window->m_strTempFolder;
        window->m_strRecFile = "Recording_1.avi";
        Record(9); // 11 frames with sound
    }
    void TearDown() override
    {
        window->EndNarration();
        Recording::TearDown();
        fake_audio::Uninstall();
        app.WriteProfileString("Settings", nullptr, nullptr);
    }

    // Until the device has delivered this many bytes, within a bound of real
    // time (it delivers on a thread of its own).
    void AwaitSound(unsigned bytes)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (window->m_nSoundBytes < bytes && std::chrono::steady_clock::now() < until) {
            ua::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The stop key as the user presses it.
    void PressStop()
    {
        display::Current().InjectHotKey(0, VK_ESCAPE);
        ua::Pump();
        ua::Pump();
    }

    harness::ProfileApp app { "LintavoRecordingJoinTests" };
};

// One row of the record command's modes.
struct ModeRow {
    int mode;
    bool warning;  // the overwrite warning is asked (and answered Yes)
    bool pictures; // a screen recording rather than a narration
    const char* name;
};

void PrintTo(const ModeRow& row, std::ostream* out)
{
    *out << "mode " << row.mode;
}

class RecordingJoinModes : public RecordingJoin, public ::testing::WithParamInterface<ModeRow> { };

TEST_P(RecordingJoinModes, LandsInTheProjectAndNewWithoutSavingDeletesItsFile)
{
    const ModeRow row = GetParam();
    CEditStream* video = window->m_pVideoEditStream;
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->GetLength(), 11);
    ASSERT_NE(window->m_pAudioLayers, nullptr);
    const CString firstFile = window->m_strRecFolder + "Recording_1.avi";
    EXPECT_TRUE(Listed(window->m_newMediaFiles, firstFile));
    // Marks after the insertion point, and one before it.
    video->AddMarker(2, "Early");
    video->AddMarker(6, "Later");
    auto* overlay = new CGraphicsOverlay(&GetGlobalPOM());
    ASSERT_TRUE(window->m_pOverlayTrack->AddOverlay(overlay, 6, 2, FALSE));
    window->m_snapshotFrames = { 1, 6 };
    window->m_bProjectSaved = 1;
    const LONG soundBefore = window->m_pAudioLayers->GetLength();

    window->m_iRecordMode = row.mode;
    window->m_lCurrentFrame = 4;
    int warnings = 0;
    if (row.warning)
        ua::AnswerNextModal([&](HWND dialog) {
            ++warnings;
            ::EndDialog(dialog, IDOK);
        });
    ASSERT_EQ(window->OnRecordCommand(), 1);
    EXPECT_EQ(warnings, row.warning ? 1 : 0);
    const CString file = window->m_strRecFolder + window->m_strRecFile;
    EXPECT_EQ(std::string(window->m_strRecFile), "Recording_2.avi");
    if (row.pictures) {
        for (int i = 0; i < 5; ++i)
            Advance(100);
        ASSERT_TRUE(Stop());
    } else {
        EXPECT_EQ(window->m_bDubbing, 1);
        for (int i = 0; i < 5; ++i)
            Advance(100);
        AwaitSound(22050 / 2 * 2);
        PressStop(); // hot key 1 ends a narration too
        ASSERT_EQ(window->m_bDubbing, 0);
    }
    EXPECT_TRUE(window->messages.empty()) << window->messages.front().text;

    const LONG length = video->GetLength();
    const LONG added = row.mode == 0 ? length - 5 : length - 11;
    LONG begin = -1, count = 0;
    const bool overlayThere = window->m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count);
    EXPECT_EQ(video->FindMarker("Early"), 2);
    switch (row.mode) {
    case 1: {
        EXPECT_EQ(added, 0);
        const auto& layers = window->m_pAudioLayers->GetLayers();
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[1].lBeginPos, 8820); // frame 4 at 22050 Hz
        EXPECT_GE(layers[1].pStream->GetLength(), 22050 / 2);
        EXPECT_EQ(video->FindMarker("Later"), 6);
        EXPECT_EQ(window->m_snapshotFrames, (std::set<LONG> { 1, 6 }));
        EXPECT_EQ(begin, 6);
        break;
    }
    case 0:
        // The marks after the shown frame went with the frames.
        EXPECT_GE(added, 5);
        EXPECT_LT(video->FindMarker("Later"), 0);
        EXPECT_EQ(window->m_snapshotFrames, (std::set<LONG> { 1 }));
        EXPECT_FALSE(overlayThere);
        break;
    default:
        EXPECT_GE(added, 5);
        EXPECT_EQ(video->FindMarker("Later"), 6 + added);
        EXPECT_EQ(window->m_snapshotFrames, (std::set<LONG> { 1, 6 + added }));
        EXPECT_TRUE(overlayThere);
        EXPECT_EQ(begin, 6 + added);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(window->m_lCurrentFrame, 4 + added);
        break;
    }
    // Picture, sound and cursor agree within a frame (2205 samples).
    const LONG soundFrames = video->ConvertSampleFrom(window->m_pAudioLayers, window->m_pAudioLayers->GetLength());
    EXPECT_LE(std::abs(soundFrames - length), 1) << soundBefore;
    if (row.mode != 1) {
        EXPECT_EQ(window->m_pCursorEditStream->GetLength(), length);
    }

    EXPECT_EQ(window->m_bProjectSaved, 0);
    EXPECT_TRUE(Listed(window->m_newMediaFiles, file));
    EXPECT_TRUE(Exists(file));
    EXPECT_TRUE(Exists(firstFile));

    // New, answering the save question with No (the harness answers
    // every question so): both recordings of the untitled project go.
    window->OnFileNew();
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(firstFile));
    EXPECT_EQ(window->m_newMediaFiles.GetSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordingJoinModes,
                         ::testing::Values(ModeRow { 1, true, false, "SoundReplacedFromTheShownFrame" },
                                           ModeRow { 2, false, false, "SoundInsertedWithAStill" },
                                           ModeRow { 3, false, true, "PicturesAndSoundInserted" },
                                           ModeRow { 0, true, true, "TheRestReplaced" }),
                         [](const ::testing::TestParamInfo<ModeRow>& info) { return std::string(info.param.name); });

TEST_F(RecordingJoin, ARefusedWarningOrAFailedStartLeavesNoFileAndTheProjectWhole)
{
    CEditStream* video = window->m_pVideoEditStream;
    window->m_lCurrentFrame = 4;
    // The warning refused.
    ua::AnswerNextModal([](HWND dialog) { ::EndDialog(dialog, IDCANCEL); });
    EXPECT_EQ(window->OnRecordCommand(), 0);
    EXPECT_FALSE(Exists(window->m_strRecFolder + "Recording_2.avi"));
    EXPECT_EQ(video->GetLength(), 11);

    // The warning accepted, but the area lies off the screen: nothing was
    // cut and the reserved file is gone again.
    window->m_settings.m_x = 100000;
    ua::AnswerNextModal([](HWND dialog) { ::EndDialog(dialog, IDOK); });
    EXPECT_EQ(window->OnRecordCommand(), 0);
    EXPECT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(video->GetLength(), 11);
    EXPECT_FALSE(Exists(window->m_strRecFolder + "Recording_2.avi"));
    EXPECT_TRUE(Exists(window->m_strRecFolder + "Recording_1.avi"));
}

// The chooser as a process of its own: reserves names in the folder that
// RECORDING_NAMES_FOLDER gives and prints them, one a line.
TEST(RecordingNames, DISABLED_Chooser)
{
    const char* folder = std::getenv("RECORDING_NAMES_FOLDER");
    ASSERT_NE(folder, nullptr);
    for (int i = 0; i < 100; ++i)
        std::printf("%s\n", static_cast<const char*>(CRavloDlg::NextRecordingFile(folder, "Recording")));
    std::fflush(stdout);
}

TEST(RecordingNames, TwoProcessesChoosingInOneFolderGetDifferentFiles)
{
    ScratchFolder folder { "names" };
    const std::string where = folder.path() + "/";
    // A file of that name from before is skipped.
    std::ofstream(where + "Recording_1.avi") << "kept";
    setenv("RECORDING_NAMES_FOLDER", where.c_str(), 1);
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string self = exe;
    std::vector<FILE*> outputs;
    for (int i = 0; i < 2; ++i) {
        const std::string command = self
            + " --gtest_also_run_disabled_tests --gtest_filter=RecordingNames.DISABLED_Chooser"
            + " 2>/dev/null | grep '^Recording_'";
        outputs.push_back(popen(command.c_str(), "r"));
        ASSERT_NE(outputs.back(), nullptr);
    }
    std::multiset<std::string> names;
    for (FILE* output : outputs) {
        char line[256];
        while (std::fgets(line, sizeof line, output)) {
            std::string name(line);
            name.erase(name.find_last_not_of("\n") + 1);
            names.insert(name);
        }
        EXPECT_EQ(pclose(output), 0);
    }
    ASSERT_EQ(names.size(), 200u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 200u) << "a name was given twice";
    EXPECT_EQ(names.count("Recording_1.avi"), 0u);
    EXPECT_EQ(names.count("Recording_201.avi"), 1u);
    std::ifstream kept(where + "Recording_1.avi");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

} // namespace
