/*
 * Loads the export wizard's choices from the application's profile and stores them again, with a
 * default for each value that is missing. Small helpers do the access and catch unusable values,
 * and the methods at the end use them for one group at a time: type choice, export path, one
 * type's compression values, course texts. The two Flash types share one pair of group functions
 * driven by tables of names. The recording's channel count must be set before a type's group is
 * read or written, because it decides which sound values apply.
 */
#include "recorder/export/ExportSettings.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "uiext/ProfileAccess.h"

#include <afxwin.h>
#include <shlobj.h>
#include <vfw.h>

#include <charconv>
#include <cmath>
#include <cstring>

using namespace export_settings;

namespace {

// The value names, spelled as they are read. Names are matched without
// regard to case.
constexpr const char* kExportFileType = "ExportFileType";
constexpr const char* kPackageSwfForScorm = "PackageSWFForSCORM";
constexpr const char* kWmvAudioSetting = "WMVAudioSetting";
constexpr const char* kWmvVideoCodec = "WMVVideoCodec";
constexpr const char* kWmvKeyframeEveryMax = "WMVKeyframeEveryMax";
constexpr const char* kWmvQuality = "WMVQuality";
constexpr const char* kWmvVideoBitrate = "WMVVideoBitrate";
constexpr const char* kWmvAutoSetVideoBitrate = "WMVAutoSetVideoBitrate";
constexpr const char* kWmvVideoEmbedMarkers = "WMVVideoEmbedMarkers";
constexpr const char* kAviVideoFourCC = "AVI24BitVideoCompFourCC";
constexpr const char* kAviAudioFormatTag = "AVI24BitAudioCompFormatTag";
constexpr const char* kSwfAddCtrlBar = "SWFAddCtrlBar";
constexpr const char* kSwfAllowSeeking = "SWFAllowSeeking";
constexpr const char* kSwfKeyFrameIntervalSec = "SWFkeyFrameIntervalSec";
// The one value written under another spelling than it is read.
constexpr const char* kSwfKeyFrameIntervalSecWritten = "SwfkeyFrameIntervalSec";
constexpr const char* kSwfBufferTimeSec = "SWFBufferTimeSec";
constexpr const char* kSwfAudioCompressionRatio = "SWFAudioCompressionRatio";
constexpr const char* kSwfAudioChannels = "SWFAudioChannels";
constexpr const char* kFlvAddCtrlBar = "FLVAddCtrlBar";
constexpr const char* kFlvAllowSeeking = "FLVAllowSeeking";
constexpr const char* kFlvKeyFrameIntervalSec = "FlvkeyFrameIntervalSec";
constexpr const char* kFlvDisableObjectFadeInOut = "FLVDisableObjectFadeInOut";
constexpr const char* kFlvAudioCompressionRatio = "FLVAudioCompressionRatio";
constexpr const char* kFlvAudioChannels = "FLVAudioChannels";
constexpr const char* kScormCourseTitle = "SCORMCourseTitle";
constexpr const char* kScormCourseDescription = "SCORMCourseDescription";
constexpr const char* kScormMovieTitle = "SCORMMovieTitle";
constexpr const char* kScormKeywords = "SCORMKeywords";
constexpr const char* kScormManifestId = "SCORMManifestID";
constexpr const char* kExportFilePath = "ExportFilePath";

// Kept as text because it passes through ParseDecimal like a stored value, which expects a point
// as the decimal sign.
constexpr const char* kDefaultKeyFrameInterval = "10.0";

int ReadInt(const char* name, int def)
{
    return int(ReadHalvexProfileInt(kSection, name, def));
}

// A value outside [low, high] reads as the default: the pages index tables
// with these.
int ReadBounded(const char* name, int def, int low, int high)
{
    int value = ReadInt(name, def);
    return value < low || value > high ? def : value;
}

CString ReadString(const char* name, const char* def)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return def;
    // The class test is what makes the cast below valid. With any other application class the call
    // goes through CWinApp.
    if (app->IsKindOf(RUNTIME_CLASS(EApplication)))
        return static_cast<EApplication*>(app)->GetProfileString(kSection, name, def);
    return app->GetProfileString(kSection, name, def);
}

void WriteInt(const char* name, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSection, name, value);
}

void WriteString(const char* name, const char* value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSection, name, value);
}

