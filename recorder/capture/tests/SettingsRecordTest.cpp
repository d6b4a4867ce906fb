// The recording settings record: its stored keys and their orders, its
// identity in the global object manager, the repairs of damaged values, and
// the rate and area functions the recorder uses with it.
#include "recorder/capture/RecordingFormat.h"
#include "recorder/capture/SettingsDialog.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/model/Registration.h"

#include <display/presenter.h>
#include <media/fake_audio.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Serializes the manager and copies the result, so that two managers can be compared byte for
// byte. Save hands over a heap block that has to be released with std::free, which is why the
// bytes are copied into a vector first. The null pointer and the zero length make an empty vector
// if Save fails without setting them.
std::vector<BYTE> ManagerBytes(CStorageManager& manager)
{
    void* data = nullptr;
    LONG length = 0;
    EXPECT_TRUE(manager.Save(data, length));
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + length);
    std::free(data);
    return bytes;
}

// Gives the twelve members with a settings key a known value. The first test repeats these values
// in its hand-written record and later tests compare against them, so a change here has to be made
// there too. The negative m_y shows that the sign survives storage.
void Fill(CSettingsDialog& settings)
{
    settings.m_x = 11;
    settings.m_y = -22;
    settings.m_w = 333;
    settings.m_h = 444;
    settings.m_fpsval = "25";
    settings.m_showlbut = 0;
    settings.m_showrbut = 1;
    settings.m_addClickSound = 0;
    settings.m_audiochannels = 2;
    settings.m_audiosamplesval = "44kHz";
    settings.m_bAudioOn = 0;
    settings.m_iCurrentProjectColorBits = 24;
}

TEST(SettingsRecord, SavesItsKeysInOrderUnderTheFixedId)
{
    CSettingsDialog settings;
    Fill(settings);
    // Written out instead of taken from the class, so that a changed id fails here. The object
    // manager finds the settings object by this id, as the GetObject check below shows.
    const GUID expectedId = { 0x355d1a6b, 0xb79c, 0x4813, { 0x84, 0x0b, 0x4e, 0x1e, 0x3b, 0xfe, 0xbd, 0x4f } };
    const GUID id = settings.GetObjectId();
    EXPECT_EQ(std::memcmp(&id, &expectedId, sizeof expectedId), 0);
    EXPECT_EQ(settings.GetPOM(), &GetGlobalPOM());
    EXPECT_EQ(GetGlobalPOM().GetObject(expectedId), static_cast<CPersistentObject*>(&settings));

    CBinStorageManager saved(&GetGlobalPOM());
    ASSERT_TRUE(settings.Save(saved.CreateStorage(&settings), true));

    // The expected record is built by hand, key by key. Comparing the bytes of both managers makes
    // names, types, values and order count together, so moving a key in Save fails even if a later
    // Load would still read it.
    CBinStorageManager fixture(&GetGlobalPOM());
    CStorage* storage = fixture.CreateStorage(&settings);
    storage->Save("m_x", LONG(11));
    storage->Save("m_y", LONG(-22));
    storage->Save("m_w", LONG(333));
    storage->Save("m_h", LONG(444));
    storage->Save("m_fpsval", "25");
    storage->Save("m_showlbut", LONG(0));
    storage->Save("m_showrbut", LONG(1));
    storage->Save("m_addClickSound", LONG(0));
    storage->Save("m_audiochannels", LONG(2));
    storage->Save("m_audiosamplesval", "44kHz");
    storage->Save("m_bAudioOn", LONG(0));
    storage->Save("m_iCurrentProjectColorBits", LONG(24));
    // Fill has no member for this key: Save has to add it by itself, as the last one.
    storage->Save("lt_project_major_version", LONG(5));
    EXPECT_EQ(ManagerBytes(saved), ManagerBytes(fixture));

    EXPECT_FALSE(settings.Save(nullptr, true));
    EXPECT_FALSE(settings.Load(nullptr));
}

