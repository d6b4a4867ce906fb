/*
 * Seals short texts with CryptProtectData, opens them again, and checks the key file that this
 * leaves in the settings folder. The fixture points LINTAVO_CONFIG_DIR at a scratch folder before
 * each test, so changing that variable or the key file changes what the next call can open.
 * Protect and Unprotect turn a failure into a text holding the error code, which lets one
 * comparison cover both outcomes.
 */
#include <windows.h>

#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test keeps its key in a settings folder of its own.
class DataProtection : public testing::Test {
protected:
    void SetUp() override
    {
        m_config = m_scratch / "config";
        // Must be set before the first Protect or Unprotect, since the key is looked up under this
        // folder.
        setenv("LINTAVO_CONFIG_DIR", m_config.c_str(), 1);
    }
    std::string KeyFile() const { return m_config + "/data-protection.key"; }

    static std::string Protect(const std::string& text)
    {
        DATA_BLOB in { DWORD(text.size()), reinterpret_cast<BYTE*>(const_cast<char*>(text.data())) };
        DATA_BLOB out {};
        if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out))
            return "<failed " + std::to_string(GetLastError()) + ">";
        std::string blob(reinterpret_cast<char*>(out.pbData), out.cbData);
        // The output block belongs to the caller, so it is copied into the string and then freed.
        LocalFree(out.pbData);
        return blob;
    }
    static std::string Unprotect(const std::string& blob)
    {
        DATA_BLOB in { DWORD(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data())) };
        DATA_BLOB out {};
        // Starts as a non-null dummy, so the null check below proves that the call itself wrote
        // it.
        LPWSTR description = reinterpret_cast<LPWSTR>(1);
        if (!CryptUnprotectData(&in, &description, nullptr, nullptr, nullptr, 0, &out))
            return "<failed " + std::to_string(GetLastError()) + ">";
        EXPECT_EQ(description, nullptr);
        std::string text(reinterpret_cast<char*>(out.pbData), out.cbData);
        LocalFree(out.pbData);
        return text;
    }

    ScratchFolder m_scratch { "dpapi" };
    std::string m_config;
};

TEST_F(DataProtection, SealsWithAKeyFileMadeOnceForTheUserAlone)
{
    std::string blob = Protect("secret password");
    // The 15 is the length of the text; the other 41 bytes are there for any blob, even that of an
    // empty text.
    ASSERT_EQ(blob.size(), 1u + 24 + 16 + 15);
    EXPECT_EQ(blob[0], '\x01');
    EXPECT_EQ(blob.find("secret"), std::string::npos);
    EXPECT_EQ(Unprotect(blob), "secret password");
    EXPECT_NE(Protect("secret password"), blob) << "each blob has its own nonce";
    EXPECT_EQ(Unprotect(Protect("")), "");

    struct stat info { };
    ASSERT_EQ(lstat(KeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    ASSERT_EQ(stat(m_config.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    std::string key = ScratchFolder::Read(KeyFile());
    Protect("again");
    EXPECT_EQ(ScratchFolder::Read(KeyFile()), key) << "the key is made once";
}

TEST_F(DataProtection, ChangedForeignAndShortBlobsDoNotOpen)
{
    std::string blob = Protect("pw");
    // The blob of "pw" has 41 + 2 = 43 bytes, so the changed offsets are 0, 1, 30 and 42. One
    // flipped bit at any of them has to give error 13, invalid data.
    for (size_t at : { size_t(0), size_t(1), size_t(30), blob.size() - 1 }) {
        SCOPED_TRACE(at);
        std::string changed = blob;
        changed[at] ^= 0x01;
        EXPECT_EQ(Unprotect(changed), "<failed 13>");
    }
    // Forty bytes is one less than the fixed part of a blob.
    EXPECT_EQ(Unprotect(blob.substr(0, 40)), "<failed 13>");
    EXPECT_EQ(Unprotect(""), "<failed 13>");

    // The same blob under another user's (another folder's) key.
    std::string other = m_scratch / "other";
    setenv("LINTAVO_CONFIG_DIR", other.c_str(), 1);
    EXPECT_EQ(Unprotect(blob), "<failed 13>");
    EXPECT_EQ(Unprotect(Protect("pw")), "pw");
}

TEST_F(DataProtection, AKeyFileOpenToOthersOrALinkIsNotUsed)
{
    std::string blob = Protect("pw");
    // Once others may read the key file, both directions fail with error 5, access denied.
    // Restoring 0600 makes the old blob open again, which shows the key was left as it was.
    ASSERT_EQ(chmod(KeyFile().c_str(), 0644), 0);
    EXPECT_EQ(Unprotect(blob), "<failed 5>");
    EXPECT_EQ(Protect("pw"), "<failed 5>") << "nor is it replaced";
    ASSERT_EQ(chmod(KeyFile().c_str(), 0600), 0);
    EXPECT_EQ(Unprotect(blob), "pw");

    std::string moved = m_scratch / "moved.key";
    ASSERT_EQ(rename(KeyFile().c_str(), moved.c_str()), 0);
    // The link leads to the very same key with the right mode, so only its being a link can cause
    // the refusal.
    ASSERT_EQ(symlink(moved.c_str(), KeyFile().c_str()), 0);
    EXPECT_EQ(Unprotect(blob), "<failed 5>");
    EXPECT_EQ(Protect("pw"), "<failed 5>");
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
}

} // namespace
