// The export run: the click sound, the joined project, the writer of the
// chosen type, the player page and its scripts, the course package, and
// the closing dialog with what it offers.
#include "recorder/capture/FixAviFile.h"
#include "recorder/capture/Notices.h"
#include "recorder/controls/VideoViewerDlg.h"
#include "recorder/export/ExportProjects.h"
#include "recorder/export/ExportWizard.h"
#include "recorder/export/ViewExportedFileDlg.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/MediaStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/Overlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/readers/MediaFileReaders.h"
#include "recorder/resources/ExportResources.h"
#include "recorder/writers/MovieWriters.h"

#include <shellapi.h>
#include <zip/archive.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace export_run;
using export_projects::FileNameOf;
using export_projects::FolderOf;

namespace {

// The installation data beside the program.
constexpr const char* kEmbedFolder = "SwfEmbedFiles/";
constexpr const char* kPageTemplate = "swf_embed.htm";
constexpr const char* kScormPageTemplate = "swf_embed_SCORM.htm";
constexpr const char* kEmbedScript = "flash_embed.js";
constexpr const char* kControlBar = "ctrlbar.swf";
constexpr const char* kScormScript = "scorm_support.js";
constexpr const char* kManifest = "imsmanifest.xml";
constexpr const char* kSchemas[] = { "adlcp_rootv1p2.xsd", "imscp_rootv1p1p2.xsd", "imsmd_rootv1p2p1.xsd" };
// This is added to the page's height and not to the movie's: a movie 480 high with the control bar
// gets a page entry of 520, and without the bar it stays 480.
constexpr int kControlBarHeight = 40;

// The format must hold exactly one string placeholder. The cast hands the variable argument list a
// plain character pointer, which is what that placeholder reads.
CString Formatted(const char* format, const CString& value)
{
    CString text;
    text.Format(format, static_cast<LPCSTR>(value));
    return text;
}

CString EmbedFile(const char* name)
{
    return ProgramFolder() + kEmbedFolder + name;
}

bool Exists(const CString& path)
{
    // A folder counts as existing too. ClearOutput then reports the path as inaccessible, because
    // DeleteFileA does not remove folders.
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Deletes an output file that is in the way; FALSE, after telling the
// user, when it stays.
BOOL ClearOutput(const CString& path)
{
    if (!Exists(path))
        return TRUE;
    ::DeleteFileA(path);
    // The disk is asked again instead of trusting the delete's return value, so a file that
    // vanished in the meantime counts as cleared.
    if (!Exists(path))
        return TRUE;
    ::MessageBoxA(nullptr, Formatted(kInaccessible, path), kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Copies a file of the installation (replacing the target); FALSE, after
// naming the source, when that fails.
BOOL CopyInstallationFile(const char* name, const CString& target)
{
    const CString source = EmbedFile(name);
    if (::CopyFileA(source, target, FALSE))
        return TRUE;
    ::MessageBoxA(nullptr, Formatted(kCorrupt, source), kWizardCaption, MB_OK | MB_ICONERROR);
    return FALSE;
}

void TellInaccessible(const CString& path)
{
    ::MessageBoxA(nullptr, Formatted(kInaccessible, path), kWizardCaption, MB_OK | MB_ICONERROR);
}

// A private working folder for a course package's files (mode 0700),
// inside the system's temporary folder; removed whole at the end.
class CWorkFolder {
public:
    // Makes the folder at once. On failure m_path stays empty, which IsMade reports, so a caller
    // has to ask before using Path.
    CWorkFolder()
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(sizeof temp, temp);
        std::string base = temp;
        // Backslashes become slashes so that the test for a trailing separator needs to look for
        // one character only.
        std::replace(base.begin(), base.end(), '\\', '/');
        if (!base.empty() && base.back() != '/')
            base += '/';
        std::string pattern = base + "lintavo-export-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
        // writable buffer. The stored path ends in a slash, and file names can be appended
        // directly.
        if (char* made = ::mkdtemp(pattern.data()))
            m_path = std::string(made) + "/";
    }
    ~CWorkFolder()
    {
        // The overload taking an error code is used because an exception must not leave a
        // destructor. Files that cannot be removed are left without a message.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would name the same folder, and the first of the two destroyed would delete it under
    // the other.
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    bool IsMade() const { return !m_path.empty(); }
    CString Path() const { return CString(m_path.c_str()); }

private:
    std::string m_path;
};

// The media subtype of a Windows Media codec named by its FourCC.
GUID SubtypeOfFourCC(const CString& fourcc)
{
    // The first character lands in the lowest byte and short names are padded with spaces: "WMV3"
    // gives 0x33564D57 and "MSS" gives 0x2053534D. Characters past the fourth are ignored. The
    // code becomes the first field of the GUID, and the remainder is the fixed tail that FourCC
    // media subtypes share.
    DWORD code = 0;
    for (int i = 0; i < 4; ++i)
        code |= DWORD(BYTE(i < fourcc.GetLength() ? fourcc[i] : ' ')) << (8 * i);
    return GUID { code, 0x0000, 0x0010, { 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } };
}

// A switch that is not stored counts as on, and so does every switch when there is no application
// object.
UINT ProfileSwitch(const char* name)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt("Settings", name, 1) : 1;
}

} // namespace

namespace export_run {

// Builds the name from depth, channels and rate in that order: 16 bits, 2 channels and 44100 give
// "16BitS44.wav". A value missing from its table adds nothing, so 32 bits, 2 channels and 48000
// give "S48.wav". RunExport goes on without a click when no sound can be read under the name.
CString ClickSoundFileName(int bitsPerSample, int channels, int samplesPerSecond)
{
    struct Part {
        int value;
        const char* text;
    };
    static constexpr Part kDepths[] = { { 8, "8Bit" }, { 16, "16Bit" } };
    static constexpr Part kChannels[] = { { 1, "M" }, { 2, "S" } };
    static constexpr Part kRates[] = { { 11025, "11" }, { 22050, "22" }, { 44100, "44" }, { 48000, "48" } };
    CString name;
    auto add = [&name](const auto& parts, int value) {
        for (const Part& part : parts)
            if (part.value == value)
                name += part.text;
    };
    add(kDepths, bitsPerSample);
    add(kChannels, channels);
    add(kRates, samplesPerSecond);
    return name + ".wav";
}

// The result keeps its trailing separator, since callers append folder and file names to it
// directly.
CString ProgramFolder()
{
    char module[4096] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, module, sizeof module);
    return FolderOf(CString(module, int(length)));
}

// A point counts only when it lies inside the file name and is not its first character.
// "C:/v1.2/movie" has its last point at 5 while its folder is 8 long, so the extension is appended
// to the whole path instead of cutting the folder name.
CString ReplaceExtension(const CString& path, const char* extension)
{
    const int point = path.ReverseFind('.');
    return (point > FolderOf(path).GetLength() ? path.Left(point) : path) + extension;
}

// Only the last extension goes, so "a.b.swf" gives "a.b". A name that begins with its only point,
// such as ".htm", is kept whole.
CString BaseName(const CString& path)
{
    const CString name = FileNameOf(path);
    const int point = name.ReverseFind('.');
    return point > 0 ? name.Left(point) : name;
}

// Fills the template's placeholders in memory and writes the page in one go. Both halves turn
// their failures into a file exception, so each has one place that frees the exception, tells the
// user and returns FALSE. Callers need not show another message.
BOOL WritePlayerPage(const CString& templatePath, const CString& pagePath, const CString& movieName, int width,
                     int height)
{
    CString page;
    try {
        CFile file;
        if (!file.Open(templatePath, CFile::modeRead | CFile::shareDenyNone))
            AfxThrowFileException(CFileException::fileNotFound);
        const ULONGLONG length = file.GetLength();
        // The length is narrowed to int for the CString below, so a larger file is refused before
        // anything is allocated for it.
        if (length > 0x7FFFFFFF)
            AfxThrowFileException(CFileException::genericException);
        std::string bytes(size_t(length), '\0');
        // A short read counts as a failure, otherwise the page would end in the zero bytes the
        // buffer was filled with.
        if (file.Read(bytes.data(), UINT(length)) != length)
            AfxThrowFileException(CFileException::endOfFile);
        page = CString(bytes.c_str(), int(bytes.size()));
    } catch (CFileException* error) {
        // MFC throws these exceptions as pointers, and the handler has to free them through
        // Delete.
        error->Delete();
        ::MessageBoxA(nullptr, Formatted(kCorrupt, templatePath), kWizardCaption, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CString size;
    // The quotes are part of the searched text. Without them this first replacement would also hit
    // the beginning of the WIDTH and HEIGHT placeholders and spoil them for the next two.
    page.Replace("\"SWF_EMBED_FILE\"", "\"" + movieName + "\"");
    size.Format("\"%d\"", width);
    page.Replace("\"SWF_EMBED_FILE_WIDTH\"", size);
    size.Format("\"%d\"", height);
    page.Replace("\"SWF_EMBED_FILE_HEIGHT\"", size);

    try {
        CFile file;
        if (!file.Open(pagePath, CFile::modeCreate | CFile::modeWrite))
            AfxThrowFileException(CFileException::accessDenied);
        file.Write(static_cast<LPCSTR>(page), UINT(page.GetLength()));
        // Closing inside the try block lets an error on the last flush reach the handler. It also
        // releases the file before anything else uses the page.
        file.Close();
    } catch (CFileException* error) {
        error->Delete();
        // No page that stops half way.
        ::DeleteFileA(pagePath);
        TellInaccessible(pagePath);
        return FALSE;
    }
    return TRUE;
}

} // namespace export_run

// Prepares the click sound and the joined project, hands both to the export method of the chosen
// type, and then frees them on one common path. The export methods borrow these objects and must
// not keep or free them. Returns 1 on success and 0 otherwise.
int CExportWizard::RunExport()
{
    BOOL result = TRUE;

    // The click sound in the recording's own format, from beside the
    // program (the name picks the file made in that format).
    BYTE* click = nullptr;
    DWORD clickBytes = 0;
    // A recording without sound has no format to match, so no click is loaded for it.
    if (const WAVEFORMATEX* sound = SoundFormat(); m_source.addClickSound && sound && sound->nChannels >= 1) {
        const CString path = ProgramFolder() + "ClickSnd/"
            + ClickSoundFileName(sound->wBitsPerSample, sound->nChannels, int(sound->nSamplesPerSec));
        // A click that cannot be read does not fail the export. The pointer stays null and the
        // length is set to 0, so the two agree when they reach the writers.
        ReadWaveFile(path, &click, &clickBytes);
        if (!click)
            clickBytes = 0;
    }

    ExportJoinedProject joined;
    // A join without a video stream counts as a failure as well, because the Flash exports call
    // joined.video without testing it.
    if (!m_projects->Join(m_pages->GetProjectFiles(), m_source.soundOn, &joined) || !joined.video) {
        result = FALSE;
    } else {
        const int type = m_pages->GetExportType();
        int width = 0, height = 0;
        m_pages->GetOutputSize(&width, &height);
        // These members are set before the export starts because ShowExportResult, which runs
        // inside the export methods, reads the type, the course flag and the size from them.
        m_iExportedType = type;
        m_bExportedScorm = type == export_settings::kSwf && m_pages->GetPackageForScorm();
        m_iOutputWidth = width;
        m_iOutputHeight = height;
        switch (type) {
        case export_settings::kAvi:
        case export_settings::kWmv:
            result = ExportAviWmv(type, joined, click, clickBytes, width, height);
            break;
        case export_settings::kSwf:
            result = ExportFlash(joined, click, clickBytes, width, height);
            break;
        case export_settings::kFlv:
            result = ExportFlv(joined, click, clickBytes, width, height);
            break;
        default:
            result = FALSE;
            break;
        }
    }

    // Reached after a failed join too, so nothing of a partly joined project remains. The streams
    // go only after the export method has returned, since the writers read from them.
    m_projects->Release(&joined);
    SafeFree(click);
    SetStreamFolder(FolderOf(m_strProjectPath));
    return result ? 1 : 0;
}

// Serves both types through one writer, which is told the type and also receives the settings that
// matter to WMV alone.
BOOL CExportWizard::ExportAviWmv(int type, const ExportJoinedProject& joined, const BYTE* click, DWORD clickBytes,
                                 int width, int height)
{
    const CExportSettings& settings = m_pages->Settings();
    const CString path = m_pages->GetExportPath();
    m_bExporting = TRUE;
    // Cleared before each run because its address goes to the writer. A 1 left from an earlier
    // cancelled export would make the closing dialog report this one as cancelled.
    m_lCancel = 0;
    CVideoStream::CloseAllFrameGetters();
    const BOOL result = WriteAviWmvMovie(path, m_pages->AviVideo(), m_pages->AviAudio(), settings.m_iWmvAudioSetting,
                                         SubtypeOfFourCC(settings.m_strWmvVideoCodec), settings.m_iWmvKeyframeEveryMax,
                                         settings.m_iWmvQuality, settings.m_iWmvVideoBitrate, width, height,
                                         m_source.addClickSound, click, clickBytes, m_source.showRightClicks,
                                         m_source.showLeftClicks, settings.m_bWmvEmbedMarkers, type, joined.video,
                                         joined.audio, joined.cursor, joined.overlays, m_hWnd, &m_lCancel)
        != 0;
    m_bExporting = FALSE;
    // The repair runs on the finished file and before the dialog that offers to play it. It
    // applies to AVI alone and is on unless the profile value says otherwise.
    if (type == export_settings::kAvi && ProfileSwitch("FixAviFileOnVista") == 1)
        FixAviFile(path);
    // The writer told the user of its failure; the closing dialog would
    // call a failed movie created, so it follows a written one only.
    if (result)
        ShowExportResult(m_lCancel == 1);
    return result;
}

// Writes the FLV video first, then the SWF movie built around it, the page that shows the movie,
// and the scripts. For a course these are made in a work folder and packed into the destination
// file. For a plain export they are written beside the destination, which is then the movie
// itself.
BOOL CExportWizard::ExportFlash(const ExportJoinedProject& joined, const BYTE* click, DWORD clickBytes, int width,
                                int height)
{
    const CExportSettings& settings = m_pages->Settings();
    const CString destination = m_pages->GetExportPath();
    const BOOL scorm = m_pages->GetPackageForScorm();
    m_bExporting = TRUE;
    m_lCancel = 0;

    // A course's files are made in a private folder of their own, which
    // goes whole at the end, whatever happened.
    std::unique_ptr<CWorkFolder> work;
    CString movie, video, page, folder;
    if (scorm) {
        // The folder belongs to this pointer, so the early returns below remove it as well.
        work = std::make_unique<CWorkFolder>();
        if (!work->IsMade()) {
            m_bExporting = FALSE;
            TellInaccessible(destination);
            return FALSE;
        }
        folder = work->Path();
        // The names inside the package follow the destination: "C:/out/course.zip" gives
        // course.swf, course.flv and course.htm in the work folder.
        const CString base = BaseName(destination);
        movie = folder + base + ".swf";
        video = folder + base + ".flv";
        page = folder + base + ".htm";
    } else {
        folder = FolderOf(destination);
        movie = destination;
        video = ReplaceExtension(destination, ".flv");
        page = ReplaceExtension(destination, ".htm");
    }
    const CString embedScript = folder + kEmbedScript;
    const CString controlBar = folder + kControlBar;
    const BOOL withControlBar = settings.m_bSwfAddCtrlBar != 0;

    // Old outputs are removed before any lengthy writing begins. The && stops at the first file
    // that stays, so the user sees one message and not one for each path.
    BOOL result = ClearOutput(movie);
    for (const CString& path : { video, page, embedScript })
        result = result && ClearOutput(path);
    if (!result) {
        m_bExporting = FALSE;
        return FALSE;
    }

    // A negative return means failure here, unlike the AVI and WMV writer, where zero does. The
    // key-frame interval is kept in seconds and passed in milliseconds, so 10.0 becomes 10000.
    if (WriteFlvMovie(video, settings.m_iSwfAudioChannels, double(settings.m_iSwfAudioCompressionRatio), width, height,
                      m_source.addClickSound, click, clickBytes, int(settings.m_dSwfKeyFrameIntervalSec * 1000),
                      m_source.showRightClicks, m_source.showLeftClicks, 0, joined.video, joined.audio, joined.cursor,
                      TRUE, joined.overlays, m_hWnd, &m_lCancel)
        < 0)
        result = FALSE;
    m_bExporting = FALSE;

    // The builder receives the path of the FLV just written, so this step has to follow the video
    // writer. It is given the source size as well as the output size.
    if (!SwfMovieBuilder(movie, video, SourceWidth(), SourceHeight(), width, height, joined.video->GetLength(),
                         double(settings.m_iSwfBufferTimeSec), joined.video, joined.overlays, withControlBar,
                         settings.m_bSwfAllowSeeking != 0, scorm != 0))
        result = FALSE;

    // The page gets the movie's name without its extension, so "course.swf" is entered as
    // "course".
    const BOOL pageWritten = WritePlayerPage(EmbedFile(scorm ? kScormPageTemplate : kPageTemplate), page,
                                             BaseName(movie), width, height + (withControlBar ? kControlBarHeight : 0));
    if (!pageWritten)
        result = FALSE;
    if (pageWritten && result) {
        // From here each step depends on the ones before it, and the first failed copy stops the
        // rest, so the user gets a single message.
        result = CopyInstallationFile(kEmbedScript, embedScript);
        if (scorm) {
            result = result && CopyInstallationFile(kScormScript, folder + kScormScript);
            result = result
                && WriteScormManifest(EmbedFile(kManifest), folder + kManifest, FileNameOf(page), withControlBar);
            for (const char* schema : kSchemas)
                result = result && CopyInstallationFile(schema, folder + schema);
        }
    }
    if (withControlBar && !CopyInstallationFile(kControlBar, controlBar))
        result = FALSE;

    if (scorm && result) {
        // This list has to match what was put into the work folder above. A file made there but
        // not listed here would be deleted with the folder and be absent from the package.
        std::vector<CString> entries;
        if (withControlBar)
            entries.push_back(controlBar);
        entries.insert(entries.end(), { folder + kManifest, page, movie, video, embedScript, folder + kScormScript });
        for (const char* schema : kSchemas)
            entries.push_back(folder + schema);
        // The entries are added under their bare file names, so the package has no folders inside.
        // SCORM expects imsmanifest.xml at the root of the package.
        HZIP zip = CreateZip(destination, nullptr);
        bool packed = zip != nullptr;
        for (const CString& entry : entries)
            packed = packed && ZipAdd(zip, FileNameOf(entry), entry) == ZR_OK;
        // The archive is closed even when adding an entry failed, because the handle must be
        // released before the file can be deleted. A failed close makes the package unusable too.
        if (zip && CloseZip(zip) != ZR_OK)
            packed = false;
        if (!packed) {
            ::DeleteFileA(destination);
            TellInaccessible(destination);
            result = FALSE;
        }
    }
    // The work folder goes now and not at the end of the method, so it does not stay on disk while
    // the modal closing dialog is open.
    work.reset();

    if (result)
        ShowExportResult(m_lCancel == 1);
    return result;
}

// The destination is the FLV itself. A movie and a page of the same name are made beside it to
// play it, so "talk.flv" comes with talk.swf and talk.htm.
BOOL CExportWizard::ExportFlv(const ExportJoinedProject& joined, const BYTE* click, DWORD clickBytes, int width,
                              int height)
{
    const CExportSettings& settings = m_pages->Settings();
    const CString destination = m_pages->GetExportPath();
    m_bExporting = TRUE;
    m_lCancel = 0;
    const CString movie = ReplaceExtension(destination, ".swf");
    const CString page = ReplaceExtension(destination, ".htm");
    const CString folder = FolderOf(destination);
    const BOOL withControlBar = settings.m_bFlvAddCtrlBar != 0;

    BOOL result = ClearOutput(destination) && ClearOutput(movie) && ClearOutput(page);
    if (!result) {
        m_bExporting = FALSE;
        return FALSE;
    }
    // The joined track is the export's own copy.
    if (settings.m_bFlvDisableObjectFadeInOut && joined.overlays)
        for (IOverlay* overlay : joined.overlays->GetOverlaySet())
            overlay->SetFadeInOut(FALSE);

    // The overlays go to this writer only; the movie builder below gets a null in their place.
    // Turning the fading off must therefore come before this call.
    if (WriteFlvMovie(destination, settings.m_iFlvAudioChannels, double(settings.m_iFlvAudioCompressionRatio), width,
                      height, m_source.addClickSound, click, clickBytes, int(settings.m_dFlvKeyFrameIntervalSec * 1000),
                      m_source.showRightClicks, m_source.showLeftClicks, 0, joined.video, joined.audio, joined.cursor,
                      FALSE, joined.overlays, m_hWnd, &m_lCancel)
        < 0)
        result = FALSE;
    m_bExporting = FALSE;

    // The buffer time is taken from the Flash movie's settings, as the FLV group has no such
    // value.
    if (!SwfMovieBuilder(movie, destination, SourceWidth(), SourceHeight(), width, height, joined.video->GetLength(),
                         double(settings.m_iSwfBufferTimeSec), joined.video, nullptr, withControlBar,
                         settings.m_bFlvAllowSeeking != 0, false))
        result = FALSE;

    const BOOL pageWritten = WritePlayerPage(EmbedFile(kPageTemplate), page, BaseName(movie), width,
                                             height + (withControlBar ? kControlBarHeight : 0));
    if (!pageWritten)
        result = FALSE;
    if (pageWritten && result && !CopyInstallationFile(kEmbedScript, folder + kEmbedScript))
        result = FALSE;
    if (withControlBar && !CopyInstallationFile(kControlBar, folder + kControlBar))
        result = FALSE;

    if (result)
        ShowExportResult(m_lCancel == 1);
    return result;
}

// Keeps the wizard hidden while the closing dialog is open and shows it again when the user is
// done.
void CExportWizard::ShowExportResult(BOOL cancelled)
{
    ShowWindow(SW_HIDE);
    const CString destination = m_pages->GetExportPath();
    const bool movieWithPage = m_iExportedType == export_settings::kSwf || m_iExportedType == export_settings::kFlv;
    // Playing the movie or opening its folder brings the dialog back, so the user can do several
    // things in turn. Any other answer leaves the loop, including the site wizard's, whether or
    // not that program could be started.
    for (;;) {
        CViewExportedFileDlg dialog(cancelled ? IDS_EXPORT_CANCELED : IDS_EXPORT_SUCCEEDED, m_bExportedScorm,
                                    m_bExportedScorm);
        const INT_PTR action = dialog.DoModal();
        if (action == CViewExportedFileDlg::kPlayVideo) {
            if (movieWithPage) {
                // ShellExecuteA reports success by a value above 32, so 32 and anything below it
                // is an error.
                if (INT_PTR(::ShellExecuteA(nullptr, "open", ReplaceExtension(destination, ".htm"), nullptr, nullptr,
                                            SW_SHOWMAXIMIZED))
                    <= 32)
                    ::MessageBoxA(nullptr, kLaunchFailed, kErrorCaption, MB_OK | MB_ICONERROR);
            } else {
                bool played = false;
                // The player controls are tried in this order, and the first that can be created
                // shows the movie. If neither can, the file goes to the program registered for its
                // type.
                for (const char* viewer : { "Windows Media Player 9", "Windows Media Player 6.4" }) {
                    CVideoViewerDlg player(destination, m_iOutputWidth, m_iOutputHeight, viewer);
                    if (player.CanCreatePlayerControl()) {
                        player.DoModal();
                        played = true;
                        break;
                    }
                }
                if (!played
                    && INT_PTR(::ShellExecuteA(nullptr, "open", destination, nullptr, nullptr, SW_SHOWNORMAL)) <= 32)
                    ::MessageBoxA(nullptr, kNoPlayer, kErrorCaption, MB_OK | MB_ICONERROR);
            }
            continue;
        }
        if (action == CViewExportedFileDlg::kOpenFolder) {
            if (CRecordingNotice::IsSwitchOn(CSoundCardInfoDlg::kSwitch)) {
                CSoundCardInfoDlg notice;
                notice.DoModal();
            }
            // A destination without a folder part lies in the current folder, which has to be
            // named "." for the shell to open it.
            CString folder = FolderOf(destination);
            ::ShellExecuteA(nullptr, "open", folder.IsEmpty() ? CString(".") : folder, nullptr, nullptr, SW_SHOWNORMAL);
            continue;
        }
        if (action == CViewExportedFileDlg::kOpenSiteWizard
            && INT_PTR(
                   ::ShellExecuteA(nullptr, "open", ProgramFolder() + "Doravel.exe", nullptr, nullptr, SW_SHOWNORMAL))
                <= 32)
            ::MessageBoxA(nullptr, kNoSiteWizard, kErrorCaption, MB_OK | MB_ICONERROR);
        break;
    }
    ShowWindow(SW_SHOW);
}