TEST(SettingsRecord, AProjectFileFillsTheVeryObject)
{
    CSettingsDialog settings;
    Fill(settings);
    // The process id keeps test runs that go on at the same time from writing the same file.
    std::string path
        = (std::filesystem::temp_directory_path() / ("settings_record_" + std::to_string(getpid()) + ".ltpr")).string();
    {
        CBinStorageManager manager(&GetGlobalPOM());
        settings.Save(manager.CreateStorage(&settings), true);
        CFileHandler files;
        ASSERT_EQ(files.SaveFile(path.c_str(), &manager), 0);
    }
    // Loading must find the registered object by its id and fill it. Were a second object created
    // instead, the manager's size would differ from this count afterwards.
    LONG held = GetGlobalPOM().Size();
    // Moves the members away from the saved values, so that the checks below can tell a load from
    // values that merely stayed.
    settings.m_x = 0;
    settings.m_fpsval = "1";
    settings.m_audiochannels = 1;
    settings.m_audiosamplesval = "11kHz";
    settings.m_iCurrentProjectColorBits = 0;

    CFileHandler files;
    CStorageManager* used = nullptr;
    // The manager handed back through used belongs to the caller, so it is deleted right after the
    // load.
    ASSERT_EQ(files.LoadFile(path.c_str(), &GetGlobalPOM(), &used, false, true), 0);
    delete used;
    std::filesystem::remove(path);
    EXPECT_EQ(GetGlobalPOM().Size(), held);
    EXPECT_EQ(settings.m_x, 11);
    EXPECT_EQ(settings.m_y, -22);
    EXPECT_EQ(settings.m_fpsval, "25");
    // Not a stored key: the index has to agree with the rate text, 25 giving 7. In the same way
    // m_iAudioSamplesItem has to agree with the sample rate text, 44kHz giving 44100.
    EXPECT_EQ(settings.m_iFpsIndex, 7);
    EXPECT_EQ(settings.m_audiochannels, 2);
    EXPECT_EQ(settings.m_audiosamplesval, "44kHz");
    EXPECT_EQ(settings.m_iAudioSamplesItem, 44100);
    EXPECT_EQ(settings.m_iCurrentProjectColorBits, 24);
}

// Stored records as a table: missing keys keep their members, damaged frame
// rates and channel counts read as the defaults while the later keys are
// still read, and the area is kept as stored.
TEST(SettingsRecord, LoadKeepsMissingKeysAndRepairsDamagedValues)
{
    struct Row {
        const char* fps; // null: not stored
        LONG channels;   // 0 with storeChannels false: not stored
        bool storeChannels;
        bool storeAudioOn;
        const char* expectFps;
        int expectChannels;
        int expectAudioOn;
    };
    // Rates 12.5, 7 and the empty text come out as 8, and channel counts 0 and 3 as 1. In the last
    // row neither key is stored, so the 30 and the 2 set before the load remain.
    const Row rows[] = {
        { "10", 2, true, true, "10", 2, 0 },  { "10", 2, true, false, "10", 2, 1 }, // no m_bAudioOn: the switch stays
        { "12.5", 2, true, true, "8", 2, 0 }, { "7", 2, true, true, "8", 2, 0 },
        { "", 1, true, true, "8", 1, 0 },     { "20", 0, true, true, "20", 1, 0 },
        { "20", 3, true, true, "20", 1, 0 },  { nullptr, 0, false, true, "30", 2, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fps ? row.fps : "(none)");
        CSettingsDialog settings;
        // These starting values differ from the repair values 8 and 1, so a member that was kept
        // can be told from one that was repaired.
        settings.m_fpsval = "30";
        settings.m_audiochannels = 2;
        settings.m_bAudioOn = 1;
        CBinStorageManager manager(&GetGlobalPOM());
        CBinStorage storage(&manager);
        // A corner far off the screen and a zero width are stored on purpose: Load does not judge
        // the area, and both come back unchanged below.
        storage.Save("m_x", LONG(-5000));
        storage.Save("m_w", LONG(0));
        if (row.fps)
            storage.Save("m_fpsval", row.fps);
        if (row.storeChannels)
            storage.Save("m_audiochannels", row.channels);
        storage.Save("m_audiosamplesval", "16 22kHz");
        if (row.storeAudioOn)
            storage.Save("m_bAudioOn", LONG(0));
        storage.Save("m_iCurrentProjectColorBits", LONG(16));
        EXPECT_TRUE(settings.Load(&storage));
        EXPECT_EQ(settings.m_fpsval, row.expectFps);
        EXPECT_EQ(settings.m_audiochannels, row.expectChannels);
        EXPECT_EQ(settings.m_bAudioOn, row.expectAudioOn);
        // This key is stored after the damaged ones, so the 16 shows that a repair does not end
        // the reading.
        EXPECT_EQ(settings.m_iCurrentProjectColorBits, 16);
        EXPECT_EQ(settings.m_x, -5000);
        EXPECT_EQ(settings.m_w, 0);
        // No m_h is stored here, so 480 is the value the constructor gave.
        EXPECT_EQ(settings.m_h, 480);
        EXPECT_EQ(settings.m_audiosamplesval, "16 22kHz");
        // The text is kept as it was stored, but it names no single rate, so the number that goes
        // with it is 0.
        EXPECT_EQ(settings.m_iAudioSamplesItem, 0);
    }
}

