// The player pages in headless Chromium, filled as the export fills them:
// the plain page writes the movie's player at the page size; the course
// page, framed by a page with a stand-in SCORM 1.2 API that records its
// calls, starts the session on load, answers the movie's IsAPIFound
// through the movie's variables, passes LMSSetValue and LMSCommit on and
// finishes the session when the frame goes. The movie's side (its
// FSCommands and SetVariable) is played by the framing page.
#include "testing/ScratchFolder.h"
#include "testing/SwfPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string EmbedFile(const char* name)
{
    return std::string(std::getenv("LINTAVO_BINARY_DIR")) + "/bin/SwfEmbedFiles/" + name;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The template with the movie's name and size put in.
std::string FilledPage(const char* templateName, const std::string& movie, int width, int height)
{
    std::string page = ScratchFolder::Read(EmbedFile(templateName));
    ReplaceAll(page, "\"SWF_EMBED_FILE\"", "\"" + movie + "\"");
    ReplaceAll(page, "\"SWF_EMBED_FILE_WIDTH\"", "\"" + std::to_string(width) + "\"");
    ReplaceAll(page, "\"SWF_EMBED_FILE_HEIGHT\"", "\"" + std::to_string(height) + "\"");
    return page;
}

// A course folder: the page, its two scripts and a movie file.
void InstallCourse(const ScratchFolder& folder, const char* templateName)
{
    ScratchFolder::Write(folder / "Course.htm", FilledPage(templateName, "Course", 320, 280));
    ScratchFolder::Write(folder / "flash_embed.js", ScratchFolder::Read(PLAYER_EMBED_SCRIPT));
    ScratchFolder::Write(folder / "scorm_support.js", ScratchFolder::Read(EmbedFile("scorm_support.js")));
    ScratchFolder::Write(folder / "Course.swf", "FWS");
}

// The framing page; with `api` it offers window.API. Once the course has
// loaded it sends the movie's commands, removes the frame and shows the
// record as its text.
std::string Harness(bool api)
{
    return std::string(R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>LMS</title>
<script>
var calls = [];
)page") + (api ? R"page(window.API = {
  LMSInitialize: function (a) { calls.push("LMSInitialize[" + a + "]"); return "true"; },
  LMSSetValue: function (e, v) { calls.push("LMSSetValue[" + e + "][" + v + "]"); return "true"; },
  LMSCommit: function (a) { calls.push("LMSCommit[" + a + "]"); return "true"; },
  LMSFinish: function (a) { calls.push("LMSFinish[" + a + "]"); return "true"; },
  LMSGetLastError: function () { return "0"; }
};
)page" : "")
           + R"page(function run() {
  var frame = document.getElementById("course");
  var win = frame.contentWindow;
  var movie = win.document.getElementById("Course");
  calls.push(movie ? "movie[" + movie.tagName + "][" + movie.getAttribute("data") + "]["
                     + movie.getAttribute("width") + "x" + movie.getAttribute("height") + "]" : "no movie");
  if (movie)
    movie.SetVariable = function (n, v) { calls.push("SetVariable[" + n + "][" + v + "]"); };
  win.Course_DoFSCommand("IsAPIFound", "");
  win.Course_DoFSCommand("LMSSetValue", "cmi.core.score.raw,66");
  win.Course_DoFSCommand("LMSSetValue", "cmi.suspend_data,a,b");
  win.Course_DoFSCommand("LMSCommit", "");
  frame.parentNode.removeChild(frame);
  document.getElementById("log").textContent = calls.join("|");
}
</script></head>
<body><p id="log">waiting</p><iframe id="course" src="Course.htm" onload="run()"></iframe></body></html>
)page";
}

std::string Browse(const ScratchFolder& folder, const char* page, int& status)
{
    std::string out, errors;
    status = swfplayer::RunProgram(
        { swfplayer::FindOnPath("node"), LINTAVO_SWFPLAYER_SCRIPT, "--page", folder / "", page }, out, errors);
    return out + errors;
}

TEST(ScormPageBrowser, CoursePageTalksToTheApiOfItsParent)
{
    ScratchFolder folder { "scorm-page" };
    InstallCourse(folder, "swf_embed_SCORM.htm");
    ScratchFolder::Write(folder / "lms.htm", Harness(true));
    int status = -1;
    const std::string out = Browse(folder, "lms.htm", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("text \"LMSInitialize[]|movie[OBJECT][Course.swf][320x280]"
                       "|SetVariable[jsRetVal][1]|SetVariable[jsRetValUpdated][1]"
                       "|LMSSetValue[cmi.core.score.raw][66]|LMSSetValue[cmi.suspend_data][a,b]"
                       "|LMSCommit[]|LMSFinish[]\""),
              std::string::npos)
        << out;
}

TEST(ScormPageBrowser, WithoutAnApiTheMovieIsToldSo)
{
    ScratchFolder folder { "scorm-page" };
    InstallCourse(folder, "swf_embed_SCORM.htm");
    ScratchFolder::Write(folder / "lms.htm", Harness(false));
    int status = -1;
    const std::string out = Browse(folder, "lms.htm", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("text \"movie[OBJECT][Course.swf][320x280]"
                       "|SetVariable[jsRetVal][0]|SetVariable[jsRetValUpdated][1]\""),
              std::string::npos)
        << out;
}

TEST(ScormPageBrowser, PlainPageWritesThePlayer)
{
    ScratchFolder folder { "player-page" };
    InstallCourse(folder, "swf_embed.htm");
    int status = -1;
    const std::string out = Browse(folder, "Course.htm", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("title \"Course\""), std::string::npos) << out;
    EXPECT_NE(out.find("data=\\\"Course.swf\\\" width=\\\"320\\\" height=\\\"280\\\""), std::string::npos) << out;
}

} // namespace
