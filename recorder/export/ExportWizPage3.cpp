/*
 * Moves one export type's compression settings between the settings store, the page's members and
 * the dialogs that edit them. LoadSettings fills the members through ExchangeWithStore and builds
 * the summaries, the configure handlers edit the values and rebuild the text concerned, and
 * SaveSettings sends the members back. m_nLoadedType picks the branch in these steps. The Build
 * methods just fill strings; ShowSummaries puts them on screen once a window exists. The video and
 * sound formats are borrowed pointers, and the sound format has to be set before an AVI load,
 * which derives the destination format from it.
 */
#include "recorder/export/ExportWizPage3.h"

#include "recorder/controls/LoadStringWithArgs.h"
#include "recorder/export/MovieSettingsDlgs.h"
#include "recorder/export/ScormSettingsDlg.h"
#include "recorder/writers/WmSettingsDlgs.h"
#include "uiext/BoldTextWidth.h"

#include <wmsdk.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

using namespace export_settings;

namespace {

constexpr UINT kProductName = 101;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr const char* kNoCodecChosen = "No codec chosen";
// The program's "Mono" and "Stereo".
constexpr UINT kMonoText = 224;
constexpr UINT kStereoText = 225;

// The arguments go through a printf-style variable list, so each one's type must match the
// placeholder in the string resource. That is why callers cast LONG values to int and pass the
// key-frame seconds as double.
template <class... Args>
CString FormatText(UINT id, Args... args)
{
    CString text;
    text.Format(id, args...);
    return text;
}

// The space either side of the tab's title.
constexpr int kTabMargin = 10;

// Works byte by byte from the lowest, which holds a FourCC's first character, and changes just a
// to z; digits and spaces pass through. For example 0x30357669 ("iv50") becomes 0x30355649
// ("IV50"), so two codes can be compared without regard to case.
DWORD Upper(DWORD fourcc)
{
    DWORD out = 0;
    for (int i = 0; i < 4; ++i) {
        BYTE c = BYTE(fourcc >> (8 * i));
        if (c >= 'a' && c <= 'z')
            c = BYTE(c - 'a' + 'A');
        out |= DWORD(c) << (8 * i);
    }
    return out;
}

GUID CodecOfText(const CString& text)
{
    return text == kVideo9 ? WMMEDIASUBTYPE_WMV3 : WMMEDIASUBTYPE_MSS1;
}

const char* TextOfCodec(const GUID& codec)
{
    if (codec == WMMEDIASUBTYPE_WMV3)
        return kVideo9;
    if (codec == WMMEDIASUBTYPE_MSS2)
        return kScreen9;
    return kScreen7;
}

const char* CodecName(const GUID& codec)
{
    if (codec == WMMEDIASUBTYPE_MSS1)
        return "Windows Media Screen 7";
    if (codec == WMMEDIASUBTYPE_MSS2)
        return "Windows Media Screen 9";
    if (codec == WMMEDIASUBTYPE_WMV3)
        return "Windows Media Video 9";
    // Null tells BuildVideoSummary to leave the codec line out.
    return nullptr;
}

// The control bar line of a Flash summary: the bar and whether it seeks.
CString ControlBarLine(int bar, int seeking)
{
    // Seeking is a property of the bar, so without a bar the whole line is dropped and the seeking
    // flag has no effect on the text.
    if (!bar)
        return "";
    return LoadText(IDS_ADD_CTRL_BAR) + " " + LoadText(seeking ? IDS_ALLOW_SEEKING : IDS_NO_SEEKING) + "\n";
}

// The sound of a Flash summary; nothing without sound.
CString FlashAudioSummary(bool sound, int channels, int ratio)
{
    if (!sound)
        return "";
    // Any channel count other than 1 reads as stereo.
    return LoadText(channels == 1 ? kMonoText : kStereoText) + "\n" + FormatText(IDS_COMPRESSION_RATIO, ratio) + "\n";
}

// Both sides must be at least 32 and a multiple of 4. 320 x 240 passes; 322 x 240 fails because
// 322 % 4 is 2, and 28 x 240 fails on the minimum. ValidateSettings uses it for Indeo 5 and for
// Windows Media Video 9.
bool SizeFitsBlocks(LONG width, LONG height)
{
    return width >= 32 && height >= 32 && width % 4 == 0 && height % 4 == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CExportWizPage3, CCustomBackgroundDlg)
ON_BN_CLICKED(CExportWizPage3::kConfigureAudio, OnConfigureAudio)
ON_BN_CLICKED(CExportWizPage3::kConfigureVideo, OnConfigureVideo)
ON_BN_CLICKED(CExportWizPage3::kConfigureScorm, OnConfigureScorm)
END_MESSAGE_MAP()

CExportWizPage3::CExportWizPage3(CExportSettings* settings)
    : CCustomBackgroundDlg(IDD, nullptr)
    , m_guidWmvCodec(WMMEDIASUBTYPE_MSS1)
    , m_strDecimalPoint(UserDecimalPoint())
    , m_pSettings(settings ? settings : &m_ownSettings)
{
}

CExportWizPage3::~CExportWizPage3()
{
    // The controls go before the members that subclass them.
    if (m_hWnd)
        DestroyWindow();
    FreeAudioFormat();
    // Has to be called explicitly: the unique_ptr would free the COMPVARS memory but not the
    // compressor resources that the structure refers to.
    FreeCompVars();
}

BOOL CExportWizPage3::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    if (m_tab.SubclassDlgItem(kTab, this)) {
        // One owner-drawn tab 20 pixels high naming the page. The tab draws
        // its title in bold, so it is made as wide as the bold title with a
        // margin on either side (measured in the normal weight, the title
        // ran over both ends).
        const CString title = LoadText(IDS_PAGE3_TAB);
        // The fixed-width style has to be on before SetItemSize, as a tab control ignores the
        // width given there without it. A title 60 pixels wide in bold gives a tab of 60 + 2 * 10
        // = 80.
        m_tab.ModifyStyle(0, TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH);
        m_tab.SetPadding(CSize(20, 20));
        m_tab.SetItemSize(CSize(BoldTextWidth(m_tab, title) + 2 * kTabMargin, 20));
        m_tab.InsertItem(0, title);
    }
    // The order audio, video, course is shared with the text array in ShowSummaries, which pairs
    // texts and controls by index; a change in one needs the same change in the other.
    const int groups[] = { kAudioGroup, kVideoGroup, kScormGroup };
    const int summaries[] = { kAudioSummary, kVideoSummary, kScormSummary };
    for (int i = 0; i < 3; ++i) {
        if (m_groups[i].SubclassDlgItem(groups[i], this))
            m_groups[i].SetColors(kBackground, kGroupCaption, TRUE);
        if (m_summaries[i].SubclassDlgItem(summaries[i], this))
            m_summaries[i].SetColors(kBackground, kBlack, TRUE);
    }
    // Formats and settings may have been given before the window existed. The calls made then
    // returned early, so the state held in the members is applied here.
    ShowControls();
    ShowSummaries();
    return TRUE;
}

