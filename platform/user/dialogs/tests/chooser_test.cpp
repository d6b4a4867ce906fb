// The compressor and sound-format choosers over the media layer's registry
// and conversion tables, driven as a user would.
#include <commctrl.h>
#include <display/presenter.h>
#include <msacm.h>
#include <user/automation.h>
#include <user/common_dialogs.h>
#include <vfw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// CB_GETLBTEXTLEN leaves out the terminator, hence the extra byte. The string is then cut at the
// first null, since the reported length may be larger than the text.
std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string text(size_t(SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        items.push_back(text);
    }
    return items;
}

// LINTAVO_SOURCE_DIR must be set, as the picture's path starts with it. With
// LINTAVO_UPDATE_PICTURES set, the stored picture is overwritten first and the comparison then
// runs against the new one.
void Compare(HWND dialog, const char* name)
{
    display::Presenter& screen = display::Current();
    std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/dialogs/tests/" + name;
    RECT area {};
    GetWindowRect(dialog, &area);
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        screen.SaveScreenshot(picture.c_str(), &area);
    std::string difference;
    EXPECT_TRUE(screen.MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
}

// The combo of the dialog that lists these choices (the first one there).
HWND FirstCombo(HWND dialog)
{
    return ua::FindDescendant(dialog, "ComboBox", nullptr);
}

// Builds the expected codec list straight from the registry, then drives the dialog and checks
// that what was typed comes back in `cv`. The same `cv` goes through a second, cancelled choice,
// the freeing, and a call with a bad size, so the order of the steps matters.
TEST(CompressorChooser, ListsTheRegistrysCodecsForTheInputAndReturnsTheValuesTyped)
{
    BITMAPINFO input {};
    input.bmiHeader.biSize = sizeof input.bmiHeader;
    input.bmiHeader.biWidth = 320;
    input.bmiHeader.biHeight = 240;
    input.bmiHeader.biPlanes = 1;
    input.bmiHeader.biBitCount = 24;
    input.bmiHeader.biCompression = BI_RGB;
    // 320 pixels of 3 bytes make rows of 960 bytes, already a multiple of 4, so no row padding is
    // added to the 230400.
    input.bmiHeader.biSizeImage = 320 * 240 * 3;

    // What the registry holds that takes the input, after full frames.
    std::vector<std::string> expected { "Full Frames (Uncompressed)" };
    // Runs parallel to `expected`: the handler at an index belongs to the name at that index,
    // which lets the test check item 1 by its code later.
    std::vector<DWORD> handlers { mmioFOURCC('D', 'I', 'B', ' ') };
    ICINFO info {};
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        // Full frames are already entry 0 of both vectors, so a registered handler with that code
        // must not add a second one.
        if (info.fccHandler == mmioFOURCC('D', 'I', 'B', ' '))
            continue;
        HIC hic = ICOpen(ICTYPE_VIDEO, info.fccHandler, ICMODE_QUERY);
        ASSERT_TRUE(hic);
        // With no output format given, the query asks whether the codec can compress this input to
        // anything at all.
        if (ICCompressQuery(hic, &input.bmiHeader, nullptr) == ICERR_OK) {
            char name[256] = {};
            WideCharToMultiByte(CP_UTF8, 0, info.szDescription, -1, name, sizeof name, nullptr, nullptr);
            expected.push_back(name);
            handlers.push_back(info.fccHandler);
        }
        ICClose(hic);
    }
    // The dialog part selects item 1, so at least one codec besides full frames must take the
    // input.
    ASSERT_GE(expected.size(), 2u);

    COMPVARS cv {};
    cv.cbSize = sizeof cv;
    // The answer is set up before ICCompressorChoose, because that call is modal and does not
    // return until the dialog has been ended.
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        EXPECT_EQ(ua::TextOf(dialog), "Compression for the clip");
        HWND list = FirstCombo(dialog);
        EXPECT_EQ(ComboItems(list), expected);
        // Full frames offer no quality, key frames or data rate.
        EXPECT_FALSE(ua::StateOf(ua::FindDescendant(dialog, "Button", "&Key Frame Every")).enabled);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's pick would cause
        // is sent by hand.
        SendMessageA(list, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), LPARAM(list));
        EXPECT_FALSE(ua::StateOf(ua::FindDescendant(dialog, "Button", "Con&figure...")).enabled);
        EXPECT_FALSE(ua::StateOf(ua::FindDescendant(dialog, "Button", "&About...")).enabled);
        HWND keys = ua::FindDescendant(dialog, "Button", "&Key Frame Every");
        HWND rate = ua::FindDescendant(dialog, "Button", "&Data Rate");
        // A click toggles the box, so one that is already checked is left alone.
        for (HWND box : { keys, rate })
            if (SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED)
                ua::ClickWindow(box);
        ua::Pump();
        HWND key_edit = GetDlgItem(dialog, 0x3ee);
        HWND rate_edit = GetDlgItem(dialog, 0x3f0);
        SetWindowTextA(key_edit, "25");
        SetWindowTextA(rate_edit, "300");
        HWND quality = ua::FindDescendant(dialog, "msctls_trackbar32", nullptr);
        // The keys go to the focused window, so the trackbar needs the focus first. End and four
        // Page Ups must land on 60, which comes back as lQ 6000, a hundred quality units for each
        // position.
        SetFocus(quality);
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i)
            ua::PressKey(VK_PRIOR);
        ua::Pump();
        EXPECT_EQ(SendMessageA(quality, TBM_GETPOS, 0, 0), 60);
        Compare(dialog, "compressor_chooser.png");
        ua::ClickWindow(ua::FindDescendant(dialog, "Button", "OK"));
    });
    char title[] = "Compression for the clip";
    ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, &input, nullptr, &cv, title));
    EXPECT_TRUE(cv.dwFlags & ICMF_COMPVARS_VALID);
    EXPECT_EQ(cv.fccType, ICTYPE_VIDEO);
    // Item 1 was selected in the list, so the handler at index 1 of the parallel vector is the one
    // expected.
    EXPECT_EQ(cv.fccHandler, handlers[1]);
    EXPECT_TRUE(cv.hic);
    EXPECT_EQ(cv.lKey, 25);
    EXPECT_EQ(cv.lDataRate, 300);
    EXPECT_EQ(cv.lQ, 6000);

    // Chosen again: the earlier choice is shown, Cancel leaves it alone.
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        EXPECT_EQ(SendMessageA(FirstCombo(dialog), CB_GETCURSEL, 0, 0), 1);
        EndDialog(dialog, IDCANCEL);
    });
    // The lambda ends the dialog with IDCANCEL, so the call reports failure while `cv` keeps the
    // key frame rate of 25 from the first choice.
    EXPECT_FALSE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, &input, nullptr, &cv, nullptr));
    EXPECT_EQ(cv.lKey, 25);
    ICCompressorFree(&cv);
    EXPECT_FALSE(cv.hic);

    // A cbSize too small for the structure has to be refused at once; no answer is set up here, so
    // no dialog is expected.
    cv.cbSize = 8;
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &input, nullptr, &cv, nullptr));
}

