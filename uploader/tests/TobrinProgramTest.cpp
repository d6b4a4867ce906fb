// The program itself under an X server of the test's own, driven with
// xdotool as a user would: the settings page shows, the login is typed and
// "Update Existing Project" uploads the site to pyftpdlib on 127.0.0.1:21;
// "Close" then ends the program. And the help page installed beside it.
#include "uploader/ServerSettings.h"
#include "uploader/tests/UploaderTestKit.h"

#include "testing/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lintavo::uploader::kSettingsSection;

// Runs xdotool with the X server's display and answers its output.
std::string XdoTool(const testkit::Xvfb& server, const std::string& arguments)
{
    std::string command = "DISPLAY=" + server.Display() + " timeout 30 xdotool " + arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

class TobrinProgram : public SiteOnServer {
protected:
    TobrinProgram()
        : SiteOnServer("tobrin-program")
    {
    }
};

TEST_F(TobrinProgram, AnUpdateTypedUnderXEndsWithTheFilesOnTheServer)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    PyFtpServer& ftp = Serve();
    fs::create_directories(m_root + "/site");
    ScratchFolder::Write(m_site + "/index.html", "<p>typed</p>");
    WritePrivateProfileStringA(kSettingsSection, "UserName", "user", SettingsFile().c_str());
    WritePrivateProfileStringA(kSettingsSection, "DestinationFolder", "/site", SettingsFile().c_str());

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("LINTAVO_DISPLAY=", 0) != 0)
            environment.push_back(text);
    }
    for (const std::string& entry : server.Environment())
        environment.push_back(entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = TOBRIN_PATH;
    std::vector<char*> argv { program.data(), m_site.data(), nullptr };
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

    std::string window = XdoTool(server, "search --sync --name '^Sarnowe$'");
    ASSERT_FALSE(window.empty());
    window = window.substr(0, window.find('\n'));
    // The address and the password by clicks into their fields; then the
    // update button (positions in the window, from the page's layout).
    XdoTool(server, "mousemove --window " + window + " 120 60 click 1 type 127.0.0.1");
    XdoTool(server, "mousemove --window " + window + " 370 105 click 1 type secret");
    XdoTool(server, "mousemove --window " + window + " 100 262 click 1");

    bool received = false;
    for (int i = 0; i < 600 && !received; ++i) {
        for (const std::string& path : ftp.Received())
            received = received || path == "/site/index.html";
        if (!received)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(received);
    // "Close" on the finished upload page ends the program.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 600 && ended == 0; ++i) {
        if (i % 20 == 0)
            XdoTool(server, "mousemove --window " + window + " 450 262 click 1");
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "tobrin did not end with Close";
    } else {
        EXPECT_TRUE(WIFEXITED(status)) << status;
    }
    EXPECT_TRUE(fs::exists(m_site + "/index.ulm"));
}

// Runs a command line and answers its standard output; `status` gets its
// exit status.
std::string Output(const std::string& command, int* status)
{
    std::string output;
    *status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        *status = pclose(pipe);
    }
    return output;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The help page lies where the framework looks for the program's help (the
// folder "tobrin.help" beside the program, "index.htm" its first page); an
// XML reader and an HTML reader both take it whole; it has a part for each
// of the program's pages; and every window text it names (its "ui" spans)
// is one of the program's own, as the resource script or the start-up has
// it, accelerator marks aside.
TEST(TobrinHelp, ThePageBesideTheProgramCoversEachPageInTheProgramsOwnTexts)
{
    std::string page = std::string(TOBRIN_PATH) + ".help/index.htm";
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    int status = -1;
    std::string errors = Output("xmllint --noout '" + page + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << errors;
    errors = Output("xmllint --html --noout '" + page + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "");
    auto query = [&](const std::string& xpath) {
        int queried = -1;
        std::string value = Output("xmllint --html --xpath \"" + xpath + "\" '" + page + "' 2>/dev/null", &queried);
        EXPECT_EQ(queried, 0) << xpath;
        return value;
    };

    EXPECT_EQ(query("normalize-space(//title)"), "Sarnowe Help\n");
    const struct {
        const char* part;
        const char* heading;
    } parts[] = {
        { "about", "What the program does" }, { "settings", "The settings page" }, { "upload", "The upload page" },
        { "browser", "The folder browser" },  { "delete", "The delete prompt" },
    };
    for (const auto& part : parts)
        EXPECT_EQ(query(std::string("normalize-space(//div[@id='") + part.part + "']/h2)"),
                  std::string(part.heading) + "\n")
            << part.part;

    std::string source = std::getenv("LINTAVO_SOURCE_DIR") ? std::getenv("LINTAVO_SOURCE_DIR") : "";
    ASSERT_FALSE(source.empty());
    std::string own = FileText(source + "/uploader/Uploader.rc") + FileText(source + "/uploader/TobrinApp.cpp");
    std::erase(own, '&');
    ASSERT_FALSE(own.empty());
    int count = std::stoi(query("count(//*[@class='ui'])"));
    EXPECT_GE(count, 20);
    std::vector<std::string> named;
    for (int i = 1; i <= count; ++i) {
        std::string text = query("normalize-space((//*[@class='ui'])[" + std::to_string(i) + "])");
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        named.push_back(text);
        EXPECT_NE(own.find('"' + text), std::string::npos) << "not a text of the program: " << text;
    }
    // The buttons of each page are all explained.
    for (const char* button : { "Browse", "Update Existing Project", "Upload Entire Project", "Close", "Cancel",
                                "New Folder", "OK", "Yes", "Yes to All", "No", "No to All" })
        EXPECT_NE(std::find(named.begin(), named.end(), button), named.end()) << button;
}

} // namespace
