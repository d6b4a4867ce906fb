// The export wizard's recordings, format and destination pages, each inside
// a host window and driven through the automation API and their messages:
// page 2's size checks and enabling by type and source depth, page 4's
// extensions, Save dialog filters and time estimate on a fake clock, page
// 1's strip (drags, scrolling, Delete, the compatibility check, thumbnails,
// tooltip texts), and a picture of each page.
#include "ProjectFixture.h"

#include "recorder/export/ExportWizPages.h"
#include "recorder/resources/ExportWizardResources.h"
#include "uiext/Application.h"

#include <commdlg.h>
#include <display/presenter.h>
#include <gdiplus.h>
#include <user/automation.h>
#include <user/common_dialogs.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using lintavo::user::FileDialogRequest;
using lintavo::user::ScopedFileDialogResponder;

namespace {

// The profile section the pages keep their settings in. Tests write to it before a page exists, or
// read it back after a save, through the application object.
constexpr const char* kSection = "ExportSettings";

class PagesApp : public EApplication {
public:
    PagesApp()
        : EApplication("ExportWizPagesTest")
    {
        // The key and the application entry are set in the constructor, so no page can reach the
        // profile before it has its names.
        SetRegistryKey("Quorvane");
        SetAppRegEntry("Lintavo 5.0");
    }
};

// One message box as it was asked for. The texts are copied, since the pointers handed to the
// responder belong to the caller and a test reads them only later.
struct Box {
    std::string text;
    std::string caption;
    UINT type = 0;
};

// A profile and a videos folder of the test's own, the application, a host
// window standing in for the sheet, and the message boxes shown.
class ExportWizPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(scratch / "config");
        std::filesystem::create_directories(scratch / "xdg");
        std::filesystem::create_directories(scratch / "Videos");
        // The last argument makes setenv replace a value already in the environment. Both
        // variables are set before the application is created, so a profile or folder lookup from
        // then on lands in the scratch folder.
        setenv("LINTAVO_CONFIG_DIR", (scratch / "config").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (scratch / "xdg").c_str(), 1);
        // The videos folder is looked up in user-dirs.dirs under XDG_CONFIG_HOME, and the
        // destination page's first default path depends on it. The / binds tighter than the +, so
        // the folder path is joined before the quotes go round it.
        ScratchFolder::Write(scratch / "xdg/user-dirs.dirs", "XDG_VIDEOS_DIR=\"" + scratch / "Videos" + "\"\n");
        app = std::make_unique<PagesApp>();
        ASSERT_TRUE(host.Create(IDD_EXPORT_WIZARD, nullptr));
        // A fixed place on the screen. The two zeros are no size: SWP_NOSIZE makes the call ignore
        // them.
        host.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The host goes first, so that its windows are torn down while the application object
        // still exists.
        host.DestroyWindow();
        app.reset();
    }

    // Creates the page inside the host, puts it at the host's client origin and pumps, so that
    // pending messages are handled before the test touches a control. SetUp must have created the
    // host. ASSERT_TRUE leaves only this function.
    void Show(CExportWizPageBase& page)
    {
        ASSERT_TRUE(page.Create(&host));
        page.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        page.ShowWindow(SW_SHOW);
        ua::Pump();
    }
    HWND Item(CWnd& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }
    // Tells the control's own enabled state. Disabling the page does not change it, so tests that
    // care about the page ask it separately.
    bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(Item(page, id)) != FALSE; }
    std::string TextOf(CWnd& page, int id) { return ua::TextOf(Item(page, id)); }
    void Click(CWnd& page, int id)
    {
        ua::ClickWindow(Item(page, id));
        ua::Pump();
    }
    // Types into an edit as a user would, replacing what it holds.
    void TypeInto(CWnd& page, int id, const char* text)
    {
        Click(page, id);
        ::SendMessageA(Item(page, id), EM_SETSEL, 0, -1);
        // EM_SETSEL with 0 and -1 has selected the whole text, and Delete empties the edit before
        // the typing starts. The page therefore sees the edit empty and then each partial value:
        // 320 passes through 3 and 32, and only the last one counts for the checks that follow.
        ua::PressKey(VK_DELETE);
        ua::Type(text);
        ua::Pump();
    }
    // The page where the sheet puts it, compared with its picture beside
    // this test (drawn again with LINTAVO_UPDATE_PICTURES set).
    void ExpectPicture(CWnd& page, const char* name)
    {
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ua::Pump();
        // The area is the page's own screen rectangle, so the host around it is not part of the
        // comparison.
        CRect area;
        page.GetWindowRect(&area);
        // LINTAVO_SOURCE_DIR has to be set, because a std::string is built straight from what
        // getenv returns.
        const std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/export/tests/" + name;
        // When updating, the new picture is saved first and then compared with the same screen, so
        // such a run rewrites the file instead of failing on the old one.
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            display::Current().SaveScreenshot(picture.c_str(), &area);
        std::string difference;
        EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the
    // application, the host and the settings.
    ScratchFolder scratch { "export-pages" };
    std::unique_ptr<PagesApp> app;
    CDialog host;
    // Handed to the format and destination pages by their constructors. The recordings page takes
    // none.
    CExportSettings settings;
    std::vector<Box> boxes;
    // Answers each message box with IDOK, so no test waits for a user, and records it. It is
    // declared after boxes because its lambda writes there: it is gone before the vector is.
    ScopedMessageBoxResponder responder { [this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        boxes.push_back({ text, caption, type });
        return IDOK;
    } };
};

