// A movie written by the library, read by an independent SWF parser.

#include "FlashBitmapTags.h"
#include "FlashDisplayTags.h"
#include "FlashShapes.h"
#include "FlashSoundTags.h"
#include "SwfTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace swftest;

namespace {

struct Written {
    int depth;
    int code;
    std::size_t length;
};

// Writes `tag` into `body` and notes its code and body length.
void Add(std::ostream& body, std::vector<Written>& list, int depth, int code, FlashTag& tag)
{
    std::string bytes = swftest::Written(tag);
    std::size_t header = (static_cast<unsigned char>(bytes[0]) & 0x3F) == 0x3F ? 6 : 2;
    list.push_back({depth, code, bytes.size() - header});
    body << bytes;
}

TEST(OutsideReaderTest, ParserAgreesOnHeaderTagsAndLengths)
{
    const char* python = SWF_TEST_PYTHON;
    const char* source = SWF_TEST_SOURCE_DIR;

    FlashIDEnabled::SetIDCounter(0);
    std::ostringstream body;
    std::vector<Written> expected;

    FlashTagBackgroundColor background(0xFF, 0xFF, 0xFF);
    Add(body, expected, 0, 9, background);

    // A 16 x 16 bitmap of varied pixels, so that it compresses to more than
    // the minimum block.
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
    FlashTagDefineBitsLossless2 bitmap(5, 16, 16, FlashBitmapData(pixels.data(), pixels.size()));
    Add(body, expected, 0, 36, bitmap);

    FlashMatrix scale;
    scale.SetScale(FlashFixed(20.0), FlashFixed(20.0));
    FlashFillStyleBitmap fill(bitmap.GetID(), scale, false);
    FlashLineStyle line(20, FlashRGB(0, 0, 0, 255));
    FlashFillStyleArray fills;
    FlashLineStyleArray lines;
    fills.AddFillStyle(&fill);
    lines.AddLineStyle(&line);
    FlashShapeWithStyle shape;
    shape.SetFillStyleArray(fills);
    shape.SetLineStyleArray(lines);
    shape.AddShapeRecordChange(FlashShapeRecordChange(0, 0).ChangeFillStyle1(1).ChangeLineStyle(1));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(6400, 0));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, 6400));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(-6400, 0));
    shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, -6400));
    FlashTagDefineShape3 defineShape(shape);
    Add(body, expected, 0, 32, defineShape);

    FlashTagSprite sprite;
    FlashTagPlaceObject2 inner(1, defineShape.GetID());
    FlashTagShowFrame innerFrame;
    sprite.AddFlashTag(&inner);
    sprite.AddFlashTag(&innerFrame);
    Add(body, expected, 0, 39, sprite);
    expected.push_back({1, 26, 5});
    expected.push_back({1, 1, 0});

    FlashTagSoundStreamHead2 head;
    head.playbackRate = head.streamRate = 2;
    head.playbackSize = head.streamSize = 1;
    head.sampleCount = 1470;
    Add(body, expected, 0, 45, head);

    // Placed right of 1638 pixels, where a 16-bit translation would wrap.
    FlashMatrix far;
    far.SetTranslate(1700 * 20, 900 * 20);
    FlashTagPlaceObject2 place(1, sprite.GetID(), far);
    Add(body, expected, 0, 26, place);

    std::vector<std::uint8_t> samples(1470 * 2, 0x11);
    FlashTagSoundStreamBlock block(samples.data(), static_cast<std::uint32_t>(samples.size()));
    Add(body, expected, 0, 19, block);
    FlashTagShowFrame frame;
    Add(body, expected, 0, 1, frame);
    FlashTagEnd end;
    body << end;

    std::ostringstream movie;
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.str().size()), 1920 * 20, 1080 * 20, 15.0, 1);
    movie << body.str();
    std::string path = testing::TempDir() + "outside_reader_test.swf";
    {
        std::ofstream file(path, std::ios::binary);
        file << movie.str();
    }

    int status;
    std::string output =
        RunAndCapture({python, std::string(source) + "/tools/swfcheck/swftags.py", path}, status);
    ASSERT_EQ(status, 0) << output;

    std::istringstream lines_in(output);
    std::string word;
    std::size_t tagIndex = 0;
    bool sawHeader = false, sawPlace = false, sawBitmap = false;
    while (lines_in >> word) {
        if (word == "header") {
            std::string signature;
            int version, frameCount;
            std::size_t fileLength;
            lines_in >> signature >> version >> fileLength >> frameCount;
            EXPECT_EQ(signature, "FWS");
            EXPECT_EQ(version, 8);
            EXPECT_EQ(fileLength, movie.str().size());
            EXPECT_EQ(frameCount, 1);
            sawHeader = true;
        } else if (word == "size" || word == "end") {
            std::size_t size;
            lines_in >> size;
            EXPECT_EQ(size, movie.str().size()) << word;
        } else if (word == "tag") {
            int depth, code;
            std::string name, status;
            std::size_t length;
            lines_in >> depth >> code >> name >> length >> status;
            SCOPED_TRACE(name);
            ASSERT_LT(tagIndex, expected.size());
            EXPECT_EQ(depth, expected[tagIndex].depth);
            EXPECT_EQ(code, expected[tagIndex].code);
            EXPECT_EQ(length, expected[tagIndex].length);
            EXPECT_NE(status, "failing");
            ++tagIndex;
        } else if (word == "lossless") {
            int id, format, width, height;
            long inflated;
            lines_in >> id >> format >> width >> height >> inflated;
            EXPECT_EQ(id, bitmap.GetID());
            EXPECT_EQ(format, 5);
            EXPECT_EQ(width, 16);
            EXPECT_EQ(height, 16);
            EXPECT_EQ(inflated, static_cast<long>(pixels.size()));
            sawBitmap = true;
        } else if (word == "place") {
            int depth, id;
            std::int64_t x, y;
            int bits;
            lines_in >> depth >> id >> x >> y >> bits;
            if (id == sprite.GetID()) {
                EXPECT_EQ(x, 1700 * 20);
                EXPECT_EQ(y, 900 * 20);
                sawPlace = true;
            }
        }
    }
    EXPECT_TRUE(sawHeader);
    EXPECT_TRUE(sawPlace);
    EXPECT_TRUE(sawBitmap);
    EXPECT_EQ(tagIndex, expected.size());
    std::remove(path.c_str());
}

} // namespace
