#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashSoundTags.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// Reads one tag written by `tag` back into `back`.
template <typename T>
void RoundTrip(FlashTag& tag, T& back, std::uint16_t code)
{
    std::istringstream in(Written(tag));
    FlashTagHeader h;
    std::string body;
    ASSERT_TRUE(ReadTag(in, h, body));
    EXPECT_EQ(h.GetTagCode(), code);
    ASSERT_TRUE(ReadTagBody(back, h, body));
}

TEST(DisplayTagsTest, Bytes)
{
    FlashTagPlaceObject2 place(1, 7);
    FlashTagRemoveObject2 remove(3);
    FlashTagShowFrame show;
    FlashTagEnd end;
    FlashTagBackgroundColor bg(0x10, 0x20, 0x30);
    FlashTagExportAssets noAssets;
    FlashTagExportAssets assets;
    assets.AddAsset("ab", 5);
    FlashTagFrameLabel label("go");
    FlashTagProtect protect;
    FlashTagEnableDebugger debugger("x");
    FlashTagRemoveObject remove1(4, 2);
    FlashTagFreeCharacter freeChar(9);
    FlashTagImportAssets import("u.swf");
    import.AddAsset("n", 1);
    FlashTagDefineBitsPointer pointer(0x01020304);

    struct Row {
        const char* name;
        FlashTag& tag;
        const char* bytes;
    } rows[] = {
        { "PlaceObject2 (depth, id)", place, "85 06 02 01 00 07 00" },
        { "RemoveObject2", remove, "02 07 03 00" },
        { "ShowFrame", show, "40 00" },
        { "End", end, "00 00" },
        { "SetBackgroundColor", bg, "43 02 10 20 30" },
        { "ExportAssets, none", noAssets, "02 0E 00 00" },
        { "ExportAssets, one", assets, "07 0E 01 00 05 00 61 62 00" },
        { "FrameLabel", label, "C3 0A 67 6F 00" },
        { "Protect without text", protect, "00 06" },
        { "EnableDebugger with text", debugger, "82 0E 78 00" },
        { "RemoveObject", remove1, "44 01 04 00 02 00" },
        { "FreeCharacter", freeChar, "C2 00 09 00" },
        { "ImportAssets", import, "4C 0E 75 2E 73 77 66 00 01 00 01 00 6E 00" },
        { "DefineBitsPointer", pointer, "C4 FF 04 03 02 01" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(Written(row.tag)), Hex(Bytes(row.bytes)));
    }
}

TEST(PlaceObject2Test, RoundTripOfEveryField)
{
    FlashMatrix m;
    m.SetScale(FlashFixed(0.5), FlashFixed(2.0));
    m.SetTranslate(40000, -40000); // beyond 16 bits
    FlashColorTransform t;
    t.SetMultTerms(FlashRGB(256, 128, 64, 200));
    t.SetAddTerms(FlashRGB(-255, 0, 10, -20));
    FlashTagPlaceObject2 place(12, 34, m);
    place.SetName("clip");
    place.SetColorTransform(t);
    place.SetRatio(3);
    place.SetClipDepth(40);

    FlashTagPlaceObject2 back;
    RoundTrip(place, back, 26);
    EXPECT_EQ(back.GetDepth(), 12);
    EXPECT_EQ(back.GetCharacterId(), 34);
    EXPECT_EQ(back.GetMatrix(), m);
    EXPECT_EQ(back.GetName(), "clip");
    EXPECT_EQ(back.GetRatio(), 3);
    EXPECT_EQ(back.GetClipDepth(), 40);
    ASSERT_TRUE(back.HasColorTransform());
    EXPECT_EQ(back.GetColorTransform().GetMultTerms().GetA(), 200);
    EXPECT_EQ(back.GetColorTransform().GetAddTerms().GetR(), -255);
    EXPECT_EQ(back.GetColorTransform().GetAddTerms().GetA(), -20);
    EXPECT_FALSE(back.IsMove());
    EXPECT_EQ(Hex(Written(static_cast<FlashTag&>(back))), Hex(Written(static_cast<FlashTag&>(place))));
}