// ---------------------------------------------------------------- page 2

TEST_F(ExportWizPages, FormatPageChecksTheSize)
{
    CExportWizPage2 page(settings);
    Show(page);
    // A 4:3 original. Every height or width derived below follows from this ratio, and the size
    // limits compare with these two numbers.
    page.SetOriginalSize(640, 480);
    page.UpdateTypeControls();
    Click(page, IDC_PAGE2_KEEP_ORIGINAL_SIZE);
    // The page starts with the original size kept, so the one click above clears that box and
    // opens the size controls. Typing below would have no effect without it.
    ASSERT_TRUE(Enabled(page, IDC_PAGE2_WIDTH) && Enabled(page, IDC_PAGE2_KEEP_ASPECT_RATIO));

    struct Row {
        const char* name;
        bool keepAspect;
        const char* width;
        const char* height; // null: as the aspect gives it
        // The text the height edit must show after typing, whether it was typed or derived.
        const char* shownHeight;
        bool accepted;
        // Null in the accepted rows, which must show no message at all.
        const char* refusal;
    };
    const char* const mixed = "Resizing is not possible. The new width is greater than the original width but the new "
                              "height is less than the original height, or vice-versa. Please try again.";
    // With the aspect kept, 320 gives 320 * 480 / 640 = 240 and 5000 gives 3750. 700 x 400 is
    // refused because 700 > 640 while 400 < 480. 640 x 500 passes, since a width equal to the
    // original counts as neither greater nor less. The overflowing row holds numbers beyond a
    // 32-bit int, which must be reported as too large and not wrap to something acceptable.
    const Row rows[] = {
        { "aspect 320", true, "320", nullptr, "240", true, nullptr },
        { "aspect 100", true, "100", nullptr, "75", true, nullptr },
        { "wider, lower", false, "700", "400", "400", false, mixed },
        { "higher only", false, "640", "500", "500", true, nullptr },
        { "zero", false, "0", "480", "480", false, "The width and height values must be greater than zero." },
        { "too large", true, "5000", nullptr, "3750", false,
          "The width and height values must not be greater than 4095." },
        { "overflowing", false, "99999999999999", "99999999999999", "99999999999999", false,
          "The width and height values must not be greater than 4095." },
    };
    // The rows share one page, so the aspect box and both edits carry over from one row to the
    // next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A click toggles the box, so it is clicked only when its state differs. This comes before
        // the typing because the box decides whether a typed width changes the height.
        if (::IsDlgButtonChecked(page.m_hWnd, IDC_PAGE2_KEEP_ASPECT_RATIO) != (row.keepAspect ? 1u : 0u))
            Click(page, IDC_PAGE2_KEEP_ASPECT_RATIO);
        TypeInto(page, IDC_PAGE2_WIDTH, row.width);
        if (row.height)
            TypeInto(page, IDC_PAGE2_HEIGHT, row.height);
        EXPECT_EQ(TextOf(page, IDC_PAGE2_HEIGHT), row.shownHeight);
        // Drops what earlier rows recorded, so that the count below belongs to this GetOutputSize
        // call.
        boxes.clear();
        int width = 0, height = 0;
        EXPECT_EQ(page.GetOutputSize(width, height), row.accepted ? TRUE : FALSE);
        if (row.accepted) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(width, std::atoi(row.width));
            EXPECT_EQ(height, std::atoi(row.shownHeight));
        } else {
            // Fatal, because the lines below read boxes[0].
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, row.refusal);
            EXPECT_EQ(boxes[0].caption, "Export Wizard");
            // The type also carries the button flags; the mask leaves just the icon.
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
        }
    }

    // Typing the height with the aspect kept gives the width.
    Click(page, IDC_PAGE2_KEEP_ASPECT_RATIO);
    // The last row left the box clear, so one click must have checked it.
    ASSERT_TRUE(::IsDlgButtonChecked(page.m_hWnd, IDC_PAGE2_KEEP_ASPECT_RATIO));
    // The ratio the other way round: 300 * 640 / 480 = 400.
    TypeInto(page, IDC_PAGE2_HEIGHT, "300");
    EXPECT_EQ(TextOf(page, IDC_PAGE2_WIDTH), "400");

    // The original size when it is kept, unless it is too large itself.
    Click(page, IDC_PAGE2_KEEP_ORIGINAL_SIZE);
    int width = 0, height = 0;
    EXPECT_TRUE(page.GetOutputSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Only the width is past 4095. Keeping the original size skips the edits but not the upper
    // limit.
    page.SetOriginalSize(5000, 300);
    boxes.clear();
    EXPECT_FALSE(page.GetOutputSize(width, height));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ExportWizPages, FormatPageEnablesByTypeAndDepth)
{
    const std::vector<int> resize { IDC_EXPORT_PAGE_SECOND_GROUP, IDC_PAGE2_KEEP_ORIGINAL_SIZE };
    // True only when the group and its check box are both enabled. The EXPECT_FALSE below is thus
    // met as soon as one of them is off.
    auto resizeEnabled = [&](CWnd& page) {
        return Enabled(page, IDC_EXPORT_PAGE_SECOND_GROUP) && Enabled(page, IDC_PAGE2_KEEP_ORIGINAL_SIZE);
    };
    {
        // A 16-bit recording: choosing SWF by its radio turns resizing and
        // the package off.
        CExportWizPage2 page(settings);
        Show(page);
        // Setting the depth alone changes no control; UpdateTypeControls applies it.
        page.m_nSourceBitCount = 16;
        page.UpdateTypeControls();
        EXPECT_TRUE(resizeEnabled(page));
        EXPECT_FALSE(Enabled(page, IDC_PAGE2_SCORM));
        Click(page, IDC_PAGE2_SWF);
        // Export types are numbers: 0 is WMV, 1 SWF, 2 FLV and 3 AVI. The same numbers are stored
        // in the profile and passed to the destination page.
        EXPECT_EQ(page.m_nExportType, 1);
        EXPECT_FALSE(resizeEnabled(page));
        EXPECT_FALSE(Enabled(page, IDC_PAGE2_SCORM));
        // Takes the first page's window out of the host before a second one is put in the same
        // place.
        page.DestroyWindow();
    }
    // Entering the page with SWF chosen enables both.
    app->WriteProfileInt(kSection, "ExportFileType", 1);
    CExportWizPage2 page(settings);
    Show(page);
    page.m_nSourceBitCount = 16;
    // Same depth and type as in the block above, with the opposite result. What differs is the way
    // there: UpdateTypeControls leaves resizing and the package on, while a click on the radio
    // turns them off.
    page.UpdateTypeControls();
    EXPECT_TRUE(resizeEnabled(page));
    EXPECT_TRUE(Enabled(page, IDC_PAGE2_SCORM));
    EXPECT_TRUE(::IsDlgButtonChecked(page.m_hWnd, IDC_PAGE2_SWF));

    // The explanation of each type, the package's in place of the movie's.
    page.m_nSourceBitCount = 24;
    struct Row {
        int radio;
        // The wanted state of the package box. It is applied only while the box is enabled, so in
        // the FLV and AVI rows it just repeats what the SWF row left.
        bool scorm;
        const char* begins;
        bool scormEnabled;
    };
    // The order matters. The package box is checked in the third row and stays checked, though
    // disabled, in the last two, where the explanation must still be the movie type's own.
    const Row rows[] = {
        { IDC_PAGE2_WMV, false, "Small file size.", false },
        { IDC_PAGE2_SWF, false, "Flash file format. Suitable", true },
        { IDC_PAGE2_SWF, true, "Flash file format packaged for SCORM 1.2", true },
        { IDC_PAGE2_FLV, true, "Flash Video file format.", false },
        { IDC_PAGE2_AVI, true, "Allows choice of video and audio", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.begins);
        Click(page, row.radio);
        if (Enabled(page, IDC_PAGE2_SCORM)
            && ::IsDlgButtonChecked(page.m_hWnd, IDC_PAGE2_SCORM) != (row.scorm ? 1u : 0u))
            Click(page, IDC_PAGE2_SCORM);
        // rfind from position 0 can match only at the start, so a result of 0 means that the text
        // begins with the given words.
        EXPECT_EQ(TextOf(page, IDC_PAGE2_EXPLANATION).rfind(row.begins, 0), 0u) << TextOf(page, IDC_PAGE2_EXPLANATION);
        EXPECT_EQ(Enabled(page, IDC_PAGE2_SCORM), row.scormEnabled);
        EXPECT_TRUE(resizeEnabled(page));
    }

    // Only the type and the package switch are written.
    page.SaveSettings();
    // The last row chose AVI, hence 3. The package switch is saved as 1 although its box is
    // disabled for AVI, so the choice survives a change of type.
    EXPECT_EQ(app->GetProfileInt(kSection, "ExportFileType", -1), 3);
    EXPECT_EQ(app->GetProfileInt(kSection, "PackageSWFForSCORM", -1), 1);
    // Getting the default of -1 back shows that the key was never written.
    EXPECT_EQ(app->GetProfileInt(kSection, "WMVAudioSetting", -1), -1);
}

