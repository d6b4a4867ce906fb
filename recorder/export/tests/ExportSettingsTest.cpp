// The remembered export settings against a registry of the test's own: the
// defaults of a first run, the conversions on reading and writing, the
// machine fall-back, the locale-independent decimals, the channels of a
// mono recording, the destination without its extension and the order in
// which leaving the compression page writes each type's values.
#include "recorder/export/ExportSettings.h"

#include "GermanLocale.h"
#include "testing/ScratchFolder.h"
#include "uiext/Application.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace es = export_settings;

namespace {

constexpr const char* kSectionKey = "Software\\Quorvane\\Lintavo 5.0\\ExportSettings";

class RavloLikeApp : public EApplication {
public:
    RavloLikeApp()
        : EApplication("ExportSettingsTest")
    {
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Lintavo 5.0");
    }
};

std::string SaveEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A settings folder and a videos folder of the test's own, and the
// application whose profile the settings use.
class ExportSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(scratch / "config");
        std::filesystem::create_directories(scratch / "xdg");
        setenv("LINTAVO_CONFIG_DIR", (scratch / "config").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (scratch / "xdg").c_str(), 1);
        SetVideos(scratch / "Videos");
        app = std::make_unique<RavloLikeApp>();
    }
    void TearDown() override
    {
        app.reset();
        setenv("LINTAVO_CONFIG_DIR", m_config.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_xdg.c_str(), 1);
    }

    void SetVideos(const std::string& folder)
    {
        ScratchFolder::Write(scratch / "xdg/user-dirs.dirs",
                             "XDG_VIDEOS_DIR=\"" + folder + "\"\nXDG_DOCUMENTS_DIR=\"" + scratch / "Documents"
                                 + "\"\n");
    }
    // The machine's part of the profile, read-only to the program.
    void Machine(const std::string& values)
    {
        ScratchFolder::Write(scratch / "config/machine.reg",
                             std::string("Lintavo settings 1\n[") + kSectionKey + "]\n" + values + "end\n");
    }
    void UserInt(const char* name, int value) { app->WriteProfileInt(es::kSection, name, value); }
    void UserString(const char* name, const char* value) { app->WriteProfileString(es::kSection, name, value); }
    // The value names of the user's part of the section, in the store file's
    // order.
    std::vector<std::string> StoredNames() const
    {
        std::istringstream in(ScratchFolder::Read(scratch / "config/user.reg"));
        std::vector<std::string> names;
        std::string line;
        while (std::getline(in, line))
            if (line.size() > 1 && line[0] == '"')
                names.push_back(line.substr(1, line.find('"', 1) - 1));
        return names;
    }
    // The user's stored text of a value, as the store file holds it (the
    // name in any case); "" when there is none, "twice" when two spellings
    // were stored apart.
    std::string StoredLine(const std::string& name) const
    {
        std::istringstream in(ScratchFolder::Read(scratch / "config/user.reg"));
        std::string line, found;
        while (std::getline(in, line)) {
            const std::string head = "\"" + name + "\"=";
            if (line.size() > head.size() && strncasecmp(line.c_str(), head.c_str(), head.size()) == 0)
                found = found.empty() ? line.substr(head.size()) : "twice";
        }
        return found;
    }

    ScratchFolder scratch { "export-settings" };
    std::unique_ptr<RavloLikeApp> app;

private:
    std::string m_config = SaveEnv("LINTAVO_CONFIG_DIR");
    std::string m_xdg = SaveEnv("XDG_CONFIG_HOME");
};