TEST(PlaceObjectTest, ColourTransformOnlyWhenBytesRemain)
{
    FlashMatrix m;
    FlashTagPlaceObject plain(3, 1, m);
    FlashTagPlaceObject back;
    RoundTrip(plain, back, 4);
    EXPECT_FALSE(back.HasColorTransform());

    FlashColorTransform t;
    t.SetAddTerms(FlashRGB(5, 6, 7));
    FlashTagPlaceObject tinted(3, 1, m, t);
    FlashTagPlaceObject back2;
    RoundTrip(tinted, back2, 4);
    ASSERT_TRUE(back2.HasColorTransform());
    EXPECT_EQ(back2.GetColorTransform().GetAddTerms().GetB(), 7);
}

TEST(SpriteTest, CountsFramesAndWritesItsTags)
{
    FlashIDEnabled::SetIDCounter(4);
    FlashTagSprite empty;
    EXPECT_EQ(Hex(Written(static_cast<FlashTag&>(empty))), "C6 09 04 00 00 00 00 00");

    FlashTagSprite sprite;
    FlashTagShowFrame show;
    FlashTagPlaceObject2 place(1, 2);
    EXPECT_EQ(sprite.AddFlashTag(&show), 1);
    EXPECT_EQ(sprite.AddFlashTag(&place), 0);
    EXPECT_EQ(sprite.AddFlashTag(&show), 2);
    std::string bytes = Written(static_cast<FlashTag&>(sprite));
    EXPECT_EQ(Hex(bytes), "D1 09 05 00 02 00 40 00 85 06 02 01 00 02 00 40 00 00 00");

    FlashTagSprite back;
    RoundTrip(sprite, back, 39);
    EXPECT_EQ(back.GetID(), 5);
    EXPECT_EQ(back.GetFrameCount(), 2);
    ASSERT_EQ(back.GetTagCount(), 3u);
    EXPECT_TRUE(back.GetTag(0)->IsShowFrame());
    auto* p = dynamic_cast<FlashTagPlaceObject2*>(back.GetTag(1));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetCharacterId(), 2);
    EXPECT_EQ(Hex(Written(static_cast<FlashTag&>(back))), Hex(bytes));
}

TEST(SpriteTest, DamagedInnerTagFailsTheRead)
{
    // A sprite whose inner PlaceObject2 claims more bytes than the sprite
    // holds, and one without its End tag.
    for (const char* body : { "01 00 01 00 86 06 02 01", "01 00 01 00 40 00" }) {
        SCOPED_TRACE(body);
        std::istringstream in(Bytes(body));
        FlashTagSprite back;
        back.Read(in);
        EXPECT_TRUE(in.fail());
    }
}

