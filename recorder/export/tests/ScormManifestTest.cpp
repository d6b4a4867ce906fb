// The course manifest from the shipped template: texts and file names that
// XML gives a meaning come out escaped, the result is well-formed and valid
// against the shipped schemas (read back with xmllint), the keywords, the
// file list with and without the control bar, and the two failures with
// their messages.
#include "recorder/export/ScormManifest.h"

#include "testing/CommandOutput.h"
#include "testing/ScratchFolder.h"
#include "uiext/Application.h"

#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the settings a place to be stored under. It must be created after LINTAVO_CONFIG_DIR
// points to the scratch folder, which SetUp sees to.
class ScormApp : public EApplication {
public:
    ScormApp()
        : EApplication("ScormManifestTest")
    {
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Lintavo 5.0");
    }
};

// LINTAVO_BINARY_DIR must be set, as the result of getenv goes straight into a string.
std::string EmbedFile(const char* name)
{
    return std::string(std::getenv("LINTAVO_BINARY_DIR")) + "/bin/SwfEmbedFiles/" + name;
}

// Within single quotes the shell leaves &, < and double quotes alone. The text itself must hold no
// single quote, which is why Named puts its names in double quotes.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string XPath(const std::string& file, const std::string& expression)
{
    // xmllint ends the value with a line break of its own.
    std::string value = CommandOutput("xmllint --nonet --xpath " + Quoted(expression) + " " + Quoted(file));
    // Takes off one line break at most, so those belonging to the value stay: the general title is
    // compared as "\nQ&A <Basics>\n".
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// An element of the manifest by its local name, whatever its namespace.
std::string Named(const char* name)
{
    return std::string("*[local-name()=\"") + name + "\"]";
}

class ScormManifest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder / "config");
        // Saved as a copy before the variable is overwritten; an unset variable is kept as an
        // empty text.
        m_config = std::getenv("LINTAVO_CONFIG_DIR") ? std::getenv("LINTAVO_CONFIG_DIR") : "";
        setenv("LINTAVO_CONFIG_DIR", (folder / "config").c_str(), 1);
        app = std::make_unique<ScormApp>();
    }
    void TearDown() override
    {
        // The application goes while the variable still names the scratch folder, so it never runs
        // on the folder restored below.
        app.reset();
        setenv("LINTAVO_CONFIG_DIR", m_config.c_str(), 1);
    }

    ScratchFolder folder { "scorm-manifest" };
    std::unique_ptr<ScormApp> app;
    std::vector<std::string> messages;
    // Stands after the messages it writes to, so it is destroyed before them. It answers OK in
    // place of a user and keeps just the icon bits of the type, leaving the buttons out of the
    // comparison.
    ScopedMessageBoxResponder boxes { [this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        messages.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type & MB_ICONMASK));
        return IDOK;
    } };

private:
    std::string m_config;
};

TEST_F(ScormManifest, TextsWithMarkupCharactersGiveAValidManifest)
{
    CExportSettings scorm;
    scorm.m_strScormCourseTitle = "Q&A <Basics>";
    scorm.m_strScormCourseDescription = "\"All\" & 'some' > none";
    scorm.m_strScormMovieTitle = "Part <1> & 2";
    // Split at the commas this gives " a&b", " ", "<c>" and an empty text. Blanks are trimmed and
    // empty pieces dropped, so two keywords remain.
    scorm.m_strScormKeywords = " a&b, ,<c>,";
    scorm.m_strScormManifestId = "COURSE_1";
    // WriteScormManifest is given no texts, so they reach it through the stored settings and must
    // be written first.
    scorm.WriteScorm();

    struct Row {
        BOOL ctrlBar;
        const char* files;
    };
    // The names of the movie files follow from the page's name; the control bar adds one entry at
    // the end.
    const Row rows[] = {
        { TRUE, "R&D <1>.htm|R&D <1>.flv|R&D <1>.swf|flash_embed.js|scorm_support.js|ctrlbar.swf|" },
        { FALSE, "R&D <1>.htm|R&D <1>.flv|R&D <1>.swf|flash_embed.js|scorm_support.js|" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ctrlBar);
        const std::string target = folder / "imsmanifest.xml";
        ASSERT_TRUE(
            WriteScormManifest(EmbedFile("imsmanifest.xml").c_str(), target.c_str(), "R&D <1>.htm", row.ctrlBar));
        EXPECT_TRUE(messages.empty());

        // With --noout xmllint prints nothing for a good file, so the echo behind && supplies a
        // text to compare.
        EXPECT_EQ(CommandOutput("xmllint --nonet --noout " + Quoted(target) + " && echo well-formed"), "well-formed\n");
        EXPECT_EQ(CommandOutput("xmllint --nonet --noout --schema " + Quoted(EmbedFile("imscp_rootv1p1p2.xsd")) + " "
                                + Quoted(target)),
                  target + " validates\n");

        EXPECT_EQ(XPath(target, "string(/" + Named("manifest") + "/@identifier)"), "COURSE_1");
        EXPECT_EQ(XPath(target, "string(//" + Named("organization") + "/" + Named("title") + ")"), "Q&A <Basics>");
        EXPECT_EQ(XPath(target, "string(//" + Named("general") + "/" + Named("title") + ")"), "\nQ&A <Basics>\n");
        EXPECT_EQ(XPath(target, "string(//" + Named("description") + ")"), "\n\"All\" & 'some' > none\n");
        EXPECT_EQ(XPath(target, "string(//" + Named("item") + "/" + Named("title") + ")"), "Part <1> & 2");
        EXPECT_EQ(XPath(target, "count(//" + Named("keyword") + ")"), "2");
        EXPECT_EQ(XPath(target, "string(//" + Named("keyword") + "[1])"), "\na&b\n");
        EXPECT_EQ(XPath(target, "string(//" + Named("keyword") + "[2])"), "\n<c>\n");
        EXPECT_EQ(XPath(target, "string(//" + Named("resource") + "/@href)"), "R&D <1>.htm");
        std::string files;
        // XPath counts from 1. The parentheses in the loop's expression number the files through
        // the whole document; without them the index would count within each parent.
        const int count = std::stoi(XPath(target, "count(//" + Named("file") + ")"));
        for (int i = 1; i <= count; ++i)
            files += XPath(target, "string((//" + Named("file") + ")[" + std::to_string(i) + "]/@href)") + "|";
        EXPECT_EQ(files, row.files);
    }
}

