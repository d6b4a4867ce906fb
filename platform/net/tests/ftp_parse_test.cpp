/*
 * Checks the FTP client's text parsers on literal input, with no server or socket. Reply parsing
 * reports a status and fills in an FtpReply, while the path, port and listing parsers return an
 * optional that is empty when the text is not acceptable. Table rows and loops cover the malformed
 * forms, and single checks cover the values taken from good ones.
 */
#include "../src/ftp_parse.h"

#include <gtest/gtest.h>

namespace {

using namespace lintavo::net;

// A reply that opens with "211-" ends only at a line with the same code and a blank: "211-not the
// end" goes on because of its dash, and "150 b" within a 230 reply because of its code. Unfinished
// input is NeedMore, so a caller can wait for more bytes, whereas Malformed cannot be mended by
// more.
TEST(FtpReplies, SingleMultiLineAndBroken)
{
    struct {
        const char* name;
        std::string bytes;
        ReplyAssembler::Status status;
        int code;
    } rows[] = {
        { "single", "220 ready\r\n", ReplyAssembler::Status::Done, 220 },
        { "bare code", "200\r\n", ReplyAssembler::Status::Done, 200 },
        { "multi-line", "211-Features:\r\n MLST\r\n211-not the end\r\n211 End\r\n", ReplyAssembler::Status::Done, 211 },
        { "another code inside", "230-a\r\n150 b\r\n230 c\r\n", ReplyAssembler::Status::Done, 230 },
        { "unfinished", "211-Features:\r\n MLST\r\n", ReplyAssembler::Status::NeedMore, 211 },
        { "no code", "hello\r\n", ReplyAssembler::Status::Malformed, 0 },
        { "code out of range", "999 x\r\n", ReplyAssembler::Status::Malformed, 0 },
        { "four digits", "2200 x\r\n", ReplyAssembler::Status::Malformed, 0 },
        { "a line past the limit", "220 " + std::string(9000, 'x') + "\r\n", ReplyAssembler::Status::Malformed, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FtpReply reply;
        EXPECT_EQ(ParseReply(row.bytes, reply), row.status);
        // The code is compared for unfinished replies too, as it is known from the first line. In
        // malformed rows the 0 is only a filler.
        if (row.status != ReplyAssembler::Status::Malformed) {
            EXPECT_EQ(reply.code, row.code);
        }
    }
    // These 1101 lines lack the closing "211 " line. Without a limit on the number of lines the
    // status would be NeedMore, and a server could keep the client collecting for ever.
    std::string many = "211-x\r\n";
    for (int i = 0; i < 1100; ++i)
        many += " line\r\n";
    FtpReply reply;
    EXPECT_EQ(ParseReply(many, reply), ReplyAssembler::Status::Malformed) << "too many lines";
}

TEST(FtpReplies, PathsPortsAndFeatures)
{
    // Inside the quotes a doubled quote stands for one, so it must not be taken for the end of the
    // path.
    EXPECT_EQ(ParseQuotedPath("257 \"/a \"\"b\"\" c\" is current.\r\n"), "/a \"b\" c");
    EXPECT_EQ(ParseQuotedPath("257 no quotes\r\n"), std::nullopt);
    EXPECT_EQ(ParseQuotedPath("257 \"/unclosed\r\n"), std::nullopt);
    EXPECT_EQ(ParseEpsvPort("229 Entering (|||40123|)"), 40123);
    // A port has to fit into 16 bits, and 70000 is above 65535.
    EXPECT_EQ(ParseEpsvPort("229 Entering (|||70000|)"), std::nullopt);
    // Only the port may be filled in; text in the two fields before it is refused.
    EXPECT_EQ(ParseEpsvPort("229 Entering (|1|2|3|)"), std::nullopt);
    // The last two numbers are the port's high and low byte: 156 * 256 + 211 = 40147. Only the
    // port is returned, not the address before it. The next line shows that the parentheses may be
    // missing: 4 * 256 + 1 = 1025.
    EXPECT_EQ(ParsePasvPort("227 Entering Passive Mode (10,0,0,9,156,211)."), 156 * 256 + 211);
    EXPECT_EQ(ParsePasvPort("227 =127,0,0,1,4,1"), 1025);
    EXPECT_EQ(ParsePasvPort("227 (127,0,0,1,256,1)"), std::nullopt);
    EXPECT_EQ(ParsePasvPort("227 (127,0,0,1,4)"), std::nullopt);
    // Only the lines between the first and the last name features. Names come back in capitals and
    // without their parameters, so callers can compare them directly.
    EXPECT_EQ(ParseFeatures("211-Features:\r\n mlst type*;size*;\r\n UTF8\r\n211 End\r\n"),
              (std::vector<std::string> { "MLST", "UTF8" }));
}

TEST(FtpListings, MlsdAndBothListForms)
{
    auto mlsd = ParseMlsd("type=cdir; .\r\ntype=pdir; ..\r\ntype=dir;modify=20070529053058; images\r\n"
                          "type=file;size=29;modify=20070529053058.123; a b.htm\r\n");
    ASSERT_TRUE(mlsd);
    // Four lines give two entries, because the folder itself (cdir) and its parent (pdir) are left
    // out.
    ASSERT_EQ(mlsd->size(), 2u);
    EXPECT_EQ((*mlsd)[0].name, "images");
    EXPECT_TRUE((*mlsd)[0].directory);
    EXPECT_EQ((*mlsd)[1].name, "a b.htm");
    EXPECT_EQ((*mlsd)[1].size, 29u);
    // 29 May 2007 05:30:58 UTC: (1180416658 s + 11644473600 s) in 100-ns units; the fraction is dropped.
    EXPECT_EQ((*mlsd)[1].write_time, 128248902580000000ull);
    for (const char* broken : { "no facts\r\n", "type=file;size=x; name\r\n", "type=file; bad/name\r\n",
                                "type=file;modify=2007; name\r\n" }) {
        SCOPED_TRACE(broken);
        // The result has no value at all, which differs from an empty listing: a caller can tell
        // an unreadable answer from an empty folder.
        EXPECT_FALSE(ParseMlsd(broken));
    }

    auto unix_list = ParseList("total 12\r\n"
                               "drwxr-xr-x    2 0        0            4096 May 29  2007 images\r\n"
                               "-rw-r--r--    1 ftp      ftp            29 Jan 01 12:00 a  b.htm\r\n"
                               "-rw-r--r--    1 owner              7 Feb 02 10:00 no group\r\n"
                               "lrwxrwxrwx    1 0        0               3 Jan 01 12:00 link -> target\r\n",
                               2026);
    ASSERT_TRUE(unix_list);
    // Five lines give four entries, as the "total" line is no file. The rows vary what fixed
    // columns would get wrong: a missing group, two blanks inside a name, and a link, whose target
    // is cut off at " -> ".
    ASSERT_EQ(unix_list->size(), 4u);
    EXPECT_TRUE((*unix_list)[0].directory);
    EXPECT_EQ((*unix_list)[1].name, "a  b.htm");
    EXPECT_EQ((*unix_list)[1].size, 29u);
    EXPECT_EQ((*unix_list)[2].name, "no group");
    EXPECT_EQ((*unix_list)[3].name, "link");

    auto dos = ParseList("05-29-07  05:30AM       <DIR>          images\r\n"
                         "05-29-07  05:30PM                 1234 index page.htm\r\n",
                         2026);
    ASSERT_TRUE(dos);
    ASSERT_EQ(dos->size(), 2u);
    EXPECT_TRUE((*dos)[0].directory);
    EXPECT_EQ((*dos)[1].name, "index page.htm");
    EXPECT_EQ((*dos)[1].size, 1234u);
    // In turn: no known form, a word where the size belongs, an impossible time, and a control
    // character in the name.
    for (const char* broken : { "garbage line\r\n", "-rw-r--r-- 1 a b c Jan 01 12:00 x\r\n",
                                "05-29-07  25:30XM  12 x\r\n", "drwxr-xr-x 2 0 0 4096 May 29 2007 \x01\r\n" }) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(ParseList(broken, 2026));
    }
}

} // namespace
