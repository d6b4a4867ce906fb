// ICCompressorChoose: the video compression dialog over the codec registry,
// and the process's compressor responder.
#include "dialog_error.h"
#include "responder_slot.h"
#include "template_builder.h"

#include <commctrl.h>
#include <user/compressor_choice.h>
#include <win32/unicode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintavo::user::dialogs {

namespace {

constexpr int kList = 0x3e8;
constexpr int kConfigure = 0x3e9;
constexpr int kAbout = 0x3ea;
constexpr int kQuality = 0x3eb;
constexpr int kQualityText = 0x3ec;
constexpr int kKeyCheck = 0x3ed;
constexpr int kKeyEdit = 0x3ee;
constexpr int kRateCheck = 0x3ef;
constexpr int kRateEdit = 0x3f0;

// The handler of the uncompressed entry; the trailing space is part of the four characters. It is
// compared throughout to turn off the settings that need a codec.
constexpr DWORD kFullFrames = mmioFOURCC('D', 'I', 'B', ' ');

// One line of the list. Quality is in codec units, where 7500 is shown as 75, and a negative value
// stands for no known default. key_frames of 0 or less means no default rate.
struct Compressor {
    DWORD handler;
    std::string name;
    LONG quality;
    LONG key_frames;
};

std::string Narrow(const WCHAR* text)
{
    // The length -1 converts up to and including the terminator, so the text has to be
    // null-terminated.
    char out[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// "Full Frames (Uncompressed)" first, then what the registry holds for the
// input.
std::vector<Compressor> Compressors(UINT flags, const BITMAPINFO* input)
{
    // This entry is there whatever the registry holds, so the list is never empty. Selected counts
    // on that.
    std::vector<Compressor> out { { kFullFrames, "Full Frames (Uncompressed)", 0, 0 } };
    ICINFO info {};
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        // A registered codec with the same handler would list the uncompressed choice twice.
        if (info.fccHandler == kFullFrames)
            continue;
        HIC hic = ICOpen(ICTYPE_VIDEO, info.fccHandler, ICMODE_QUERY);
        if (!hic)
            continue;
        // Without an input format, or with ICMF_CHOOSE_ALLCOMPRESSORS, each codec that opens is
        // listed. Otherwise it is asked whether it can compress the input, the null output leaving
        // the target format open.
        bool accepts = !input || (flags & ICMF_CHOOSE_ALLCOMPRESSORS)
            || ICCompressQuery(hic, const_cast<LPBITMAPINFOHEADER>(&input->bmiHeader), nullptr) == ICERR_OK;
        ICINFO details {};
        ICGetInfo(hic, &details, sizeof details);
        // The opened codec's own description is preferred, with the enumerated one as the
        // fallback. The defaults are asked for here because the handle is closed next, whether the
        // codec is listed or not.
        Compressor c { info.fccHandler, Narrow(details.szDescription[0] ? details.szDescription : info.szDescription),
                       LONG(ICGetDefaultQuality(hic)), LONG(ICGetDefaultKeyFrameRate(hic)) };
        ICClose(hic);
        if (accepts)
            out.push_back(c);
    }
    return out;
}

// Runs the dialog for one request. The constructor collects the compressors, Initialise fills the
// controls, and Chosen, ShowQuality and EnableEdits keep them in line with the selection. Finish
// reads them into m_choice, which Run returns once the dialog has closed.
class CompressorDialog {
public:
    CompressorDialog(const CompressorRequest& request, HWND owner, const char* title)
        : m_request(request)
        , m_owner(owner)
        , m_title(title && *title ? title : "Video Compression")
        , m_compressors(Compressors(request.flags, request.input))
    {
    }

    std::optional<CompressorChoice> Run()
    {
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 220, 110, m_title);
        t.Add(ControlClass::Static, SS_LEFT, 6, 8, 50, 9, -1, "&Compressor:");
        // The list has no CBS_SORT, so its entries stay in the order they are added and an index
        // in it is an index into m_compressors.
        t.Add(ControlClass::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 6, 18, 150, 100, kList);
        t.Add(ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 164, 6, 50, 14, IDOK, "OK");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 164, 24, 50, 14, IDCANCEL, "Cancel");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 164, 48, 50, 14, kConfigure, "Con&figure...");
        t.Add(ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 164, 66, 50, 14, kAbout, "&About...");
        t.Add(ControlClass::Static, SS_LEFT, 6, 38, 90, 9, -1, "Compression &Quality:");
        t.Add(ControlClass::Static, SS_RIGHT, 126, 38, 30, 9, kQualityText, "");
        t.Add(TRACKBAR_CLASSA, TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 6, 48, 150, 16, kQuality);
        t.Add(ControlClass::Button, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 72, 70, 10, kKeyCheck, "&Key Frame Every");
        t.Add(ControlClass::Edit, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 70, 30, 12, kKeyEdit);
        t.Add(ControlClass::Static, SS_LEFT, 114, 72, 40, 9, -1, "frames");
        t.Add(ControlClass::Button, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 90, 70, 10, kRateCheck, "&Data Rate");
        t.Add(ControlClass::Edit, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 88, 30, 12, kRateEdit);
        t.Add(ControlClass::Static, SS_LEFT, 114, 90, 40, 9, -1, "KB/sec");
        INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), m_owner && IsWindow(m_owner) ? m_owner : nullptr,
                                                 ObjectProcedure<CompressorDialog>, reinterpret_cast<LPARAM>(this));
        // Covers a cancel and also a dialog that could not be created; the caller cannot tell the
        // two apart.
        if (result != IDOK)
            return std::nullopt;
        return m_choice;
    }