// Gives the top-level window rather than this child page, so that a modal box or chooser disables
// the whole sheet while it is open. Before the page has a window it gives null, and the message
// box then has no owner.
HWND CExportWizPage3::Owner() const
{
    if (!m_hWnd)
        return nullptr;
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    return top ? top : m_hWnd;
}

int CExportWizPage3::Message(UINT text, UINT caption, UINT type)
{
    return ::MessageBoxA(Owner(), LoadText(text), LoadText(caption), type);
}

// ---------------------------------------------------------------- formats

void CExportWizPage3::SetVideoFormat(LPBITMAPINFOHEADER format)
{
    // The pointer is kept and the header is not copied, so it must stay valid while the page can
    // still validate or open the compressor chooser. The emptied summary stays blank until a Build
    // call, normally the next LoadSettings.
    m_pVideoFormat = format;
    m_strVideoSummary.Empty();
    ShowSummaries();
}

void CExportWizPage3::SetAudioFormat(LPWAVEFORMATEX format)
{
    m_pSourceAudioFormat = format;
    // The store gets 0 for no sound, 1 for mono and 2 for anything else, so a six-channel
    // recording counts as 2.
    m_pSettings->m_iRecordingChannels = !format ? 0 : (format->nChannels == 1 ? 1 : 2);
    m_strAudioSummary.Empty();
    ShowControls();
    ShowSummaries();
}