TEST_F(ExportSettings, FirstRunGivesTheDefaultsAndCancellingWritesNothing)
{
    CExportSettings settings;
    settings.m_iRecordingChannels = 2;
    settings.ReadTypeChoice();
    settings.ReadExportFilePath();
    for (int type : { es::kWmv, es::kSwf, es::kFlv, es::kAvi })
        settings.ReadTypeGroup(type);
    settings.ReadScorm();

    EXPECT_EQ(settings.m_iExportType, es::kWmv);
    EXPECT_EQ(settings.m_bPackageForScorm, 0);
    EXPECT_STREQ(settings.m_strWmvVideoCodec, es::kScreen7);
    EXPECT_EQ(settings.m_iWmvKeyframeEveryMax, 100);
    EXPECT_EQ(settings.m_iWmvVideoBitrate, 400);
    EXPECT_EQ(settings.m_bWmvAutoSetVideoBitrate, 1);
    EXPECT_EQ(settings.m_bWmvEmbedMarkers, 1);
    EXPECT_EQ(settings.m_iWmvAudioSetting, 9);
    EXPECT_EQ(settings.m_iWmvQuality, 0);
    EXPECT_EQ(settings.m_dSwfKeyFrameIntervalSec, 10.0);
    EXPECT_EQ(settings.m_iSwfBufferTimeSec, 5);
    EXPECT_EQ(settings.m_iSwfAudioCompressionRatio, 11);
    EXPECT_EQ(settings.m_iSwfAudioChannels, 2);
    EXPECT_EQ(settings.m_dFlvKeyFrameIntervalSec, 10.0);
    EXPECT_EQ(settings.m_bFlvDisableObjectFadeInOut, 0);
    EXPECT_EQ(settings.m_iFlvAudioChannels, 2);
    ASSERT_TRUE(settings.m_aviSoundFormatTag);
    EXPECT_EQ(*settings.m_aviSoundFormatTag, es::kPcm);
    ASSERT_TRUE(settings.m_aviVideoFourCC);
    EXPECT_EQ(*settings.m_aviVideoFourCC, es::kDefaultAviCompressor);
    // The titles come from the string table.
    EXPECT_STREQ(settings.m_strScormCourseTitle, "Course title");
    EXPECT_STREQ(settings.m_strScormMovieTitle, "Movie title");
    EXPECT_STREQ(settings.m_strScormManifestId, "MY_MANIFEST_ID");
    EXPECT_STREQ(settings.m_strScormKeywords, "");

    // The destination: "capture" in the videos folder, which is made.
    EXPECT_EQ(std::string(settings.m_strExportFilePath), scratch / "Videos/capture");
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "Videos"));

    // A type changed on page 2 is not stored until page 3 is left.
    settings.m_iExportType = es::kFlv;
    CExportSettings again;
    again.ReadTypeChoice();
    EXPECT_EQ(again.m_iExportType, es::kWmv);
    EXPECT_TRUE(StoredNames().empty());

    // Without a videos folder to be had, the documents folder.
    ScratchFolder::Write(scratch / "blocker", "a file");
    SetVideos(scratch / "blocker/Videos");
    EXPECT_EQ(std::string(es::DefaultExportFilePath()), scratch / "Documents/capture");
}

TEST_F(ExportSettings, ReadingConvertsAndLeavingPage3StoresTheConverted)
{
    UserString("WMVVideoCodec", "MSS2");
    UserInt("AVI24BitVideoCompFourCC", 0x30357669); // "iv50": no such compressor
    CExportSettings settings;
    settings.ReadTypeGroup(es::kWmv);
    settings.ReadTypeGroup(es::kAvi);
    EXPECT_STREQ(settings.m_strWmvVideoCodec, es::kScreen7);
    ASSERT_TRUE(settings.m_aviVideoFourCC);
    EXPECT_EQ(*settings.m_aviVideoFourCC, es::kUncompressed);
    // Without sound there is no sound format to read or store.
    EXPECT_FALSE(settings.m_aviSoundFormatTag);

    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("WMVVideoCodec"), "\"MSS1\"");
    settings.m_iExportType = es::kAvi;
    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("AVI24BitVideoCompFourCC"), "dword:20424944");
    EXPECT_EQ(StoredLine("AVI24BitAudioCompFormatTag"), "");

    struct Row {
        const char* stored;
        const char* shown;
    };
    for (const Row& row : { Row { "WMV3", es::kVideo9 }, Row { "MSS1", es::kScreen7 }, Row { "xyz", es::kScreen7 } }) {
        UserString("WMVVideoCodec", row.stored);
        settings.ReadTypeGroup(es::kWmv);
        EXPECT_STREQ(settings.m_strWmvVideoCodec, row.shown) << row.stored;
    }
    // A compressor that opens, and full frames, stay as stored.
    for (DWORD fourcc : { DWORD(0x746C7671) /* "qvlt" */, es::kUncompressed }) {
        UserInt("AVI24BitVideoCompFourCC", int(fourcc));
        settings.ReadTypeGroup(es::kAvi);
        ASSERT_TRUE(settings.m_aviVideoFourCC);
        EXPECT_EQ(*settings.m_aviVideoFourCC, fourcc);
    }
    // A codec the page holds that is none of the three is stored as Screen 7.
    settings.m_iExportType = es::kWmv;
    settings.m_strWmvVideoCodec = "MSS2";
    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("WMVVideoCodec"), "\"MSS2\"");
    settings.m_strWmvVideoCodec = "WVC1";
    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("WMVVideoCodec"), "\"MSS1\"");

    // Values out of their range read as the defaults.
    UserInt("ExportFileType", 7);
    UserInt("WMVAudioSetting", 38);
    UserInt("SWFAudioCompressionRatio", 0);
    settings.ReadTypeChoice();
    settings.ReadTypeGroup(es::kWmv);
    settings.ReadTypeGroup(es::kSwf);
    EXPECT_EQ(settings.m_iExportType, es::kWmv);
    EXPECT_EQ(settings.m_iWmvAudioSetting, 9);
    EXPECT_EQ(settings.m_iSwfAudioCompressionRatio, 11);
}

