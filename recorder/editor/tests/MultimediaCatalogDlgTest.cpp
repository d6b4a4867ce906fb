// The multimedia catalogue: the ready-made items of each page, the user's
// own pictures from the profile, the window's height per page, the page
// strip's bands, the duration's up-down, Insert handing the still image to
// the main window, and the settings kept for the next opening.
#include "recorder/editor/MultimediaCatalogDlg.h"

#include "recorder/editor/tests/ProfileHost.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

using Dlg = CMultimediaCatalogDlg;

// What Insert handed over, in the order of the arguments.
struct Inserted {
    LONG position, frames;
    std::string path;
    COLORREF background, fontColour;
    std::string font;
    LONG size;
    std::string text;
    BOOL bold, italic, underline;
};

class Inserter : public IStillImageInserter {
public:
    LONG rate = 10, end = 120, current = 33;
    std::vector<Inserted> calls;
    LONG VideoRate() override { return rate; }
    LONG VideoEnd() override { return end; }
    LONG CurrentFrame() override { return current; }
    BOOL InsertStillImage(LONG position, LONG frames, const CString& path, COLORREF background, COLORREF fontColour,
                          const CString& font, LONG size, const CString& text, BOOL bold, BOOL italic,
                          BOOL underline) override
    {
        calls.push_back({ position, frames, std::string(path), background, fontColour, std::string(font), size,
                          std::string(text), bold, italic, underline });
        return TRUE;
    }
};

// The application with a settings folder of its own and a main window.
class Host : public ProfileHost {
public:
    Host()
        : ProfileHost("catalog", "CatalogTest", "main", CRect(0, 0, 400, 300))
    {
    }
    ~Host()
    {
        if (open)
            open->DestroyWindow();
    }
    Dlg* Open(int page)
    {
        auto* dialog = new Dlg(page, &open, &window, &inserter);
        open = dialog;
        EXPECT_TRUE(dialog->CreateModeless(&window));
        dialog->ShowWindow(SW_SHOW);
        ua::Pump();
        return dialog;
    }

    CWnd* open = nullptr;
    Inserter inserter;
};

int WindowHeight(CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    return rect.Height();
}

CGraphicsOverlay* Shape(Dlg& dialog, int index)
{
    return dynamic_cast<CGraphicsOverlay*>(dialog.m_list.GetOverlay(index));
}

} // namespace