// The channels of a Flash export: one for a mono recording, else what is
// stored (one or two).
int ReadChannels(const char* name, int recordingChannels)
{
    // An absent or unusable value counts as two channels. A recording without sound, with a
    // channel count of 0, also gets the stored value.
    int stored = ReadBounded(name, 2, 1, 2);
    return recordingChannels == 1 ? 1 : stored;
}

// Only a stereo recording lets the user choose, so only then is the choice
// stored.
void WriteChannels(const char* name, int chosen, int recordingChannels)
{
    // For a mono recording ReadChannels gives 1 whatever is stored. Writing that back would
    // overwrite the user's earlier choice for stereo recordings.
    if (recordingChannels == 2)
        WriteInt(name, chosen == 1 ? 1 : 2);
}

// A compressor that cannot be opened for compression gives way to full
// frames.
DWORD UsableCompressor(DWORD fourcc)
{
    if (fourcc == kUncompressed)
        return fourcc;
    // The compressor is opened merely to learn whether it can compress on this machine, and the
    // handle is closed again at once.
    HIC compressor = ICOpen(ICTYPE_VIDEO, fourcc, ICMODE_COMPRESS);
    if (!compressor)
        return kUncompressed;
    ICClose(compressor);
    return fourcc;
}

} // namespace

namespace export_settings {

// Tries the user's video folder first and then the documents folder. The TRUE asks the system to
// create a folder that does not exist yet. The result is empty when both fail, and
// DefaultExportFilePath then gives the bare file name.
CString DefaultExportFolder()
{
    char folder[MAX_PATH] = {};
    if (SHGetSpecialFolderPathA(nullptr, folder, CSIDL_MYVIDEO, TRUE)
        || SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, TRUE))
        return folder;
    return "";
}

CString DefaultExportFilePath()
{
    const CString folder = DefaultExportFolder();
    return folder.IsEmpty() ? CString(kDefaultFileName) : folder + "/" + kDefaultFileName;
}

CString WithoutExtension(const CString& path)
{
    int point = path.ReverseFind('.');
    return point > 0 ? path.Left(point) : path;
}

// Always three decimals: 10 becomes "10.000" and 2.5 becomes "2.500". Finer differences are lost
// when a value is stored and read again.
CString FormatDecimal(double value)
{
    // to_chars keeps the point whatever the process's numeric locale.
    char text[64];
    // One byte is held back for the terminator, which to_chars does not write. A number too long
    // for the buffer gives "0.000" and not a cut text.
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 3);
    if (error != std::errc())
        return "0.000";
    *end = '\0';
    return text;
}

// Gives 0 for null, for text that does not start with a number and for a number out of range.
// Parsing stops at the first character that does not fit, so "7.5 s" gives 7.5 and "10,5" gives
// 10.
double ParseDecimal(const char* text)
{
    double value = 0;
    if (!text)
        return 0;
    auto [end, error] = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    // An infinity or "nan" is no usable interval either.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

} // namespace export_settings

