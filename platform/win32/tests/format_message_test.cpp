/*
 * Checks how FormatMessageA finds a text and expands it, from the system's messages, a module's
 * registered table or a string given by the caller. TestTable serves as the module's table, and
 * Format turns each call into one string, with the error code in it on failure. Registrations are
 * keyed by the module that holds TestTable, and each test withdraws what it registered.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Returns null for an unknown id, which is how the lookup learns to go on to the next source or
// fail.
const char* TestTable(DWORD id)
{
    switch (id) {
    case 7:
        return "Seven %1 and %2!d!.";
    case 8:
        return "Line one\r\nline two%0";
    default:
        return nullptr;
    }
}

// Builds the string from the returned length, so the comparisons also check that count. A length
// of zero means failure here.
std::string Format(DWORD flags, LPCVOID source, DWORD id, DWORD language = 0, va_list* args = nullptr)
{
    char buffer[256];
    DWORD length = FormatMessageA(flags, source, id, language, buffer, sizeof buffer, args);
    return length ? std::string(buffer, length) : "<failed " + std::to_string(GetLastError()) + ">";
}

TEST(FormatMessage, SystemTextsOfThePlatformsCodes)
{
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND),
              "The system cannot find the file specified.\r\n");
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED), "Access is denied.\r\n");
    // The width mask takes out the line break that otherwise ends a system text.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, ERROR_NO_MORE_FILES),
              "There are no more files.");
    // A code with no text, and a language there is none of.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 12345), "<failed 317>");
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, MAKELANGID(0x07, 0x01)), "<failed 1815>");
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
              "The system cannot find the file specified.\r\n");
    // Inserts of a system text are kept with IGNORE_INSERTS, refused without arguments.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_BAD_EXE_FORMAT),
              "%1 is not a valid Win32 application.\r\n");
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_BAD_EXE_FORMAT), "<failed 87>");
}

TEST(FormatMessage, ModuleTablesInsertsAndAllocatedBuffers)
{
    using namespace lintavo::win32;
    HMODULE module = ModuleFromAddress(reinterpret_cast<const void*>(&TestTable));
    ASSERT_NE(module, nullptr);
    RegisterMessageTable(module, TestTable);
    // Id 9 is not in the table and no other source is allowed, so the call ends with error 317,
    // message not found.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, 9), "<failed 317>");
    // The module first, then the system.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM, module, 2),
              "The system cannot find the file specified.\r\n");
    // The "%0" ends the text without the final line break that message 7 gets below.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, 8), "Line one\r\nline two");
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, module, 7),
              "Seven %1 and %2!d!.\r\n");
    // Each insert takes one pointer-sized slot: the first holds the address of a string, the
    // second a number that "!d!" reads as signed.
    DWORD_PTR values[] = { reinterpret_cast<DWORD_PTR>("apples"), DWORD_PTR(-4) };
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, 7, 0,
                     reinterpret_cast<va_list*>(values)),
              "Seven apples and -4.\r\n");

    LPSTR allocated = nullptr;
    DWORD length
        = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                         module, 7, 0, reinterpret_cast<LPSTR>(&allocated), 0, nullptr);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::string(allocated, length), "Seven %1 and %2!d!.\r\n");
    EXPECT_EQ(LocalFree(allocated), nullptr);

    char tiny[5];
    // The text has 18 characters and the buffer room for 5, so the call fails instead of returning
    // a shortened text.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, module, 8, 0, tiny, sizeof tiny, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // Takes the table away again, after which an id that worked before is no longer found.
    RegisterMessageTable(module, nullptr);
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, 8), "<failed 317>");
}

TEST(FormatMessage, EscapesOfAGivenString)
{
    // Here "%%" gives a percent sign, "%t" a tab and "%n" a line break, while "% ", "%." and "%!"
    // give the character itself. "%1" stays as written because inserts are ignored.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "100%% %1%ttab%nnext% %.%!", 0),
              "100% %1\ttab\r\nnext .!");
    DWORD_PTR values[] = { 255, reinterpret_cast<DWORD_PTR>("x") };
    // Inserts may be used out of order and more than once: 255 appears as "00FF" and again as
    // "255".
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%1!04X! %2 %1!u!", 0, 0,
                     reinterpret_cast<va_list*>(values)),
              "00FF x 255");
    // The "n" conversion of printf writes to memory instead of printing, so it is refused as an
    // invalid parameter.
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%1!n!", 0, 0,
                     reinterpret_cast<va_list*>(values)),
              "<failed 87>");
}

TEST(ModuleNames, ARegisteredNameIsFoundWithoutCase)
{
    using namespace lintavo::win32;
    HMODULE module = ModuleFromAddress(reinterpret_cast<const void*>(&TestTable));
    // Shows that the name is unknown beforehand, so the later match must come from the
    // registration.
    EXPECT_EQ(GetModuleHandleA("testlib.dll"), nullptr);
    RegisterModuleName("testlib.dll", module);
    EXPECT_EQ(GetModuleHandleA("TESTLIB.DLL"), module);
    // A null module removes the name.
    RegisterModuleName("testlib.dll", nullptr);
    EXPECT_EQ(GetModuleHandleA("testlib.dll"), nullptr);
}

} // namespace