// The copy that compares two project files needs every key: it stops at the
// first missing one.
struct Mirror {
    // The names have to match those of the settings dialog, because the same Load is used for both
    // types. The zeros make a member that was not read recognizable.
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    CString m_fpsval;
    int m_showlbut = 0, m_showrbut = 0, m_addClickSound = 0, m_audiochannels = 0;
    CString m_audiosamplesval;
    int m_bAudioOn = 0, m_iCurrentProjectColorBits = 0;
};

TEST(SettingsRecord, ARequiredReadStopsAtTheFirstMissingKeyInReadingOrder)
{
    CSettingsDialog settings;
    Fill(settings);
    CBinStorageManager manager(&GetGlobalPOM());
    CBinStorage storage(&manager);
    settings.Save(&storage, true);
    Mirror mirror;
    // With true as the last argument a missing key makes Load return false; with the complete
    // record it reads through to the colour depth.
    EXPECT_TRUE(recording_settings::Load(storage, mirror, true));
    EXPECT_EQ(mirror.m_audiosamplesval, "44kHz");
    EXPECT_EQ(mirror.m_iCurrentProjectColorBits, 24);

    // Without the channels, read after the sample rate: the rate is read,
    // nothing after it.
    CBinStorage partial(&manager);
    for (const auto& key : recording_settings::kKeys<CSettingsDialog>) {
        if (std::string(key.name) == "m_audiochannels")
            continue;
        // An entry points to either an integer or a text member; a null integer pointer means that
        // the text one is set.
        if (key.integer)
            partial.Save(key.name, LONG(settings.*key.integer));
        else
            partial.Save(key.name, static_cast<const char*>(settings.*key.text));
    }
    Mirror second;
    EXPECT_FALSE(recording_settings::Load(partial, second, true));
    EXPECT_EQ(second.m_audiosamplesval, "44kHz");
    EXPECT_EQ(second.m_bAudioOn, 0);
    // The record does hold 24 for this key, so the 0 shows that reading ended at the missing
    // channels.
    EXPECT_EQ(second.m_iCurrentProjectColorBits, 0);
}

TEST(RecordingFormat, SampleRateTexts)
{
    struct Row {
        const char* text;
        int hertz;
    };
    // The text has to match exactly: another case, a decimal rate or two rates in one text give 0,
    // which stands for no rate.
    const Row rows[] = { { "11kHz", 11025 }, { "22kHz", 22050 }, { "44kHz", 44100 }, { "48kHz", 48000 },
                         { "", 0 },          { "16 22kHz", 0 },  { "44.1kHz", 0 },   { "11KHZ", 0 } };
    for (const Row& row : rows)
        EXPECT_EQ(SampleRateFromText(row.text), row.hertz) << row.text;
}

