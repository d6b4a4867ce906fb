/*
 * Saves settings to a scratch file and loads them back, checking the exact text of the file, the
 * protection of the password and the values used when an entry is absent or unusable. The
 * password's key lies in the folder named by LINTAVO_CONFIG_DIR, so the tests change that variable
 * to act as another user. Each test gets its own folder and thereby its own key.
 */
#include "uploader/ServerSettings.h"

#include "testing/ScratchFolder.h"

#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using namespace lintavo::uploader;

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with "=" for what a short
// last group lacks. The nine bytes of "Pa55word!" give twelve characters and no padding.
std::string Base64(const std::string& text)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3) {
        uint32_t n = uint8_t(text[i]) << 16;
        if (i + 1 < text.size())
            n |= uint8_t(text[i + 1]) << 8;
        if (i + 2 < text.size())
            n |= uint8_t(text[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < text.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < text.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::string Hex(const std::string& text)
{
    std::string out;
    // Two digits and the terminating null.
    char digits[3];
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        out += digits;
    }
    return out;
}

class ServerSettingsFile : public testing::Test {
protected:
    void SetUp() override { setenv("LINTAVO_CONFIG_DIR", (m_scratch / "config").c_str(), 1); }
    ScratchFolder m_scratch { "settings" };
    // Built from m_scratch, so it must stay declared after it.
    std::string m_file { m_scratch / "serversettings.ulm" };
};

TEST_F(ServerSettingsFile, KeysInOrderWithThePasswordProtected)
{
    CServerSettings settings;
    settings.m_strServerAddress = "ftp://ftp.example.org";
    settings.m_strUserName = "site user";
    settings.m_strPassword = "Pa55word!";
    settings.m_strDestinationFolder = "/www/site";
    settings.m_bAttemptReconnect = TRUE;
    settings.m_nReconnectAttempts = 3;
    ASSERT_TRUE(settings.Save(m_file.c_str()));
    ASSERT_TRUE(WriteConnectionMode(m_file.c_str(), INTERNET_FLAG_PASSIVE));

    std::string text = ScratchFolder::Read(m_file);
    // The protected form is read back from the file and put into the expected text, which thus
    // checks the order of keys and the line ends around it.
    CString hex = ReadSettingString(m_file.c_str(), "Password", "");
    EXPECT_EQ(text,
              "[FtpServer]\r\nServerAddress=ftp://ftp.example.org\r\nUserName=site user\r\nPassword=" + hex.str()
                  + "\r\nDestinationFolder=/www/site\r\nAttemptReconnect=Yes\r\nNumberOfReconnectAttempts=3\r\n"
                    "DefaultConnectionMode=Passive\r\n");
    // Two hex digits for each byte: 2 * 50 = 100 characters, where the 9 is the length of
    // "Pa55word!".
    EXPECT_EQ(hex.GetLength(), 2 * (1 + 24 + 16 + 9));
    std::string reversed(settings.m_strPassword.str().rbegin(), settings.m_strPassword.str().rend());
    // The password must not show in the file as it is, in hex, reversed or in Base64; the second
    // search ignores case, so lower-case hex would be found too.
    for (const std::string& form : { std::string("Pa55word!"), Hex("Pa55word!"), reversed, Base64("Pa55word!") }) {
        SCOPED_TRACE(form);
        EXPECT_EQ(text.find(form), std::string::npos);
        CString lower(form);
        EXPECT_EQ(CString(text).MakeLower().Find(lower.MakeLower()), -1);
    }
    EXPECT_EQ(UnprotectPassword(hex.str()), "Pa55word!");

    CServerSettings loaded;
    loaded.Load(m_file.c_str());
    EXPECT_EQ(loaded.m_strServerAddress, "ftp://ftp.example.org");
    EXPECT_EQ(loaded.m_strUserName, "site user");
    EXPECT_EQ(loaded.m_strPassword, "Pa55word!");
    EXPECT_EQ(loaded.m_strDestinationFolder, "/www/site");
    EXPECT_TRUE(loaded.m_bAttemptReconnect);
    EXPECT_EQ(loaded.m_nReconnectAttempts, 3u);
    EXPECT_EQ(ReadConnectionMode(m_file.c_str()), DWORD(INTERNET_FLAG_PASSIVE));

    struct stat info { };
    ASSERT_EQ(stat((m_scratch / "config/data-protection.key").c_str(), &info), 0);
    // The mask leaves the permission bits without the file type: the owner alone may read and
    // write the key.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ServerSettingsFile, DefaultsAndValuesThatDoNotOpen)
{
    CServerSettings settings;
    settings.m_strServerAddress = "kept";
    settings.Load(m_file.c_str()); // no file
    EXPECT_EQ(settings.m_strServerAddress, "kept") << "an empty value leaves the member";
    EXPECT_EQ(settings.m_strPassword, "");
    EXPECT_FALSE(settings.m_bAttemptReconnect);
    EXPECT_EQ(settings.m_nReconnectAttempts, 5u);
    EXPECT_EQ(ReadConnectionMode(m_file.c_str()), 0u) << "Active by default";

    // The two values are made under different keys. The variable is then set back, so the rows
    // below are read with the key that made "mine".
    CString mine = ProtectPassword("mine");
    setenv("LINTAVO_CONFIG_DIR", (m_scratch / "other-user").c_str(), 1);
    CString theirs = ProtectPassword("theirs");
    setenv("LINTAVO_CONFIG_DIR", (m_scratch / "config").c_str(), 1);
    // Each row spoils the value in one way. "zz" takes the place of two digits and keeps the
    // length, dropping one digit makes the length odd, and the last row swaps digit 60 for a
    // different one, whatever it was.
    struct {
        const char* name;
        std::string value;
    } rows[] = {
        { "another key's value", theirs.str() },
        { "a Windows blob", "01000000D08C9DDF0115D1118C7A00C04FC297EB01000000" + std::string(200, 'A') },
        { "not hex", "zz" + mine.str().substr(2) },
        { "odd length", mine.str().substr(1) },
        { "an older three-character encoding", "112097115115" },
        { "changed", mine.str().substr(0, 60) + (mine.str()[60] == '0' ? "1" : "0") + mine.str().substr(61) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder::Write(m_file,
                             "[FtpServer]\r\nPassword=" + row.value
                                 + "\r\nAttemptReconnect=yES\r\n"
                                   "NumberOfReconnectAttempts=abc\r\nDefaultConnectionMode=active\r\n");
        CServerSettings loaded;
        // A value set beforehand shows that Load empties the password when it cannot be opened,
        // rather than leaving the member as it does for an absent address.
        loaded.m_strPassword = "before";
        loaded.Load(m_file.c_str());
        EXPECT_EQ(loaded.m_strPassword, "");
        EXPECT_TRUE(loaded.m_bAttemptReconnect) << "Yes in any case";
        // "abc" is no number, so the default of 5 stands, as it does without a file.
        EXPECT_EQ(loaded.m_nReconnectAttempts, 5u);
        EXPECT_EQ(ReadConnectionMode(m_file.c_str()), DWORD(INTERNET_FLAG_PASSIVE)) << "only exactly Active";
    }
    // The refused values have not disturbed the key: the good value still opens.
    EXPECT_EQ(UnprotectPassword(mine.str()), "mine");

    // A key file others may read is not used.
    ASSERT_EQ(chmod((m_scratch / "config/data-protection.key").c_str(), 0644), 0);
    EXPECT_EQ(UnprotectPassword(mine.str()), "");
    CServerSettings refused;
    refused.m_strPassword = "pw";
    EXPECT_FALSE(refused.Save(m_file.c_str()));
    // The default "x" tells an absent entry from an empty one. The answer "" means that the entry
    // is there and holds nothing, so the last row's value is gone as well.
    EXPECT_EQ(ReadSettingString(m_file.c_str(), "Password", "x"), "") << "nothing but the protected form is written";
}

} // namespace
