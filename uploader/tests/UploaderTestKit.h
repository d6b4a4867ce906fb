// What the uploader's tests share: the message boxes recorded, and a site
// folder with a server folder that pyftpdlib serves on 127.0.0.1:21.
#pragma once

#include "testing/FtpServer.h"
#include "testing/ScratchFolder.h"

#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The message boxes the test's code shows on any thread, each recorded as
// "caption: text" and answered OK, for as long as the object lives.
class Boxes {
public:
    Boxes()
        : m_responder([this](HWND, LPCSTR text, LPCSTR caption, UINT) {
            std::lock_guard lock(m_lock);
            m_shown.push_back(std::string(caption) + ": " + text);
            return IDOK;
        })
    {
    }
    std::vector<std::string> shown()
    {
        std::lock_guard lock(m_lock);
        return m_shown;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_shown;
    ScopedMessageBoxResponder m_responder;
};

// A site folder ("my site", with a blank) and the server's folder, with a
// settings store of the test's own.
class SiteOnServer : public testing::Test {
protected:
    explicit SiteOnServer(const char* prefix)
        : m_scratch(prefix)
    {
    }
    void SetUp() override
    {
        setenv("LINTAVO_CONFIG_DIR", (m_scratch / "config").c_str(), 1);
        std::filesystem::create_directories(m_site);
        std::filesystem::create_directories(m_root);
    }
    // pyftpdlib on port 21 over the server's folder, with these flags.
    PyFtpServer& Serve(std::vector<std::string> flags = {})
    {
        m_server.reset();
        PyFtpOptions options;
        options.port = 21;
        options.flags = std::move(flags);
        m_server = std::make_unique<PyFtpServer>(m_root, m_scratch / "server.log", options);
        EXPECT_TRUE(m_server->ok()) << "the FTP server did not start on port 21";
        return *m_server;
    }
    std::string SettingsFile() const { return m_site + "\\serversettings.ulm"; }

    ScratchFolder m_scratch;
    std::string m_site { m_scratch / "my site" };
    std::string m_root { m_scratch / "root" };
    std::unique_ptr<PyFtpServer> m_server;
};