TEST(RecordingFormat, RecordingRateFollowsWhatTheInputAccepts)
{
    namespace fa = lintavo::media::fake_audio;
    struct Row {
        fa::Caps caps;
        const char* text;
        int channels;
        int hertz;
    };
    // A rate the input accepts is returned as asked. Otherwise 11025 is the answer where the input
    // takes it, as for 48kHz under No48k, then 44100 under Only44k, and 22050 when nothing is
    // accepted. The text 16 22kHz names no rate and goes the same way to 11025.
    const Row rows[] = {
        { fa::Caps::Full, "11kHz", 1, 11025 },     { fa::Caps::Full, "48kHz", 2, 48000 },
        { fa::Caps::Full, "16 22kHz", 1, 11025 },  { fa::Caps::Only44k, "11kHz", 1, 44100 },
        { fa::Caps::Only44k, "44kHz", 2, 44100 },  { fa::Caps::No48k, "48kHz", 1, 11025 },
        { fa::Caps::MonoOnly, "22kHz", 2, 22050 }, // no stereo at all: the fallback
        { fa::Caps::MonoOnly, "22kHz", 1, 22050 }, { fa::Caps::NoDevice, "44kHz", 1, 22050 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + std::to_string(static_cast<int>(row.caps)));
        fa::Config config;
        config.caps = row.caps;
        config.clock = [] { return uint64_t(0); };
        // Each row replaces the installed device, so one Uninstall after the loop is enough.
        fa::Install(config);
        EXPECT_EQ(RecordingSampleRate(row.text, row.channels), row.hertz);
    }
    fa::Uninstall();
}

display::Monitor MakeMonitor(RECT bounds, bool primary)
{
    display::Monitor monitor;
    monitor.bounds = bounds;
    monitor.workArea = bounds;
    monitor.primary = primary;
    return monitor;
}

TEST(RecordingFormat, CaptureAreaRanges)
{
    display::Presenter& screen = display::Current();
    // The display is shared by the whole test process, so its layout is noted here and put back as
    // the last step.
    display::ScreenConfig original { screen.Width(), screen.Height(), screen.Depth(), screen.Monitors() };

    ASSERT_TRUE(screen.Configure({ 800, 600, 32, {} }));
    EXPECT_EQ(CaptureScreenBounds(), CRect(0, 0, 800, 600));
    // Each area is checked twice, with single as the answer on one 800 x 600 screen and dual as
    // the answer on the two monitors.
    struct Row {
        int x, y, w, h;
        bool single, dual;
    };
    // The second layout: the primary 800 x 600 and a 640 x 480 monitor to
    // its right, so the virtual screen is 1440 x 600.
    const Row rows[] = {
        { 0, 0, 800, 600, true, true }, { 800, 600, 1, 1, true, true },   { 801, 0, 1, 1, false, true },
        { 1440, 0, 1, 1, false, true }, { 1441, 0, 1, 1, false, false },  { -1, 0, 1, 1, false, false },
        { 0, -1, 1, 1, false, false },  { 0, 601, 1, 1, false, false },   { 0, 0, 0, 1, false, false },
        { 0, 0, 1, 0, false, false },   { 0, 0, 1440, 600, false, true }, { 0, 0, 1441, 1, false, false },
        { 0, 0, 1, 601, false, false },
    };
    // Position and size are checked separately, and the far edges are included. On the single
    // screen 800, 600 with size 1 x 1 passes although it ends beyond the edge, while 801 fails. A
    // size has to be at least 1 and at most the screen's.
    for (const Row& row : rows)
        EXPECT_EQ(IsCaptureAreaInRange(row.x, row.y, row.w, row.h), row.single)
            << row.x << " " << row.y << " " << row.w << " " << row.h;

    ASSERT_TRUE(screen.Configure(
        { 1440, 600, 32, { MakeMonitor({ 0, 0, 800, 600 }, true), MakeMonitor({ 800, 0, 1440, 480 }, false) } }));
    CRect bounds = CaptureScreenBounds();
    // The range is that of the virtual screen's rectangle, not of one monitor: 1440 x 600 passes
    // although the second monitor is only 480 high.
    for (const Row& row : rows)
        EXPECT_EQ(IsCaptureAreaInRange(row.x, row.y, row.w, row.h), row.dual)
            << bounds.left << ": " << row.x << " " << row.y << " " << row.w << " " << row.h;
    ASSERT_TRUE(screen.Configure(original));
}

} // namespace
