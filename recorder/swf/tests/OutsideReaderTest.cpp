// A movie written by the library, read by an independent SWF parser.

#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashButtons.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/swf/FlashSoundTags.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace testkit;

namespace {

// One tag line the parser is expected to print. Depth is 0 at the top level and 1 inside a sprite;
// the length leaves out the tag header.
struct Written {
    int depth;
    int code;
    std::size_t length;
};

// Writes `tag` into `body` and notes its code and body length.
void Add(std::ostream& body, std::vector<Written>& list, int depth, int code, FlashTag& tag)
{
    // Qualified because the struct above has the same name as the testkit function.
    std::string bytes = testkit::Written(tag);
    // The low six bits of the first byte hold a short length. The value 0x3F means a 4-byte length
    // follows the 2-byte code word, so the header takes 6 bytes instead of 2.
    std::size_t header = (static_cast<unsigned char>(bytes[0]) & 0x3F) == 0x3F ? 6 : 2;
    list.push_back({ depth, code, bytes.size() - header });
    body << bytes;
}

// Writes the movie to a file and returns what the outside parser says of it.
std::string OutsideReader(const std::string& movie, const char* name)
{
    std::string path = testing::TempDir() + name;
    {
        // The inner block closes the file, and so flushes it, before the parser opens it.
        std::ofstream file(path, std::ios::binary);
        file << movie;
    }
    int status;
    std::string output = RunAndCapture(
        { SWF_TEST_PYTHON, std::string(SWF_TEST_SOURCE_DIR) + "/tools/swfcheck/swftags.py", path }, status);
    // Not fatal, so the file is still removed and the caller still gets the output to examine.
    EXPECT_EQ(status, 0) << output;
    std::remove(path.c_str());
    return output;
}

std::string Movie(const std::string& body, std::uint16_t frames)
{
    std::ostringstream movie;
    // Sizes are in twips, 20 to a pixel, so the stage is 12800 by 9600. The body must already hold
    // its End tag, since nothing is appended here.
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.size()), 640 * 20, 480 * 20, 15.0, frames);
    return movie.str() + body;
}

