/*
 * Builds whole sites from templates and generated movies in a scratch folder, then reads the files
 * back and checks their names and text. The fixture owns one wizard whose pages the tests fill in
 * directly. Generating writes the video pages first and the menu frames second, and both steps
 * take their input from those wizard pages. Two tests outside the fixture check the text encoding
 * and the copy names. Message boxes and size questions are recorded by the test support, so they
 * can be counted and compared.
 */
#include "sitewizard/ButtonTitle.h"
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/SiteFiles.h"
#include "sitewizard/SiteText.h"
#include "sitewizard/tests/Movies.h"
#include "sitewizard/tests/ProgramFolder.h"
#include "sitewizard/tests/SiteTestSupport.h"

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

TEST(SiteText, EncodesForPagesAndScripts)
{
    struct Row {
        std::string text;
        std::string html;
    };
    // Broken UTF-8 is replaced byte by byte, not once per sequence: the overlong pair C0 AF gives
    // two marks, and so does the cut E2 82 at the end. Valid characters of two, three and four
    // bytes pass through unchanged.
    const Row html[] = {
        { "Tom & Jerry <b>\"quoted\" 'single'", "Tom &amp; Jerry &lt;b&gt;&quot;quoted&quot; &#39;single&#39;" },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac" },
        // A Latin-1 byte, a lone continuation byte, an overlong "/" and a
        // cut sequence each become U+FFFD.
        { "caf\xe9", "caf\xef\xbf\xbd" },
        { "\x80x\xc0\xafy\xe2\x82", "\xef\xbf\xbdx\xef\xbf\xbd\xef\xbf\xbdy\xef\xbf\xbd\xef\xbf\xbd" },
    };
    for (const Row& row : html)
        EXPECT_EQ(HtmlEncodeText(row.text), row.html) << row.text;

    // The html field holds the script form here. The slash after < is escaped so that a closing
    // script tag inside a string cannot end the script element early; the other escapes keep the
    // string literal on one line and unbroken by its own quotes.
    const Row script[] = {
        { "C:\\new \"x\"\nnext\r", "C:\\\\new \\\"x\\\"\\nnext\\r" },
        { "</script><b>", "<\\/script><b>" },
    };
    for (const Row& row : script)
        EXPECT_EQ(ScriptEncodeText(row.text), row.html) << row.text;
}

