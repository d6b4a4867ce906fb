// The main window's project files: saving and loading the four roots, the
// media files moved or copied by a save into another folder, opening, the
// recent projects, dropped files and a missing picture.
#include "RecordingHarness.h"

#include "persist/FileHandler.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/quiz/ProjectClasses.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"
#include "testing/Bytes.h"

#include <user/common_dialogs.h>
#include <user/dropfiles.h>
#include <user/keys.h>
#include <win32/file_fault.h>
#include <win32/msgbox.h>

#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <sstream>

namespace {

using lintavo::user::FileDialogRequest;
using lintavo::user::ScopedFileDialogResponder;

CString Resource(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0;
}

std::set<std::string> Names(const std::set<CString>& names)
{
    std::set<std::string> out;
    for (const CString& name : names)
        out.insert(std::string(name));
    return out;
}

// The names of the markers at a frame, one after the other.
std::string MarkerNames(CEditStream& stream, LONG frame)
{
    std::string names;
    for (const NamedTimeEntry& marker : stream.GetMarkersAt(frame))
        names += std::string(marker.m_strName);
    return names;
}

// The main window answering its questions from a list (IDOK when it is
// empty), with a File menu laid out as the program's.
class ProjectWindow : public harness::TestRavloDlg {
public:
    std::deque<int> answers;
    int ShowMessage(const CString& text, const CString& caption, UINT) override
    {
        messages.push_back({ std::string(text), std::string(caption), GetCurrentThreadId() });
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A project of recordings named by the test in a folder of its own, with a
// sound track, markers, snapshots and two kinds of overlays, untitled.
class ProjectFiles : public harness::Recording {
protected:
    void SetUp() override
    {
        harness::Recording::SetUp();
        UseWindow<ProjectWindow>();
        ClearRecent();
        menu = ::CreateMenu();
        HMENU file = ::CreatePopupMenu();
        ::AppendMenuA(file, MF_STRING, CRavloDlg::kNewCommand, "&New...");
        ::AppendMenuA(file, MF_STRING, CRavloDlg::kOpenCommand, "&Open Project...");
        ::AppendMenuA(file, MF_STRING, CRavloDlg::kPropertiesCommand, "&Properties...");
        ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(file, MF_STRING, CRavloDlg::kExitCommand, "E&xit");
        ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        ::SetMenu(window->GetSafeHwnd(), menu);
        window->RegisterRecordHotKey();
    }
    void TearDown() override
    {
        lintavo::win32::ClearFileFaults();
        ClearRecent();
        harness::Recording::TearDown();
    }
    void ClearRecent() { app.WriteProfileString("RecentProjects", nullptr, nullptr); }
    ProjectWindow& Window() { return static_cast<ProjectWindow&>(*window); }

    // Recordings under these names in the recording folder, one project.
    void MakeProject(const std::vector<const char*>& names)
    {
        window->m_settings.m_bAudioOn = 0;
        for (const char* name : names) {
            window->m_strRecFile = name;
            Record(2);
        }
        ASSERT_NE(window->m_pVideoEditStream, nullptr);
        ASSERT_NE(window->m_pCursorEditStream, nullptr);
        ASSERT_NE(window->m_pOverlayTrack, nullptr);
        CPOM& pom = GetGlobalPOM();
        // A sound track of silence as long as the pictures.
        auto* silence = new CSilenceStream(&pom);
        WAVEFORMATEX format { WAVE_FORMAT_PCM, 1, 11025, 22050, 2, 16, 0 };
        AVISTREAMINFOA info {};
        info.fccType = streamtypeAUDIO;
        info.dwScale = 2;
        info.dwRate = 22050;
        info.dwSampleSize = 2;
        ASSERT_TRUE(silence->InitSound(11025 * 2, &format, info));
        window->m_pAudioLayers = new CLayeredStream(&pom);
        window->m_pAudioLayers->AddRef();
        window->m_pAudioLayers->AddLayer(silence, 0, -1);
        window->m_settings.m_bAudioOn = 1;

        window->m_pVideoEditStream->AddMarker(1, "Intro");
        window->m_projectSet.insert(2);
        auto* callout = new CGraphicsOverlay(&pom);
        callout->SetText("Click here");
        callout->SetPosition(5, 6);
        callout->SetSize(30, 20);
        window->m_pOverlayTrack->AddOverlay(callout, 1, 2, FALSE);
        ScratchFolder::Write(folder / "logo.bmp", SmallBitmap());
        auto* picture = new CBitmapOverlay(&pom);
        ASSERT_TRUE(picture->LoadImage((folder / "logo.bmp").c_str()));
        picture->SetPosition(10, 12);
        window->m_pOverlayTrack->AddOverlay(picture, 0, -1, FALSE);

        window->m_strMediaFolder = window->m_strRecFolder;
        window->m_strProjectPath.Empty();
        window->m_strMediaPrefix.Empty();
        window->m_bProjectSaved = 0;
    }

    // A 4 x 2 24-bit BMP file.
    static std::string SmallBitmap()
    {
        std::string file(54 + 2 * 12, '\0');
        auto put = [&](size_t at, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                file[at + i] = char(value >> (8 * i));
        };
        file[0] = 'B', file[1] = 'M';
        put(2, uint32_t(file.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, 4, 4);
        put(22, 2, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        for (size_t i = 54; i < file.size(); ++i)
            file[i] = char(0x40 + i);
        return file;
    }

    // The chosen path for the next file dialogs (nothing: Cancel).
    std::optional<std::string> chosen;
    int dialogs = 0;
    ScopedFileDialogResponder files { [this](const FileDialogRequest&) {
        ++dialogs;
        return chosen ? std::optional<std::vector<std::string>>(std::vector<std::string> { *chosen }) : std::nullopt;
    } };

    std::string SourceDir() const { return PROJECT_TEST_SOURCE_DIR; }
    std::string RunPython(const std::string& script, const std::string& argument)
    {
        int status = -1;
        const std::string out = testkit::RunAndCapture(
            { PROJECT_TEST_PYTHON, "-c", script, SourceDir() + "/tools/propertystore", argument }, status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    bool RecordKeyRegistered()
    {
        UINT modifiers = 0, key = 0;
        return user::QueryHotKey(window->GetSafeHwnd(), CRavloDlg::kRecordHotKey, &modifiers, &key);
    }
    std::vector<std::string> Recent()
    {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n)
            out.push_back(
                std::string(app.GetProfileString("RecentProjects", ("File" + std::to_string(n)).c_str(), "")));
        while (!out.empty() && out.back().empty())
            out.pop_back();
        return out;
    }
    std::vector<std::string> FileMenu()
    {
        std::vector<std::string> items;
        HMENU file = ::GetSubMenu(menu, 0);
        for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
            char text[256] = {};
            ::GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(::GetMenuItemID(file, i) == 0 ? std::string("-") : std::string(text));
        }
        return items;
    }
    // Writes a project of one recording under path, then closes it.
    void SavedProject(const std::string& path)
    {
        MakeProject({ "clip_1.avi" });
        chosen = path;
        ASSERT_TRUE(window->SaveProject(FALSE));
        window->DiscardProject(true);
    }

    harness::ProfileApp app { "LintavoProjectFilesTests" };
    HMENU menu = nullptr;
};

constexpr const char* kStoreReport = R"(
import sys, uuid
sys.path.insert(0, sys.argv[1])
import propertystore as p
data = open(sys.argv[2], 'rb').read()
objects = p.read(data)
for o in objects:
    print(o.type_name, o.id)
print('rewritten', p.write(objects) == data)
)";

TEST_F(ProjectFiles, ASavedProjectReadsBackWhole)
{
    MakeProject({ "rec_1.avi" });
    const std::string path = folder / "Demo.ltpr";
    ASSERT_TRUE(window->SaveProjectFile(path.c_str()));

    // An outside reader finds the six objects under their fixed ids.
    const std::string report = RunPython(kStoreReport, path);
    for (const char* line :
         { "CSettingsDialog 355d1a6b-b79c-4813-840b-4e1e3bfebd4f", "CEditStream f9b4073a-024f-4a1a-be9e-e0d7f0326918",
           "CLayeredStream 2c7c591c-9fd8-4237-b7bc-21b0d2b2d1ed", "CEditStream 16589a43-0958-45af-bd93-bda3afbabff9",
           "COverlayStream a78cb0a8-5f58-4384-83ec-cabc39b75a21", "CPersistentSet 03dc589a-9aa8-4cd7-ccbc-26bcd2b2c316",
           "rewritten True" })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

    // The thumbnail of the 64 x 48 recording fits the 54 x 56 box.
    int status = -1;
    const std::string size = testkit::RunAndCapture({ PROJECT_TEST_FFPROBE, "-v", "error", "-show_entries",
                                                      "stream=width,height", "-of", "csv=p=0", folder / "Demo.bmp" },
                                                    status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(size, "54,40\n");

    // Into a manager of its own: equal streams and overlays.
    {
        CFactory factory;
        RegisterAllProjectClasses(factory);
        CPOM pom(&factory);
        CStorageManager* storages = nullptr;
        SetStreamFolder(window->m_strRecFolder);
        ASSERT_EQ(CFileHandler().LoadFile(path.c_str(), &pom, &storages, false, true), 0);
        delete storages;
        auto* video = dynamic_cast<CEditStream*>(pom.GetObject(CRavloDlg::kVideoStreamId));
        auto* sound = dynamic_cast<CLayeredStream*>(pom.GetObject(CRavloDlg::kSoundTrackId));
        auto* cursor = dynamic_cast<CEditStream*>(pom.GetObject(CRavloDlg::kCursorStreamId));
        auto* overlays = dynamic_cast<COverlayStream*>(pom.GetObject(CRavloDlg::kOverlayTrackId));
        ASSERT_TRUE(video && sound && cursor && overlays);
        // The roots are the test's until the end of the scope.
        struct Held {
            std::vector<IMediaStream*> streams;
            COverlayStream* track;
            CPersistentObject* snapshots;
            ~Held()
            {
                delete snapshots;
                for (IMediaStream* stream : streams)
                    stream->Release();
                track->Release();
            }
        } held { { video, sound, cursor }, overlays, pom.GetObject(CRavloDlg::kProjectSetId) };
        for (IMediaStream* stream : held.streams)
            stream->AddRef();
        overlays->AddRef();
        EXPECT_EQ(video->GetLength(), window->m_pVideoEditStream->GetLength());
        EXPECT_EQ(MarkerNames(*video, 1), "Intro");
        EXPECT_EQ(sound->GetLength(), window->m_pAudioLayers->GetLength());
        EXPECT_EQ(cursor->GetLength(), window->m_pCursorEditStream->GetLength());
        EXPECT_EQ(Names(video->GetSourceFileNames()), (std::set<std::string> { "rec_1.avi" }));
        std::multiset<std::string> texts, loadedTexts;
        for (IOverlay* overlay : window->m_pOverlayTrack->GetOverlaySet())
            texts.insert(std::string(overlay->GetText()) + " " + std::to_string(overlay->GetRect().left));
        for (IOverlay* overlay : overlays->GetOverlaySet())
            loadedTexts.insert(std::string(overlay->GetText()) + " " + std::to_string(overlay->GetRect().left));
        EXPECT_EQ(loadedTexts, texts);
        EXPECT_EQ(texts.size(), 2u);
    }

    // Read by the window again and saved: the same bytes.
    ASSERT_TRUE(window->LoadProject(path.c_str(), ""));
    EXPECT_EQ(window->m_projectSet, (std::set<LONG> { 2 }));
    const std::string again = folder / "Again.ltpr";
    ASSERT_TRUE(window->SaveProjectFile(again.c_str()));
    EXPECT_EQ(ScratchFolder::Read(again), ScratchFolder::Read(path));
}

// Where each media file of the project lands with a save into another
// folder, and under which names the project reads them afterwards.
TEST_F(ProjectFiles, ASaveIntoAnotherFolderTakesTheMediaAlongUnderTheProjectsName)
{
    const std::string target = folder / "projects";
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    const struct {
        const char* what;
        std::vector<const char*> recordings;
        bool saveAs;
        std::vector<std::string> inPlace; // files already in the target folder
        std::set<std::string> expected;   // the media names read afterwards
    } cases[] = {
        { "first save", { "x_3.avi", "x_camclip_17.avi" }, false, {}, { "Demo_3.avi", "Demo_camclip_17.avi" } },
        { "one tail twice", { "a_1.avi", "b_1.avi" }, false, {}, { "Demo_1.avi", "Demo_1_2.avi" } },
        { "a file in the way", { "y_4.avi" }, false, { "Demo_4.avi" }, { "Demo_4_2.avi" } },
        { "save as", { "z_5.avi" }, true, {}, { "Copy_5.avi" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : c.inPlace)
            ScratchFolder::Write(target + "/" + name, "already there");
        MakeProject(c.recordings);
        if (c.saveAs) {
            // A titled project in the recording folder, saved as another.
            chosen = folder / "Original.ltpr";
            ASSERT_TRUE(window->SaveProject(FALSE));
            window->m_bProjectSaved = 0;
            chosen = target + "/Copy.ltpr";
        } else {
            chosen = target + "/Demo.ltpr";
        }
        const std::set<std::string> before = Names(window->m_pVideoEditStream->GetSourceFileNames());
        const LONG length = window->m_pVideoEditStream->GetLength();
        ASSERT_TRUE(window->SaveProject(c.saveAs ? TRUE : FALSE));
        EXPECT_EQ(std::string(window->m_strProjectPath), *chosen);
        EXPECT_EQ(std::string(window->m_strMediaFolder), target + "/");
        EXPECT_EQ(window->m_bProjectSaved, 1);
        EXPECT_EQ(Names(window->m_pVideoEditStream->GetSourceFileNames()), c.expected);
        EXPECT_EQ(window->m_pVideoEditStream->GetLength(), length);
        for (const std::string& name : c.expected)
            EXPECT_TRUE(Exists(target + "/" + name)) << name;
        for (const std::string& name : c.inPlace)
            EXPECT_EQ(ScratchFolder::Read(target + "/" + name), "already there");
        // Moved out of the old folder, or copied with the originals kept.
        for (const std::string& name : before)
            EXPECT_EQ(Exists(folder / name), c.saveAs) << name;
        EXPECT_TRUE(Exists(target + (c.saveAs ? "/Copy.bmp" : "/Demo.bmp")));
        EXPECT_FALSE(Exists(*chosen + ".saving"));
        EXPECT_TRUE(window->messages.empty());
        // The saved file opens with the same media.
        window->DiscardProject(true);
        window->OpenProject(chosen->c_str());
        ASSERT_NE(window->m_pVideoEditStream, nullptr);
        EXPECT_EQ(Names(window->m_pVideoEditStream->GetSourceFileNames()), c.expected);
        ReleaseProject();
        std::filesystem::remove_all(target);
        ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    }
}

TEST_F(ProjectFiles, AFailedSaveLeavesEveryFileAndTheEditedProjectAsTheyWere)
{
    const std::string target = folder / "projects";
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    for (bool saveAs : { false, true }) {
        SCOPED_TRACE(saveAs ? "save as" : "first save");
        MakeProject({ "x_1.avi", "x_2.avi" });
        if (saveAs) {
            chosen = folder / "Original.ltpr";
            ASSERT_TRUE(window->SaveProject(FALSE));
        }
        window->m_bProjectSaved = 0;
        const CString path = window->m_strProjectPath;
        const std::set<std::string> names = Names(window->m_pVideoEditStream->GetSourceFileNames());
        CEditStream* edited = window->m_pVideoEditStream;
        // The second file fails to arrive.
        const std::string second = target + (saveAs ? "/Demo_2.avi" : "/Demo_2.avi");
        lintavo::win32::InjectFileFault(
            second.c_str(), saveAs ? lintavo::win32::FileOperation::Write : lintavo::win32::FileOperation::Rename, 1,
            ENOSPC);
        chosen = target + "/Demo.ltpr";
        window->messages.clear();
        EXPECT_FALSE(window->SaveProject(saveAs ? TRUE : FALSE));
        EXPECT_EQ(Texts(), (std::vector<std::string> { std::string(Resource(IDS_PROJECT_SAVE_FAILED)) }));
        // Every file where it was, nothing in the target folder.
        for (const std::string& name : names)
            EXPECT_TRUE(Exists(folder / name)) << name;
        EXPECT_TRUE(std::filesystem::is_empty(target));
        // The same project, edits and all, still open and unsaved.
        EXPECT_EQ(window->m_pVideoEditStream, edited);
        EXPECT_EQ(window->m_bProjectSaved, 0);
        EXPECT_EQ(window->m_strProjectPath, path);
        EXPECT_EQ(std::string(window->m_strMediaFolder), std::string(window->m_strRecFolder));
        EXPECT_EQ(MarkerNames(*window->m_pVideoEditStream, 1), "Intro");
        ReleaseProject();
        lintavo::win32::ClearFileFaults();
    }
}

TEST_F(ProjectFiles, CancellingSaveAsChangesNothing)
{
    MakeProject({ "x_1.avi" });
    chosen = folder / "Original.ltpr";
    ASSERT_TRUE(window->SaveProject(FALSE));
    window->m_bProjectSaved = 0;
    const std::string bytes = ScratchFolder::Read(folder / "Original.ltpr");
    chosen.reset();
    window->OnFileSaveAs();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(window->m_bProjectSaved, 0);
    EXPECT_EQ(std::string(window->m_strProjectPath), folder / "Original.ltpr");
    EXPECT_EQ(ScratchFolder::Read(folder / "Original.ltpr"), bytes);
    EXPECT_TRUE(RecordKeyRegistered());
}

TEST_F(ProjectFiles, OpeningTakesProjectFilesOnly)
{
    SavedProject(folder / "Demo.ltpr");
    ASSERT_EQ(rename((folder / "Demo.ltpr").c_str(), (folder / "Demo.LTPR").c_str()), 0);
    window->OpenProject((folder / "Demo.LTPR").c_str());
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(std::string(window->m_strMediaPrefix), "Demo");
    EXPECT_EQ(window->m_bProjectSaved, 1);
    EXPECT_EQ(window->m_lCurrentFrame, window->m_pVideoEditStream->GetEnd());
    CString title;
    window->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Demo - " + std::string(Resource(IDS_PROGRAM_TITLE)));
    EXPECT_NE(window->m_pAudioLayers, nullptr);

    // Another kind of file is refused and the project stays.
    CEditStream* open = window->m_pVideoEditStream;
    window->OpenProject((folder / "clip_1.avi").c_str());
    EXPECT_EQ(window->m_pVideoEditStream, open);

    // One of the withdrawn frame rate whose media are gone, and a damaged
    // file.
    window->m_settings.m_fpsval = "12.5";
    ASSERT_TRUE(window->SaveProjectFile((folder / "Old.ltpr").c_str()));
    window->m_settings.m_fpsval = "10";
    window->DiscardProject(true);
    std::filesystem::rename(folder / "Demo_1.avi", folder / "Demo_1.gone");
    ScratchFolder::Write(folder / "Damaged.ltpr", std::string("\x05\0\0\0garbage", 11));
    window->OpenProject((folder / "Damaged.ltpr").c_str());
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    window->OpenProject((folder / "Old.ltpr").c_str());
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    std::filesystem::rename(folder / "Demo_1.gone", folder / "Demo_1.avi");
    EXPECT_EQ(Texts(),
              (std::vector<std::string> { std::string(Resource(IDS_NOT_A_PROJECT_FILE)),
                                          std::string(Resource(IDS_PROJECT_OPEN_FAILED)),
                                          std::string(Resource(IDS_UNSUPPORTED_FRAME_RATE)) }));

    // A project recorded without sound opens without a sound track.
    window->OpenProject((folder / "Demo.LTPR").c_str());
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    window->m_settings.m_bAudioOn = 0;
    ASSERT_TRUE(window->SaveProjectFile((folder / "Silent.ltpr").c_str()));
    window->OpenProject((folder / "Silent.ltpr").c_str());
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(window->m_pAudioLayers, nullptr);
}

TEST_F(ProjectFiles, AChangedProjectIsSavedOrKeptOnTheUsersAnswer)
{
    // An untitled project is asked about by its stand-in name; Yes saves it.
    MakeProject({ "new_1.avi" });
    window->messages.clear();
    Window().answers = { IDCANCEL };
    window->OnFileNew();
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    CString question;
    question.Format(Resource(IDS_PROJECT_CHANGED), static_cast<const char*>(Resource(IDS_UNTITLED)));
    EXPECT_EQ(Texts(), (std::vector<std::string> { std::string(question) }));
    EXPECT_TRUE(RecordKeyRegistered());
    Window().answers = { IDYES };
    chosen = folder / "Demo.ltpr";
    window->OnFileOpen(); // the save, then the same file chosen to open
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(std::string(window->m_strProjectPath), folder / "Demo.ltpr");
    EXPECT_EQ(window->m_bProjectSaved, 1);

    // No: the changes go with the project.
    window->m_bProjectSaved = 0;
    const std::string saved = ScratchFolder::Read(folder / "Demo.ltpr");
    window->messages.clear();
    Window().answers = { IDNO };
    window->OnFileNew();
    question.Format(Resource(IDS_PROJECT_CHANGED), "Demo");
    EXPECT_EQ(Texts(), (std::vector<std::string> { std::string(question) }));
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(ScratchFolder::Read(folder / "Demo.ltpr"), saved);
    EXPECT_TRUE(window->m_strProjectPath.IsEmpty());
    EXPECT_EQ(window->m_strMediaFolder, window->m_strTempFolder);
    EXPECT_TRUE(RecordKeyRegistered());
}

TEST_F(ProjectFiles, ClosingAsksFirstAndDropsTheUnsavedRecordings)
{
    MakeProject({ "new_1.avi" });
    const std::string recording = folder / "new_1.avi";
    window->m_newMediaFiles.RemoveAll();
    window->m_newMediaFiles.Add(recording.c_str());
    Window().answers = { IDCANCEL };
    window->SendMessage(WM_CLOSE);
    EXPECT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_TRUE(Exists(recording));
    EXPECT_TRUE(RecordKeyRegistered());
    Window().answers = { IDNO };
    window->SendMessage(WM_CLOSE);
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    EXPECT_FALSE(Exists(recording));
    EXPECT_EQ(window->m_newMediaFiles.GetSize(), 0);
}

TEST_F(ProjectFiles, ClosingDuringARecordingFinishesItAndThenCloses)
{
    window->m_strRecFile = "rec_1.avi";
    ASSERT_EQ(window->StartRecording(), 1);
    Advance(100);
    window->SendMessage(WM_CLOSE);
    EXPECT_TRUE(window->m_bStopRequested);
    EXPECT_TRUE(window->IsRecording() || window->m_pWriterThread);
    for (int i = 0; i < 20 && window->m_nFrameTimer == CRavloDlg::kCaptureTimer; ++i)
        Advance(100);
    ASSERT_TRUE(WaitForFinish());
    // The recording joined the project, then the close released it.
    Window().answers = { IDNO };
    lintavo::user::automation::Pump();
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(window->m_bCloseAfterRecording, 0);
}

TEST_F(ProjectFiles, TheRecentListKeepsFiveAndTheMenuFour)
{
    SavedProject(folder / "p0.ltpr");
    // p1 .. p5: copies of one project.
    std::vector<std::string> paths;
    for (int i = 1; i <= 6; ++i) {
        paths.push_back(folder / ("p" + std::to_string(i) + ".ltpr"));
        std::filesystem::copy_file(folder / "p0.ltpr", paths.back());
    }
    ClearRecent();
    for (const std::string& path : paths)
        window->OpenProject(path.c_str());
    EXPECT_EQ(Recent(), (std::vector<std::string> { paths[5], paths[4], paths[3], paths[2], paths[1] }));
    // Reopening moves an entry first.
    window->OpenProject(paths[2].c_str());
    EXPECT_EQ(Recent(), (std::vector<std::string> { paths[2], paths[5], paths[4], paths[3], paths[1] }));
    auto shown = [](const std::string& path) { return std::string(CRavloDlg::RecentProjectMenuText(path.c_str())); };
    EXPECT_EQ(FileMenu(),
              (std::vector<std::string> { "&New...", "&Open Project...", "&Properties...", "-", shown(paths[2]),
                                          shown(paths[5]), shown(paths[4]), shown(paths[3]), "-", "E&xit" }));

    // A recent project that is gone: the message, and it leaves the list.
    ASSERT_EQ(unlink(paths[5].c_str()), 0);
    window->messages.clear();
    window->OnRecentProject(CRavloDlg::kRecentProjectBase + 2);
    CString missing;
    missing.Format(Resource(IDS_RECENT_PROJECT_MISSING), paths[5].c_str());
    EXPECT_EQ(Texts(), (std::vector<std::string> { std::string(missing) }));
    EXPECT_EQ(Recent(), (std::vector<std::string> { paths[2], paths[4], paths[3], paths[1] }));
    // One that is there opens.
    window->OnRecentProject(CRavloDlg::kRecentProjectBase + 3);
    EXPECT_EQ(std::string(window->m_strProjectPath), paths[3]);
    EXPECT_EQ(Recent().front(), paths[3]);

    // A long path is shortened in the menu; an empty list leaves no
    // separator of its own.
    const std::string longPath = "/home/user/" + std::string(40, 'd') + "/Lessons/Demo.ltpr";
    ASSERT_GT(longPath.size(), 60u);
    EXPECT_EQ(std::string(CRavloDlg::RecentProjectMenuText(longPath.c_str())), "/home/\xE2\x80\xA6/Demo.ltpr");
    const std::string sixty = "/" + std::string(54, 'd') + "/a.ltp";
    EXPECT_EQ(std::string(CRavloDlg::RecentProjectMenuText(sixty.c_str())), sixty);
    ClearRecent();
    window->UpdateRecentProjectsMenu();
    EXPECT_EQ(FileMenu(), (std::vector<std::string> { "&New...", "&Open Project...", "&Properties...", "-", "E&xit" }));
}

TEST_F(ProjectFiles, TheStartOpensTheCommandLinesProjectAndListsTheRecentOnes)
{
    SavedProject(folder / "Demo.ltpr");
    // A File menu without the list, as the window's start makes it.
    HMENU old = menu;
    menu = ::CreateMenu();
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuA(file, MF_STRING, CRavloDlg::kPropertiesCommand, "&Properties...");
    ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(file, MF_STRING, CRavloDlg::kExitCommand, "E&xit");
    ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ::SetMenu(window->GetSafeHwnd(), menu);
    ::DestroyMenu(old);
    window->m_strCommandLineProject = (folder / "Demo.ltpr").c_str();
    window->SendMessage(CRavloDlg::kOpenStartProject);
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(std::string(window->m_strProjectPath), folder / "Demo.ltpr");
    EXPECT_EQ(window->m_lCurrentFrame, window->m_pVideoEditStream->GetEnd());
    EXPECT_TRUE(window->m_strCommandLineProject.IsEmpty());
    EXPECT_EQ(FileMenu(),
              (std::vector<std::string> { "&Properties...", "-",
                                          std::string(CRavloDlg::RecentProjectMenuText((folder / "Demo.ltpr").c_str())),
                                          "-", "E&xit" }));
}

TEST_F(ProjectFiles, DroppedFilesOpenOneProjectAtATime)
{
    SavedProject(folder / "Demo.ltpr");
    window->messages.clear();
    HGLOBAL two = lintavo::user::BuildDropFiles({ folder / "Demo.ltpr", folder / "Other.ltpr" });
    window->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(two), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string> { std::string(Resource(IDS_ONE_PROJECT_AT_A_TIME)) }));
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    HGLOBAL one = lintavo::user::BuildDropFiles({ folder / "Demo.ltpr" });
    window->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(one), 0);
    EXPECT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(std::string(window->m_strProjectPath), folder / "Demo.ltpr");
    EXPECT_TRUE(RecordKeyRegistered());
}

TEST_F(ProjectFiles, AMissingPictureIsAskedForAndItsReplacementLoads)
{
    SavedProject(folder / "Demo.ltpr");
    ASSERT_EQ(rename((folder / "logo.bmp").c_str(), (folder / "moved.bmp").c_str()), 0);
    std::vector<std::string> questions;
    ScopedMessageBoxResponder yes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        questions.push_back(text);
        return IDYES;
    });
    chosen = folder / "moved.bmp";
    window->OpenProject((folder / "Demo.ltpr").c_str());
    ASSERT_NE(window->m_pOverlayTrack, nullptr);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(folder / "logo.bmp"), std::string::npos);
    bool found = false;
    for (IOverlay* overlay : window->m_pOverlayTrack->GetOverlaySet())
        if (auto* picture = dynamic_cast<CBitmapOverlay*>(overlay)) {
            found = true;
            EXPECT_EQ(std::string(picture->GetImageFile()), folder / "moved.bmp");
            EXPECT_TRUE(picture->HasRasterPicture());
        }
    EXPECT_TRUE(found);
}

TEST_F(ProjectFiles, DeletingTheProjectRemovesItsFilesAndTheListEntry)
{
    SavedProject(folder / "Demo.ltpr");
    window->OpenProject((folder / "Demo.ltpr").c_str());
    const std::set<std::string> names = Names(window->m_pVideoEditStream->GetSourceFileNames());
    Window().answers = { IDNO };
    window->OnDeleteProject();
    EXPECT_TRUE(Exists(folder / "Demo.ltpr"));
    Window().answers = { IDYES };
    window->OnDeleteProject();
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    for (const std::string& name : names)
        EXPECT_FALSE(Exists(folder / name)) << name;
    EXPECT_FALSE(Exists(folder / "Demo.ltpr"));
    EXPECT_FALSE(Exists(folder / "Demo.bmp"));
    EXPECT_TRUE(Recent().empty());
    EXPECT_TRUE(window->m_strProjectPath.IsEmpty());
}

} // namespace
