// The course package of an export in a learning management system's SCORM
// 1.2 run-time: the package the sheet wrote, unpacked and framed in
// headless Chromium by a page on 127.0.0.1 whose window.API is the run-time
// of the npm package scorm-again (tests/lms pins it). The course page
// starts the session on load; the harness sends what the movie sends
// through FSCommand (its _DoFSCommand: a score, an interaction, a commit),
// removes the frame, and reads the run-time's data and state back.
#include "recorder/export/tests/ExportWizardFixture.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/resources/ExportResources.h"
#include "testing/SwfPlayer.h"

#include <filesystem>

namespace {

using namespace exporttest;

constexpr const char* kHarness = R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>LMS</title>
<script src="scorm12.min.js"></script>
<script>
var log = [];
window.API = new Scorm12API({ autocommit: false, logLevel: 5 });
window.API.on("LMSInitialize", function () { log.push("LMSInitialize"); });
window.API.on("LMSSetValue.cmi.*", function (element, value) { log.push(element + "=" + value); });
window.API.on("LMSCommit", function () { log.push("LMSCommit"); });
window.API.on("LMSFinish", function () { log.push("LMSFinish"); });
function run() {
  var frame = document.getElementById("course");
  var win = frame.contentWindow;
  log.push("initialized " + window.API.isInitialized());
  win.Course_DoFSCommand("IsAPIFound", "");
  win.Course_DoFSCommand("LMSSetValue", "cmi.core.score.raw,66");
  win.Course_DoFSCommand("LMSSetValue", "cmi.interactions.0.id,Q1");
  win.Course_DoFSCommand("LMSSetValue", "cmi.interactions.0.result,correct");
  win.Course_DoFSCommand("LMSCommit", "");
  frame.parentNode.removeChild(frame);
  log.push("score " + window.API.cmi.core.score.raw);
  log.push("interactions " + window.API.cmi.interactions.childArray.length);
  log.push("terminated " + window.API.isTerminated());
  document.getElementById("log").textContent = log.join("|");
}
</script></head>
<body><p id="log">waiting</p><iframe id="course" src="Course.htm" onload="run()"></iframe></body></html>
)page";

// A course exported through the sheet and unpacked into folder/lms.
struct Course {
    HelpApp app;
    ScratchFolder folder { "export-course" };
    PageState pages;
    ProjectState projects;
    Boxes boxes;
    Closing closing;
    std::string lms = folder / "lms";

    Course()
    {
        pages.type = export_settings::kSwf;
        pages.scorm = TRUE;
        pages.path = (folder / "Course.zip").c_str();
    }
    void Export()
    {
        CExportWizard wizard(CString((folder / "project.ltpr").c_str()), std::make_unique<TestPages>(pages),
                             std::make_unique<TestProjects>(projects));
        ASSERT_EQ(ExportThroughSheet(wizard, closing, { IDC_EXPORTED_CLOSE }), IDOK);
        CommandOutput("unzip -q '" + folder / "Course.zip" + "' -d '" + lms + "'");
        std::filesystem::copy_file(std::string(SCORM_LMS_DIR) + "/node_modules/scorm-again/dist/scorm12.min.js",
                                   lms + "/scorm12.min.js");
    }
    // The page mode's report of the harness page framing the course.
    std::string Browse(const std::string& harness)
    {
        ScratchFolder::Write(lms + "/lms.htm", harness);
        std::string out, errors;
        const int status = swfplayer::RunProgram(
            { swfplayer::FindOnPath("node"), LINTAVO_SWFPLAYER_SCRIPT, "--page", lms + "/", "lms.htm" }, out, errors);
        EXPECT_EQ(status, 0) << out << errors;
        return out + errors;
    }
};

// The harness with `commands` in place of its own: each a command and its
// arguments as a JavaScript array literal's items.
std::string HarnessSending(const std::string& commands)
{
    std::string page = kHarness;
    const std::string from = "  win.Course_DoFSCommand(\"IsAPIFound\", \"\");";
    const std::string to = "  win.Course_DoFSCommand(\"LMSCommit\", \"\");";
    const std::size_t begin = page.find(from), end = page.find(to) + to.size();
    return page.replace(begin, end - begin,
                        "  [" + commands + "].forEach(function (c) { win.Course_DoFSCommand(c[0], c[1]); });");
}

TEST(ExportCourseBrowser, PackageRunsInTheRunTimeOfAnLms)
{
    Course course;
    course.Export();
    const std::string out = course.Browse(kHarness);
    EXPECT_NE(out.find("text \"LMSInitialize|initialized true"
                       "|cmi.core.score.raw=66|cmi.interactions.0.id=Q1|cmi.interactions.0.result=correct"
                       "|LMSCommit|LMSFinish|score 66|interactions 1|terminated true\""),
              std::string::npos)
        << out;
}

