// Web addresses open through the file type of ".htm", as an argument
// vector: the address is one argument whatever it holds.
#include "recorder/app/OpenWebPage.h"

#include "WebAccessHarness.h"

#include <gtest/gtest.h>

namespace {

using Vector = std::vector<std::string>;

TEST(OpenWebPage, AddressTakesItsPlaceInTheCommand)
{
    const std::string odd = "http://example.org/a b\"c' d";
    struct Row {
        const char* name;
        std::string command; // the open command of the type; empty: the defaults
        std::string address;
        Vector started;
    };
    const Row rows[] = {
        { "the defaults", "", "https://www.example.org/", { "/usr/bin/xdg-open", "https://www.example.org/" } },
        { "%1 as its own element",
          "\"/opt/web/browse\" --new-window \"%1\"",
          "http://a/",
          { "/opt/web/browse", "--new-window", "http://a/" } },
        { "%1 inside an element",
          "/opt/web/browse --url=%1;x --quiet",
          "http://a/",
          { "/opt/web/browse", "--url=http://a/;x", "--quiet" } },
        { "only the first %1", "/opt/web/browse %1 %1", "http://a/", { "/opt/web/browse", "http://a/", "%1" } },
        { "no %1: appended", "/opt/web/browse -new", "http://a/", { "/opt/web/browse", "-new", "http://a/" } },
        { "blanks and quotes stay in one element", "\"/opt/web/browse\" \"%1\"", odd, { "/opt/web/browse", odd } },
        { "appended whole", "/opt/web/browse", odd, { "/opt/web/browse", odd } },
        { "the program's own %1 is no place", "/opt/%1/browse", "http://a/", { "/opt/%1/browse", "http://a/" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        web_harness::ConfigFolder config;
        if (!row.command.empty())
            config.WriteHive(
                "classes.reg",
                { { ".htm", "" }, { "@", "WebPage" }, { "WebPage\\shell\\open\\command", "" }, { "@", row.command } });
        web_harness::Launches launches;
        EXPECT_TRUE(OpenWebPage(row.address.c_str()));
        EXPECT_EQ(launches.started(), std::vector<Vector> { row.started });
    }
}

TEST(OpenWebPage, NothingStartsWithoutACommand)
{
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> classes;
    };
    const Row rows[] = {
        { "no .htm class", { { ".txt", "" }, { "@", "TextFile" } } },
        { "a type without a key", { { ".htm", "" }, { "@", "WebPage" } } },
        { "a type without a command",
          { { ".htm", "" }, { "@", "WebPage" }, { "WebPage\\shell\\open", "" }, { "@", "x" } } },
        { "an empty command",
          { { ".htm", "" }, { "@", "WebPage" }, { "WebPage\\shell\\open\\command", "" }, { "@", "   " } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        web_harness::ConfigFolder config;
        config.WriteHive("classes.reg", row.classes);
        web_harness::Launches launches;
        EXPECT_FALSE(OpenWebPage("http://a/"));
        EXPECT_TRUE(launches.started().empty());
    }
}

} // namespace