private:
    // Run hands this template to the dialog, and it needs access to the private Handle.
    template <typename Object>
    friend INT_PTR CALLBACK lintavo::user::dialogs::ObjectProcedure(HWND, UINT, WPARAM, LPARAM);

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM)
    {
        switch (message) {
        case WM_INITDIALOG:
            m_dialog = dialog;
            Initialise();
            return TRUE;
        // The trackbar reports its movement to its parent this way. Only the number beside it has
        // to follow, as Finish reads the position itself.
        case WM_HSCROLL:
            ShowQuality();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
            case kList:
                if (HIWORD(wparam) == CBN_SELCHANGE)
                    Chosen(true);
                return TRUE;
            // An automatic check box has already changed its state when this arrives, so
            // EnableEdits reads the new one.
            case kKeyCheck:
            case kRateCheck:
                EnableEdits();
                return TRUE;
            case IDOK:
                Finish();
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

    void Initialise()
    {
        HWND list = GetDlgItem(m_dialog, kList);
        for (const Compressor& c : m_compressors)
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name.c_str()));
        const COMPVARS& current = m_request.current;
        // Without this flag the fields of COMPVARS hold no earlier choice, and none of them is
        // used to fill the controls.
        bool valid = current.dwFlags & ICMF_COMPVARS_VALID;
        int chosen = 0;
        // If the earlier compressor is no longer listed, chosen stays 0 and the uncompressed entry
        // is selected.
        if (valid)
            for (size_t i = 0; i < m_compressors.size(); ++i)
                if (m_compressors[i].handler == current.fccHandler)
                    chosen = int(i);
        SendMessageA(list, CB_SETCURSEL, WPARAM(chosen), 0);
        // The slider works in percent, while codecs count quality from 0 to 10000. Positions are
        // set only after the range is in place.
        SendDlgItemMessageA(m_dialog, kQuality, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        SendDlgItemMessageA(m_dialog, kQuality, TBM_SETTICFREQ, 10, 0);
        SendDlgItemMessageA(m_dialog, kQuality, TBM_SETPAGESIZE, 0, 10);
        bool keys = m_request.flags & ICMF_CHOOSE_KEYFRAME, rate = m_request.flags & ICMF_CHOOSE_DATARATE;
        for (int id : { kKeyCheck, kKeyEdit })
            ShowWindow(GetDlgItem(m_dialog, id), keys ? SW_SHOW : SW_HIDE);
        for (int id : { kRateCheck, kRateEdit })
            ShowWindow(GetDlgItem(m_dialog, id), rate ? SW_SHOW : SW_HIDE);
        // Setting the selection from code sends no CBN_SELCHANGE, so this call is needed. The
        // compressor's defaults are taken only when there is no earlier choice to restore.
        Chosen(!valid);
        if (valid) {
            // A negative quality leaves the slider where it is. The division drops the remainder:
            // 8250 is shown as 82 and returned by Finish as 8200.
            if (current.lQ >= 0)
                SendDlgItemMessageA(m_dialog, kQuality, TBM_SETPOS, TRUE, current.lQ / 100);
            CheckDlgButton(m_dialog, kKeyCheck, current.lKey > 0 ? BST_CHECKED : BST_UNCHECKED);
            if (current.lKey > 0)
                SetDlgItemInt(m_dialog, kKeyEdit, UINT(current.lKey), FALSE);
            CheckDlgButton(m_dialog, kRateCheck, current.lDataRate > 0 ? BST_CHECKED : BST_UNCHECKED);
            if (current.lDataRate > 0)
                SetDlgItemInt(m_dialog, kRateEdit, UINT(current.lDataRate), FALSE);
        }
        // Chosen refreshed the number and the edits before the stored values were put in, so both
        // are brought up to date again.
        ShowQuality();
        EnableEdits();
    }

    const Compressor& Selected() const
    {
        int i = int(SendDlgItemMessageA(m_dialog, kList, CB_GETCURSEL, 0, 0));
        // With nothing selected the index is -1, which the clamp turns into the first entry.
        return m_compressors[size_t(std::clamp(i, 0, int(m_compressors.size()) - 1))];
    }

    // A compressor chosen: its defaults shown, what it offers enabled. No
    // compressor of the registry has a configuration or about box.
    void Chosen(bool defaults)
    {
        // Also runs from Initialise. With defaults false only the enabled states change, and
        // values already entered survive.
        const Compressor& c = Selected();
        bool full = c.handler == kFullFrames;
        EnableWindow(GetDlgItem(m_dialog, kConfigure), FALSE);
        EnableWindow(GetDlgItem(m_dialog, kAbout), FALSE);
        EnableWindow(GetDlgItem(m_dialog, kQuality), !full);
        if (defaults) {
            // A compressor without a default quality gets 7500, position 75 on the slider.
            LONG quality = c.quality >= 0 ? c.quality : 7500;
            SendDlgItemMessageA(m_dialog, kQuality, TBM_SETPOS, TRUE, quality / 100);
            // Without a default key frame rate, the check box and number of the previously chosen
            // compressor stay as they are.
            if (c.key_frames > 0) {
                SetDlgItemInt(m_dialog, kKeyEdit, UINT(c.key_frames), FALSE);
                CheckDlgButton(m_dialog, kKeyCheck, BST_CHECKED);
            }
        }
        for (int id : { kKeyCheck, kRateCheck })
            EnableWindow(GetDlgItem(m_dialog, id), !full);
        ShowQuality();
        EnableEdits();
    }

    void ShowQuality()
    {
        int q = int(SendDlgItemMessageA(m_dialog, kQuality, TBM_GETPOS, 0, 0));
        bool full = Selected().handler == kFullFrames;
        // The string made by to_string lives until the call ends, long enough for the control to
        // take the text.
        SetDlgItemTextA(m_dialog, kQualityText, full ? "n/a" : std::to_string(q).c_str());
    }

    void EnableEdits()
    {
        // An edit can be used only if its box is checked and the choice is a real codec. Called
        // after each change of either.
        bool full = Selected().handler == kFullFrames;
        EnableWindow(GetDlgItem(m_dialog, kKeyEdit), !full && IsDlgButtonChecked(m_dialog, kKeyCheck));
        EnableWindow(GetDlgItem(m_dialog, kRateEdit), !full && IsDlgButtonChecked(m_dialog, kRateCheck));
    }

    void Finish()
    {
        const Compressor& c = Selected();
        bool full = c.handler == kFullFrames;
        // What the uncompressed entry returns: no key frame interval, no data rate and the default
        // quality, whatever the controls show.
        CompressorChoice choice { c.handler, 0, 0, ICQUALITY_DEFAULT };
        if (!full) {
            // Back from percent to codec units, so position 75 returns 7500.
            choice.quality = LONG(SendDlgItemMessageA(m_dialog, kQuality, TBM_GETPOS, 0, 0)) * 100;
            // The flag is tested along with the box because Chosen may check it while it is
            // hidden. A caller that did not ask for key frames gets 0. An empty edit gives 0 too.
            if ((m_request.flags & ICMF_CHOOSE_KEYFRAME) && IsDlgButtonChecked(m_dialog, kKeyCheck))
                choice.key_frames = LONG(GetDlgItemInt(m_dialog, kKeyEdit, nullptr, FALSE));
            if ((m_request.flags & ICMF_CHOOSE_DATARATE) && IsDlgButtonChecked(m_dialog, kRateCheck))
                choice.data_rate = LONG(GetDlgItemInt(m_dialog, kRateEdit, nullptr, FALSE));
        }
        m_choice = choice;
        EndDialog(m_dialog, IDOK);
    }

    const CompressorRequest& m_request;
    HWND m_owner;
    std::string m_title;
    std::vector<Compressor> m_compressors;
    HWND m_dialog = nullptr;
    // Set by Finish just before the dialog ends, and read by Run only after IDOK.
    CompressorChoice m_choice {};
};