// PCM yields 16 bytes, leaving out cbSize; other formats yield 18 plus cbSize, so their extra
// bytes must directly follow `wfx` in memory.
std::vector<BYTE> Bytes(const WAVEFORMATEX& wfx)
{
    size_t size = wfx.wFormatTag == WAVE_FORMAT_PCM ? 16 : sizeof wfx + wfx.cbSize;
    const BYTE* p = reinterpret_cast<const BYTE*>(&wfx);
    return std::vector<BYTE>(p, p + size);
}

// Copies the name and the bytes out, so the collected list does not depend on `details` once the
// callback returns.
BOOL CALLBACK Collect(HACMDRIVERID, LPACMFORMATDETAILSA details, DWORD_PTR instance, DWORD)
{
    auto* out = reinterpret_cast<std::vector<std::pair<std::string, std::vector<BYTE>>>*>(instance);
    out->push_back({ details->szFormat, Bytes(*details->pwfx) });
    return TRUE;
}

// Works out the convertible formats directly from the conversion tables and compares them with
// what the dialog lists, then checks the returned choice, Cancel, and a buffer that is too small.
TEST(FormatChooser, OffersOnlyWhatTheSourceConvertsToAndReturnsTheChoice)
{
    WAVEFORMATEX source {};
    source.wFormatTag = WAVE_FORMAT_PCM;
    source.nChannels = 1;
    source.nSamplesPerSec = 22050;
    source.wBitsPerSample = 16;
    // One channel of 16 bits is 2 bytes per block, and 22050 blocks a second make 44100 bytes.
    source.nBlockAlign = 2;
    source.nAvgBytesPerSec = 44100;

    // Every format of the tables, and whether the source converts to it.
    std::vector<std::pair<std::string, std::vector<BYTE>>> all;
    std::vector<BYTE> buffer(512, 0);
    ACMFORMATDETAILSA details {};
    details.cbStruct = sizeof details;
    details.pwfx = reinterpret_cast<LPWAVEFORMATEX>(buffer.data());
    details.cbwfx = DWORD(buffer.size());
    ASSERT_EQ(acmFormatEnumA(nullptr, &details, Collect, reinterpret_cast<DWORD_PTR>(&all), 0), 0u);
    std::vector<std::string> convertible;
    for (auto& [name, bytes] : all) {
        // Collected PCM entries hold 16 bytes; growing them to 18 adds a zero cbSize, so they can
        // be passed as a whole WAVEFORMATEX.
        bytes.resize(std::max<size_t>(bytes.size(), sizeof(WAVEFORMATEX)));
        if (acmStreamOpen(nullptr, nullptr, &source, reinterpret_cast<LPWAVEFORMATEX>(bytes.data()), nullptr, 0, 0,
                          ACM_STREAMOPENF_QUERY)
            == 0)
            convertible.push_back(name);
    }
    ASSERT_FALSE(convertible.empty());

    // This buffer goes both ways: it holds the source format to preselect, and receives the chosen
    // one.
    std::vector<BYTE> chosen(256, 0);
    ACMFORMATCHOOSEA choose {};
    choose.cbStruct = sizeof choose;
    choose.fdwStyle = ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT;
    choose.pwfx = reinterpret_cast<LPWAVEFORMATEX>(chosen.data());
    std::memcpy(choose.pwfx, &source, sizeof source);
    choose.cbwfx = DWORD(chosen.size());
    choose.pszTitle = "Sound Format";
    choose.fdwEnum = ACM_FORMATENUMF_CONVERT;
    choose.pwfxEnum = &source;
    std::string picked;
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        HWND tags = FirstCombo(dialog);
        HWND formats = GetDlgItem(dialog, 0x3e9);
        // Initialised to the source format.
        EXPECT_EQ(ua::TextOf(formats), "22,050 Hz, 16 Bit, Mono");
        std::vector<std::string> offered;
        int tag_count = int(SendMessageA(tags, CB_GETCOUNT, 0, 0));
        for (int t = 0; t < tag_count; ++t) {
            // Walks through the tags as a user would, sending the notification so that the second
            // combo box is refilled before it is read.
            SendMessageA(tags, CB_SETCURSEL, WPARAM(t), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(tags), CBN_SELCHANGE), LPARAM(tags));
            for (const std::string& item : ComboItems(formats))
                offered.push_back(item);
        }
        // The dialog groups formats by tag while the enumeration has its own order, so both lists
        // are sorted. Comparing whole vectors also catches missing and repeated entries.
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> wanted = convertible;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(offered, wanted);
        // The last tag's last format.
        int last = int(SendMessageA(formats, CB_GETCOUNT, 0, 0)) - 1;
        // The loop left the last tag selected. No notification is needed for this one, since OK
        // reads the selection from the combo box itself.
        SendMessageA(formats, CB_SETCURSEL, WPARAM(last), 0);
        picked = ua::TextOf(formats);
        ua::Pump();
        Compare(dialog, "format_chooser.png");
        ua::ClickWindow(ua::FindDescendant(dialog, "Button", "OK"));
    });
    ASSERT_EQ(acmFormatChooseA(&choose), 0u);
    EXPECT_STREQ(choose.szFormat, picked.c_str());
    EXPECT_STRNE(choose.szFormatTag, "");
    bool found = false;
    for (auto& [name, bytes] : all)
        if (name == picked)
            found = std::memcmp(bytes.data(), chosen.data(), 16) == 0;
    EXPECT_TRUE(found);

    ua::AnswerNextModal([](HWND dialog) { EndDialog(dialog, IDCANCEL); });
    EXPECT_EQ(acmFormatChooseA(&choose), MMRESULT(ACMERR_CANCELED));

    // Puts a responder in place of the dialog, so no window needs answering from here on. It
    // returns the 16 bytes of the PCM source.
    lintavo::user::ScopedResponder<lintavo::user::FormatResponder, lintavo::user::SetFormatResponder> answer(
        [&](const ACMFORMATCHOOSEA&) { return std::optional<std::vector<BYTE>>(Bytes(source)); });
    // The 16 bytes needed do not fit in 8, so the call must fail although a format was chosen.
    choose.cbwfx = 8;
    EXPECT_EQ(acmFormatChooseA(&choose), MMRESULT(ACMERR_NOTPOSSIBLE));
}

} // namespace