TEST(MultimediaCatalogDlg, ThePagesAndTheirItems)
{
    Host host;
    Dlg* dialog = host.Open(Dlg::kObjects);
    EXPECT_EQ(WindowHeight(*dialog), Dlg::kListPageHeight);
    ASSERT_EQ(dialog->m_list.GetCount(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(dialog->m_list.GetOverlay(i)->GetFrameCountTemp(), -1) << i;
    EXPECT_EQ(std::string(Shape(*dialog, 0)->GetText()), "Text\r\nonly");
    EXPECT_EQ(Shape(*dialog, 0)->GetFontSize(), 30);
    EXPECT_EQ(Shape(*dialog, 1)->GetGraphicStyle(), 7);
    EXPECT_EQ(Shape(*dialog, 1)->GetOutlinePenWidth(), 3);
    EXPECT_EQ(Shape(*dialog, 1)->GetOutlineColor(), 0x11BC80u);
    EXPECT_EQ(Shape(*dialog, 6)->GetPointerStyle(), 1);
    EXPECT_TRUE(Shape(*dialog, 6)->HasPointer());
    EXPECT_TRUE(Shape(*dialog, 12)->GetMakeFillTransparent());
    EXPECT_EQ(Shape(*dialog, 23)->GetFillColor1(), 0x499F21u);

    dialog->SelectPage(Dlg::kAnimatedObjects);
    ASSERT_EQ(dialog->m_list.GetCount(), 7);
    EXPECT_EQ(Shape(*dialog, 0)->GetGraphicStyle(), 8);
    EXPECT_EQ(Shape(*dialog, 0)->GetAnimationFrameCount(), 20);
    EXPECT_FALSE(Shape(*dialog, 0)->GetLoopAnimation());
    EXPECT_EQ(Shape(*dialog, 2)->GetFillColor2(), 0x37D3FCu);

    dialog->SelectPage(Dlg::kMagnifiers);
    ASSERT_EQ(dialog->m_list.GetCount(), 5);
    EXPECT_EQ(Shape(*dialog, 3)->GetGraphicStyle(), 14);
    EXPECT_EQ(Shape(*dialog, 4)->GetFillColor2(), 0x0E5B85u);
    EXPECT_TRUE(dialog->m_list.IsWindowVisible());

    dialog->SelectPage(Dlg::kStillImages);
    EXPECT_EQ(WindowHeight(*dialog), Dlg::kStillPageHeight);
    EXPECT_FALSE(dialog->m_list.IsWindowVisible());
    EXPECT_EQ(dialog->m_list.GetCount(), 0);
    EXPECT_TRUE(dialog->GetDlgItem(1270)->IsWindowVisible());
    EXPECT_TRUE(dialog->GetDlgItem(1254)->IsWindowVisible());

    // A page that does not exist changes nothing.
    dialog->SelectPage(7);
    dialog->SelectPage(-1);
    EXPECT_EQ(dialog->CurrentPage(), Dlg::kStillImages);

    // The strip's fifths.
    const struct {
        int y, page;
    } bands[] = { { 0, 0 }, { 19, 0 }, { 20, 1 }, { 59, 2 }, { 60, 3 }, { 80, 4 }, { 99, 4 } };
    for (const auto& band : bands)
        EXPECT_EQ(Dlg::PageAt(band.y, 100), band.page) << band.y;

    // Closing clears the owner's pointer.
    dialog->SendMessage(WM_CLOSE);
    ua::Pump();
    EXPECT_EQ(host.open, nullptr);
}

TEST(MultimediaCatalogDlg, TheUserAreaFromTheProfile)
{
    Host host;
    const std::string first = host.Png("first.png"), mixed = host.Png("Mixed Case.PNG"), last = host.Png("last.png");
    const std::string missing = host.path() + "/gone.png";
    const struct {
        std::string value;
        std::vector<std::string> listed;
    } cases[] = {
        { "", {} },
        // Without a trailing ";" the last path is not one.
        { first + ";" + mixed + ";" + last, { first, mixed } },
        { first + ";" + missing + ";" + mixed + ";" + last + ";", { first, mixed, last } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        host.app.WriteProfileString("Settings", "UserImages", c.value.c_str());
        Dlg* dialog = host.Open(Dlg::kUserArea);
        std::vector<std::string> listed;
        for (int i = 0; i < dialog->m_list.GetCount(); ++i) {
            auto* picture = dynamic_cast<CBitmapOverlay*>(dialog->m_list.GetOverlay(i));
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->GetFrameCountTemp(), -1);
            listed.push_back(std::string(picture->GetImageFile()));
        }
        EXPECT_EQ(listed, c.listed);
        dialog->SendMessage(WM_CLOSE);
        ua::Pump();
    }
}

TEST(MultimediaCatalogDlg, InsertAndTheSavedSettings)
{
    Host host;
    for (const auto& [value, delta, result] : std::vector<std::tuple<int, int, int>> {
             { 5, -1, 6 }, { 5, 1, 4 }, { 1, 1, 1 }, { 999, -1, 999 }, { 0, 0, 1 } })
        EXPECT_EQ(Dlg::StepDuration(value, delta), result) << value << " " << delta;

    const std::string picture = host.Png("back.png");
    Dlg* dialog = host.Open(Dlg::kStillImages);
    // A typed number stands as typed; the up arrow adds a second.
    dialog->SetDlgItemText(1166, "2");
    NMUPDOWN step {};
    step.hdr = { dialog->GetDlgItem(1268)->GetSafeHwnd(), 1268, UDN_DELTAPOS };
    step.iDelta = -1;
    dialog->SendMessage(WM_NOTIFY, 1268, reinterpret_cast<LPARAM>(&step));
    CString duration;
    dialog->GetDlgItemText(1166, duration);
    EXPECT_EQ(std::string(duration), "3");

    dialog->m_background.m_crColor = RGB(1, 2, 3);
    dialog->m_fontColour.m_crColor = RGB(4, 5, 6);
    dialog->SetDlgItemText(1255, picture.c_str());
    dialog->CheckDlgButton(1254, BST_CHECKED);
    dialog->SetDlgItemText(1259, "Chapter 2");
    dialog->m_style.SetCurSel(5); // bold and underlined
    dialog->m_size.SelectString(-1, "20");
    dialog->m_position.SetCurSel(2); // at the end
    dialog->Insert();
    ua::Pump();
    EXPECT_EQ(host.open, nullptr);
    ASSERT_EQ(host.inserter.calls.size(), 1u);
    const Inserted& call = host.inserter.calls[0];
    EXPECT_EQ(call.position, 120);
    EXPECT_EQ(call.frames, 30);
    EXPECT_EQ(call.path, picture);
    EXPECT_EQ(call.background, RGB(1, 2, 3));
    EXPECT_EQ(call.fontColour, RGB(4, 5, 6));
    EXPECT_EQ(call.font, "Arial");
    EXPECT_EQ(call.size, 20);
    EXPECT_EQ(call.text, "Chapter 2");
    EXPECT_TRUE(call.bold);
    EXPECT_FALSE(call.italic);
    EXPECT_TRUE(call.underline);

    // Opened again: the settings saved by Insert; a duration of 0 inserts
    // nothing; the current frame is the default place.
    dialog = host.Open(Dlg::kStillImages);
    EXPECT_EQ(dialog->m_background.m_crColor, RGB(1, 2, 3));
    EXPECT_EQ(dialog->m_fontColour.m_crColor, RGB(4, 5, 6));
    EXPECT_EQ(dialog->IsDlgButtonChecked(1254), BST_CHECKED);
    EXPECT_TRUE(dialog->GetDlgItem(1255)->IsWindowEnabled());
    EXPECT_EQ(dialog->m_style.GetCurSel(), 5);
    CString size;
    dialog->m_size.GetWindowText(size);
    EXPECT_EQ(std::string(size), "20");
    dialog->SetDlgItemText(1166, "0");
    dialog->Insert();
    ua::Pump();
    EXPECT_EQ(host.inserter.calls.size(), 1u);

    // Without a picture and without a recording: nothing goes in either.
    dialog = host.Open(Dlg::kStillImages);
    dialog->CheckDlgButton(1254, BST_UNCHECKED);
    dialog->SendMessage(WM_COMMAND, 1254);
    EXPECT_FALSE(dialog->GetDlgItem(1255)->IsWindowEnabled());
    host.inserter.rate = 0;
    dialog->Insert();
    ua::Pump();
    EXPECT_EQ(host.inserter.calls.size(), 1u);
    EXPECT_EQ(host.app.GetProfileInt("Settings", "StillImageUseImage", -1), 0);

    host.inserter.rate = 10;
    dialog = host.Open(Dlg::kStillImages);
    dialog->Insert();
    ua::Pump();
    ASSERT_EQ(host.inserter.calls.size(), 2u);
    EXPECT_EQ(host.inserter.calls[1].position, 33);
    EXPECT_EQ(host.inserter.calls[1].frames, 50);
    EXPECT_EQ(host.inserter.calls[1].path, "");

    // A typed length past what a count of frames holds is held to the most.
    dialog = host.Open(Dlg::kStillImages);
    dialog->SetDlgItemText(1166, "99999999999999999999");
    dialog->Insert();
    ua::Pump();
    ASSERT_EQ(host.inserter.calls.size(), 3u);
    EXPECT_EQ(host.inserter.calls[2].frames, std::numeric_limits<LONG>::max());
}

// Every page as a user sees it (catalog_<n>.png beside this test, written
// again with LINTAVO_UPDATE_PICTURES): the strip's grey bands with the
// page pictures, the background around them.
TEST(MultimediaCatalogDlg, Screenshots)
{
    Host host;
    host.app.WriteProfileString("Settings", "UserImages", (host.Png("mine.png") + ";").c_str());
    Dlg* dialog = host.Open(Dlg::kObjects);
    dialog->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int page = 0; page < Dlg::kPageCount; ++page) {
        SCOPED_TRACE(page);
        dialog->SelectPage(page);
        ::RedrawWindow(dialog->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        ua::Pump();
        CWnd* strip = dialog->GetDlgItem(1102);
        CRect area;
        strip->GetWindowRect(&area);
        const int band = (area.Height() - 6) / Dlg::kPageCount;
        HDC screen = ::GetDC(nullptr);
        // Right of the text in each band: the band's grey.
        for (int b = 0; b < Dlg::kPageCount; ++b)
            EXPECT_EQ(::GetPixel(screen, area.right - 6, area.top + 3 + b * band + band / 2), RGB(0xA5, 0xA2, 0xA5))
                << b;
        // The page's picture at the band's left: the lighter square of the
        // page shown.
        EXPECT_EQ(::GetPixel(screen, area.left + 4 + 12, area.top + 3 + page * band + (band - 24) / 2 + 1),
                  RGB(0xD8, 0xDC, 0xE8));
        ::ReleaseDC(nullptr, screen);
        if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR")) {
            CRect window;
            dialog->GetWindowRect(&window);
            const std::string path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/editor/tests/catalog_"
                + std::to_string(page) + ".png";
            EXPECT_TRUE(display::Current().SaveScreenshot(path.c_str(), &window));
        }
    }
}