TEST_F(ExportSettings, MachinePartBacksTheUsersMissingAndDefaultValues)
{
    Machine("\"WMVKeyframeEveryMax\"=dword:00000032\n"
            "\"WMVVideoBitrate\"=dword:00000100\n"
            "\"WMVQuality\"=dword:00000050\n"
            "\"ExportFilePath\"=\"/srv/exports/machine\"\n");
    UserInt("WMVKeyframeEveryMax", 100); // the default: the machine's 50 counts
    UserInt("WMVVideoBitrate", 300);     // the user's own
    CExportSettings settings;
    settings.ReadTypeGroup(es::kWmv);
    settings.ReadExportFilePath();
    EXPECT_EQ(settings.m_iWmvKeyframeEveryMax, 50);
    EXPECT_EQ(settings.m_iWmvVideoBitrate, 300);
    EXPECT_EQ(settings.m_iWmvQuality, 80);
    EXPECT_STREQ(settings.m_strExportFilePath, "/srv/exports/machine");
}

// Decimals as typed by hand and as written: read with a point up to the
// first other character (an empty text counts as none and gives the
// default), written "%.3f" with a point; the two spellings of
// the Flash movie's interval are one value.
void CheckDecimals(const std::function<void(const char*, const char*)>& userString,
                   const std::function<std::string(const std::string&)>& storedLine)
{
    struct Row {
        const char* stored;
        double read;
    };
    for (const Row& row : { Row { "12,5", 12 }, Row { "abc", 0 }, Row { "2.25", 2.25 }, Row { "", 10 },
                            Row { "nan", 0 }, Row { "7.5s", 7.5 } }) {
        userString("SWFkeyFrameIntervalSec", row.stored);
        userString("FlvkeyFrameIntervalSec", row.stored);
        CExportSettings settings;
        settings.ReadTypeGroup(es::kSwf);
        settings.ReadTypeGroup(es::kFlv);
        EXPECT_EQ(settings.m_dSwfKeyFrameIntervalSec, row.read) << row.stored;
        EXPECT_EQ(settings.m_dFlvKeyFrameIntervalSec, row.read) << row.stored;
    }
    CExportSettings settings;
    settings.m_iExportType = es::kSwf;
    settings.m_dSwfKeyFrameIntervalSec = 3.5;
    settings.WriteOnLeavingCompression();
    settings.m_iExportType = es::kFlv;
    settings.m_dFlvKeyFrameIntervalSec = 0.25;
    settings.WriteOnLeavingCompression();
    // Written under the other spelling, the value read before is replaced.
    EXPECT_EQ(storedLine("SWFkeyFrameIntervalSec"), "\"3.500\"");
    EXPECT_EQ(storedLine("FlvkeyFrameIntervalSec"), "\"0.250\"");
    CExportSettings back;
    back.ReadTypeGroup(es::kSwf);
    back.ReadTypeGroup(es::kFlv);
    EXPECT_EQ(back.m_dSwfKeyFrameIntervalSec, 3.5);
    EXPECT_EQ(back.m_dFlvKeyFrameIntervalSec, 0.25);
}

TEST_F(ExportSettings, DecimalsUseAPointInTheCLocale)
{
    CheckDecimals([this](const char* name, const char* value) { UserString(name, value); },
                  [this](const std::string& name) { return StoredLine(name); });
}

// A German numeric locale (a comma as the decimal separator), built for the
// test, changes no stored or read value.
TEST_F(ExportSettings, DecimalsUseAPointInAGermanLocale)
{
    const std::string locales = scratch / "locales";
    if (!BuildGermanLocale(locales))
        GTEST_SKIP() << "localedef cannot build de_DE here";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 12.5);
    EXPECT_STREQ(probe, "12,5");

    CheckDecimals([this](const char* name, const char* value) { UserString(name, value); },
                  [this](const std::string& name) { return StoredLine(name); });
    EXPECT_STREQ(es::FormatDecimal(12.5), "12.500");

    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