void CExportWizPage3::ShowScormSettings(BOOL show)
{
    m_bShowScorm = show;
    // The store's packaging flag belongs to the Flash movie type, so it follows the page's flag
    // only while that type is loaded. With another type the flag is just remembered for
    // ShowControls.
    if (m_nLoadedType == kSwf)
        m_pSettings->m_bPackageForScorm = show ? 1 : 0;
    ShowControls();
}

void CExportWizPage3::ShowControls()
{
    if (!m_hWnd)
        return;
    const BOOL sound = m_pSourceAudioFormat != nullptr;
    for (int id : { kAudioGroup, kConfigureAudio, kAudioSummary })
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(sound);
    const bool scorm = m_nLoadedType == kSwf && m_bShowScorm;
    for (int id : { kScormGroup, kConfigureScorm, kScormSummary })
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(scorm ? SW_SHOW : SW_HIDE);
    // The separator and the course group take turns: exactly one of them is meant to be visible.
    if (CWnd* line = GetDlgItem(kSeparator))
        line->ShowWindow(scorm ? SW_HIDE : SW_SHOW);
    InvalidateBackground(TRUE);
}

void CExportWizPage3::ShowSummaries()
{
    if (!m_hWnd)
        return;
    const CString* texts[] = { &m_strAudioSummary, &m_strVideoSummary, &m_strScormSummary };
    for (int i = 0; i < 3; ++i) {
        // Control i shows text i. A control that could not be subclassed has no window handle and
        // is passed over.
        if (m_summaries[i].m_hWnd)
            m_summaries[i].SetWindowText(*texts[i]);
    }
}

// ---------------------------------------------------------------- loading

void CExportWizPage3::LoadSettings(int type)
{
    // m_nLoadedType starts at -1, which matches none of the types handled here, so the first load
    // for a type reads the store.
    if (type != m_nLoadedType) {
        m_nLoadedType = type;
        // The store has to be filled from the profile first, since ExchangeWithStore merely copies
        // the store's members.
        m_pSettings->ReadTypeGroup(type);
        ExchangeWithStore(type, false);
        // Comes after the exchange because the estimate uses the codec and key-frame interval just
        // loaded. The result replaces the stored bit rate.
        if (type == kWmv && m_bWmvAutoSetBitrate)
            AutoSetWmvBitrate();
    }
    // The same type again keeps the values as the user left them; their
    // summaries are shown again, as the formats may have been set anew.
    BuildAudioSummary();
    BuildVideoSummary();
    BuildScormSummary();
    ShowControls();
    ShowSummaries();
}