TEST_F(ExportWizPages, FormatPageLooksAsItsPicture)
{
    CExportWizPage2 page(settings);
    Show(page);
    page.SetOriginalSize(640, 480);
    page.UpdateTypeControls();
    ExpectPicture(page, "export_page2.png");
}

// ---------------------------------------------------------------- page 4

TEST_F(ExportWizPages, DestinationPageTakesTheTypesExtension)
{
    CExportWizPage4 page(settings);
    Show(page);
    // A first run: capture in the videos folder.
    EXPECT_EQ(page.GetFilePath(), (scratch / "Videos/capture").c_str());
    // Until a type is set the path has no extension. Setting one adds it to the text in the edit.
    page.SetExportType(0, FALSE);
    EXPECT_EQ(TextOf(page, IDC_PAGE4_PATH), scratch / "Videos/capture.wmv");

    TypeInto(page, IDC_PAGE4_PATH, (scratch / "out/demo").c_str());
    // A path typed without an extension comes back as typed; the next SetExportType is what
    // completes it.
    EXPECT_EQ(page.GetFilePath(), (scratch / "out/demo").c_str());
    page.SetExportType(1, TRUE);
    EXPECT_EQ(TextOf(page, IDC_PAGE4_PATH), scratch / "out/demo.zip");
    // The .zip is replaced, not followed, by .flv.
    page.SetExportType(2, FALSE);
    EXPECT_EQ(TextOf(page, IDC_PAGE4_PATH), scratch / "out/demo.flv");
    page.SaveFilePath();
    // Stored without its extension, so the next run can add that of whatever type is chosen then.
    EXPECT_EQ(std::string(app->GetProfileString(kSection, "ExportFilePath", "")), scratch / "out/demo");

    // Enter and Escape on a page leave it open.
    for (WPARAM command : { WPARAM(IDOK), WPARAM(IDCANCEL) }) {
        ::SendMessageA(page.m_hWnd, WM_COMMAND, command, 0);
        ua::Pump();
        // Default dialog handling ends the dialog on either command, which would leave a hole in
        // the sheet. Both existence and visibility are checked, since a dialog can be hidden
        // without being destroyed.
        EXPECT_TRUE(::IsWindow(page.m_hWnd) && ::IsWindowVisible(page.m_hWnd));
    }

    page.EnableDestination(FALSE);
    // Fails if any one of the three is still enabled.
    EXPECT_FALSE(Enabled(page, IDC_PAGE4_PATH) || Enabled(page, IDC_PAGE4_BROWSE) || page.IsWindowEnabled());
    page.EnableDestination(TRUE);
    EXPECT_TRUE(Enabled(page, IDC_PAGE4_PATH) && Enabled(page, IDC_PAGE4_BROWSE) && page.IsWindowEnabled());
}

