// acmFormatChooseA: the sound format dialog over the conversion tables, and
// the process's format responder.
#include "responder_slot.h"
#include "template_builder.h"

#include <user/format_choice.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lintavo::user::dialogs {

namespace {

// Dialog item ids of the two combo boxes; the tag selected in the first decides which formats
// FillFormats lists in the second.
constexpr int kTags = 0x3e8;
constexpr int kFormats = 0x3e9;

// CollectFormat pads `bytes` to at least sizeof(WAVEFORMATEX), 18 bytes, so wfx() can read the
// fixed fields, cbSize included, even for a PCM format. The reference points into `bytes` and
// lasts no longer than that buffer.
struct Format {
    std::vector<BYTE> bytes;
    std::string name;
    const WAVEFORMATEX& wfx() const { return *reinterpret_cast<const WAVEFORMATEX*>(bytes.data()); }
};

// The position of a tag in its vector, and of a format in `formats`, is also its index in the
// combo box, so neither may be reordered once the dialog is filled.
struct Tag {
    DWORD tag;
    std::string name;
    std::vector<Format> formats;
};

// The bytes a format takes: a plain PCM format needs no size field.
size_t FormatSize(const WAVEFORMATEX& wfx)
{
    // PCM gives 16 without cbSize being read, so a 16-byte PCM buffer is enough; another tag with
    // cbSize 32 gives 18 + 32 = 50.
    return wfx.wFormatTag == WAVE_FORMAT_PCM ? 16 : sizeof(WAVEFORMATEX) + wfx.cbSize;
}

BOOL CALLBACK CollectTag(HACMDRIVERID, LPACMFORMATTAGDETAILSA details, DWORD_PTR instance, DWORD)
{
    // `instance` carries the vector that Tags passes to the enumeration. The name is copied into a
    // string, so the entry does not depend on `details` after the callback returns.
    reinterpret_cast<std::vector<Tag>*>(instance)->push_back({ details->dwFormatTag, details->szFormatTag, {} });
    return TRUE;
}

BOOL CALLBACK CollectFormat(HACMDRIVERID, LPACMFORMATDETAILSA details, DWORD_PTR instance, DWORD)
{
    const auto* wfx = details->pwfx;
    // cbwfx caps the copy, so a cbSize larger than the buffer cannot make memcpy read past it. For
    // PCM 16 bytes are copied into an 18-byte vector, whose last two bytes stay zero.
    size_t size = std::min<size_t>(FormatSize(*wfx), details->cbwfx);
    Format f { std::vector<BYTE>(sizeof(WAVEFORMATEX), 0), details->szFormat };
    f.bytes.resize(std::max(size, sizeof(WAVEFORMATEX)));
    std::memcpy(f.bytes.data(), wfx, size);
    if (wfx->wFormatTag == WAVE_FORMAT_PCM)
        reinterpret_cast<WAVEFORMATEX*>(f.bytes.data())->cbSize = 0;
    reinterpret_cast<std::vector<Format>*>(instance)->push_back(std::move(f));
    return TRUE;
}

// Whether a format is on offer for the chooser's enumeration flags.
bool Offered(const ACMFORMATCHOOSEA& choose, const Format& f)
{
    // Without a source format there is nothing to compare with, so the flags are ignored and the
    // format is offered.
    const WAVEFORMATEX* source = choose.pwfxEnum;
    if (!source)
        return true;
    const WAVEFORMATEX& w = f.wfx();
    DWORD flags = choose.fdwEnum;
    if ((flags & ACM_FORMATENUMF_WFORMATTAG) && w.wFormatTag != source->wFormatTag)
        return false;
    if ((flags & ACM_FORMATENUMF_NCHANNELS) && w.nChannels != source->nChannels)
        return false;
    if ((flags & ACM_FORMATENUMF_NSAMPLESPERSEC) && w.nSamplesPerSec != source->nSamplesPerSec)
        return false;
    if ((flags & ACM_FORMATENUMF_WBITSPERSAMPLE) && w.wBitsPerSample != source->wBitsPerSample)
        return false;
    if (flags & ACM_FORMATENUMF_CONVERT) {
        // The query flag asks whether the conversion is possible without opening a stream, so
        // there is no handle to close. acmStreamOpen takes a non-const pointer, hence the copy of
        // the target.
        std::vector<BYTE> target = f.bytes;
        if (acmStreamOpen(nullptr, nullptr, const_cast<LPWAVEFORMATEX>(source),
                          reinterpret_cast<LPWAVEFORMATEX>(target.data()), nullptr, 0, 0, ACM_STREAMOPENF_QUERY)
            != MMSYSERR_NOERROR)
            return false;
    }
    return true;
}

// Works in two passes: first the tags are gathered, then the formats of each are enumerated and
// filtered through Offered. The ACM calls' results are not checked; an enumeration that yields
// nothing just leaves its list empty.
std::vector<Tag> Tags(const ACMFORMATCHOOSEA& choose)
{
    std::vector<Tag> tags;
    ACMFORMATTAGDETAILSA tag_details {};
    tag_details.cbStruct = sizeof tag_details;
    acmFormatTagEnumA(nullptr, &tag_details, CollectTag, reinterpret_cast<DWORD_PTR>(&tags), 0);
    DWORD largest = 0;
    acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest);
    // The floor of 256 also covers a failed acmMetrics call, which would leave `largest` at 0 and
    // the buffer too small for even the wFormatTag written below.
    largest = std::max<DWORD>(largest, 256);
    for (Tag& tag : tags) {
        std::vector<BYTE> buffer(largest, 0);
        ACMFORMATDETAILSA details {};
        details.cbStruct = sizeof details;
        details.dwFormatTag = tag.tag;
        details.pwfx = reinterpret_cast<LPWAVEFORMATEX>(buffer.data());
        details.cbwfx = largest;
        // ACM_FORMATENUMF_WFORMATTAG restricts the enumeration to the tag in the structure, so it
        // must be set here as well as in dwFormatTag.
        details.pwfx->wFormatTag = WORD(tag.tag);
        std::vector<Format> all;
        acmFormatEnumA(nullptr, &details, CollectFormat, reinterpret_cast<DWORD_PTR>(&all), ACM_FORMATENUMF_WFORMATTAG);
        for (Format& f : all)
            if (Offered(choose, f))
                tag.formats.push_back(std::move(f));
    }
    // After this every tag has at least one format, so picking any tag gives FillFormats something
    // to list and select.
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const Tag& t) { return t.formats.empty(); }), tags.end());
    return tags;
}

bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    // Compares the main fields and leaves out block alignment, byte rate and any extra bytes after
    // the header.
    return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec
        && a.wBitsPerSample == b.wBitsPerSample;
}

class FormatDialog {
public:
    explicit FormatDialog(const ACMFORMATCHOOSEA& choose)
        : m_choose(choose)
        , m_tags(Tags(choose))
    {
    }

    // Blocks until the dialog ends. The answer is the chosen format's bytes, or nothing when the
    // result is not IDOK, which includes a dialog that could not be created.
    std::optional<std::vector<BYTE>> Run()
    {
        std::string title = m_choose.pszTitle && *m_choose.pszTitle ? m_choose.pszTitle : "Sound Selection";
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 240, 70, title);
        t.Add(ControlClass::Static, SS_LEFT, 6, 10, 40, 9, -1, "&Format:");
        // Neither combo box has CBS_SORT, so items stay in insertion order and their indices match
        // the vectors.
        t.Add(ControlClass::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 8, 184, 120, kTags);
        t.Add(ControlClass::Static, SS_LEFT, 6, 28, 40, 9, -1, "&Attributes:");
        t.Add(ControlClass::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 26, 184, 160, kFormats);
        t.Add(ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, 50, 52, 14, IDOK, "OK");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 182, 50, 52, 14, IDCANCEL, "Cancel");
        HWND owner = m_choose.hwndOwner && IsWindow(m_choose.hwndOwner) ? m_choose.hwndOwner : nullptr;
        INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, ObjectProcedure<FormatDialog>,
                                                 reinterpret_cast<LPARAM>(this));
        if (result != IDOK)
            return std::nullopt;
        return m_chosen;
    }