// One table of pairs serves both directions, so a value added to a list is loaded and saved alike.
// With toStore false each page value is overwritten by its store value, with true the other way
// round. A type without a case exchanges nothing.
void CExportWizPage3::ExchangeWithStore(int type, bool toStore)
{
    CExportSettings& s = *m_pSettings;
    // The page's values and the store's, pair by pair.
    auto pass = [toStore](std::initializer_list<std::pair<int*, int*>> values) {
        for (auto [page, store] : values)
            *(toStore ? store : page) = *(toStore ? page : store);
    };
    auto passDecimal = [toStore](double& page, double& store) { (toStore ? store : page) = toStore ? page : store; };
    switch (type) {
    case kWmv:
        pass({ { &m_nWmvAudioSetting, &s.m_iWmvAudioSetting },
               { &m_nWmvKeyframeEveryMax, &s.m_iWmvKeyframeEveryMax },
               { &m_nWmvQuality, &s.m_iWmvQuality },
               { &m_nWmvVideoBitrate, &s.m_iWmvVideoBitrate },
               { &m_bWmvAutoSetBitrate, &s.m_bWmvAutoSetVideoBitrate },
               { &m_bWmvEmbedMarkers, &s.m_bWmvEmbedMarkers } });
        if (toStore)
            s.m_strWmvVideoCodec = TextOfCodec(m_guidWmvCodec);
        else
            m_guidWmvCodec = CodecOfText(s.m_strWmvVideoCodec);
        break;
    case kSwf:
        pass({ { &m_bSwfAddCtrlBar, &s.m_bSwfAddCtrlBar },
               { &m_bSwfAllowSeeking, &s.m_bSwfAllowSeeking },
               { &m_nSwfBufferTimeSec, &s.m_iSwfBufferTimeSec },
               { &m_nSwfAudioCompressionRatio, &s.m_iSwfAudioCompressionRatio },
               { &m_nSwfAudioChannels, &s.m_iSwfAudioChannels } });
        passDecimal(m_dSwfKeyFrameIntervalSec, s.m_dSwfKeyFrameIntervalSec);
        break;
    case kFlv:
        pass({ { &m_bFlvAddCtrlBar, &s.m_bFlvAddCtrlBar },
               { &m_bFlvAllowSeeking, &s.m_bFlvAllowSeeking },
               { &m_bFlvDisableObjectFadeInOut, &s.m_bFlvDisableObjectFadeInOut },
               { &m_nFlvAudioCompressionRatio, &s.m_iFlvAudioCompressionRatio },
               { &m_nFlvAudioChannels, &s.m_iFlvAudioChannels } });
        passDecimal(m_dFlvKeyFrameIntervalSec, s.m_dFlvKeyFrameIntervalSec);
        break;
    case kAvi:
        if (!toStore) {
            // The suggestion needs a source format to convert from. Without sound the old
            // destination buffer is dropped, so AviAudioSummary reports that no audio is exported
            // and nothing is stored for it later.
            if (m_pSourceAudioFormat)
                LoadAviAudio(s.m_aviSoundFormatTag.value_or(kPcm));
            else
                FreeAudioFormat();
            // A store without a handler falls back to full frames, as the sound above falls back
            // to PCM.
            LoadAviVideo(s.m_aviVideoFourCC.value_or(kUncompressed));
            break;
        }
        // Both optionals are cleared first, so a page without a sound format leaves "none" in the
        // store and not the tag of an earlier save. Only the handler and the format tag are kept;
        // quality and key-frame spacing begin again from the values in LoadAviVideo at the next
        // load.
        s.m_aviVideoFourCC.reset();
        s.m_aviSoundFormatTag.reset();
        if (m_pCompVars)
            s.m_aviVideoFourCC = m_pCompVars->fccHandler;
        if (m_pAudioFormat)
            s.m_aviSoundFormatTag = m_pAudioFormat->wFormatTag;
        break;
    default:
        break;
    }
}

void CExportWizPage3::SaveSettings()
{
    // The type and the page's values must be in the store before WriteOnLeavingCompression is
    // called. LoadSettings should have run by then, as the type is -1 until it has.
    m_pSettings->m_iExportType = m_nLoadedType;
    ExchangeWithStore(m_nLoadedType, true);
    m_pSettings->WriteOnLeavingCompression();
}

void CExportWizPage3::AutoSetWmvBitrate()
{
    // Uses m_statistics as it stands, so the statistics must be set before this is called,
    // including before a Windows Media load with the automatic rate on.
    m_nWmvVideoBitrate = int(EstimateWmvBitrate(m_guidWmvCodec, m_nWmvKeyframeEveryMax, m_statistics));
}

// ---------------------------------------------------------------- AVI

bool CExportWizPage3::AllocateAudioFormat()
{
    DWORD size = 0;
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != MMSYSERR_NOERROR || size < sizeof(WAVEFORMATEX))
        return false;
    FreeAudioFormat();
    m_audioFormatBytes = std::make_unique<BYTE[]>(size);
    std::memset(m_audioFormatBytes.get(), 0, size);
    m_pAudioFormat = reinterpret_cast<LPWAVEFORMATEX>(m_audioFormatBytes.get());
    // This is the buffer's capacity, not the size of the format in it. The ACM calls take it as
    // the room they may write to.
    m_cbAudioFormat = size;
    return true;
}

void CExportWizPage3::FreeAudioFormat()
{
    // The raw pointer looks into the byte buffer, so pointer, size and buffer are cleared
    // together.
    m_pAudioFormat = nullptr;
    m_cbAudioFormat = 0;
    m_audioFormatBytes.reset();
}