TEST_F(ExportWizPages, DestinationPageBrowsesWithTheTypesFilter)
{
    // Only out is created. The folders new and deeper, typed below, stay missing.
    std::filesystem::create_directories(scratch / "out");
    CExportWizPage4 page(settings);
    Show(page);
    struct Row {
        int type;
        BOOL scorm;
        const char* filter;
        const char* extension;
    };
    const Row rows[] = {
        { 0, FALSE, "Windows Media file (*.wmv)", "wmv" },
        { 1, FALSE, "Flash file (*.swf)", "swf" },
        { 1, TRUE, "Zip file (*.zip)", "zip" },
        { 2, FALSE, "Flash Video file (*.flv)", "flv" },
        { 3, FALSE, "Video file (*.avi)", "avi" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extension);
        // A path in folders that do not exist yet starts the dialog in the
        // deepest one that does.
        TypeInto(page, IDC_PAGE4_PATH, (scratch / "out/new/deeper/demo").c_str());
        page.SetExportType(row.type, row.scorm);
        // Filled in by the responder while the dialog request is being answered and compared after
        // the click. They start afresh for each row.
        std::string filter, extension, folder;
        DWORD flags = 0;
        bool save = false;
        const std::string chosen = scratch / (std::string("chosen.") + row.extension);
        // Stands in for the Save dialog and has to be in place before Browse is clicked. It copies
        // what it needs, because the strings belong to the request.
        ScopedFileDialogResponder files { [&](const FileDialogRequest& request) {
            // The filter is a list of descriptions and patterns separated by null characters. The
            // assignment stops at the first null, so just the first description is compared.
            filter = request.ofn.lpstrFilter ? request.ofn.lpstrFilter : "";
            extension = request.ofn.lpstrDefExt ? request.ofn.lpstrDefExt : "";
            folder = request.ofn.lpstrInitialDir ? request.ofn.lpstrInitialDir : "";
            flags = request.ofn.Flags;
            save = request.save;
            return std::optional<std::vector<std::string>>(std::vector<std::string> { chosen });
        } };
        Click(page, IDC_PAGE4_BROWSE);
        EXPECT_TRUE(save);
        EXPECT_EQ(filter, row.filter);
        EXPECT_EQ(extension, row.extension);
        // From out/new/deeper the page has to climb two levels to reach a folder that exists.
        EXPECT_EQ(folder, scratch / "out");
        EXPECT_TRUE(flags & OFN_CREATEPROMPT);
        EXPECT_TRUE(flags & OFN_HIDEREADONLY);
        EXPECT_EQ(page.GetFilePath(), chosen.c_str());
        // The chosen name already has its extension and must not gain a second one. It also stays
        // in the edit, which is why the next row types its path anew.
        EXPECT_EQ(TextOf(page, IDC_PAGE4_PATH), chosen);
    }
}

