// The registry helpers over the per-user store of this test program.
#include "uiext/RegistryAndFileHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Removes a key with everything below it.
void delete_tree(HKEY parent, const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char child[256];
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS)
        delete_tree(key, child);
    RegCloseKey(key);
    RegDeleteKeyA(parent, name.c_str());
}

// Each test works below a key of its own, emptied before and after, as the
// store outlives the test process.
class RegistryHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        clear();
    }
    void TearDown() override { clear(); }
    void clear()
    {
        HKEY tests = RegOpenKeyPath(HKEY_CURRENT_USER, "Software/Lintavo Tests", KEY_ALL_ACCESS);
        if (tests) {
            delete_tree(tests, m_name);
            RegCloseKey(tests);
        }
    }
    std::string path(const std::string& below) const { return "Software/Lintavo Tests/" + m_name + "/" + below; }

    std::string m_name;
};

bool key_exists(const std::string& key_path)
{
    HKEY key = RegOpenKeyPath(HKEY_CURRENT_USER, key_path.c_str(), KEY_READ);
    if (key)
        RegCloseKey(key);
    return key != nullptr;
}

// A value of any type written directly, as another program might have.
void store(const std::string& key_path, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = RegCreateKeyPath(HKEY_CURRENT_USER, key_path.c_str(), KEY_WRITE);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryHelpers, StringsAlongKeyPaths)
{
    const std::string deep = path("Strings/One/Two");
    EXPECT_EQ(RegSetStringValue(HKEY_CURRENT_USER, deep.c_str(), "Name", "Grüße"), int(std::strlen("Grüße")));
    EXPECT_TRUE(key_exists(path("Strings/One")));

    char buffer[64];
    EXPECT_EQ(RegGetStringValue(HKEY_CURRENT_USER, deep.c_str(), "Name", "none", buffer, sizeof buffer),
              int(std::strlen("Grüße")));
    EXPECT_STREQ(buffer, "Grüße");
    // A missing value, a missing middle key, a missing root path.
    for (const std::string& missing : { deep, path("Strings/Absent/Two"), std::string("Nowhere/At/All") }) {
        const char* name = missing == deep ? "Other" : "Name";
        EXPECT_EQ(RegGetStringValue(HKEY_CURRENT_USER, missing.c_str(), name, "none", buffer, sizeof buffer), 4)
            << missing;
        EXPECT_STREQ(buffer, "none");
    }
    EXPECT_FALSE(key_exists(path("Strings/Absent")));
}

// Every result ends within the buffer, whether it is the default or a value,
// and however long either is.
TEST_F(RegistryHelpers, StringResultAlwaysEndsWithinTheBuffer)
{
    const std::string key = path("Lengths");
    store(key, "Fits", REG_SZ, "abcdefg", 8);     // seven characters and the terminator
    store(key, "TooLong", REG_SZ, "abcdefgh", 9); // cannot be read into eight bytes
    store(key, "Unterminated", REG_BINARY, "abcdefgh", 8);
    store(key, "CutCharacter", REG_BINARY, "abcdef\xC3\xBC", 8);
    struct Case {
        const char* name;
        const char* default_value;
        const char* expected;
    };
    const Case cases[] = {
        { "Fits", "x", "abcdefg" },
        { "TooLong", "x", "x" },
        { "TooLong", "12345678", "1234567" }, // a default as long as the buffer
        { "Missing", "12345678901", "1234567" },
        { "Missing", "123456\xC3\xBC", "123456" }, // never half a character
        { "Unterminated", "x", "abcdefg" },
        { "CutCharacter", "x", "abcdef" },
        { "Missing", nullptr, "" },
    };
    for (const Case& c : cases) {
        char buffer[9];
        std::memset(buffer, '#', sizeof buffer);
        int length = RegGetStringValue(HKEY_CURRENT_USER, key.c_str(), c.name, c.default_value, buffer, 8);
        EXPECT_EQ(buffer[8], '#') << c.name << ": wrote past the buffer";
        ASSERT_NE(std::memchr(buffer, 0, 8), nullptr) << c.name;
        EXPECT_STREQ(buffer, c.expected) << c.name;
        EXPECT_EQ(length, int(std::strlen(c.expected))) << c.name;
    }
    EXPECT_EQ(RegGetStringValue(HKEY_CURRENT_USER, key.c_str(), "Fits", "x", nullptr, 8), 0);
}

TEST_F(RegistryHelpers, DwordsNeedExistingKeys)
{
    const std::string key = path("Numbers/Inner");
    // Setting a number creates no keys; setting a string does.
    EXPECT_FALSE(RegSetDwordValue(HKEY_CURRENT_USER, key.c_str(), "Count", 7));
    EXPECT_FALSE(key_exists(path("Numbers")));
    EXPECT_EQ(RegGetDwordValue(HKEY_CURRENT_USER, key.c_str(), "Count", 99), 99u);
    EXPECT_EQ(RegSetStringValue(HKEY_CURRENT_USER, key.c_str(), "Label", "n"), 1);
    EXPECT_TRUE(RegSetDwordValue(HKEY_CURRENT_USER, key.c_str(), "Count", 0xDEADBEEF));
    EXPECT_EQ(RegGetDwordValue(HKEY_CURRENT_USER, key.c_str(), "Count", 99), 0xDEADBEEFu);
    // A value that is not four bytes leaves the default.
    store(key, "Short", REG_BINARY, "\x01\x02", 2);
    EXPECT_EQ(RegGetDwordValue(HKEY_CURRENT_USER, key.c_str(), "Short", 99), 99u);
    EXPECT_EQ(RegGetDwordValue(HKEY_CURRENT_USER, key.c_str(), "Label", 99), 99u);
}

TEST_F(RegistryHelpers, KeyPathsOpenAndCreate)
{
    const std::string key = path("Keys/A/B");
    EXPECT_EQ(RegOpenKeyPath(HKEY_CURRENT_USER, key.c_str(), KEY_READ), nullptr);
    HKEY created = RegCreateKeyPath(HKEY_CURRENT_USER, key.c_str(), KEY_ALL_ACCESS);
    ASSERT_NE(created, nullptr);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(created, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    RegCloseKey(created);
    EXPECT_EQ(RegGetDwordValue(HKEY_CURRENT_USER, key.c_str(), "V", 0), 1u);
    EXPECT_EQ(RegOpenKeyPath(nullptr, key.c_str(), KEY_READ), nullptr);
    EXPECT_EQ(RegOpenKeyPath(HKEY_CURRENT_USER, nullptr, KEY_READ), nullptr);
}

} // namespace
