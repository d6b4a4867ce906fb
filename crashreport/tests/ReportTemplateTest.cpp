// The template engine in this process, under the sanitizers: placeholders,
// values far beyond the slack, escaping, and filling without a report.
#include "crashreport/ReportTemplate.h"
#include "crashreport/BoundedText.h"
#include "crashreport/StackAndModules.h"

#include <win32/global_memory.h>
#include <win32/module.h>

#include <gtest/gtest.h>

#include <cstring>

namespace lf = lintavo::fennick;

namespace {

// GHND hands out zeroed memory, so the one byte beyond the text is already its terminator and only
// the characters are copied. The block comes back unlocked, ready to grow, and the caller frees
// it.
HGLOBAL BlockOf(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
    std::memcpy(GlobalLock(block), text.data(), text.size());
    GlobalUnlock(block);
    return block;
}

// The templates are resources of the library, not of the test program. GetModuleHandleA finds a
// module that is already loaded and takes no reference, so nothing is released afterwards.
HINSTANCE Templates()
{
    return GetModuleHandleA("libfennick.so");
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// Finding no placeholder still counts as success. The row whose value is its own placeholder shows
// that inserted text is not scanned again, which would otherwise never end.
TEST(ReplacePlaceholder, EveryOccurrenceOnceInOnePass)
{
    struct Row {
        const char* what;
        const char* text;
        const char* placeholder;
        const char* value;
        lf::ValueForm form;
        const char* expected;
    } rows[] = {
        { "every occurrence", "a ##X## b ##X##", "##X##", "1", lf::ValueForm::Text, "a 1 b 1" },
        { "a longer value", "##X##!", "##X##", "a much longer value", lf::ValueForm::Text, "a much longer value!" },
        { "the empty value", "[##X##]", "##X##", "", lf::ValueForm::Text, "[]" },
        { "none there", "nothing", "##X##", "v", lf::ValueForm::Text, "nothing" },
        { "a value holding its own placeholder", "<##X##>", "##X##", "##X##", lf::ValueForm::Text, "<##X##>" },
        { "text as it is", "##X##", "##X##", "x\"><b>&'", lf::ValueForm::Text, "x\"><b>&'" },
        { "escaped for HTML", "<i value=\"##X##\">", "##X##", "x\"><script>&'#", lf::ValueForm::Html,
          "<i value=\"x&quot;&gt;&lt;script&gt;&amp;&#39;&#35;\">" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HGLOBAL block = BlockOf(row.text);
        EXPECT_TRUE(lf::ReplacePlaceholder(block, row.placeholder, row.value, row.form));
        // In the Html form '#' becomes "&#35;", so an escaped value can't bring in a "##" that a
        // later replacement would take for a placeholder.
        EXPECT_EQ(lf::BlockText(block), row.expected);
        GlobalFree(block);
    }
    EXPECT_FALSE(lf::ReplacePlaceholder(nullptr, "##X##", "v", lf::ValueForm::Text));
    // A block someone holds locked cannot grow: the text stays as it was.
    HGLOBAL held = BlockOf("[##X##]");
    // Only the lock count matters here, not the pointer. The filled text would need 32 bytes (two
    // brackets, 29 characters, the terminator) where 8 were asked for.
    GlobalLock(held);
    EXPECT_FALSE(lf::ReplacePlaceholder(held, "##X##", "a value longer than the block", lf::ValueForm::Text));
    GlobalUnlock(held);
    EXPECT_EQ(lf::BlockText(held), "[##X##]");
    GlobalFree(held);
}

TEST(ReplacePlaceholder, ValuesFarBeyondTheSlackFillWithoutAnOverrun)
{
    HGLOBAL block = lf::LoadTemplateText(Templates(), "BugReportHtml", lf::kTemplateSlack);
    ASSERT_TRUE(block);
    SIZE_T loaded = GlobalSize(block);
    std::string page = lf::BlockText(block);
    // The same as text plus slack <= block size: the slack really lies behind the text.
    ASSERT_LT(page.size() + lf::kTemplateSlack, loaded + 1);
    // The longest values the collectors give, with characters the page
    // escapes to six bytes each.
    std::vector<lintavo::debug::Frame> frames(20, { 0x1000, "/l/x.so", 0, std::string(990, '"'), 1, "", 0, 0 });
    std::string stack = lf::StackText(frames, 0x33);
    // The text fills its buffer up to the terminator, so the replacements below get the longest
    // value StackText can return.
    ASSERT_EQ(stack.size(), lf::kTextBufferSize - 1);
    ASSERT_EQ(stack.substr(stack.size() - std::strlen(lf::kCutMarker)), lf::kCutMarker);
    EXPECT_TRUE(lf::ReplacePlaceholder(block, "##Stack##", stack.c_str(), lf::ValueForm::Html));
    EXPECT_TRUE(lf::ReplacePlaceholder(block, "##ModuleList##", stack.c_str(), lf::ValueForm::Html));
    std::string huge(60000, '<');
    EXPECT_TRUE(lf::ReplacePlaceholder(block, "##Registers##", huge.c_str(), lf::ValueForm::Html));
    std::string filled = lf::BlockText(block);
    // The '<' characters alone become 240000 bytes as "&lt;", so the block must have been enlarged
    // well past its slack.
    EXPECT_GT(filled.size(), loaded + 100000);
    // Strictly less, because the terminator needs a byte of its own.
    EXPECT_LT(filled.size(), GlobalSize(block)) << "terminated inside the block";
    // The exact count holds only while neither the template nor the stack text contributes an
    // "&lt;".
    EXPECT_EQ(Occurrences(filled, "&lt;"), 60000u);
    // The marker is sought unescaped, so it must hold no character that the Html form changes.
    EXPECT_GE(Occurrences(filled, lf::kCutMarker), 2u) << "the long lines and both texts are cut, marked";
    EXPECT_EQ(filled.find("##Stack##"), std::string::npos);
    EXPECT_NE(filled.find("</html>"), std::string::npos) << "the text after the values is whole";
    GlobalFree(block);
}

TEST(FillReportTemplate, WithoutAReportOnlyTheFirstEightAreFilled)
{
    // FillApplicationFields takes no texts as arguments, so they are set here before it runs.
    lf::SetApplicationTexts("Sarnowe 3.0", "5", 0);
    HGLOBAL block = lf::FillReportTemplate(Templates(), "BugReportTxt", nullptr, lf::ValueForm::Text);
    ASSERT_TRUE(block);
    std::string text = lf::BlockText(block);
    for (const char* filled : { "##Windows##", "##WindowsMajorVersion##", "##WindowsMinorVersion##", "##WindowsBuild##",
                                "##ProcessName##", "##CPU##", "##MMX##", "##ComputerID##" })
        EXPECT_EQ(text.find(filled), std::string::npos) << filled;
    // With no report these placeholders must survive, not turn into empty text.
    for (const char* kept : { "##CrashAddr##", "##Registers##", "##Fault##", "##Stack##", "##ModuleList##",
                              "##ScreenX##", "##ScreenY##", "##ScreenBits##", "##ApplicationName##" })
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // The process name is this test program's own; renaming the program breaks this line.
    EXPECT_NE(text.find("fennick_tests ##Fault## at ##CrashAddr##\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nLinux "), std::string::npos) << text;
    ASSERT_TRUE(lf::FillApplicationFields(block, lf::ValueForm::Text));
    // BlockText gave a copy, so the text is fetched again after the second fill.
    text = lf::BlockText(block);
    // rfind with position 0 matches only at the very start.
    EXPECT_EQ(text.rfind("Sarnowe 3.0 5 Build 0\r\n\r\n" + std::string(43, '-') + "\r\n", 0), 0u) << text;
    const std::string end = " bits\r\n\r\n\r\n"; // two empty lines after the last
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    GlobalFree(block);
    // An unknown template gives null, so there is no block to free.
    EXPECT_EQ(lf::FillReportTemplate(Templates(), "NoSuchTemplate", nullptr, lf::ValueForm::Text), nullptr);
}
