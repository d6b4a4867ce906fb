/*
 * Checks how SHGetFolderPathA and SHGetSpecialFolderPathA map the user's folders onto HOME, the
 * XDG base folders and the user-dirs.dirs file. The fixture points HOME at a scratch folder and
 * clears the XDG variables for the test. The one test runs in stages that build on each other: the
 * fallbacks are first missing and then created, after which a user folders file and a data folder
 * of its own take over from them.
 */
#include <shlobj.h>
#include <windows.h>

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// HOME and the XDG base folders pointed into a scratch folder for a test.
class SpecialFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_home.path().empty());
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The flag keeps a variable that was unset apart from one that was set but empty, so
            // that each can be put back as it was.
            m_saved.emplace_back(value ? value : "", value != nullptr);
        }
        setenv("HOME", m_home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i].second)
                setenv(kNames[i], m_saved[i].first.c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

    // The folder's path, or the HRESULT when the call fails.
    std::string Path(int csidl)
    {
        // The question mark would show up in the comparison if the call reported success without
        // writing a path.
        char path[MAX_PATH] = "?";
        HRESULT hr = SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
        // The code is turned into text so that one comparison covers paths and failures alike;
        // expected errors are built the same way.
        return SUCCEEDED(hr) ? std::string(path) : "error " + std::to_string(hr);
    }

    static constexpr const char* kNames[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" };
    ScratchFolder m_home { "home" };
    std::vector<std::pair<std::string, bool>> m_saved;
};

TEST_F(SpecialFolders, TheUserFoldersFileNamesThemAndTheFallbacksFollow)
{
    const std::string home = m_home.path();
    const std::string missing = "error " + std::to_string(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // Without the folders nothing answers; the create flag makes them.
    const struct {
        const char* name;
        int csidl;
        std::string path;
    } fallbacks[] = {
        { "documents", CSIDL_PERSONAL, home + "/Documents" },          { "videos", CSIDL_MYVIDEO, home + "/Videos" },
        { "desktop", CSIDL_DESKTOPDIRECTORY, home + "/Desktop" },      { "settings", CSIDL_APPDATA, home + "/.config" },
        { "local data", CSIDL_LOCAL_APPDATA, home + "/.local/share" },
    };
    for (const auto& row : fallbacks) {
        SCOPED_TRACE(row.name);
        // The order matters: both lookups without the create flag must fail before the third call
        // makes the folder, and only then does the plain lookup answer. For ".local/share" two
        // levels have to be made.
        EXPECT_EQ(Path(row.csidl), missing);
        char path[MAX_PATH] = "";
        EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, row.csidl, FALSE));
        EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, row.csidl, TRUE));
        EXPECT_EQ(std::string(path), row.path);
        EXPECT_TRUE(std::filesystem::is_directory(row.path));
        EXPECT_EQ(Path(row.csidl), row.path);
    }

    // The user folders file: "$HOME/..." and absolute forms with escapes;
    // a relative value is ignored, as the desktop ignores it.
    std::string config = home + "/cfg";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::string documents = home + "/elsewhere/My \"Docs\"";
    // Only the leading $HOME is expanded, so "$HOME/Clips and $Films/" gives "Clips and $Films"
    // under the home folder, with the closing slash dropped. The indented documents line counts as
    // well, and its \" becomes a plain quote.
    ScratchFolder::Write(config + "/user-dirs.dirs",
                         "# written by the desktop\n"
                         "XDG_DESKTOP_DIR=\"relative/desk\"\n"
                         "XDG_VIDEOS_DIR=\"$HOME/Clips and $Films/\"\n"
                         "  XDG_DOCUMENTS_DIR=\""
                             + home + "/elsewhere/My \\\"Docs\\\"\"\n");
    // The two rows without the create flag rely on folders that exist already: the desktop from
    // the first stage and the settings folder made above.
    const struct {
        const char* name;
        int csidl;
        std::string path;
    } listed[] = {
        { "videos from $HOME", CSIDL_MYVIDEO | CSIDL_FLAG_CREATE, home + "/Clips and $Films" },
        { "documents, absolute", CSIDL_PERSONAL | CSIDL_FLAG_CREATE, documents },
        { "a relative desktop falls back", CSIDL_DESKTOPDIRECTORY, home + "/Desktop" },
        { "settings follow XDG_CONFIG_HOME", CSIDL_APPDATA, config },
    };
    for (const auto& row : listed) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Path(row.csidl), row.path);
    }
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    // The fallback data folder exists from the first stage, so a missing answer shows that
    // XDG_DATA_HOME has taken its place.
    EXPECT_EQ(Path(CSIDL_LOCAL_APPDATA), missing);
    EXPECT_EQ(Path(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE), home + "/data");

    EXPECT_EQ(Path(0x0027), "error " + std::to_string(E_INVALIDARG)); // another CSIDL
    char path[MAX_PATH];
    // The create flag does not help with an identifier that is not served.
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x0027, TRUE));
}

} // namespace
