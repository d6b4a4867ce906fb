// The export wizard's remembered choices: the section "ExportSettings" of
// the program's profile. The pages hold an CExportSettings and call its
// read and write operations at their moments; the driver takes the values
// from it, and the course package writer reads the SCORM texts itself.
//
// Reading goes through the application's profile (the current user, then
// the machine, then the default); writing goes to the current user. Value
// names are matched without regard to case. Decimal numbers are stored as
// "%.3f" with a point and read with a point whatever the process locale.
#pragma once

#include <afx.h>

#include <optional>

namespace export_settings {

inline constexpr const char* kSection = "ExportSettings";

// Export type codes.
inline constexpr int kWmv = 0;
inline constexpr int kSwf = 1;
inline constexpr int kFlv = 2;
inline constexpr int kAvi = 3;

// Windows Media video codecs by their FourCC.
inline constexpr const char* kScreen7 = "MSS1";
inline constexpr const char* kScreen9 = "MSS2";
inline constexpr const char* kVideo9 = "WMV3";

// "DIB ": full frames, no compressor.
inline constexpr DWORD kUncompressed = 0x20424944;
// "msvc".
inline constexpr DWORD kDefaultAviCompressor = 0x6376736D;
inline constexpr WORD kPcm = 1;

inline constexpr int kAudioSettingRows = 38;

// The strings that give the SCORM titles' defaults.
inline constexpr UINT kDefaultCourseTitle = 463;
inline constexpr UINT kDefaultMovieTitle = 464;

// The file name the destination starts with in the user's videos folder.
inline constexpr const char* kDefaultFileName = "capture";

// The user's My Videos folder, else My Documents (each made when missing);
// "" when neither can be had.
CString DefaultExportFolder();
// That folder followed by "/capture"; "capture" alone without a folder.
CString DefaultExportFilePath();

// The path without everything from its last point on, when that point
// stands after the first character ("demo.swf" is "demo"; ".swf" stays).
CString WithoutExtension(const CString& path);

// A decimal number as stored ("%.3f", a point whatever the locale) and read
// (a point; digits up to the first other character; 0 when none).
CString FormatDecimal(double value);
double ParseDecimal(const char* text);

} // namespace export_settings

class CExportSettings {
public:
    // Page 2.
    int m_iExportType = export_settings::kWmv;
    int m_bPackageForScorm = 0;

    // Windows Media.
    int m_iWmvAudioSetting = 9;
    CString m_strWmvVideoCodec = export_settings::kScreen7;
    int m_iWmvKeyframeEveryMax = 100;
    int m_iWmvQuality = 0;
    int m_iWmvVideoBitrate = 400;
    int m_bWmvAutoSetVideoBitrate = 1;
    int m_bWmvEmbedMarkers = 1;

    // AVI: the compressor's FourCC while the page holds compressor settings,
    // the sound's wave format tag while it holds a destination format.
    std::optional<DWORD> m_aviVideoFourCC;
    std::optional<WORD> m_aviSoundFormatTag;

    // Flash movie.
    int m_bSwfAddCtrlBar = 1;
    int m_bSwfAllowSeeking = 1;
    double m_dSwfKeyFrameIntervalSec = 10.0;
    int m_iSwfBufferTimeSec = 5;
    int m_iSwfAudioCompressionRatio = 11;
    int m_iSwfAudioChannels = 2;

    // Flash video.
    int m_bFlvAddCtrlBar = 1;
    int m_bFlvAllowSeeking = 1;
    double m_dFlvKeyFrameIntervalSec = 10.0;
    int m_bFlvDisableObjectFadeInOut = 0;
    int m_iFlvAudioCompressionRatio = 11;
    int m_iFlvAudioChannels = 2;

    // The course package.
    CString m_strScormCourseTitle;
    CString m_strScormCourseDescription;
    CString m_strScormMovieTitle;
    CString m_strScormKeywords;
    CString m_strScormManifestId = "MY_MANIFEST_ID";

    // The destination, kept without its extension.
    CString m_strExportFilePath;

    // The recording's sound channels: 0 without sound, 1 mono, 2 stereo.
    // A mono recording exports one channel and leaves the stored channel
    // values alone.
    int m_iRecordingChannels = 0;

    // When the wizard is made: the type and the SCORM switch (page 2).
    void ReadTypeChoice();
    // When the wizard is made: the destination (page 4).
    void ReadExportFilePath();
    // Entering page 3 with a type it has not loaded: that type's values
    // (for SWF also the course title and manifest id of its summary).
    void ReadTypeGroup(int type);
    // The SCORM settings dialog and the course package: the five texts.
    void ReadScorm();

    // Page 2's part of leaving page 3: the type and the SCORM switch.
    void WriteTypeChoice() const;
    // Leaving page 3 with Next: the type choice, then the current type's
    // values.
    void WriteOnLeavingCompression() const;
    // The SCORM settings dialog's OK.
    void WriteScorm() const;
    // The export starts: the destination without its extension.
    void WriteExportFilePath(const CString& path) const;
};