namespace {

// The Flash movie's and the Flash video's groups have one shape: control
// bar, seeking, key-frame interval, one value of their own (the movie's
// buffer time, the video's fading switch), compression ratio, channels.
struct FlashNames {
    const char* ctrlBar;
    const char* seeking;
    // Reading and writing have a name each, because the SWF interval is spelled differently in the
    // two directions. The FLV table gives the same name twice.
    const char* intervalRead;
    const char* intervalWritten;
    const char* own;
    int ownDefault;
    const char* ratio;
    const char* channels;
};

// The entries are matched to the fields by position, so their order must follow FlashNames. The 5
// is the default of the movie's own value, the buffer time in seconds.
constexpr FlashNames kSwfNames { kSwfAddCtrlBar,
                                 kSwfAllowSeeking,
                                 kSwfKeyFrameIntervalSec,
                                 kSwfKeyFrameIntervalSecWritten,
                                 kSwfBufferTimeSec,
                                 5,
                                 kSwfAudioCompressionRatio,
                                 kSwfAudioChannels };
constexpr FlashNames kFlvNames { kFlvAddCtrlBar,
                                 kFlvAllowSeeking,
                                 kFlvKeyFrameIntervalSec,
                                 kFlvKeyFrameIntervalSec,
                                 kFlvDisableObjectFadeInOut,
                                 0,
                                 kFlvAudioCompressionRatio,
                                 kFlvAudioChannels };

// With references as arguments, ReadFlashGroup stores straight into the settings' members; with
// plain types, the const writing methods can pass copies. The callers fill it by position, so a
// changed field order has to be repeated in all four lists.
template <class Int, class Double>
struct FlashValues {
    Int ctrlBar;
    Int seeking;
    Double interval;
    Int own;
    Int ratio;
    Int channels;
};

void ReadFlashGroup(const FlashNames& names, FlashValues<int&, double&> values, int recordingChannels)
{
    values.ctrlBar = ReadInt(names.ctrlBar, 1);
    values.seeking = ReadInt(names.seeking, 1);
    values.interval = ParseDecimal(ReadString(names.intervalRead, kDefaultKeyFrameInterval));
    values.own = ReadInt(names.own, names.ownDefault);
    // A ratio outside 1 to 100 is replaced and not clamped: a stored 0 or 250 reads as 11.
    values.ratio = ReadBounded(names.ratio, 11, 1, 100);
    values.channels = ReadChannels(names.channels, recordingChannels);
}

void WriteFlashGroup(const FlashNames& names, FlashValues<int, double> values, int recordingChannels)
{
    WriteInt(names.ctrlBar, values.ctrlBar);
    WriteInt(names.seeking, values.seeking);
    WriteString(names.intervalWritten, FormatDecimal(values.interval));
    WriteInt(names.own, values.own);
    WriteInt(names.ratio, values.ratio);
    WriteChannels(names.channels, values.channels, recordingChannels);
}

} // namespace

void CExportSettings::ReadTypeChoice()
{
    // The range check relies on kWmv being the lowest type number and kAvi the highest. A type
    // added outside that range would read back as kWmv.
    m_iExportType = ReadBounded(kExportFileType, kWmv, kWmv, kAvi);
    m_bPackageForScorm = ReadInt(kPackageSwfForScorm, 0);
}

void CExportSettings::ReadExportFilePath()
{
    // The default is worked out before the profile is asked, so the system may create the default
    // folder even when a path is stored.
    m_strExportFilePath = ReadString(kExportFilePath, DefaultExportFilePath());
}

// Loads the values of one type and leaves the members of the others as they are. An unknown type
// changes nothing.
void CExportSettings::ReadTypeGroup(int type)
{
    switch (type) {
    case kWmv: {
        m_iWmvAudioSetting = ReadBounded(kWmvAudioSetting, 9, 0, kAudioSettingRows - 1);
        // Only Windows Media Video 9 is chosen by name; every other text,
        // Screen 9 included, gives Screen 7.
        CString codec = ReadString(kWmvVideoCodec, kScreen7);
        m_strWmvVideoCodec = codec == kVideo9 ? kVideo9 : kScreen7;
        m_iWmvKeyframeEveryMax = ReadInt(kWmvKeyframeEveryMax, 100);
        m_iWmvQuality = ReadInt(kWmvQuality, 0);
        m_iWmvVideoBitrate = ReadInt(kWmvVideoBitrate, 400);
        m_bWmvAutoSetVideoBitrate = ReadInt(kWmvAutoSetVideoBitrate, 1);
        m_bWmvEmbedMarkers = ReadInt(kWmvVideoEmbedMarkers, 1);
        break;
    }
    case kSwf:
        ReadFlashGroup(kSwfNames,
                       { m_bSwfAddCtrlBar, m_bSwfAllowSeeking, m_dSwfKeyFrameIntervalSec, m_iSwfBufferTimeSec,
                         m_iSwfAudioCompressionRatio, m_iSwfAudioChannels },
                       m_iRecordingChannels);
        // The title and the manifest name are also read by ReadScorm, so their defaults have to be
        // the same in both places.
        m_strScormCourseTitle = ReadString(kScormCourseTitle, LoadText(kDefaultCourseTitle));
        m_strScormManifestId = ReadString(kScormManifestId, "MY_MANIFEST_ID");
        break;
    case kFlv:
        ReadFlashGroup(kFlvNames,
                       { m_bFlvAddCtrlBar, m_bFlvAllowSeeking, m_dFlvKeyFrameIntervalSec, m_bFlvDisableObjectFadeInOut,
                         m_iFlvAudioCompressionRatio, m_iFlvAudioChannels },
                       m_iRecordingChannels);
        break;
    case kAvi:
        // Without sound the tag stays unset, and WriteOnLeavingCompression then leaves the stored
        // one alone.
        if (m_iRecordingChannels > 0)
            m_aviSoundFormatTag = WORD(ReadInt(kAviAudioFormatTag, kPcm));
        // The check runs on each read, so a stored compressor that has since been removed from the
        // machine falls back to full frames.
        m_aviVideoFourCC = UsableCompressor(DWORD(ReadInt(kAviVideoFourCC, int(kDefaultAviCompressor))));
        break;
    default:
        break;
    }
}

