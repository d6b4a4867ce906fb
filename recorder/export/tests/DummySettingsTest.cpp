// Reading the recording settings out of project files: the stored keys of
// the settings record under its fixed id, the comparison of two files'
// recording formats, and the files that give no settings.
#include "recorder/export/DummySettings.h"

#include "persist/BinStorage.h"
#include "persist/FileHandler.h"
#include "persist/Ormet.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

namespace {

using Value = std::variant<LONG, std::string>;
using Keys = std::map<std::string, Value>;

// The settings of an 800 x 600 recording at 8 frames per second with sound.
Keys Recording()
{
    // The list fills a std::map, so WriteProject saves the keys sorted by name and not in the
    // order they have here. Every call builds a fresh map, which a test may change without
    // affecting the others.
    return {
        { "m_x", LONG(10) },
        { "m_y", LONG(20) },
        { "m_w", LONG(800) },
        { "m_h", LONG(600) },
        { "m_fpsval", std::string("8") },
        { "m_showlbut", LONG(1) },
        { "m_showrbut", LONG(0) },
        { "m_addClickSound", LONG(1) },
        { "m_audiochannels", LONG(2) },
        { "m_audiosamplesval", std::string("22kHz") },
        { "m_bAudioOn", LONG(1) },
        { "m_iCurrentProjectColorBits", LONG(24) },
    };
}

// An object of the project that the settings reader does not know.
class OtherObject : public CPersistentObject {
    ORMET_TYPE(OtherObject)
    bool Save(CStorage* storage, bool) override { return storage && storage->Save("payload", LONG(7)); }
    bool Load(CStorage*) override { return true; }
};

// Any object under the settings' type name and id.
class StoredSettings : public CPersistentObject {
    ORMET_TYPE(StoredSettings)
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

// A project file holding the keys under the settings' type name and id,
// beside another object.
std::string WriteProject(const ScratchFolder& folder, const std::string& name, const Keys& keys)
{
    CFactory factory;
    CPOM pom(&factory);
    StoredSettings settings;
    // The reader finds the record by this type name and id, so it takes it for the settings
    // although the object's class is StoredSettings.
    settings.Initialize(&pom, CDummySettings::kStoredType, CDummySettings::kObjectId);
    OtherObject other;
    other.Initialize(&pom, nullptr, ID_NULL_OBJECT);

    CBinStorageManager manager(&pom);
    // With a second record in the file the reader has to pick out the settings, not just take the
    // only object there is.
    other.Save(manager.CreateStorage(&other), true);
    CStorage* storage = manager.CreateStorage(&settings);
    // An empty map writes no key, but the storage for the settings has been created by then: the
    // "no settings at all" file has the settings record with nothing in it.
    for (const auto& [key, value] : keys) {
        // The type held by the variant picks the Save overload: m_w goes in as the number 800,
        // m_fpsval as the text "8".
        if (auto* number = std::get_if<LONG>(&value))
            storage->Save(key.c_str(), *number);
        else
            storage->Save(key.c_str(), std::get<std::string>(value).c_str());
    }
    const std::string path = folder / name;
    CFileHandler files;
    // SaveFile gives 0 on success. This is an EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value, so the path is returned even after a failed save.
    EXPECT_EQ(files.SaveFile(path.c_str(), &manager), 0);
    // Both objects live on the stack and are detached from the POM while it still exists.
    settings.SetPOM(nullptr, ID_NULL_OBJECT);
    other.SetPOM(nullptr, ID_NULL_OBJECT);
    return path;
}

TEST(DummySettings, ReadsTheStoredKeysAndWritesNothing)
{
    ScratchFolder folder("dummy-settings");
    const std::string path = WriteProject(folder, "one.ltpr", Recording());
    CDummySettings settings;
    ASSERT_EQ(settings.LoadFromFile(path.c_str()), 1);
    EXPECT_EQ(settings.m_x, 10);
    EXPECT_EQ(settings.m_y, 20);
    EXPECT_EQ(settings.m_w, 800);
    EXPECT_EQ(settings.m_h, 600);
    EXPECT_STREQ(settings.m_fpsval, "8");
    EXPECT_EQ(settings.m_showlbut, 1);
    EXPECT_EQ(settings.m_showrbut, 0);
    EXPECT_EQ(settings.m_addClickSound, 1);
    EXPECT_STREQ(settings.m_audiosamplesval, "22kHz");
    EXPECT_EQ(settings.m_audiochannels, 2);
    EXPECT_EQ(settings.m_bAudioOn, 1);
    EXPECT_EQ(settings.m_iCurrentProjectColorBits, 24);

    CBinStorageManager manager(settings.GetPOM());
    // The storage comes from a manager on the settings' own POM, and still Save answers false.
    EXPECT_FALSE(settings.Save(manager.CreateStorage(&settings), true));
    EXPECT_EQ(std::string(settings.GetType()), "CSettingsDialog");

    // The reading stops at the first missing key: what was read before it
    // is kept, the rest stays as the earlier file left it.
    Keys withoutRate = Recording();
    withoutRate.erase("m_fpsval");
    withoutRate["m_w"] = LONG(1024);
    withoutRate["m_showlbut"] = LONG(0);
    // The object still holds the values of one.ltpr. m_w is read before the missing m_fpsval and
    // goes from 800 to 1024; m_showlbut comes after it, so it stays 1 although this file says 0. A
    // result of 0 therefore does not mean that the members are unchanged.
    EXPECT_EQ(settings.LoadFromFile(WriteProject(folder, "cut.ltpr", withoutRate).c_str()), 0);
    EXPECT_EQ(settings.m_w, 1024);
    EXPECT_EQ(settings.m_showlbut, 1);
}

TEST(DummySettings, SameSettingsComparesTheRecordingFormat)
{
    ScratchFolder folder("same-settings");
    const std::string first = WriteProject(folder, "first.ltpr", Recording());
    // Each variant differs from the first file in one key. The names must differ too: all files
    // are written before the first comparison, so two rows sharing a name would read the same
    // file.
    auto variant = [&](const char* name, const std::string& key, Value value) {
        Keys keys = Recording();
        keys[key] = value;
        return WriteProject(folder, name, keys);
    };
    Keys missing = Recording();
    missing.erase("m_iCurrentProjectColorBits");
    ScratchFolder::Write(folder / "notes.txt", "not a project");
    std::string truncated = ScratchFolder::Read(first);
    truncated.resize(truncated.size() / 2);
    ScratchFolder::Write(folder / "truncated.ltpr", truncated);

    struct Row {
        const char* name;
        std::string other;
        int same;
    };
    const Row rows[] = {
        { "another recording of the same format, elsewhere on the screen",
          [&] {
              // Position, button display and click sound are no part of the recording format, so
              // changing all of them together must still give 1.
              Keys keys = Recording();
              keys["m_x"] = LONG(300);
              keys["m_y"] = LONG(-40);
              keys["m_showlbut"] = LONG(0);
              keys["m_addClickSound"] = LONG(0);
              return WriteProject(folder, "moved.ltpr", keys);
          }(),
          1 },
        { "another frame rate", variant("rate.ltpr", "m_fpsval", std::string("10")), 0 },
        { "another width", variant("width.ltpr", "m_w", LONG(801)), 0 },
        { "another height", variant("height.ltpr", "m_h", LONG(599)), 0 },
        { "another colour depth", variant("bits.ltpr", "m_iCurrentProjectColorBits", LONG(16)), 0 },
        { "without sound", variant("silent.ltpr", "m_bAudioOn", LONG(0)), 0 },
        { "another sample rate", variant("rate44.ltpr", "m_audiosamplesval", std::string("44kHz")), 0 },
        { "the sample rate in other case", variant("case.ltpr", "m_audiosamplesval", std::string("22KHZ")), 0 },
        { "mono", variant("mono.ltpr", "m_audiochannels", LONG(1)), 0 },
        { "a key missing", WriteProject(folder, "missing.ltpr", missing), 0 },
        { "no settings at all", WriteProject(folder, "empty.ltpr", {}), 0 },
        { "a file of another kind", folder / "notes.txt", 0 },
        { "a truncated project", folder / "truncated.ltpr", 0 },
        { "no file", folder / "absent.ltpr", 0 },
    };
    // One object serves all rows, so values left by an earlier pair must not make a file that
    // fails to load look the same as the first.
    CDummySettings settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(settings.SameSettings(first.c_str(), row.other.c_str()), row.same);
        // The swapped call makes the unreadable file the first one read as well as the second.
        EXPECT_EQ(settings.SameSettings(row.other.c_str(), first.c_str()), row.same);
    }
    EXPECT_EQ(settings.SameSettings(first.c_str(), first.c_str()), 1);
}

} // namespace