void CExportWizPage3::LoadAviAudio(WORD formatTag)
{
    if (!AllocateAudioFormat()) {
        // A failed allocation keeps the previous buffer, which must go here so that an old format
        // is not exported after the error message.
        FreeAudioFormat();
        Message(IDS_NO_AUDIO_CODEC, IDS_EXPORT_WIZARD_TITLE, MB_OK | MB_ICONERROR);
        return;
    }
    m_pAudioFormat->wFormatTag = formatTag;
    // The first call insists on the wanted tag, for example the stored one. If no installed codec
    // can produce it from the source, the second call, without flags, lets the ACM suggest a
    // format of its own choosing, so the tag may differ from the one requested.
    if (acmFormatSuggest(nullptr, m_pSourceAudioFormat, m_pAudioFormat, m_cbAudioFormat, ACM_FORMATSUGGESTF_WFORMATTAG)
            != MMSYSERR_NOERROR
        && acmFormatSuggest(nullptr, m_pSourceAudioFormat, m_pAudioFormat, m_cbAudioFormat, 0) != MMSYSERR_NOERROR) {
        // Nothing the sound can be turned into: exported without sound.
        FreeAudioFormat();
        Message(IDS_NO_AUDIO_CODEC, IDS_EXPORT_WIZARD_TITLE, MB_OK | MB_ICONERROR);
        return;
    }
    if (m_pAudioFormat->wFormatTag == WAVE_FORMAT_PCM)
        m_pAudioFormat->cbSize = 0;
}

void CExportWizPage3::FreeCompVars()
{
    // The VFW resources are released while the structure still exists. m_pCompVars is a plain
    // alias of m_compVars and is cleared with it.
    if (m_compVars)
        ICCompressorFree(m_compVars.get());
    m_compVars.reset();
    m_pCompVars = nullptr;
}

// Ends with a filled structure whether or not the compressor opens. After it, a handler other than
// kUncompressed implies an open compressor, since a failed ICOpen leaves hic null and the handler
// falls back to full frames.
void CExportWizPage3::LoadAviVideo(DWORD handler)
{
    FreeCompVars();
    m_compVars = std::make_unique<COMPVARS>();
    m_pCompVars = m_compVars.get();
    std::memset(m_pCompVars, 0, sizeof(COMPVARS));
    m_pCompVars->cbSize = sizeof(COMPVARS);
    m_pCompVars->fccType = ICTYPE_VIDEO;
    // Full frames need no compressor.
    if (handler != kUncompressed)
        m_pCompVars->hic = ICOpen(ICTYPE_VIDEO, handler, ICMODE_COMPRESS);
    m_pCompVars->fccHandler = m_pCompVars->hic ? handler : kUncompressed;
    // Tells the VFW functions that the structure was filled in by hand and that its values count,
    // so the chooser can start from them.
    m_pCompVars->dwFlags = ICMF_COMPVARS_VALID;
    m_pCompVars->lKey = 15;
    // VFW quality runs from 0 to 10000, so this is 75 percent; AviVideoSummary divides by 100 and
    // shows 75.
    m_pCompVars->lQ = 7500;
}

CString CExportWizPage3::AviAudioSummary() const
{
    if (!m_pSourceAudioFormat || !m_pAudioFormat)
        return LoadText(IDS_NO_AUDIO_EXPORTED);
    ACMFORMATTAGDETAILSA tag {};
    tag.cbStruct = sizeof tag;
    tag.dwFormatTag = m_pAudioFormat->wFormatTag;
    // A failed query blanks only its own part. The summary keeps its two-line form, so the user
    // may still see the tag name without the format or the reverse.
    if (acmFormatTagDetailsA(nullptr, &tag, ACM_FORMATTAGDETAILSF_FORMATTAG) != MMSYSERR_NOERROR)
        tag.szFormatTag[0] = '\0';
    ACMFORMATDETAILSA details {};
    details.cbStruct = sizeof details;
    details.dwFormatTag = m_pAudioFormat->wFormatTag;
    details.pwfx = m_pAudioFormat;
    details.cbwfx = m_cbAudioFormat;
    if (acmFormatDetailsA(nullptr, &details, ACM_FORMATDETAILSF_FORMAT) != MMSYSERR_NOERROR)
        details.szFormat[0] = '\0';
    return CString(tag.szFormatTag) + "\n" + details.szFormat;
}

CString CExportWizPage3::AviVideoSummary() const
{
    if (!m_pCompVars || !m_pCompVars->hic)
        return LoadText(IDS_FULL_FRAMES);
    ICINFO info {};
    char description[256] = "";
    // ICINFO holds wide text even in an ANSI build, so it is converted to the system code page.
    // The 256 bytes leave room for its 128 characters at two bytes each. If the query fails, the
    // description stays an empty line.
    if (ICGetInfo(m_pCompVars->hic, &info, sizeof info))
        WideCharToMultiByte(CP_ACP, 0, info.szDescription, -1, description, sizeof description, nullptr, nullptr);
    return CString(description) + "\n" + FormatText(IDS_AVI_QUALITY, int(m_pCompVars->lQ / 100)) + "\n"
        + FormatText(IDS_KEYFRAME_EVERY, int(m_pCompVars->lKey)) + "\n"
        + FormatText(IDS_BIT_RATE, int(m_pCompVars->lDataRate * 8));
}