private:
    // Handle is private, and ObjectProcedure calls it through the pointer passed as the dialog's
    // init parameter.
    template <typename Object>
    friend INT_PTR CALLBACK lintavo::user::dialogs::ObjectProcedure(HWND, UINT, WPARAM, LPARAM);

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM)
    {
        if (message == WM_INITDIALOG) {
            // Initialise and FillFormats reach the controls through m_dialog, so it is set before
            // either runs.
            m_dialog = dialog;
            Initialise();
            return TRUE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        switch (LOWORD(wparam)) {
        case kTags:
            // A new tag brings a new format list, so the selection starts again at its first
            // format.
            if (HIWORD(wparam) == CBN_SELCHANGE)
                FillFormats(0);
            return TRUE;
        case IDOK: {
            int tag = int(SendDlgItemMessageA(dialog, kTags, CB_GETCURSEL, 0, 0));
            int format = int(SendDlgItemMessageA(dialog, kFormats, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL answers -1 when nothing is selected; the dialog then stays open instead
            // of indexing the vectors with it.
            if (tag < 0 || format < 0 || size_t(tag) >= m_tags.size()
                || size_t(format) >= m_tags[size_t(tag)].formats.size())
                return TRUE;
            m_chosen = m_tags[size_t(tag)].formats[size_t(format)].bytes;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }

    void Initialise()
    {
        for (const Tag& tag : m_tags)
            SendDlgItemMessageA(m_dialog, kTags, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tag.name.c_str()));
        int tag_index = 0, format_index = 0;
        // Without the flag, or when no offered format matches the caller's, both indices stay 0
        // and the first entries are selected.
        if ((m_choose.fdwStyle & ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT) && m_choose.pwfx)
            for (size_t t = 0; t < m_tags.size(); ++t)
                for (size_t f = 0; f < m_tags[t].formats.size(); ++f)
                    if (SameFormat(m_tags[t].formats[f].wfx(), *m_choose.pwfx))
                        tag_index = int(t), format_index = int(f);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the formats are filled by hand, and afterwards,
        // because FillFormats reads the tag back from the combo box.
        SendDlgItemMessageA(m_dialog, kTags, CB_SETCURSEL, WPARAM(tag_index), 0);
        FillFormats(format_index);
        EnableWindow(GetDlgItem(m_dialog, IDOK), !m_tags.empty());
    }

    // `selected` is an index into the formats of the current tag. With no tag selected the list is
    // left empty.
    void FillFormats(int selected)
    {
        HWND combo = GetDlgItem(m_dialog, kFormats);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        int tag = int(SendDlgItemMessageA(m_dialog, kTags, CB_GETCURSEL, 0, 0));
        if (tag < 0 || size_t(tag) >= m_tags.size())
            return;
        for (const Format& f : m_tags[size_t(tag)].formats)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
        SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
    }

    // A reference to the caller's structure, which must outlive the dialog object;
    // ShowFormatDialog keeps it only for the length of the call.
    const ACMFORMATCHOOSEA& m_choose;
    std::vector<Tag> m_tags;
    HWND m_dialog = nullptr;
    std::vector<BYTE> m_chosen;
};

std::optional<std::vector<BYTE>> ShowFormatDialog(const ACMFORMATCHOOSEA& choose)
{
    FormatDialog dialog(choose);
    return dialog.Run();
}

ResponderSlot<FormatResponder> g_responder(ShowFormatDialog);

void CopyText(char* out, size_t size, const std::string& text)
{
    // Text that is too long is cut to leave room for the terminator. `size` must be at least 1, or
    // the subtraction wraps.
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

} // namespace lintavo::user::dialogs

namespace lintavo::user {

FormatResponder SetFormatResponder(FormatResponder responder)
{
    return dialogs::g_responder.Exchange(std::move(responder));
}

} // namespace lintavo::user

MMRESULT acmFormatChooseA(LPACMFORMATCHOOSEA pafmtc)
{
    using namespace lintavo::user;
    if (!pafmtc || pafmtc->cbStruct < sizeof(ACMFORMATCHOOSEA) || !pafmtc->pwfx)
        return MMSYSERR_INVALPARAM;
    if ((pafmtc->fdwEnum & ACM_FORMATENUMF_CONVERT) && !pafmtc->pwfxEnum)
        return MMSYSERR_INVALPARAM;
    // Get returns a copy made under the slot's lock, and the call happens after the lock is
    // released, so SetFormatResponder can be used while a dialog is up.
    std::optional<std::vector<BYTE>> chosen = dialogs::g_responder.Get()(*pafmtc);
    if (!chosen)
        return ACMERR_CANCELED;
    // An installed responder may return any bytes, so the length is checked against the 16-byte
    // header first and then against what the format itself declares.
    if (chosen->size() < 16)
        return MMSYSERR_INVALPARAM;
    const auto& wfx = *reinterpret_cast<const WAVEFORMATEX*>(chosen->data());
    size_t needed = dialogs::FormatSize(wfx);
    if (needed > chosen->size())
        return MMSYSERR_INVALPARAM;
    // Checked before anything is written, so a buffer that is too small leaves the caller's
    // structure as it was.
    if (pafmtc->cbwfx < needed)
        return ACMERR_NOTPOSSIBLE;
    // The dialog returns 18 bytes for PCM while only 16 are needed: a caller with cbwfx 16 gets
    // the first 16, one with more room gets the zero cbSize too.
    std::memcpy(pafmtc->pwfx, chosen->data(), std::min<size_t>(chosen->size(), pafmtc->cbwfx));
    // The names of the chosen format and its tag, as the tables give them.
    ACMFORMATTAGDETAILSA tag {};
    tag.cbStruct = sizeof tag;
    tag.dwFormatTag = wfx.wFormatTag;
    // The names are extras: if a lookup fails, its text field keeps its old contents and the
    // choice still succeeds.
    if (acmFormatTagDetailsA(nullptr, &tag, ACM_FORMATTAGDETAILSF_FORMATTAG) == MMSYSERR_NOERROR)
        dialogs::CopyText(pafmtc->szFormatTag, sizeof pafmtc->szFormatTag, tag.szFormatTag);
    std::vector<BYTE> copy = *chosen;
    ACMFORMATDETAILSA details {};
    details.cbStruct = sizeof details;
    details.pwfx = reinterpret_cast<LPWAVEFORMATEX>(copy.data());
    details.cbwfx = DWORD(copy.size());
    if (acmFormatDetailsA(nullptr, &details, ACM_FORMATDETAILSF_FORMAT) == MMSYSERR_NOERROR)
        dialogs::CopyText(pafmtc->szFormat, sizeof pafmtc->szFormat, details.szFormat);
    // The dialog has no field for naming a format, so the caller's name buffer comes back as an
    // empty string.
    if (pafmtc->pszName && pafmtc->cchName)
        pafmtc->pszName[0] = '\0';
    return MMSYSERR_NOERROR;
}
