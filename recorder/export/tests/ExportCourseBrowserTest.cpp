// The course package of an export in a learning management system's SCORM
// 1.2 run-time: the package the sheet wrote, unpacked and framed in
// headless Chromium by a page on 127.0.0.1 whose window.API is the run-time
// of the npm package scorm-again (tests/lms pins it). The course page
// starts the session on load; the harness sends what the movie sends
// through FSCommand (its _DoFSCommand: a score, an interaction, a commit),
// removes the frame, and reads the run-time's data and state back.
#include "recorder/export/tests/ExportWizardFixture.h"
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

TEST(ExportCourseBrowser, PackageRunsInTheRunTimeOfAnLms)
{
    HelpApp app;
    ScratchFolder folder { "export-course" };
    PageState pages;
    ProjectState projects;
    Boxes boxes;
    Closing closing;
    pages.type = export_settings::kSwf;
    pages.scorm = TRUE;
    pages.path = (folder / "Course.zip").c_str();
    CExportWizard wizard(CString((folder / "project.ltpr").c_str()), std::make_unique<TestPages>(pages),
                         std::make_unique<TestProjects>(projects));
    ASSERT_EQ(ExportThroughSheet(wizard, closing, { IDC_EXPORTED_CLOSE }), IDOK);

    const std::string lms = folder / "lms";
    CommandOutput("unzip -q '" + folder / "Course.zip" + "' -d '" + lms + "'");
    std::filesystem::copy_file(std::string(SCORM_LMS_DIR) + "/node_modules/scorm-again/dist/scorm12.min.js",
                               lms + "/scorm12.min.js");
    ScratchFolder::Write(lms + "/lms.htm", kHarness);

    std::string out, errors;
    const int status = swfplayer::RunProgram(
        { swfplayer::FindOnPath("node"), LINTAVO_SWFPLAYER_SCRIPT, "--page", lms + "/", "lms.htm" }, out, errors);
    EXPECT_EQ(status, 0) << out << errors;
    EXPECT_NE(out.find("text \"LMSInitialize|initialized true"
                       "|cmi.core.score.raw=66|cmi.interactions.0.id=Q1|cmi.interactions.0.result=correct"
                       "|LMSCommit|LMSFinish|score 66|interactions 1|terminated true\""),
              std::string::npos)
        << out << errors;
}

} // namespace