// ---------------------------------------------------------------- summaries

void CExportWizPage3::BuildAudioSummary()
{
    // Sets the string only. The caller follows with ShowSummaries, which lets LoadSettings build
    // all three texts before touching the controls.
    switch (m_nLoadedType) {
    case kAvi:
        m_strAudioSummary = AviAudioSummary();
        break;
    case kWmv:
        m_strAudioSummary = WmAudioSettingSummary(m_nWmvAudioSetting).c_str();
        break;
    case kSwf:
        m_strAudioSummary
            = FlashAudioSummary(m_pSourceAudioFormat != nullptr, m_nSwfAudioChannels, m_nSwfAudioCompressionRatio);
        break;
    case kFlv:
        m_strAudioSummary
            = FlashAudioSummary(m_pSourceAudioFormat != nullptr, m_nFlvAudioChannels, m_nFlvAudioCompressionRatio);
        break;
    default:
        m_strAudioSummary.Empty();
        break;
    }
}

void CExportWizPage3::BuildVideoSummary()
{
    CString& text = m_strVideoSummary;
    switch (m_nLoadedType) {
    case kAvi:
        text = AviVideoSummary();
        break;
    case kWmv:
        text.Empty();
        // The assignment starts the text and the later lines append to it, so an unnamed codec
        // simply means that the text begins with the key-frame line.
        if (const char* name = CodecName(m_guidWmvCodec))
            text = CString(name) + "\n";
        text += FormatText(IDS_KEYFRAME_EVERY, m_nWmvKeyframeEveryMax) + "\n";
        text += FormatText(IDS_BIT_RATE, m_nWmvVideoBitrate);
        if (m_bWmvAutoSetBitrate)
            text += " " + LoadText(IDS_BIT_RATE_AUTOMATIC);
        if (m_bWmvEmbedMarkers)
            text += " " + LoadText(IDS_EMBED_MARKERS);
        text += "\n" + LoadText(IDS_BIT_RATE_TIP);
        break;
    case kSwf:
        text = ControlBarLine(m_bSwfAddCtrlBar, m_bSwfAllowSeeking)
            + FormatText(IDS_KEYFRAMES_SECONDS, m_dSwfKeyFrameIntervalSec) + "\n"
            + FormatText(IDS_BUFFER_SECONDS, m_nSwfBufferTimeSec) + "\n";
        break;
    case kFlv:
        text = ControlBarLine(m_bFlvAddCtrlBar, m_bFlvAllowSeeking)
            + FormatText(IDS_KEYFRAMES_SECONDS, m_dFlvKeyFrameIntervalSec) + "\n";
        if (m_bFlvDisableObjectFadeInOut)
            text += LoadText(IDS_FADES_OFF) + "\n";
        break;
    default:
        text.Empty();
        break;
    }
}

void CExportWizPage3::BuildScormSummary()
{
    // The course texts are read straight from the store, as the page has no members for them. Any
    // other type clears the text, so it cannot linger after a change of type.
    if (m_nLoadedType != kSwf) {
        m_strScormSummary.Empty();
        return;
    }
    m_strScormSummary = LoadText(kDefaultCourseTitle) + ": " + m_pSettings->m_strScormCourseTitle + "\n"
        + LoadText(IDS_SCORM_MANIFEST_ID_LABEL) + ": " + m_pSettings->m_strScormManifestId;
}

// ---------------------------------------------------------------- checks

