// The overlays of a joined export: each project's callout opens an address
// when it shows and runs to the end of its recording. In the FLV the second
// recording's show event stands at its own time plus the first recording's
// length; in the Flash movie the callouts' hide times come from the joined
// length, read by our own SWF reader and by Debian's SWF parser alike.
#define SWF_TEST_PYTHON "/usr/bin/python3"
#define SWF_TEST_SOURCE_DIR std::getenv("LINTAVO_SOURCE_DIR")

#include "recorder/export/ExportRunProjects.h"
#include "recorder/export/tests/ExportWizardFixture.h"
#include "recorder/export/tests/ProjectFixture.h"
#include "recorder/writers/movie_tests/SwfReading.h"
#include "testing/Bytes.h"

#include <cstdlib>

namespace {

using namespace exporttest;

constexpr LONG kFirstFrames = 12;
constexpr LONG kSecondFrames = 18;

struct JoinedCallouts {
    HelpApp app;
    ScratchFolder folder { "export-joined-events" };
    PageState pages;
    Boxes boxes;
    Closing closing;
    std::string first, second;

    explicit JoinedCallouts(int type, const char* file)
    {
        export_fixture::ProjectPlan plan;
        plan.width = 64;
        plan.height = 32;
        plan.frames = kFirstFrames;
        plan.calloutOnShow = true;
        plan.calloutToEnd = true;
        first = export_fixture::WriteProject(folder, "first", plan);
        plan.frames = kSecondFrames;
        second = export_fixture::WriteProject(folder, "second", plan);
        pages.files = { first.c_str(), second.c_str() };
        pages.type = type;
        pages.width = 64;
        pages.height = 32;
        pages.path = (folder / file).c_str();
    }
    INT_PTR Run()
    {
        CExportWizard wizard(first.c_str(), std::make_unique<TestPages>(pages),
                             std::make_unique<CExportProjectFiles>(first.c_str()));
        return ExportThroughSheet(wizard, closing);
    }
};

TEST(ExportJoinedEvents, FlvShowEventsAtTheirTimesInTheJoinedMovie)
{
    JoinedCallouts e(export_settings::kFlv, "joined.flv");
    ASSERT_EQ(e.Run(), IDOK);
    int status = -1;
    const std::string dump
        = testkit::RunAndCapture({ "/usr/bin/flvmeta", "--full-dump", e.folder / "joined.flv" }, status);
    ASSERT_EQ(status, 0) << dump;
    // (frame + 0.5) / 15 s: the first callout at frame 3, the second at
    // 12 + 3 in the joined movie.
    std::vector<std::string> times;
    for (std::size_t at = dump.find("<amf:string>onShow</amf:string>"); at != std::string::npos;
         at = dump.find("<amf:string>onShow</amf:string>", at + 1)) {
        const std::size_t tag = dump.rfind("<tag ", at);
        ASSERT_NE(tag, std::string::npos);
        const std::size_t stamp = dump.find("timestamp=\"", tag);
        ASSERT_LT(stamp, at);
        times.push_back(dump.substr(stamp + 11, dump.find('"', stamp + 11) - stamp - 11));
    }
    EXPECT_EQ(times, (std::vector<std::string> { "233", "1033" }));
}

TEST(ExportJoinedEvents, FlashHideTimesFromTheJoinedLength)
{
    JoinedCallouts e(export_settings::kSwf, "joined.swf");
    ASSERT_EQ(e.Run(), IDOK);
    const std::string swf = e.folder / "joined.swf";

    // Our reader: the array the main DoAction pushes under its name.
    std::vector<std::string> ours;
    const Movie movie = ParseMovie(ReadAll(swf));
    for (const Tag& tag : movie.tags) {
        if (tag.code != 12 || !ours.empty())
            continue;
        const auto list = Read<FlashTagDoAction>(tag);
        const FlashActionList& actions = list->GetActions();
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const std::vector<std::string> head = PushedValues({ actions[i] });
            if (head.size() != 1 || head[0] != "overlayFullyHideTimes")
                continue;
            FlashActionList items;
            for (std::size_t j = i + 1; j < actions.size() && dynamic_cast<FlashActionPushBase*>(actions[j]); ++j)
                items.push_back(actions[j]);
            ours = PushedValues(items);
            break;
        }
    }
    // Pushed last item first, then the count.
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours.back(), std::to_string(ours.size() - 1));
    ours.pop_back();
    std::reverse(ours.begin(), ours.end());

    // Debian's parser, with SWF's doubles (high word first) put back in
    // order.
    int status = -1;
    const std::string theirs = testkit::RunAndCapture(
        { "/usr/bin/python3", "-c",
          "import struct, sys\n"
          "from yaswfp import swfparser\n"
          "def value(p):\n"
          "    if p.Type == 6:\n"
          "        b = struct.pack('<d', p.Double)\n"
          "        return '%g' % struct.unpack('<d', b[4:] + b[:4])[0]\n"
          "    if p.Type == 7:\n"
          "        return str(p.Integer)\n"
          "    return repr(p)\n"
          "for tag in swfparser.parsefile(sys.argv[1]).tags:\n"
          "    if tag.name != 'DoAction':\n"
          "        continue\n"
          "    a = tag.Actions\n"
          "    for i, act in enumerate(a):\n"
          "        if act.name == 'ActionPush' and getattr(act, 'String', None) == 'overlayFullyHideTimes':\n"
          "            j = i + 1\n"
          "            items = []\n"
          "            while a[j].name == 'ActionPush':\n"
          "                items.append(value(a[j]))\n"
          "                j += 1\n"
          "            print(' '.join(reversed(items[:-1])))\n"
          "            sys.exit(0)\n"
          "sys.exit(1)\n",
          swf },
        status);
    EXPECT_EQ(status, 0) << theirs;

    // Each callout runs to the end of its own recording: the first's 12
    // frames, the second's to the joined movie's end, 30 frames, at 15 a
    // second.
    EXPECT_EQ(ours, (std::vector<std::string> { "0.8", "2" }));
    EXPECT_EQ(theirs, "0.8 2\n");
}

} // namespace