TEST_F(ExportSettings, AMonoRecordingNeverChangesTheStoredChannels)
{
    CExportSettings settings;
    settings.m_iRecordingChannels = 1;
    settings.ReadTypeGroup(es::kSwf);
    settings.ReadTypeGroup(es::kFlv);
    EXPECT_EQ(settings.m_iSwfAudioChannels, 1);
    EXPECT_EQ(settings.m_iFlvAudioChannels, 1);
    for (int type : { es::kSwf, es::kFlv }) {
        settings.m_iExportType = type;
        settings.WriteOnLeavingCompression();
    }
    for (const std::string& name : StoredNames())
        EXPECT_TRUE(name != "SWFAudioChannels" && name != "FLVAudioChannels") << name;

    // Stereo stores the choice; a mono recording then reads 1 but leaves
    // the stored 2.
    settings.m_iRecordingChannels = 2;
    settings.m_iSwfAudioChannels = 2;
    settings.m_iExportType = es::kSwf;
    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("SWFAudioChannels"), "dword:00000002");
    settings.m_iRecordingChannels = 1;
    settings.ReadTypeGroup(es::kSwf);
    EXPECT_EQ(settings.m_iSwfAudioChannels, 1);
    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("SWFAudioChannels"), "dword:00000002");
    settings.m_iRecordingChannels = 2;
    settings.m_iFlvAudioChannels = 1;
    settings.m_iExportType = es::kFlv;
    settings.WriteOnLeavingCompression();
    EXPECT_EQ(StoredLine("FLVAudioChannels"), "dword:00000001");
}

TEST_F(ExportSettings, TheDestinationIsStoredWithoutItsExtension)
{
    struct Row {
        const char* path;
        const char* stored;
    };
    const Row rows[] = {
        { "/home/user/Videos/demo.swf", "/home/user/Videos/demo" },
        { "demo.swf", "demo" },
        { "/home/user/my.videos/capture", "/home/user/my" },
        { "/home/user/Videos/capture", "/home/user/Videos/capture" },
        { ".swf", ".swf" },
        { "a.b.c", "a.b" },
    };
    CExportSettings settings;
    for (const Row& row : rows) {
        settings.WriteExportFilePath(row.path);
        settings.ReadExportFilePath();
        EXPECT_STREQ(settings.m_strExportFilePath, row.stored) << row.path;
    }
}

TEST_F(ExportSettings, LeavingPage3WritesTheTypeChoiceThenTheTypesValuesInOrder)
{
    struct Row {
        int type;
        std::vector<std::string> names;
    };
    const std::vector<std::string> choice { "ExportFileType", "PackageSWFForSCORM" };
    const Row rows[] = {
        { es::kWmv,
          { "WMVAudioSetting", "WMVVideoCodec", "WMVKeyframeEveryMax", "WMVQuality", "WMVVideoBitrate",
            "WMVAutoSetVideoBitrate", "WMVVideoEmbedMarkers" } },
        { es::kAvi, { "AVI24BitVideoCompFourCC", "AVI24BitAudioCompFormatTag" } },
        { es::kSwf,
          { "SWFAddCtrlBar", "SWFAllowSeeking", "SwfkeyFrameIntervalSec", "SWFBufferTimeSec",
            "SWFAudioCompressionRatio", "SWFAudioChannels" } },
        { es::kFlv,
          { "FLVAddCtrlBar", "FLVAllowSeeking", "FlvkeyFrameIntervalSec", "FLVDisableObjectFadeInOut",
            "FLVAudioCompressionRatio", "FLVAudioChannels" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        std::filesystem::remove(scratch / "config/user.reg");
        CExportSettings settings;
        settings.m_iRecordingChannels = 2;
        settings.ReadTypeGroup(row.type);
        settings.m_iExportType = row.type;
        settings.m_bPackageForScorm = row.type == es::kSwf;
        settings.WriteOnLeavingCompression();
        std::vector<std::string> expected = choice;
        expected.insert(expected.end(), row.names.begin(), row.names.end());
        EXPECT_EQ(StoredNames(), expected);
    }
}

TEST_F(ExportSettings, ScormTextsAreWrittenTogether)
{
    CExportSettings settings;
    settings.m_strScormCourseTitle = "Welding 101";
    settings.m_strScormCourseDescription = "Safety first";
    settings.m_strScormMovieTitle = "Lesson 1";
    settings.m_strScormKeywords = "welding,safety";
    settings.m_strScormManifestId = "WELD_1";
    settings.WriteScorm();
    EXPECT_EQ(StoredNames(),
              (std::vector<std::string> { "SCORMCourseTitle", "SCORMCourseDescription", "SCORMMovieTitle",
                                          "SCORMKeywords", "SCORMManifestID" }));
    CExportSettings back;
    back.ReadScorm();
    EXPECT_STREQ(back.m_strScormCourseTitle, "Welding 101");
    EXPECT_STREQ(back.m_strScormCourseDescription, "Safety first");
    EXPECT_STREQ(back.m_strScormMovieTitle, "Lesson 1");
    EXPECT_STREQ(back.m_strScormKeywords, "welding,safety");
    EXPECT_STREQ(back.m_strScormManifestId, "WELD_1");
}

} // namespace