TEST(OutsideReaderTest, ParserAgreesOnHeaderTagsAndLengths)
{

    FlashIDEnabled::SetIDCounter(0);
    std::ostringstream body;
    // Kept in the order the tags are written, because the parser's lines are matched to it by
    // position.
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
    // Shape coordinates are in twips, so a scale of 20 makes one bitmap pixel cover one screen
    // pixel.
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
    // Style numbers start at 1; 0 would mean no style. The four edges go right, down, left and up
    // by 6400 twips, or 320 pixels, and end where they began.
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
    // The parser lists a sprite's contents right after the sprite, so these follow its entry. The
    // placement has no matrix: 1 byte of flags, 2 of depth and 2 of character id make 5.
    expected.push_back({ 1, 26, 5 });
    expected.push_back({ 1, 1, 0 });

    FlashTagSoundStreamHead2 head;
    // Rate code 2 is 22050 Hz and size code 1 is 16-bit. At 15 frames a second that is 22050 / 15
    // = 1470 samples per frame, the count set below.
    head.playbackRate = head.streamRate = 2;
    head.playbackSize = head.streamSize = 1;
    head.sampleCount = 1470;
    Add(body, expected, 0, 45, head);

    // Placed right of 1638 pixels, where a 16-bit translation would wrap.
    FlashMatrix far;
    // 1700 * 20 is 34000, above the 32767 a signed 16-bit value can hold; 900 * 20 is 18000 and
    // would fit.
    far.SetTranslate(1700 * 20, 900 * 20);
    FlashTagPlaceObject2 place(1, sprite.GetID(), far);
    Add(body, expected, 0, 26, place);

    // Two bytes for each of the frame's 1470 samples.
    std::vector<std::uint8_t> samples(1470 * 2, 0x11);
    FlashTagSoundStreamBlock block(samples.data(), static_cast<std::uint32_t>(samples.size()));
    Add(body, expected, 0, 19, block);
    FlashTagShowFrame frame;
    Add(body, expected, 0, 1, frame);
    FlashTagEnd end;
    // Written directly instead of through Add, so it has no entry in `expected`, and the final
    // count holds only if the parser does not list it as a tag.
    body << end;

    std::ostringstream movie;
    // Built here rather than with Movie because this stage is 1920 by 1080 pixels.
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.str().size()), 1920 * 20, 1080 * 20, 15.0, 1);
    movie << body.str();
    std::string output = OutsideReader(movie.str(), "outside_reader_test.swf");

    std::istringstream lines_in(output);
    std::string word;
    std::size_t tagIndex = 0;
    // The checks below sit inside branches, so without these flags a line the parser never printed
    // would go unnoticed.
    bool sawHeader = false, sawPlace = false, sawBitmap = false;
    // Reads word by word: each branch consumes the fields of its own line, and words that match no
    // branch are passed over.
    while (lines_in >> word) {
        if (word == "header") {
            std::string signature;
            int version, frameCount;
            std::size_t fileLength;
            lines_in >> signature >> version >> fileLength >> frameCount;
            EXPECT_EQ(signature, "FWS");
            EXPECT_EQ(version, 8);
            // The length in an uncompressed header counts the whole file, header included.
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
            // Fatal, because an extra tag would otherwise index past the end of `expected`.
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
            // 16 * 16 pixels of 4 bytes, 1024 in all, once decompressed.
            EXPECT_EQ(inflated, static_cast<long>(pixels.size()));
            sawBitmap = true;
        } else if (word == "place") {
            int depth, id;
            std::int64_t x, y;
            int bits;
            lines_in >> depth >> id >> x >> y >> bits;
            // The placement inside the sprite may be reported as well; only the one that places
            // the sprite has the far translation.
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
    // Catches tags missing at the end of the list, which the comparison by position cannot see.
    EXPECT_EQ(tagIndex, expected.size());
}

// The codes of `actions` depth first, as a flat parser lists them: function
// and With bodies follow their record.
void Flatten(const FlashActionList& actions, std::vector<int>& codes)
{
    for (FlashActionRecord* r : actions) {
        // Pushed before descending, so a With holding a Stop gives the code of With and then that
        // of Stop.
        codes.push_back(r->GetCode());
        if (auto* f = dynamic_cast<FlashActionDefineFunction*>(r))
            Flatten(f->GetBody(), codes);
        else if (auto* w = dynamic_cast<FlashActionWith*>(r))
            Flatten(w->GetBody(), codes);
    }
}

TEST(OutsideReaderTest, ParserReadsAssembledScriptsAndButtonActions)
{
    FlashIDEnabled::SetIDCounter(0);
    // function show(a, b) { trace(a); trace(b) }
    CActionSequence functionBody;
    // In these calls true goes with actions made by new and false with the local objects added
    // further down, which must not be deleted by the sequence.
    functionBody.AddAction(new FlashActionPushEx("a"), true);
    functionBody.AddAction(new FlashActionGetVariable, true);
    functionBody.AddAction(new FlashActionTrace, true);
    functionBody.AddAction(new FlashActionPushEx("b"), true);
    functionBody.AddAction(new FlashActionGetVariable, true);
    functionBody.AddAction(new FlashActionTrace, true);
    // The parameter names end with a null pointer.
    FlashActionDefineFunction show("show", "a", "b", nullptr);
    functionBody.AppendToDefineFunction(show);

    // with (_root) { stop() }
    FlashActionWith with;
    FlashActionStop stop;
    with.AddAction(&stop);

    CActionSequence script;
    script.AddAction(&show, false);
    script.AddAction(new FlashActionPushEx("i"), true);
    // From here to the "done" label the script is: i = 0; while (i < 3) i = i + 1.
    script.AddAction(new FlashActionPushEx(PushInteger, 0), true);
    script.AddAction(new FlashActionSetVariable, true);
    script.AddLabel("loop");
    script.AddAction(new FlashActionPushEx("i"), true);
    script.AddAction(new FlashActionGetVariable, true);
    script.AddAction(new FlashActionPushEx(PushInteger, 3), true);
    script.AddAction(new FlashActionLess2, true);
    // The branch is taken when its condition is true, so the comparison is inverted to leave the
    // loop once i is no longer below 3.
    script.AddAction(new FlashActionNot, true);
    // Names a label that is added only later, while the jump further down goes back to one already
    // there; both directions are covered.
    script.AddIf("done");
    // The name is pushed twice: GetVariable replaces the upper copy with the value, and the lower
    // one stays as the target of SetVariable.
    script.AddAction(new FlashActionPushEx("i"), true);
    script.AddAction(new FlashActionPushEx("i"), true);
    script.AddAction(new FlashActionGetVariable, true);
    script.AddAction(new FlashActionIncrement, true);
    script.AddAction(new FlashActionSetVariable, true);
    script.AddJump("loop");
    script.AddLabel("done");
    // Arguments go on in reverse, followed by their count and the function name, so this is
    // show(1, 2.5). It also puts a fractional number through the parser.
    script.AddAction(new FlashActionPushEx(2.5), true);
    script.AddAction(new FlashActionPushEx(PushInteger, 1), true);
    script.AddAction(new FlashActionPushEx(PushInteger, 2), true);
    script.AddAction(new FlashActionPushEx("show"), true);
    script.AddAction(new FlashActionCallFunction, true);
    // Discards the result, which the call leaves on the stack even when the function returns
    // nothing.
    script.AddAction(new FlashActionPop, true);
    // Leaves the object on the stack for the With record to take.
    script.AddAction(new FlashActionPushEx("_root"), true);
    script.AddAction(new FlashActionGetVariable, true);
    script.AddAction(&with, false);
    FlashTagDoAction doAction;
    script.AppendToDoAction(doAction);

    FlashActionPushEx pressed("pressed");
    FlashActionTrace trace;
    FlashActionList press { &pressed, &trace };
    FlashColorTransform none;
    FlashButtonRecord face(0, 1, 15, FlashMatrix(), none);
    FlashTagDefineButton2 button;
    button.AddButtonRecord(&face);
    button.AddActionCondition(press, FlashTagDefineButton2::OverUpToOverDown);

    std::ostringstream body;
    FlashTagShowFrame frame;
    FlashTagEnd end;
    body << doAction << button << frame << end;
    std::string output = OutsideReader(Movie(body.str(), 1), "outside_reader_actions.swf");

    std::vector<int> expected, seen;
    // Codes are taken from the tag's own list after the script was handed over, so the comparison
    // covers what was really written.
    Flatten(doAction.GetActions(), expected);
    // Taken before the button's codes are added, to mark where the DoAction part ends.
    std::size_t doActionCount = expected.size();
    Flatten(press, expected);
    std::istringstream lines(output);
    std::string word;
    int conditions = 0, overUpToOverDown = 0;
    bool failing = false;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        fields >> word;
        if (word == "action") {
            int code;
            fields >> code;
            seen.push_back(code);
        } else if (word == "condition") {
            ++conditions;
            fields >> overUpToOverDown;
            // The condition line has to come after every DoAction code and before the first code
            // of the button.
            EXPECT_EQ(seen.size(), doActionCount);
        } else if (word == "tag") {
            // Stays set once a tag line reports a failure, whatever the later lines say.
            failing = failing || line.find(" failing") != std::string::npos;
        }
    }
    EXPECT_FALSE(failing) << output;
    EXPECT_EQ(seen, expected) << output;
    EXPECT_EQ(conditions, 1);
    EXPECT_EQ(overUpToOverDown, 1);
}

} // namespace