// Nothing is stored beforehand and the config folder is new for each test, so the manifest shows
// the default texts.
TEST_F(ScormManifest, DefaultsWithoutKeywordsAndTheSchemasRefuseWhatTheyDoNotKnow)
{
    const std::string target = folder / "imsmanifest.xml";
    ASSERT_TRUE(WriteScormManifest(EmbedFile("imsmanifest.xml").c_str(), target.c_str(), "Course.htm", TRUE));
    EXPECT_EQ(XPath(target, "string(/" + Named("manifest") + "/@identifier)"), "MY_MANIFEST_ID");
    EXPECT_EQ(XPath(target, "string(//" + Named("organization") + "/" + Named("title") + ")"), "Course title");
    EXPECT_EQ(XPath(target, "string(//" + Named("item") + "/" + Named("title") + ")"), "Movie title");
    // Without keywords the element is left out altogether, not written empty.
    EXPECT_EQ(XPath(target, "count(//" + Named("keyword") + ")"), "0");
    const std::string schema = "xmllint --nonet --noout --schema " + Quoted(EmbedFile("imscp_rootv1p1p2.xsd"));
    EXPECT_EQ(CommandOutput(schema + " " + Quoted(target)), target + " validates\n");

    // A resource kind the package format does not have.
    std::string text = ScratchFolder::Read(target);
    const std::string sco = "adlcp:scormtype=\"sco\"";
    // Stops the test here, since replace would throw on a position that was not found.
    ASSERT_NE(text.find(sco), std::string::npos);
    text.replace(text.find(sco), sco.size(), "adlcp:scormtype=\"lesson\"");
    ScratchFolder::Write(folder / "wrong.xml", text);
    // Shows that the schema check can fail, which gives the "validates" results their worth.
    EXPECT_NE(CommandOutput(schema + " " + Quoted(folder / "wrong.xml")).find("fails to validate"), std::string::npos);
}

TEST_F(ScormManifest, UnreadableTemplateAndUnwritableTargetFail)
{
    const std::string missingTemplate = folder / "none.xml";
    const std::string target = folder / "imsmanifest.xml";
    EXPECT_FALSE(WriteScormManifest(missingTemplate.c_str(), target.c_str(), "Course.htm", TRUE));
    // A template that cannot be read must not leave an empty manifest behind.
    EXPECT_FALSE(std::filesystem::exists(target));

    // The folder "missing" was never created, so the file cannot be opened for writing.
    const std::string unwritable = folder / "missing/imsmanifest.xml";
    EXPECT_FALSE(WriteScormManifest(EmbedFile("imsmanifest.xml").c_str(), unwritable.c_str(), "Course.htm", TRUE));

    const std::string error = std::to_string(MB_ICONERROR);
    // Comparing the whole list also fixes the order and allows one message per failure.
    EXPECT_EQ(messages,
              (std::vector<std::string> {
                  "Export Wizard|The file '" + missingTemplate
                      + "' could not be opened and/or read. The installation may be corrupt.|" + error,
                  "Export Wizard|The file '" + unwritable
                      + "' is inaccessible.\nMake sure that it is not read-only or locked by another application.|"
                      + error }));
}

} // namespace