bool CExportWizPage3::ValidateSettings()
{
    // With no output format there is no size to check, so leaving the page is allowed.
    if (!m_pVideoFormat)
        return true;
    const LONG width = m_pVideoFormat->biWidth;
    // A top-down bitmap has a negative biHeight: -480 is checked as 480.
    const LONG height = std::labs(m_pVideoFormat->biHeight);
    if (m_nLoadedType == kAvi && m_pCompVars && m_pCompVars->fccHandler != kUncompressed) {
        // A null output format asks the compressor whether it accepts the input at all, in any
        // output format. A chosen handler without an open compressor is refused in the same way.
        if (!m_pCompVars->hic || ICCompressQuery(m_pCompVars->hic, m_pVideoFormat, nullptr) != ICERR_OK) {
            Message(IDS_AVI_SIZE_REFUSED, kProductName, MB_OK | MB_ICONWARNING);
            return false;
        }
        // A further rule for this one compressor, applied even when it has accepted the size. Both
        // codes are raised to upper case, so a handler registered as "IV50" or "iv50" is caught.
        if (Upper(m_pCompVars->fccHandler) == Upper(kIndeo5) && !SizeFitsBlocks(width, height)) {
            Message(IDS_INDEO_SIZE, kProductName, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    if (m_nLoadedType == kWmv && m_guidWmvCodec == WMMEDIASUBTYPE_WMV3) {
        // The small-size message also covers sides that are large enough but not a multiple of 4,
        // such as 1918 x 1080, where 1918 % 4 is 2.
        if (!SizeFitsBlocks(width, height)) {
            Message(IDS_WMV9_SIZE_SMALL, kProductName, MB_OK | MB_ICONWARNING);
            return false;
        }
        // 2000 itself passes; 2004 is the first width or height that gets past the block check and
        // is refused here.
        if (width > 2000 || height > 2000) {
            Message(IDS_WMV9_SIZE_LARGE, kProductName, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- buttons

void CExportWizPage3::OnConfigureAudio()
{
    switch (m_nLoadedType) {
    case kAvi: {
        if (!m_pSourceAudioFormat)
            return;
        // The format is null when the load found no usable codec. A zeroed buffer is made then, so
        // the user can still open the chooser and pick one.
        if (!m_pAudioFormat && !AllocateAudioFormat()) {
            Message(IDS_NO_AUDIO_CODEC, IDS_EXPORT_WIZARD_TITLE, MB_OK | MB_ICONERROR);
            return;
        }
        // Kept in a named local because the chooser structure holds only a pointer to the text,
        // which must last until acmFormatChooseA returns.
        const CString title = LoadText(IDS_AVI_AUDIO_CHOOSER_TITLE);
        ACMFORMATCHOOSEA choose {};
        choose.cbStruct = sizeof choose;
        // Makes the chooser open on the format already in the buffer, which is also where the
        // choice is written.
        choose.fdwStyle = ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT;
        choose.hwndOwner = Owner();
        choose.pwfx = m_pAudioFormat;
        choose.cbwfx = m_cbAudioFormat;
        choose.pszTitle = title;
        // Together with pwfxEnum this limits the list to formats that the recording's sound can be
        // converted to.
        choose.fdwEnum = ACM_FORMATENUMF_CONVERT;
        choose.pwfxEnum = m_pSourceAudioFormat;
        const MMRESULT result = acmFormatChooseA(&choose);
        if (result == MMSYSERR_NOERROR) {
            if (m_pAudioFormat->wFormatTag == WAVE_FORMAT_PCM)
                m_pAudioFormat->cbSize = 0;
            BuildAudioSummary();
        } else if (result != ACMERR_CANCELED) {
            Message(IDS_NO_AUDIO_CODEC, IDS_EXPORT_WIZARD_TITLE, MB_OK | MB_ICONERROR);
            m_strAudioSummary = kNoCodecChosen;
        }
        m_strScormSummary.Empty();
        break;
    }
    case kWmv: {
        // The dialog works on the member through its address, so there is nothing to copy back and
        // the summary is rebuilt whatever the dialog returns.
        CWMAudioSettingsDlg dialog(&m_nWmvAudioSetting, this);
        dialog.DoModal();
        BuildAudioSummary();
        break;
    }
    case kSwf:
    case kFlv: {
        const bool swf = m_nLoadedType == kSwf;
        // References select the members of the loaded type, so both Flash types share one path.
        // The dialog gets copies, and the members change only on OK.
        int& ratio = swf ? m_nSwfAudioCompressionRatio : m_nFlvAudioCompressionRatio;
        int& channels = swf ? m_nSwfAudioChannels : m_nFlvAudioChannels;
        const BOOL stereo = m_pSourceAudioFormat && m_pSourceAudioFormat->nChannels == 2;
        CSwfAudioSettingsDlg dialog(UINT(ratio), channels, stereo, this);
        if (dialog.DoModal() == IDOK) {
            ratio = int(dialog.m_nCompressionRatio);
            channels = dialog.m_nChannels;
            BuildAudioSummary();
        }
        break;
    }
    default:
        return;
    }
    ShowSummaries();
}

void CExportWizPage3::OnConfigureVideo()
{
    switch (m_nLoadedType) {
    case kAvi: {
        if (!m_pCompVars)
            LoadAviVideo(kUncompressed);
        const CString title = LoadText(IDS_AVI_VIDEO_CHOOSER_TITLE);
        // The choice is written into the structure that the page already holds. Cancelling leaves
        // both it and the summary alone.
        if (ICCompressorChoose(Owner(), ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, m_pVideoFormat, nullptr,
                               m_pCompVars, const_cast<LPSTR>(LPCSTR(title)))) {
            m_pCompVars->dwFlags |= ICMF_COMPVARS_VALID;
            BuildVideoSummary();
        }
        break;
    }
    case kWmv: {
        CWMVideoSettingsDlg dialog(&m_guidWmvCodec, &m_nWmvKeyframeEveryMax, &m_nWmvQuality, &m_nWmvVideoBitrate,
                                   &m_bWmvAutoSetBitrate, &m_bWmvEmbedMarkers, this);
        dialog.m_statistics = m_statistics;
        // The estimate is made after the dialog has set codec and interval, and overrides the rate
        // it left in the member while the automatic setting is on.
        if (dialog.DoModal() == IDOK && m_bWmvAutoSetBitrate)
            AutoSetWmvBitrate();
        BuildVideoSummary();
        break;
    }
    case kSwf: {
        CSwfVideoSettingDlg dialog(m_bSwfAddCtrlBar, m_bSwfAllowSeeking, m_dSwfKeyFrameIntervalSec, m_nSwfBufferTimeSec,
                                   this);
        if (dialog.DoModal() == IDOK) {
            m_bSwfAddCtrlBar = dialog.m_bAddCtrlBar;
            m_bSwfAllowSeeking = dialog.m_bAllowSeeking;
            m_dSwfKeyFrameIntervalSec = dialog.m_dKeyFrameInterval;
            m_nSwfBufferTimeSec = dialog.m_nBufferTime;
            BuildVideoSummary();
        }
        break;
    }
    case kFlv: {
        CFlvVideoSettingDlg dialog(m_bFlvAddCtrlBar, m_bFlvAllowSeeking, m_dFlvKeyFrameIntervalSec,
                                   m_bFlvDisableObjectFadeInOut, this);
        if (dialog.DoModal() == IDOK) {
            m_bFlvAddCtrlBar = dialog.m_bAddCtrlBar;
            m_bFlvAllowSeeking = dialog.m_bAllowSeeking;
            m_dFlvKeyFrameIntervalSec = dialog.m_dKeyFrameInterval;
            m_bFlvDisableObjectFadeInOut = dialog.m_bDisableFades;
            BuildVideoSummary();
        }
        break;
    }
    default:
        return;
    }
    ShowSummaries();
}

void CExportWizPage3::OnConfigureScorm()
{
    CExportSettings& s = *m_pSettings;
    // The course texts are read afresh so that the dialog starts from the profile's values.
    s.ReadScorm();
    CSCORMSettingsDlg dialog(this);
    dialog.m_strCourseTitle = s.m_strScormCourseTitle;
    dialog.m_strCourseDescription = s.m_strScormCourseDescription;
    dialog.m_strMovieTitle = s.m_strScormMovieTitle;
    dialog.m_strKeywords = s.m_strScormKeywords;
    dialog.m_strManifestID = s.m_strScormManifestId;
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog edited copies, so cancelling has changed nothing. On OK the texts go to the store
    // and are written at once, without waiting for SaveSettings.
    s.m_strScormCourseTitle = dialog.m_strCourseTitle;
    s.m_strScormCourseDescription = dialog.m_strCourseDescription;
    s.m_strScormMovieTitle = dialog.m_strMovieTitle;
    s.m_strScormKeywords = dialog.m_strKeywords;
    s.m_strScormManifestId = dialog.m_strManifestID;
    s.WriteScorm();
    BuildScormSummary();
    ShowSummaries();
}
