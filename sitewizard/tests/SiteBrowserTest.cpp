// A generated site in headless Chromium (tools/swfplayer's page mode): every
// page and frame opens without a failed request or a console error, and the
// documents hold what the generator wrote, as the browser reads it.
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/tests/Movies.h"
#include "sitewizard/tests/SiteTestSupport.h"

#include "testing/ScratchFolder.h"
#include "testing/SwfPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <map>

namespace fs = std::filesystem;

namespace {

// The value of a JSON string as the page mode prints it.
std::string JsonString(const std::string& text)
{
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char ch = text[i];
        if (ch != '\\') {
            out += ch;
            continue;
        }
        char escaped = text[++i];
        switch (escaped) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            unsigned code = unsigned(std::stoul(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (code < 0x80) {
                out += char(code);
            } else if (code < 0x800) {
                out += char(0xC0 | (code >> 6));
                out += char(0x80 | (code & 0x3F));
            } else {
                out += char(0xE0 | (code >> 12));
                out += char(0x80 | ((code >> 6) & 0x3F));
                out += char(0x80 | (code & 0x3F));
            }
            break;
        }
        default:
            out += escaped;
            break;
        }
    }
    return out;
}

struct Document {
    std::string title, text, html;
    std::vector<std::string> links;
    std::vector<std::pair<double, double>> sizes;
};

struct Browse {
    int status = -1;
    std::map<std::string, Document> documents;
    std::vector<std::string> problems; // failed requests and console messages
    std::string errors;
};

Browse BrowseSite(const std::string& folder, const std::string& page)
{
    Browse result;
    std::string out;
    result.status = swfplayer::RunProgram(
        { swfplayer::FindOnPath("node"), LINTAVO_SWFPLAYER_SCRIPT, "--page", folder, page, "--measure", "#player" },
        out, result.errors);
    Document* current = nullptr;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(start, end - start);
        start = end + 1;
        size_t blank = line.find(' ');
        std::string kind = line.substr(0, blank);
        std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (kind == "document")
            current = &result.documents[rest];
        else if (kind == "failed" || kind == "console")
            result.problems.push_back(line);
        else if (current && kind == "title")
            current->title = JsonString(rest);
        else if (current && kind == "text")
            current->text = JsonString(rest);
        else if (current && kind == "html")
            current->html = JsonString(rest);
        else if (current && kind == "link")
            current->links.push_back(rest);
        else if (current && kind == "measure")
            current->sizes.push_back({ std::stod(rest), std::stod(rest.substr(rest.find(' ') + 1)) });
    }
    return result;
}

// A program folder with the template styles of `templates` and the script
// of the SWF pages.
void InstallProgram(const std::string& program, const std::string& templates)
{
    fs::create_directories(program + "SwfEmbedFiles");
    fs::copy(templates, program + "DoravelTemplates");
    fs::copy_file(SITEWIZARD_EMBED_SCRIPT, program + "SwfEmbedFiles/flash_embed.js");
}

// An SWF with its FLV and control bar, a 640 x 480 AVI and a GIF.
void WriteVideos(const std::string& videos)
{
    fs::create_directories(videos);
    ScratchFolder::Write(videos + "intro.swf", SwfBytes(800, 600, false));
    ScratchFolder::Write(videos + "intro.flv", "FLV\x01");
    ScratchFolder::Write(videos + "ctrlbar.swf", SwfBytes(200, 20, false));
    WriteAvi(videos + "screen.avi", 640, 480);
    WriteGif(videos + "anim.gif", 120, 90);
}