// Counts the texts set into a window.
struct SetTextCounter {
    // Static, as a window procedure is a plain function with no object to keep a count in.
    static inline int count = 0;
    static inline WNDPROC previous = nullptr;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETTEXT)
            ++count;
        // Each message, counted or not, goes on to the control's own procedure, so the text is
        // still set and can be read back.
        return ::CallWindowProcA(previous, window, message, wParam, lParam);
    }
};

TEST_F(ExportWizPages, DestinationPageEstimatesTheTimeLeft)
{
    // Switched on before the page exists, so that no time it takes comes from the real clock.
    lintavo::user::UseFakeClock(true);
    CExportWizPage4 page(settings);
    Show(page);
    HWND estimate = Item(page, IDC_PAGE4_ESTIMATE);
    EXPECT_FALSE(ua::StateOf(Item(page, IDC_PAGE4_PROGRESS)).visible);
    // Hooked in after the page is shown, so texts set during its creation are not counted.
    SetTextCounter::previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(estimate, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SetTextCounter::Proc)));

    // Rows at ms after the first report: position, range, the text shown.
    struct Row {
        DWORD at;
        LONG position;
        LONG range;
        const char* shown;
        // Texts set since the hook went in, a running total and not a count for the row.
        int texts;
    };
    // The total time is the elapsed time * range / position: 10000 * 7 / 2 = 35000 ms. The text
    // rounds up, 25 s to 30 seconds and 61 s to 2 minutes, and with nothing left it still says 10
    // seconds. At 30000 the total is 30000 * 910 / 300 = 91000 ms, again 61 s left.
    const Row rows[] = {
        { 0, 1, 100, "Time remaining: ", 0 },
        { 9999, 2, 7, "Time remaining: ", 0 },
        // 35 s in all, 25 s left.
        { 10000, 2, 7, "Estimated time remaining: 30 seconds", 1 },
        // Less than 10 s after the last estimate: none.
        { 19999, 20, 81, "Estimated time remaining: 30 seconds", 1 },
        // 81 s in all, 61 s left.
        { 20000, 20, 81, "Estimated time remaining: 2 minutes", 2 },
        // 61 s left again: the same text is not set again.
        { 30000, 300, 910, "Estimated time remaining: 2 minutes", 2 },
        // At the end nothing is left, never a wrapped remainder.
        { 40000, 70000, 70000, "Estimated time remaining: 10 seconds", 3 },
        // A range past 16 bits.
        { 40001, 70000, 100000, "Estimated time remaining: 10 seconds", 3 },
    };
    DWORD now = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        // The clock moves by a step, so the row's time is turned into the difference from the row
        // before.
        lintavo::user::AdvanceFakeClock(row.at - now);
        now = row.at;
        page.ShowProgress(row.position, row.range);
        EXPECT_EQ(ua::TextOf(estimate), row.shown);
        EXPECT_EQ(SetTextCounter::count, row.texts);
        // The label stays hidden until the first estimate has been put into it.
        EXPECT_EQ(ua::StateOf(estimate).visible, row.texts > 0);
        EXPECT_TRUE(ua::StateOf(Item(page, IDC_PAGE4_PROGRESS)).visible);
        EXPECT_TRUE(ua::StateOf(Item(page, IDC_PAGE4_WAIT)).visible);
        // PBM_GETRANGE fills the structure with full 32-bit limits. A range cut to 16 bits would
        // show here: 70000 would come back as 4464.
        PBRANGE range {};
        ::SendMessageA(Item(page, IDC_PAGE4_PROGRESS), PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iHigh, row.range);
        EXPECT_EQ(::SendMessageA(Item(page, IDC_PAGE4_PROGRESS), PBM_GETPOS, 0, 0), row.position);
    }
    ::SetWindowLongPtrA(estimate, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SetTextCounter::previous));
    // The fake clock would otherwise stay on for the tests that run after this one.
    lintavo::user::UseFakeClock(false);
}

