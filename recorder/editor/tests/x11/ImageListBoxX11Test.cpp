// The image list box taking a picture dragged from another program on a
// real X server: the drop arrives through XDND and the list keeps the
// picture's exact path.
#include "recorder/editor/tests/ImageListHost.h"
#include "testing/X11Fixture.h"

#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A file URI of `path`, every byte outside the unreserved set escaped.
std::string FileUri(const std::string& path)
{
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

} // namespace

using ImageListBoxX11 = x11test::X11Test;

TEST_F(ImageListBoxX11, APictureDraggedFromAnotherProgramJoinsTheListUnderItsExactPath)
{
    X11_START();
    imagelist_test::ListHost host;
    x11test::Client client(700, 500, 50, 50, "Source");
    ASSERT_NE(client.Window(), 0u);
    const std::string picture = host.Png("My Holiday ü.PNG", 8, 6);
    const std::string text = host.path() + "/notes.txt";
    std::FILE* file = std::fopen(text.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("text", file);
    std::fclose(file);

    // The list lies at (50, 50) on the screen, 200 x 300.
    const std::string drag = "drag 120 140 ";
    const auto pump = [] { lintavo::user::automation::Pump(); };
    EXPECT_EQ(client.Drag(drag + FileUri(text), pump),
              (std::vector<std::string> { "status 1 XdndActionCopy", "finished 1 XdndActionCopy" }));
    EXPECT_EQ(host.list->GetCount(), 0);
    EXPECT_EQ(host.UserImages(), "");

    EXPECT_EQ(client.Drag(drag + FileUri(picture), pump),
              (std::vector<std::string> { "status 1 XdndActionCopy", "finished 1 XdndActionCopy" }));
    ASSERT_EQ(host.list->GetCount(), 1);
    EXPECT_EQ(std::string(host.ImageFile(0)), picture);
    EXPECT_EQ(host.UserImages(), picture + ";");

    // The same picture again adds nothing.
    client.Drag(drag + FileUri(picture), pump);
    EXPECT_EQ(host.list->GetCount(), 1);
    EXPECT_EQ(host.UserImages(), picture + ";");
}