TEST(AssetsTest, RoundTripAndDamage)
{
    FlashTagExportAssets out;
    out.AddAsset("first", 1);
    out.AddAsset("", 65535);
    FlashTagExportAssets back;
    RoundTrip(out, back, 56);
    ASSERT_EQ(back.GetAssetCount(), 2u);
    EXPECT_STREQ(back.GetAssetName(0), "first");
    EXPECT_EQ(back.GetAssetID(1), 65535);

    // 65535 assets claimed in five bytes.
    std::istringstream in(Bytes("FF FF 01 00 00"));
    FlashTagExportAssets damaged;
    damaged.Read(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(damaged.GetAssetCount(), 0u);
}

TEST(SoundTagsTest, Bytes)
{
    FlashTagSoundStreamHead2 head;
    head.playbackRate = head.streamRate = 3;
    head.playbackSize = head.streamSize = 1;
    head.playbackType = head.streamType = 1;
    head.compression = 2;
    head.sampleCount = 2940;
    FlashTagSoundStreamBlockMP3 emptyBlock;
    FlashTagStartSound start(7);
    FlashSoundInfo loops;
    loops.flags = FlashSoundInfo::HasLoops | FlashSoundInfo::HasInPoint;
    loops.inPoint = 0x10;
    loops.loopCount = 3;
    FlashTagStartSound startLoops(7, loops);
    const std::uint8_t data[] = { 1, 2, 3 };
    FlashTagSoundStreamBlock block(data, 3);

    struct Row {
        const char* name;
        FlashTag& tag;
        const char* bytes;
    } rows[] = {
        { "stream head 44 kHz stereo MP3", head, "44 0B 0F 2F 7C 0B" },
        { "MP3 block without data", emptyBlock, "C4 04 00 00 00 00" },
        { "start sound, flags 0", start, "C3 03 07 00 00" },
        { "start sound, in point and loops", startLoops, "C9 03 07 00 05 10 00 00 00 03 00" },
        { "stream block", block, "C3 04 01 02 03" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(Written(row.tag)), Hex(Bytes(row.bytes)));
    }
}

TEST(SoundTagsTest, RoundTrips)
{
    FlashTagSoundStreamHead2 head;
    head.playbackRate = 2;
    head.compression = 2;
    head.streamRate = 1;
    head.streamType = 1;
    head.sampleCount = 1470;
    FlashTagSoundStreamHead2 headBack;
    RoundTrip(head, headBack, 45);
    EXPECT_EQ(headBack.playbackRate, 2);
    EXPECT_EQ(headBack.compression, 2);
    EXPECT_EQ(headBack.streamRate, 1);
    EXPECT_EQ(headBack.streamType, 1);
    EXPECT_EQ(headBack.sampleCount, 1470);

    const std::uint8_t mp3[] = { 0xFF, 0xFB, 0x90, 0x00, 0x11 };
    FlashTagSoundStreamBlockMP3 block(mp3, sizeof mp3);
    block.sampleCount = 1152;
    block.seekSamples = -3;
    FlashTagSoundStreamBlockMP3 blockBack;
    RoundTrip(block, blockBack, 19);
    EXPECT_EQ(blockBack.sampleCount, 1152);
    EXPECT_EQ(blockBack.seekSamples, -3);
    ASSERT_EQ(blockBack.GetData().GetLength(), sizeof mp3);
    EXPECT_EQ(blockBack.GetData().GetData()[4], 0x11);

    FlashIDEnabled::SetIDCounter(9);
    FlashTagDefineSoundMP3 sound(0x2F, 44100, 576, mp3, sizeof mp3);
    FlashTagDefineSoundMP3 soundBack;
    RoundTrip(sound, soundBack, 14);
    EXPECT_EQ(soundBack.GetID(), 9);
    EXPECT_EQ(soundBack.GetSampleCount(), 44100u);
    EXPECT_EQ(soundBack.GetSeekSamples(), 576);
    EXPECT_EQ(soundBack.GetData().GetLength(), sizeof mp3);

    FlashSoundInfo info;
    info.flags = FlashSoundInfo::HasEnvelope | FlashSoundInfo::HasOutPoint | FlashSoundInfo::SyncStop;
    info.outPoint = 99;
    info.envelope = { { 0, 32768, 0 }, { 44100, 0, 32768 } };
    FlashTagStartSound start(9, info);
    FlashTagStartSound startBack;
    RoundTrip(start, startBack, 15);
    EXPECT_EQ(startBack.GetInfo().outPoint, 99u);
    ASSERT_EQ(startBack.GetInfo().envelope.size(), 2u);
    EXPECT_EQ(startBack.GetInfo().envelope[1].position, 44100u);
}

TEST(SoundTagsTest, ShortBodiesFailCleanly)
{
    struct Row {
        const char* name;
        std::unique_ptr<FlashTag> tag;
        const char* body;
    };
    Row rows[] = {
        { "MP3 block shorter than its counts", std::make_unique<FlashTagSoundStreamBlockMP3>(), "01 02" },
        { "DefineSound shorter than its head", std::make_unique<FlashTagDefineSound>(), "01 00 02 03" },
        { "envelope longer than the tag", std::make_unique<FlashTagStartSound>(), "01 00 08 FF 00 00" },
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string body = Bytes(row.body);
        EXPECT_FALSE(ReadTagBody(*row.tag, FlashTagHeader(0, static_cast<std::uint32_t>(body.size())), body));
    }
}

} // namespace