TEST(SiteFiles, CopyNamesAreSafeAndNumbered)
{
    struct Row {
        const char* path;
        int index;
        const char* name;
    };
    // The index goes between stem and extension, and the stem runs up to the last dot, so
    // intro.part.avi with 0 gives intro.part_0.avi. Spaces and hyphens stay, while % # & and
    // quotes become one underscore each. The accented letter takes two bytes but also gives a
    // single underscore: caf, then _, then _6. Both kinds of slash end the folder part.
    const Row rows[] = {
        { "/a/clip.swf", 2, "clip_2.swf" },
        { "C:\\Videos\\intro.part.avi", 0, "intro.part_0.avi" },
        { "/a/movie", 3, "movie_3" },
        { "/a/my clip-1.wmv", 1, "my clip-1_1.wmv" },
        { "/a/50%.avi", 0, "50__0.avi" },
        { "/a/a#1.swf", 4, "a_1_4.swf" },
        { "/a/x&y \"q\".wmv", 5, "x_y _q__5.wmv" },
        { "/a/caf\xc3\xa9.gif", 6, "caf__6.gif" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(VideoCopyName(row.path, row.index), row.name) << row.path;
}

// Members are built in the order they are declared, so the scratch folder must come first, the
// paths derived from it next, and the wizard, which takes the program path, last. The folder paths
// end in a slash because file names are appended to them directly.
class SiteGenerator : public testing::Test {
protected:
    void SetUp() override
    {
        InstallProgramFolder(program);
        fs::create_directories(videos);
        fs::create_directories(site);
        // The list of questions is a static shared by the tests of this process. Without clearing
        // it, questions from an earlier test would be counted.
        DimensionsAnswers::Reset();
        Choose("template1_800", 800);
        wizard.m_wndPage4.SetTitle("My videos");
    }

    // Sets page width and style separately, so the caller must pass a style made for that width,
    // such as template1_800 with 800. The style is chosen through its thumbnail, named after the
    // style plus .page_tn.gif.
    void Choose(const std::string& style, int width)
    {
        wizard.m_wndPage2.SetPageWidth(width);
        wizard.m_wndPage3.SetSelectedThumbnail(templates + style + ".page_tn.gif");
    }

    // Both generator steps, as the wizard runs them.
    bool Generate() { return wizard.GenerateVideoPages(site.c_str()) && wizard.GenerateMenuFrames(site.c_str()); }

    // Returns bare names in a set, so a comparison does not depend on the order in which the
    // directory is listed. Subfolders are listed too.
    std::set<std::string> SiteFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(site))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string Page(const std::string& name) const { return ScratchFolder::Read(site + name); }

    ScratchFolder folder { "site-generator" };
    std::string program = folder.path() + "/program/";
    std::string templates = program + "DoravelTemplates/";
    std::string videos = folder.path() + "/videos/";
    std::string site = folder.path() + "/site/";
    CDoravelDlg wizard { program };
};

TEST_F(SiteGenerator, AnEmptyListGivesTheFramesAndStyleFilesOnly)
{
    MessageCollector messages;
    ASSERT_TRUE(Generate());
    EXPECT_TRUE(messages.boxes().empty());
    // The comparison is exact: without videos, player files such as flash_embed.js, fullscreen.bmp
    // and close.bmp must not be copied either.
    EXPECT_EQ(SiteFiles(),
              (std::set<std::string> { "index.htm", "default.htm", "template1_800_sideframe.htm",
                                       "template1_800_topframe.htm", "template1_800_videoframe.htm",
                                       "template1_800_style.css", "template1_800.page_tn.gif" }));
    EXPECT_EQ(Page("index.htm"), Page("default.htm"));
    EXPECT_NE(Page("index.htm").find("<title>My videos</title>"), std::string::npos);
    std::string side = Page("template1_800_sideframe.htm");
    EXPECT_NE(side.find(">Home</a>"), std::string::npos);
    EXPECT_EQ(side.find("_INSERT_"), std::string::npos);
    EXPECT_EQ(side.find("_BLOCK_"), std::string::npos);
    EXPECT_EQ(side.find("title="), std::string::npos);
    EXPECT_EQ(ScratchFolder::Read(site + "template1_800.page_tn.gif"),
              ScratchFolder::Read(templates + "template1_800.page_tn.gif"));
}

TEST_F(SiteGenerator, PlayersAreSizedForThePage)
{
    struct Row {
        const char* file;
        int width, height, pageWidth;
        const char* expected;   // in the video page
        const char* fullScreen; // in the full-screen page, or null
    };
    // A movie too large for the page shrinks in proportion: on the 800 page, 640 x 480 becomes 600
    // wide and 480 * 600 / 640 = 450 high; on the 1024 page, 1024 x 768 becomes 800 x 600. The
    // full-screen page keeps the movie's own size. The negative margins are half of 600 and half
    // of 400. The AVI row gets 46 more in height for the player's controls, 240 + 46 = 286, and
    // the GIF row gets nothing extra.
    const Row rows[] = {
        { "clip.swf", 640, 480, 800, "flashEmbed(\"clip_0.swf\", 600, 450);", "flashEmbed(\"clip_0.swf\", 640, 480);" },
        { "big.swf", 1024, 768, 1024, "flashEmbed(\"big_0.swf\", 800, 600);", "flashEmbed(\"big_0.swf\", 1024, 768);" },
        { "even.swf", 600, 400, 800, "margin-left: -300px; margin-top: -200px", "width: 600px; height: 400px;" },
        { "small.avi", 320, 240, 800, "src=\"small_0.avi\" width=\"320\" height=\"286\"", nullptr },
        { "anim.gif", 100, 50, 1024, "src=\"anim_0.gif\" width=\"100\" height=\"50\"", nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        std::string path = videos + row.file;
        std::string extension = fs::path(row.file).extension().string();
        if (extension == ".swf")
            WriteSwf(path, row.width, row.height);
        else if (extension == ".avi")
            WriteAvi(path, row.width, row.height);
        else
            WriteGif(path, row.width, row.height);
        // Emptying the site and the list gives the movie index 0 in each pass, and keeps files of
        // an earlier row from satisfying or breaking the exists checks below.
        fs::remove_all(site);
        fs::create_directories(site);
        wizard.m_wndPage5.ClearVideos();
        wizard.m_wndPage5.AddVideo(path, "Video");
        Choose(row.pageWidth == 800 ? "template1_800" : "template2_1024", row.pageWidth);

        ASSERT_TRUE(Generate());
        EXPECT_TRUE(DimensionsAnswers::Asked().empty());
        std::string base = fs::path(row.file).stem().string() + "_0";
        EXPECT_NE(Page(base + ".htm").find(row.expected), std::string::npos) << Page(base + ".htm");
        EXPECT_TRUE(fs::exists(site + base + extension));
        EXPECT_TRUE(fs::exists(site + "fullscreen.bmp"));
        EXPECT_TRUE(fs::exists(site + "close.bmp"));
        // In this table only the Flash rows have a full-screen text, so a null there also means
        // that the embedding script must be absent from the site.
        EXPECT_EQ(fs::exists(site + "flash_embed.js"), row.fullScreen != nullptr);
        if (row.fullScreen)
            EXPECT_NE(Page(base + "_fullscreen.htm").find(row.fullScreen), std::string::npos);
        else
            EXPECT_FALSE(fs::exists(site + base + "_fullscreen.htm"));
    }
}

TEST_F(SiteGenerator, VideosGetNumberedSafeNamesAndTheirCompanions)
{
    fs::create_directories(videos + "a");
    fs::create_directories(videos + "b");
    WriteSwf(videos + "a/clip.swf", 320, 240);
    ScratchFolder::Write(videos + "a/clip.flv", "FLV companion");
    ScratchFolder::Write(videos + "a/ctrlbar.swf", "control bar");
    WriteSwf(videos + "b/clip.swf", 320, 240);
    WriteSwf(videos + "b/50%.swf", 320, 240);
    ScratchFolder::Write(videos + "movie", "no extension, no known size");
    wizard.m_wndPage5.AddVideo(videos + "a/clip.swf", "First");
    // A path written on Windows, read through the file layer.
    wizard.m_wndPage5.AddVideo(videos + "b\\clip.swf", "Second");
    wizard.m_wndPage5.AddVideo(videos + "b/50%.swf", "Third");
    wizard.m_wndPage5.AddVideo(videos + "movie", "Fourth");

    ASSERT_TRUE(Generate());
    std::set<std::string> files = SiteFiles();
    for (const char* name : { "clip_0.swf", "clip_0.htm", "clip_0_fullscreen.htm", "clip_0.flv", "ctrlbar.swf",
                              "clip_1.swf", "clip_1.htm", "50__2.swf", "50__2.htm", "movie_3", "movie_3.htm" })
        EXPECT_TRUE(files.count(name)) << name;
    // A companion is looked for beside its own movie, and folder b has none. The copy of clip.flv
    // follows the movie's new name, clip_0, while ctrlbar.swf keeps its own.
    EXPECT_FALSE(files.count("clip_1.flv"));
    EXPECT_EQ(Page("clip_0.flv"), "FLV companion");

    // The movie without a readable size: the question names its source and
    // is preset for the page; the media player page adds its controls.
    ASSERT_EQ(DimensionsAnswers::Asked().size(), 1u);
    EXPECT_EQ(DimensionsAnswers::Asked()[0].path, videos + "movie");
    EXPECT_EQ(DimensionsAnswers::Asked()[0].presetWidth, 800);
    EXPECT_EQ(DimensionsAnswers::Asked()[0].presetHeight, 600);
    // The preset 800 x 600 shrinks to 600 x 450 for this page, and the controls add the same 46 as
    // for an AVI movie: 450 + 46 = 496.
    EXPECT_NE(Page("movie_3.htm").find("src=\"movie_3\" width=\"600\" height=\"496\""), std::string::npos);

    std::string side = Page("template1_800_sideframe.htm");
    size_t first = side.find("href=\"clip_0.htm\"");
    size_t second = side.find("href=\"clip_1.htm\"");
    size_t third = side.find("href=\"50__2.htm\"");
    size_t fourth = side.find("href=\"movie_3.htm\"");
    // A missing link gives npos, the largest size_t. Strictly rising positions whose last one is
    // not npos therefore prove that all four links exist, in list order.
    EXPECT_TRUE(first < second && second < third && third < fourth && fourth != std::string::npos) << side;
}

TEST_F(SiteGenerator, TextsAreEncodedAndTitlesFitTheirButtons)
{
    WriteSwf(videos + "a.swf", 320, 240);
    const std::string special = "Tom & Jerry <b> \"1\" 'x' caf\xc3\xa9";
    const std::string longTitle = "A very long title that cannot fit on any menu button";
    wizard.m_wndPage4.SetTitle(special);
    // The CR LF pair becomes a br tag, while the lone LF stays a plain line end.
    wizard.m_wndPage4.SetDescription("First line\r\nSecond & last\nline");
    // One file may be listed several times, since the index keeps the copies apart. The blanks
    // around Short must be gone from both the label and the title attribute, and a title that is
    // cut on its button stays whole in that attribute.
    wizard.m_wndPage5.AddVideo(videos + "a.swf", "  Short  ");
    wizard.m_wndPage5.AddVideo(videos + "a.swf", longTitle);
    wizard.m_wndPage5.AddVideo(videos + "a.swf",
                               "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                               "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    ASSERT_TRUE(Generate());

    const std::string encoded = "Tom &amp; Jerry &lt;b&gt; &quot;1&quot; &#39;x&#39; caf\xc3\xa9";
    EXPECT_NE(Page("template1_800_topframe.htm").find("<h1>" + encoded + "</h1>"), std::string::npos);
    EXPECT_NE(Page("index.htm").find("<title>" + encoded + "</title>"), std::string::npos);
    std::string title = Page("template1_800_videoframe.htm");
    EXPECT_NE(title.find("<h1>" + encoded + "</h1>"), std::string::npos);
    EXPECT_NE(title.find("First line<br>Second &amp; last\nline"), std::string::npos);

    std::string side = Page("template1_800_sideframe.htm");
    EXPECT_NE(side.find("title=\"Short\">Short</a>"), std::string::npos) << side;
    EXPECT_NE(side.find("title=\"" + longTitle + "\">"), std::string::npos);

    // The long titles are cut to the longest beginning that fits with
    // "...", never inside a character.
    ButtonTitleFitter fitter("template1_800");
    for (const std::string& whole : { longTitle, wizard.m_wndPage5.GetVideoTitle(2) }) {
        SCOPED_TRACE(whole);
        std::string button = fitter.Fit(whole);
        // Needed before the substr calls: with a shorter text size() - 3 would wrap round, and
        // substr throws for a start past the end.
        ASSERT_GT(button.size(), 3u);
        ASSERT_EQ(button.substr(button.size() - 3), "...");
        std::string kept = button.substr(0, button.size() - 3);
        EXPECT_EQ(whole.compare(0, kept.size(), kept), 0);
        EXPECT_LE(fitter.Measure(button), 94);
        // One character more must exceed the limit of 94, which proves that the cut is the longest
        // possible and not merely short enough. Counting characters, not bytes, keeps the two-byte
        // letters of the third title whole.
        EXPECT_GT(fitter.Measure(FirstCharacters(whole, CountCharacters(kept) + 1) + "..."), 94);
        EXPECT_NE(side.find(">" + HtmlEncodeText(button) + "</a>"), std::string::npos);
    }
    // Even a title no beginning of which fits keeps one character.
    EXPECT_EQ(ButtonTitleFitter("template5_800").Fit("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW").substr(0, 1), "W");
    EXPECT_EQ(ButtonTitleFitter("unknown").Fit("").size(), 0u);

    // The script texts of the video page.
    std::string page = Page("a_0.htm");
    // The page holds the escaped form: a backslash and an n for the line break, and backslashes
    // before the inner quotes.
    EXPECT_NE(page.find("var onlyOnIe = \"You can only automatically switch to full screen in Internet Explorer.\\n"
                        "In other browsers you must right click the Windows Media Player and select "
                        "\\\"Zoom->Full Screen\\\" while it is playing.\";"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(">Full Screen</a>"), std::string::npos);
}

TEST_F(SiteGenerator, ThePictureAndTheGetFlashButtonAreOptional)
{
    ScratchFolder::Write(videos + "logo #1.gif", "GIF89a picture");
    struct Row {
        const char* name;
        bool picture;
        bool getFlash;
        bool markers; // the side frame keeps its "Get Flash Player" markers
    };
    const Row rows[] = {
        { "neither", false, false, true },
        { "picture and button", true, true, true },
        { "button without markers", false, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The last row edits the installed template, so each row starts from a fresh copy. The
        // file already exists, and copy_file would fail without overwrite_existing.
        fs::copy_file(SITEWIZARD_SOURCE_DIR "/tests/templates/template1_800_sideframe.htm",
                      templates + "template1_800_sideframe.htm", fs::copy_options::overwrite_existing);
        // With both markers gone the button is a plain part of the page, which is enough while the
        // option is on. Markers matter when the block has to be taken out; the failure test covers
        // a missing one with the option off.
        if (!row.markers) {
            std::string side = ScratchFolder::Read(templates + "template1_800_sideframe.htm");
            ReplaceAll(side, "_GET_FLASH_BUTTON_BLOCK_BEGIN_", "");
            ReplaceAll(side, "_GET_FLASH_BUTTON_BLOCK_END_", "");
            ScratchFolder::Write(templates + "template1_800_sideframe.htm", side);
        }
        wizard.m_wndPage4.SetPictureFilePath(row.picture ? videos + "logo #1.gif" : "");
        wizard.m_wndPage7.EnableGetFlashOption(row.getFlash);
        ASSERT_TRUE(Generate());

        std::string title = Page("template1_800_videoframe.htm");
        EXPECT_EQ(title.find("_IMAGE_BLOCK_"), std::string::npos);
        // With a picture, its tag has to be the first img tag of the page; without one, it must
        // not be found at all. The copy has its # replaced but gets no index.
        EXPECT_EQ(title.find("<img src=\"logo _1.gif\""), row.picture ? title.find("<img") : std::string::npos);
        EXPECT_EQ(row.picture ? Page("logo _1.gif") : std::string(), row.picture ? "GIF89a picture" : "");
        std::string side = Page("template1_800_sideframe.htm");
        EXPECT_EQ(side.find(">Get Flash Player</a>") != std::string::npos, row.getFlash);
        EXPECT_EQ(side.find("_GET_FLASH_"), std::string::npos);
        EXPECT_EQ(side.find("_INSERT_"), std::string::npos);
        fs::remove(site + "logo _1.gif");
    }
}

TEST_F(SiteGenerator, FailuresAreShownAndStopTheBuild)
{
    WriteSwf(videos + "clip.swf", 320, 240);
    ScratchFolder::Write(videos + "picture.gif", "GIF89a");
    struct Row {
        const char* name;
        // Causes the fault of the row and runs after everything has been reset. The lambdas
        // capture by reference, so the paths they use must outlive the loop.
        std::function<void()> arrange;
        std::string message;
    };
    const std::string sideTemplate = templates + "template1_800_sideframe.htm";
    const Row rows[] = {
        { "missing button marker",
          [&] {
              std::string side = ScratchFolder::Read(sideTemplate);
              ReplaceAll(side, "_BUTTON_BLOCK_END_", "");
              ScratchFolder::Write(sideTemplate, side);
          },
          "The file '" + sideTemplate + "' could not be accessed. The installation may be corrupt." },
        { "missing Get Flash marker with the option off",
          [&] {
              std::string side = ScratchFolder::Read(sideTemplate);
              ReplaceAll(side, "_GET_FLASH_BUTTON_BLOCK_BEGIN_", "");
              ScratchFolder::Write(sideTemplate, side);
          },
          "The file '" + sideTemplate + "' could not be accessed. The installation may be corrupt." },
        { "missing image marker without a picture",
          [&] {
              std::string title = ScratchFolder::Read(templates + "template1_800_videoframe.htm");
              ReplaceAll(title, "_IMAGE_BLOCK_BEGIN_", "");
              ScratchFolder::Write(templates + "template1_800_videoframe.htm", title);
          },
          "The file '" + templates
              + "template1_800_videoframe.htm' could not be accessed. The installation may be corrupt." },
        { "missing page template", [&] { fs::remove(templates + "flashplayer_embed_videoframe.htm"); },
          "The file '" + templates
              + "flashplayer_embed_videoframe.htm' could not be accessed. The installation may be corrupt." },
        { "missing video", [&] { wizard.m_wndPage5.AddVideo(videos + "gone.avi", "Gone"); },
          "The video file '" + videos + "gone.avi' could not be found.\nPlease correct this before continuing." },
        { "video copy that fails", [&] { fs::create_directory(site + "clip_0.swf"); },
          "The file '" + site
              + "clip_0.swf' could not be created or modified. The file or folder may be inaccessible or read-only." },
        { "companion copy that fails",
          [&] {
              ScratchFolder::Write(videos + "clip.flv", "FLV");
              // A folder under the copy's name keeps the file from being written, with no change
              // of permissions. The rows for the video, the picture and the index page work the
              // same way.
              fs::create_directory(site + "clip_0.flv");
          },
          "The file '" + site
              + "clip_0.flv' could not be created or modified. The file or folder may be inaccessible or read-only." },
        { "picture copy that fails",
          [&] {
              wizard.m_wndPage4.SetPictureFilePath(videos + "picture.gif");
              fs::create_directory(site + "picture.gif");
          },
          "The file '" + site
              + "picture.gif' could not be created or modified. The file or folder may be inaccessible or read-only." },
        { "site page that cannot be written", [&] { fs::create_directory(site + "index.htm"); },
          "The file '" + site
              + "index.htm' could not be created or modified. The file or folder may be inaccessible or read-only." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier rows damage the templates, so the folder is removed and copied again; fs::copy
        // would fail on files already there.
        fs::remove_all(templates);
        fs::copy(SITEWIZARD_SOURCE_DIR "/tests/templates", templates);
        fs::remove_all(site);
        // Left behind by the companion row; it would otherwise be copied along with the clip in
        // the rows after it.
        fs::remove(videos + "clip.flv");
        fs::create_directories(site);
        wizard.m_wndPage4.SetPictureFilePath("");
        wizard.m_wndPage5.ClearVideos();
        // The clip is video 0 in each row, which the names clip_0.swf and clip_0.flv in the table
        // rely on.
        wizard.m_wndPage5.AddVideo(videos + "clip.swf", "Clip");
        row.arrange();

        MessageCollector messages;
        // Generate skips the menu frames when the video pages fail, and a failing step shows its
        // message once, so exactly one box is expected whichever step meets the fault.
        EXPECT_FALSE(Generate());
        ASSERT_EQ(messages.boxes().size(), 1u);
        EXPECT_EQ(messages.boxes()[0].text, row.message);
        EXPECT_EQ(messages.boxes()[0].caption, "Pellicade");
        EXPECT_EQ(messages.boxes()[0].type, UINT(MB_OK | MB_ICONHAND));
    }

    // No style chosen: false and no message.
    wizard.m_wndPage3.SetSelectedThumbnail("");
    MessageCollector messages;
    EXPECT_FALSE(wizard.GenerateMenuFrames(site.c_str()));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(SiteGenerator, TemplatesAreFoundWithoutRegardToCase)
{
    // The copies differ from template1_800 in more than the style name: SideFrame and Page_TN also
    // change case. The generated files must take over that spelling from the disk.
    for (const char* part : { "frameset", "sideframe", "topframe", "videoframe", "style" }) {
        std::string from = templates + "template1_800_" + part + (std::string(part) == "style" ? ".css" : ".htm");
        std::string to = templates + "Red_800_" + (std::string(part) == "sideframe" ? "SideFrame" : part)
            + (std::string(part) == "style" ? ".css" : ".htm");
        fs::copy_file(from, to);
    }
    fs::copy_file(templates + "template1_800.page_tn.gif", templates + "Red_800.Page_TN.gif");
    wizard.m_wndPage3.SetSelectedThumbnail(templates + "Red_800.Page_TN.gif");
    ASSERT_EQ(wizard.m_wndPage3.GetTemplateName(), "Red_800");
    ASSERT_TRUE(Generate());
    EXPECT_EQ(SiteFiles(),
              (std::set<std::string> { "index.htm", "default.htm", "Red_800_SideFrame.htm", "Red_800_topframe.htm",
                                       "Red_800_videoframe.htm", "Red_800_style.css", "Red_800.Page_TN.gif" }));
    // The result is the path with the name as the file spells it, not as it was asked for; an
    // empty string means that no file matches.
    EXPECT_EQ(FindFileNoCase(templates, "RED_800_FRAMESET.HTM"), templates + "Red_800_frameset.htm");
    EXPECT_EQ(FindFileNoCase(templates, "blue_800_frameset.htm"), "");
}

} // namespace