TEST(SiteInBrowser, ThreeVideosLoadAndReadAsWritten)
{
    ScratchFolder folder("site-browser");
    std::string program = folder.path() + "/program/";
    std::string videos = folder.path() + "/videos/";
    std::string site = folder.path() + "/site/";
    InstallProgram(program, SITEWIZARD_SOURCE_DIR "/tests/templates");
    WriteVideos(videos);
    fs::create_directories(site);

    CDoravelDlg wizard(program);
    wizard.m_wndPage2.SetPageWidth(800);
    wizard.m_wndPage3.SetSelectedThumbnail(program + "DoravelTemplates/template1_800.page_tn.gif");
    const std::string title = "Tom & Jerry <b> \"1\" caf\xc3\xa9";
    wizard.m_wndPage4.SetTitle(title);
    wizard.m_wndPage4.SetDescription("One\r\nTwo");
    wizard.m_wndPage5.AddVideo(videos + "intro.swf", "Intro & <more>");
    wizard.m_wndPage5.AddVideo(videos + "screen.avi", "Screen");
    wizard.m_wndPage5.AddVideo(videos + "anim.gif", "Animation");
    wizard.m_wndPage7.EnableGetFlashOption(true);
    ASSERT_TRUE(wizard.GenerateVideoPages(site.c_str()));
    ASSERT_TRUE(wizard.GenerateMenuFrames(site.c_str()));

    // An independent HTML parser reads every page without a complaint.
    std::vector<std::string> xmllint { swfplayer::FindOnPath("xmllint"), "--html", "--noout" };
    for (const auto& entry : fs::directory_iterator(site))
        if (entry.path().extension() == ".htm")
            xmllint.push_back(entry.path().string());
    std::string lintOut, lintErrors;
    EXPECT_EQ(swfplayer::RunProgram(xmllint, lintOut, lintErrors), 0);
    // Its parser knows HTML 4, which has no <video>: each such complaint
    // takes three lines (the message, the line of the page, the caret).
    std::string complaints = lintOut + lintErrors;
    for (size_t at; (at = complaints.find("HTML parser error : Tag video invalid\n")) != std::string::npos;) {
        size_t begin = complaints.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = at;
        for (int i = 0; i < 3 && end != std::string::npos; ++i)
            end = complaints.find('\n', end + 1);
        complaints.erase(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
    }
    EXPECT_EQ(complaints, "");

    Browse browse = BrowseSite(site, "index.htm");
    ASSERT_EQ(browse.status, 0) << browse.errors << testing::PrintToString(browse.problems);
    EXPECT_TRUE(browse.problems.empty()) << testing::PrintToString(browse.problems);

    // The frames of the first page, and the title read literally.
    ASSERT_TRUE(browse.documents.count("/index.htm"));
    EXPECT_EQ(browse.documents["/index.htm"].title, title);
    ASSERT_TRUE(browse.documents.count("/template1_800_topframe.htm"));
    EXPECT_EQ(browse.documents["/template1_800_topframe.htm"].text, title);
    ASSERT_TRUE(browse.documents.count("/template1_800_videoframe.htm"));
    EXPECT_NE(browse.documents["/template1_800_videoframe.htm"].text.find("One\nTwo"), std::string::npos);

    // The menu: Home, the three videos and "Get Flash Player", each link
    // opened in its turn.
    const Document& side = browse.documents["/template1_800_sideframe.htm"];
    EXPECT_EQ(side.text, "Home\nIntro & <more>\nScreen\nAnimation\nGet Flash Player");
    EXPECT_EQ(side.links,
              (std::vector<std::string> { "/template1_800_videoframe.htm", "/intro_0.htm", "/screen_1.htm",
                                          "/anim_2.htm", "/template1_800_videoframe.htm" }));
    for (const std::string& link : side.links)
        EXPECT_TRUE(browse.documents.count(link)) << link;

    // flash_embed.js wrote the movie's player at the page's size, and the
    // full-screen page carries the movie's own size.
    const Document& swf = browse.documents["/intro_0.htm"];
    EXPECT_NE(swf.html.find("<object type=\"application/x-shockwave-flash\" data=\"intro_0.swf\" width=\"600\" "
                            "height=\"450\"><param name=\"movie\" value=\"intro_0.swf\">"),
              std::string::npos)
        << swf.html;
    EXPECT_NE(swf.html.find("<embed type=\"application/x-shockwave-flash\" src=\"intro_0.swf\" width=\"600\" "
                            "height=\"450\""),
              std::string::npos);
    ASSERT_TRUE(browse.documents.count("/intro_0_fullscreen.htm"));
    EXPECT_NE(
        browse.documents["/intro_0_fullscreen.htm"].html.find("data=\"intro_0.swf\" width=\"800\" height=\"600\""),
        std::string::npos);

    // The AVI's player on the 800 page: 600 x 450 and the controls' 46.
    const Document& avi = browse.documents["/screen_1.htm"];
    ASSERT_EQ(avi.sizes.size(), 1u) << avi.html;
    EXPECT_EQ(avi.sizes[0], std::make_pair(600.0, 496.0));
    const Document& gif = browse.documents["/anim_2.htm"];
    ASSERT_EQ(gif.sizes.size(), 1u);
    EXPECT_EQ(gif.sizes[0], std::make_pair(120.0, 90.0));
}

// Each installed style builds, from a project that also lists a key file,
// a site that loads without a failed request or a console message, and the
// key file is named to the user and stays out of the site.
TEST(SiteInBrowser, TheInstalledStylesLoadAndAProjectsKeyFileStaysOut)
{
    ScratchFolder folder("site-browser-styles");
    std::string program = folder.path() + "/program/";
    std::string videos = folder.path() + "/videos/";
    InstallProgram(program, SITEWIZARD_TEMPLATES);
    WriteVideos(videos);
    std::string key = folder.path() + "/.ssh/id_rsa";
    ScratchFolder::Write(key, "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");

    const char* styles[] = { "template1_800", "template2_800", "template1_1024", "template2_1024" };
    std::vector<std::future<Browse>> browses;
    std::vector<std::string> sites;
    for (const char* style : styles) {
        SCOPED_TRACE(style);
        std::string width = std::strstr(style, "1024") ? "1024" : "800";
        std::string project = folder.path() + "/" + style + ".rvq";
        ScratchFolder::Write(project,
                             "[TemplateDesign]\r\nPageWidth=" + width + "\r\nTemplateName=" + style
                                 + "\r\n[TitlePage]\r\nTitleText=My videos\r\n[VideoFiles]\r\n"
                                   "VideoFile1="
                                 + videos + "intro.swf\r\nVideoTitle1=Intro\r\nVideoFile2=" + key
                                 + "\r\nVideoTitle2=Holiday\r\nVideoFile3=" + videos
                                 + "screen.avi\r\nVideoTitle3=Screen\r\nVideoFile4=" + videos
                                 + "anim.gif\r\nVideoTitle4=Animation\r\n");
        CDoravelDlg wizard(program);
        std::vector<std::string> skipped;
        wizard.LoadProject(project.c_str(), &skipped);
        EXPECT_EQ(skipped, std::vector<std::string> { key });
        EXPECT_EQ(wizard.m_wndPage2.GetPageWidth(), std::stoi(width));
        // The style page selects the remembered style by its thumbnail.
        wizard.m_wndPage3.SetSelectedThumbnail(program + "DoravelTemplates/" + style + ".page_tn.gif");
        ASSERT_EQ(wizard.m_wndPage3.GetTemplateName(), style);
        wizard.m_wndPage7.EnableGetFlashOption(true);
        std::string site = folder.path() + "/" + style + "/";
        fs::create_directories(site);
        ASSERT_TRUE(wizard.GenerateVideoPages(site.c_str()));
        ASSERT_TRUE(wizard.GenerateMenuFrames(site.c_str()));
        for (const auto& entry : fs::directory_iterator(site))
            EXPECT_EQ(ScratchFolder::Read(entry.path().string()).find("PRIVATE KEY"), std::string::npos)
                << entry.path();
        sites.push_back(site);
        browses.push_back(std::async(std::launch::async, BrowseSite, site, std::string("index.htm")));
    }
    for (size_t i = 0; i < browses.size(); ++i) {
        SCOPED_TRACE(styles[i]);
        Browse browse = browses[i].get();
        ASSERT_EQ(browse.status, 0) << browse.errors << testing::PrintToString(browse.problems);
        EXPECT_TRUE(browse.problems.empty()) << testing::PrintToString(browse.problems);
        std::string prefix = std::string("/") + styles[i];
        EXPECT_EQ(browse.documents[prefix + "_topframe.htm"].text, "My videos");
        const Document& side = browse.documents[prefix + "_sideframe.htm"];
        EXPECT_EQ(side.text, "Home\nIntro\nScreen\nAnimation\nGet Flash Player");
        for (const std::string& link : side.links)
            EXPECT_TRUE(browse.documents.count(link)) << link;
        EXPECT_TRUE(browse.documents.count("/intro_0.htm"));
        EXPECT_TRUE(browse.documents.count("/anim_2.htm"));
    }
}

} // namespace