void CExportSettings::ReadScorm()
{
    m_strScormCourseTitle = ReadString(kScormCourseTitle, LoadText(kDefaultCourseTitle));
    m_strScormCourseDescription = ReadString(kScormCourseDescription, "");
    m_strScormMovieTitle = ReadString(kScormMovieTitle, LoadText(kDefaultMovieTitle));
    m_strScormKeywords = ReadString(kScormKeywords, "");
    m_strScormManifestId = ReadString(kScormManifestId, "MY_MANIFEST_ID");
}

void CExportSettings::WriteTypeChoice() const
{
    WriteInt(kExportFileType, m_iExportType);
    WriteInt(kPackageSwfForScorm, m_bPackageForScorm);
}

// Stores the type choice and the group of the chosen type only, so what was stored for the other
// types survives.
void CExportSettings::WriteOnLeavingCompression() const
{
    WriteTypeChoice();
    switch (m_iExportType) {
    case kWmv: {
        WriteInt(kWmvAudioSetting, m_iWmvAudioSetting);
        // A codec name that matches none of the three is stored as Screen 7. Screen 9 is stored
        // under its own name, although ReadTypeGroup turns it into Screen 7.
        const char* codec = kScreen7;
        for (const char* known : { kScreen7, kScreen9, kVideo9 })
            if (m_strWmvVideoCodec == known)
                codec = known;
        WriteString(kWmvVideoCodec, codec);
        WriteInt(kWmvKeyframeEveryMax, m_iWmvKeyframeEveryMax);
        WriteInt(kWmvQuality, m_iWmvQuality);
        WriteInt(kWmvVideoBitrate, m_iWmvVideoBitrate);
        WriteInt(kWmvAutoSetVideoBitrate, m_bWmvAutoSetVideoBitrate);
        WriteInt(kWmvVideoEmbedMarkers, m_bWmvEmbedMarkers);
        break;
    }
    case kAvi:
        // Both AVI values are optional, and one that was never set is not written, so the profile
        // keeps its earlier value.
        if (m_aviVideoFourCC)
            WriteInt(kAviVideoFourCC, int(*m_aviVideoFourCC));
        if (m_aviSoundFormatTag)
            WriteInt(kAviAudioFormatTag, *m_aviSoundFormatTag);
        break;
    case kSwf:
        WriteFlashGroup(kSwfNames,
                        { m_bSwfAddCtrlBar, m_bSwfAllowSeeking, m_dSwfKeyFrameIntervalSec, m_iSwfBufferTimeSec,
                          m_iSwfAudioCompressionRatio, m_iSwfAudioChannels },
                        m_iRecordingChannels);
        break;
    case kFlv:
        WriteFlashGroup(kFlvNames,
                        { m_bFlvAddCtrlBar, m_bFlvAllowSeeking, m_dFlvKeyFrameIntervalSec, m_bFlvDisableObjectFadeInOut,
                          m_iFlvAudioCompressionRatio, m_iFlvAudioChannels },
                        m_iRecordingChannels);
        break;
    default:
        break;
    }
}

void CExportSettings::WriteScorm() const
{
    WriteString(kScormCourseTitle, m_strScormCourseTitle);
    WriteString(kScormCourseDescription, m_strScormCourseDescription);
    WriteString(kScormMovieTitle, m_strScormMovieTitle);
    WriteString(kScormKeywords, m_strScormKeywords);
    WriteString(kScormManifestId, m_strScormManifestId);
}

void CExportSettings::WriteExportFilePath(const CString& path) const
{
    // The path is stored without its type: "C:/Videos/talk.wmv" is kept as "C:/Videos/talk".
    WriteString(kExportFilePath, WithoutExtension(path));
}