TEST_F(ExportWizPages, DestinationPageLooksAsItsPicture)
{
    CExportWizPage4 page(settings);
    Show(page);
    page.SetExportType(1, FALSE);
    // A fixed path in place of the one in the scratch folder, so that the text in the stored
    // picture is the same wherever the test runs.
    TypeInto(page, IDC_PAGE4_PATH, "/home/user/Videos/capture.swf");
    ExpectPicture(page, "export_page4.png");
}

// ---------------------------------------------------------------- page 1

// A 24-bit picture file of w x h pixels of one colour.
void WriteBitmap(const std::string& path, int w, int h, COLORREF colour)
{
    // Bitmap rows are padded to a multiple of 4 bytes: 20 pixels take 60 bytes and need none, 10
    // pixels take 30 and become 32.
    const int stride = (w * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also sets the
    // fields not written below, among them the compression field, where 0 means plain pixels.
    std::string bytes(size_t(54 + stride * h), '\0');
    // Writes the value low byte first, as the format demands, whatever the machine's own byte
    // order.
    auto put32 = [&](size_t at, DWORD value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(value >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, DWORD(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, DWORD(w));
    put32(22, DWORD(h));
    // One plane and 24 bits per pixel. Both are 16-bit fields whose high bytes stay zero.
    bytes[26] = 1, bytes[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t(54 + y * stride + x * 3);
            // Pixels are stored blue, green, red. Rows run from the bottom up, which makes no
            // difference with a single colour.
            bytes[at] = char(GetBValue(colour)), bytes[at + 1] = char(GetGValue(colour)),
            bytes[at + 2] = char(GetRValue(colour));
        }
    ScratchFolder::Write(path, bytes);
}

class RecordingsPage : public ExportWizPages {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the host that Show puts the page into.
        ExportWizPages::SetUp();
        Show(page);
    }
    // Entries named by letters, unchecked.
    void AddEntries(int count)
    {
        // The files are never written; a.ltpr, b.ltpr and so on exist as names only, which is
        // enough because the check is off. The letters limit count to 26.
        for (int i = 0; i < count; ++i)
            page.AddProject((scratch / std::string(1, char('a' + i)) + ".ltpr").c_str(), FALSE);
    }
    // The labels in entry order joined into one string, so that a whole arrangement is compared at
    // once, as in "acdb".
    std::string Order()
    {
        std::string order;
        for (const auto& entry : page.m_entries)
            order += std::string(entry.label);
        return order;
    }
    // The middle of a slot, moved by dx, as a point for the mouse. The slot counts from the first
    // visible one, so after scrolling it is not the index of the entry.
    POINT SlotPoint(int slot, int dx = 0)
    {
        const CRect& r = page.m_slots[size_t(slot)];
        return ua::ClientPoint(page.m_hWnd, r.CenterPoint().x + dx, r.CenterPoint().y);
    }
    // Presses Delete as the dialog loop hands keys to the window tree.
    void PressDelete()
    {
        MSG msg {};
        // The key goes to the window with the focus, or to the page if none has it.
        msg.hwnd = ::GetFocus() ? ::GetFocus() : page.m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_DELETE;
        // Walks from that window up to the host, offering the message to each PreTranslateMessage
        // on the way. Sending WM_KEYDOWN straight to the window would bypass that step.
        CWnd::WalkPreTranslateTree(host.m_hWnd, &msg);
        ua::Pump();
    }

    // Constructed with the fixture, before SetUp creates the application. Only its window is made
    // in SetUp.
    CExportWizPage1 page;
};

TEST_F(RecordingsPage, DragsMoveEntriesBetweenSlots)
{
    AddEntries(4);
    Click(page, IDC_PAGE1_EXPORT_MULTIPLE);
    ASSERT_EQ(page.m_nExportMode, 1);

    struct Row {
        const char* name;
        int from;
        int toSlot;
        int dx;
        const char* order;
        int selected;
    };
    // The insertion slot is the first slot whose middle lies right of the
    // cursor.
    const int half = page.m_slots[0].Width() / 2;
    // Each row starts from the order the one before left. Insertion 1 is b's own place and
    // insertion 2 the one just after it, so neither moves it. Insertion 4 is past the end; with b
    // taken out first it lands at index 3. The last row picks b up there and drops it left of slot
    // 0's middle, at insertion 0.
    const Row rows[] = {
        { "onto insertion 1", 1, 0, half / 2, "abcd", 1 },
        { "onto insertion 2", 1, 1, half / 2, "abcd", 1 },
        { "onto insertion 4", 1, 3, half / 2, "acdb", 3 },
        { "back to the front", 3, 0, -half / 2, "bacd", 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ua::Drag(SlotPoint(row.from), SlotPoint(row.toSlot, row.dx), 6);
        ua::Pump();
        EXPECT_EQ(Order(), row.order);
        // The selection follows the dragged entry to its new slot.
        EXPECT_EQ(page.m_iSelectedSlot, row.selected);
        EXPECT_FALSE(page.m_bDragging);
    }
    // In mode 0 the strip takes no clicks, and the current recording alone
    // is exported.
    Click(page, IDC_PAGE1_EXPORT_CURRENT);
    EXPECT_EQ(page.m_iSelectedSlot, -1);
    ua::Drag(SlotPoint(0), SlotPoint(3, half / 2), 6);
    ua::Pump();
    EXPECT_EQ(Order(), "bacd");
    ASSERT_EQ(page.GetProjectFiles().size(), 1u);
    // The entry now at the front is exported, although a was added first.
    EXPECT_EQ(page.GetProjectFiles()[0], (scratch / "b.ltpr").c_str());
    Click(page, IDC_PAGE1_EXPORT_MULTIPLE);
    // Going back to several recordings brings back all four; the switch removed nothing.
    EXPECT_EQ(page.GetProjectFiles().size(), 4u);
}

TEST_F(RecordingsPage, ScrollingAndDeleteKeepTheStripRight)
{
    AddEntries(8);
    Click(page, IDC_PAGE1_EXPORT_MULTIPLE);
    HWND bar = Item(page, IDC_PAGE1_SCROLL);
    // Adding more entries than fit scrolls the strip towards the newest.
    EXPECT_EQ(page.m_iFirstVisible, 2);
    int low = -1, high = -1;
    ::GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    // Eight entries give an upper end of 5, and the seven left after the Delete below give 4.
    EXPECT_EQ(high, 5);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 2);
    EXPECT_TRUE(::IsWindowEnabled(bar));

    // Selecting slot 1 (entry d), then scrolling left keeps it on d.
    ua::Click(SlotPoint(1));
    ua::Pump();
    EXPECT_EQ(page.m_iSelectedSlot, 1);
    ::SendMessageA(page.m_hWnd, WM_HSCROLL, SB_LINELEFT, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(page.m_iFirstVisible, 1);
    // Entry d has index 3: with 2 as the first visible entry it is in slot 1, with 1 in slot 2.
    // The selection is kept as a slot, so scrolling has to shift it.
    EXPECT_EQ(page.m_iSelectedSlot, 2);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 1);

    PressDelete();
    // The entry removed is first visible + slot = 1 + 2 = 3, which is d. Taking the slot for an
    // index would have removed c.
    EXPECT_EQ(Order(), "abcefgh");
    EXPECT_EQ(page.m_iSelectedSlot, -1);
    // The position stays, since 1 is still within the shorter range.
    EXPECT_EQ(page.m_iFirstVisible, 1);
    ::GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(high, 4);
    // Without a selection Delete does nothing.
    PressDelete();
    EXPECT_EQ(page.m_entries.size(), 7u);
}

TEST_F(RecordingsPage, AddsCompatibleProjectsWithThumbnailsAndTips)
{
    using export_fixture::ProjectPlan;
    ProjectPlan plan;
    // Both projects come from the same plan, which is what makes them compatible. The leading $
    // marks this one as the wizard's own.
    const std::string current = export_fixture::WriteProject(scratch, "$current_lt_proj_file", plan);
    const std::string same = export_fixture::WriteProject(scratch, "Demo", plan);
    const std::string renamed = scratch / "Demo/Demo.LTPR";
    std::filesystem::rename(same, renamed);
    WriteBitmap(scratch / "Demo/Demo.bmp", 20, 10, RGB(200, 30, 30));
    // Changed after the first two are written, so the frame rate is all that sets the third
    // project's plan apart.
    plan.fps = 10;
    const std::string other = export_fixture::WriteProject(scratch, "other", plan);

    // Added directly, because the Open dialog's path leaves out names that begin with $.
    page.AddProject(current.c_str(), FALSE);
    Click(page, IDC_PAGE1_EXPORT_MULTIPLE);
    // Through the Open dialog: several files in their order, the wizard's
    // own "$" files left out, an incompatible one refused.
    DWORD flags = 0;
    std::string filter;
    ScopedFileDialogResponder files { [&](const FileDialogRequest& request) {
        flags = request.ofn.Flags;
        filter = request.ofn.lpstrFilter ? request.ofn.lpstrFilter : "";
        return std::optional<std::vector<std::string>>(std::vector<std::string> { renamed, current, other });
    } };
    Click(page, IDC_PAGE1_ADD_RECORDING);
    EXPECT_TRUE(flags & OFN_ALLOWMULTISELECT);
    EXPECT_TRUE(flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(filter, "Lintavo Project file (*.ltpr)");
    // One box for three chosen files: it belongs to the incompatible project, so the $ file was
    // left out without a message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("The selected project is incompatible with the existing project(s).", 0), 0u);
    EXPECT_EQ(boxes[0].caption, "Export Wizard");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    ASSERT_EQ(page.m_entries.size(), 2u);
    EXPECT_EQ(page.m_entries[0].label, "Current Project");
    EXPECT_EQ(page.m_entries[1].label, "Demo");
    // The thumbnail is found beside a project whose extension is upper
    // case; the current project has none.
    EXPECT_FALSE(page.m_entries[0].thumbnail);
    // Fatal, because the thumbnail is dereferenced next.
    ASSERT_TRUE(page.m_entries[1].thumbnail);
    EXPECT_EQ(page.m_entries[1].thumbnail->GetWidth(), 20u);
    EXPECT_EQ(CExportWizPage1::ThumbnailPath("/a/Demo.LTPR"), "/a/Demo.bmp");

    // The tip names the entry under the cursor, an empty slot, or nothing.
    struct Row {
        POINT at;
        const char* tip;
    };
    const CRect& strip = page.m_strip;
    const Row rows[] = {
        { SlotPoint(0), "Current Project" },
        { SlotPoint(1), "Demo" },
        { SlotPoint(4), "Empty slot" },
        { ua::ClientPoint(page.m_hWnd, strip.left + 2, strip.top - 10), "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tip);
        ua::MoveMouse(row.at);
        ua::Pump();
        EXPECT_STREQ(page.m_strTip, row.tip);
        // Asks for the text as the tooltip control itself would, which spares the test the hover
        // delay. The page's m_strTip and the text it hands out must agree.
        NMTTDISPINFOA info {};
        info.hdr.hwndFrom = page.m_tooltip.m_hWnd;
        info.hdr.code = TTN_GETDISPINFOA;
        ::SendMessageA(page.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(info.lpszText, row.tip);
    }
    // The last row left the cursor above the strip, where there is no tip to get into the picture.
    ExpectPicture(page, "export_page1.png");
}

} // namespace