// The movie with the page's answer to its IsAPIFound already given: the
// Flash runtime has no SetVariable for a page to call, so a DoAction that
// sets jsRetVal and jsRetValUpdated to "1" goes at the end of the first
// frame, after the movie's own start script has cleared them.
std::string AnsweredApiProbe(std::string movie)
{
    const std::string name1 = "jsRetVal", name2 = "jsRetValUpdated";
    std::string push;
    for (const std::string& text : { name1, std::string("1"), name2, std::string("1") }) {
        push += '\0';
        push += text;
        push += '\0';
    }
    // Push the four texts, SetVariable twice (the second pair first).
    std::string actions;
    actions += char(0x96);
    actions += char(push.size() & 0xFF);
    actions += char(push.size() >> 8);
    actions += push;
    actions += std::string("\x1D\x1D\0", 3);
    std::string tag;
    tag += char(0x3F | ((12 << 6) & 0xFF));
    tag += char((12 << 6) >> 8);
    for (int i = 0; i < 4; ++i)
        tag += char((actions.size() >> (8 * i)) & 0xFF);
    tag += actions;

    EXPECT_EQ(movie.substr(0, 3), "FWS");
    const std::size_t rectBits = 5 + 4 * (static_cast<unsigned char>(movie[8]) >> 3);
    std::size_t at = 8 + (rectBits + 7) / 8 + 4;
    for (;;) {
        const unsigned code
            = static_cast<unsigned char>(movie.at(at)) | static_cast<unsigned char>(movie.at(at + 1)) << 8;
        std::size_t length = code & 0x3F, head = 2;
        if (length == 0x3F) {
            length = 0;
            for (int i = 0; i < 4; ++i)
                length |= std::size_t(static_cast<unsigned char>(movie.at(at + 2 + i))) << (8 * i);
            head = 6;
        }
        if (code >> 6 == 1)
            break;
        at += head + length;
    }
    movie.insert(at, tag);
    const std::uint32_t total = std::uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
        movie[4 + i] = char((total >> (8 * i)) & 0xFF);
    return movie;
}

// A quiz answered in the exported movie, two of three right with a pass
// mark of 60: the movie's SCORM commands, played in the Flash runtime, go
// through the course page to the run-time as the movie wrote them.
TEST(ExportCourseBrowser, QuizAnsweredInTheMovieReachesTheLms)
{
    Course course;
    course.pages.settings.m_bSwfAddCtrlBar = FALSE;
    // Every frame a key frame: the runtime refuses the inter frames of
    // screen video that ffmpeg decodes.
    course.pages.settings.m_dSwfKeyFrameIntervalSec = 0.001;
    course.projects.plan.callout = false;
    course.projects.plan.width = course.pages.width = 320;
    course.projects.plan.height = course.pages.height = 240;
    course.projects.plan.frames = 40;
    movietest::MovieProject& project = course.projects.Project();
    auto* quiz = new CQuizOverlay(project.overlays()->GetPOM());
    quiz->ResetRuntimeState();
    quiz->SetSize(320, 240);
    quiz->SetBackgroundColor(RGB(255, 255, 255));
    quiz->SetQuizIndex(0);
    quiz->SetQuizProjectUID(4711);
    quiz->SetMinPercentageToPass(60);
    quiz->AddQuestion({ "First?", 1 }, { { "right", 1 }, { "wrong", 0 } });
    quiz->AddQuestion({ "Second?", 1 }, { { "wrong", 0 }, { "right", 1 } });
    quiz->AddQuestion({ "Third?", 1 }, { { "right", 1 }, { "wrong", 0 } });
    ASSERT_TRUE(project.overlays()->AddOverlay(quiz, 0, project.plan().frames, FALSE));
    course.Export();

    // The layout the movie was built with.
    auto answer = [&](int question, int choice) {
        const RECT& r = quiz->m_answerRects.at(question).at(choice);
        return swfplayer::Point { int(r.left) + 11, int(r.top) + 11 };
    };
    const swfplayer::Point next { 320 - 83, 240 - 50 }, blank { 160, 120 };
    swfplayer::Options options;
    // Blank clicks first, while the stream starts and the quiz comes up.
    options.clicks.assign(10, blank);
    for (const swfplayer::Point click : { answer(0, 0), next, answer(1, 1), next, answer(2, 1), next, next })
        options.clicks.push_back(click);
    // The quiz's own report follows the clicks within a few of the movie's
    // frames; the wait after them is generous, and every command must come.
    options.waitMs = 2500;
    const std::string movie = course.lms + "/Course.swf";
    ScratchFolder::Write(movie, AnsweredApiProbe(ScratchFolder::Read(movie)));
    const swfplayer::Result played = swfplayer::Play(movie, options);
    EXPECT_EQ(played.status, 0) << played.errors;
    std::string commands;
    int sent = 0;
    for (const std::string& line : played.lines) {
        if (line.rfind("fscommand LMS", 0) != 0)
            continue;
        const std::size_t blankAt = line.find(' ', 10);
        auto quoted = [](const std::string& text) {
            std::string out = "\"";
            for (char c : text)
                out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
            return out + "\"";
        };
        commands += (sent++ ? ", [" : "[") + quoted(line.substr(10, blankAt - 10)) + ", "
            + quoted(blankAt == std::string::npos ? "" : line.substr(blankAt + 1)) + "]";
    }
    // The start's report of every question unanswered, then the quiz's own.
    ASSERT_EQ(sent, 33) << commands;

    const std::string out = course.Browse(HarnessSending(commands));
    EXPECT_NE(out.find("cmi.interactions.0.id=Quiz_1_Question_1"), std::string::npos) << out;
    EXPECT_NE(out.find("cmi.interactions.0.result=correct"), std::string::npos) << out;
    EXPECT_NE(out.find("cmi.interactions.2.student_response=1|cmi.interactions.2.result=wrong"), std::string::npos)
        << out;
    EXPECT_NE(out.find("|cmi.core.score.raw=66|LMSCommit|LMSFinish|score 66|interactions 3|terminated true\""),
              std::string::npos)
        << out;
}

} // namespace