// The dialog's owner and title for the request being answered on this
// thread.
thread_local HWND t_owner = nullptr;
// A responder receives only the request, so owner and title reach ShowCompressorDialog this way.
// Being per thread, calls on different threads do not mix.
thread_local const char* t_title = nullptr;

std::optional<CompressorChoice> ShowCompressorDialog(const CompressorRequest& request)
{
    CompressorDialog dialog(request, t_owner, t_title);
    return dialog.Run();
}

ResponderSlot<CompressorResponder> g_responder(ShowCompressorDialog);

} // namespace

} // namespace lintavo::user::dialogs

namespace lintavo::user {

CompressorResponder SetCompressorResponder(CompressorResponder responder)
{
    return dialogs::g_responder.Exchange(std::move(responder));
}

} // namespace lintavo::user

BOOL ICCompressorChoose(HWND hwnd, UINT uiFlags, LPVOID pvIn, LPVOID, PCOMPVARS pc, LPSTR lpszTitle)
{
    using namespace lintavo::user;
    // A wrong cbSize means another layout of the structure, so nothing more of it is read.
    if (!pc || pc->cbSize != LONG(sizeof(COMPVARS)))
        return FALSE;
    dialogs::t_owner = hwnd;
    dialogs::t_title = lpszTitle;
    // The temporary request lasts until this statement ends, and so covers the whole dialog that
    // refers to it.
    std::optional<CompressorChoice> choice
        = dialogs::g_responder.Get()(CompressorRequest { uiFlags, static_cast<const BITMAPINFO*>(pvIn), *pc });
    // The title belongs to the caller, so its pointer is not kept past the call.
    dialogs::t_owner = nullptr;
    dialogs::t_title = nullptr;
    // A cancel returns before anything in the caller's structure is changed, its open codec
    // included.
    if (!choice)
        return FALSE;
    // The compressor of an earlier choice is let go for the new one.
    if (!(pc->dwFlags & ICMF_COMPVARS_VALID))
        pc->hic = nullptr;
    // Only a handle from an earlier valid choice is closed. In a structure without the flag hic
    // may hold anything, and was set to null above.
    if (pc->hic) {
        ICClose(pc->hic);
        pc->hic = nullptr;
    }
    pc->fccType = ICTYPE_VIDEO;
    pc->fccHandler = choice->handler;
    // The uncompressed choice needs no codec, and its hic stays null.
    if (choice->handler != dialogs::kFullFrames)
        pc->hic = ICOpen(ICTYPE_VIDEO, choice->handler, ICMODE_COMPRESS);
    pc->lKey = choice->key_frames;
    pc->lDataRate = choice->data_rate;
    pc->lQ = choice->quality;
    // Marks the fields as filled in, so a later call with this structure starts from this choice
    // and closes this handle. The other flags are kept.
    pc->dwFlags |= ICMF_COMPVARS_VALID;
    return TRUE;
}
