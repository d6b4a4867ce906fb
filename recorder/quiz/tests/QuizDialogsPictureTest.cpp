// The quiz dialogs as the author sees them, for the eye: the wizard with each
// of its four pages in front (quiz_wizard.png), the quiz list and the score
// code verifier (quiz_list_verifier.png), and the wizard's caption close
// button normal, under the mouse and inactive, enlarged four times
// (quiz_close_button.png). Written to <build>/pictures; with
// LINTAVO_UPDATE_PICTURES set, also beside this test.
#include "recorder/model/EditStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizCodeVerifierDlg.h"
#include "recorder/quiz/QuizListDlg.h"
#include "recorder/quiz/QuizScoreCode.h"
#include "recorder/quiz/QuizWizardDlg.h"
#include "testing/Canvas.h"

#include <gdi/imagefile.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A sheet of screen areas: each copied to its place, scaled by a whole
// factor, on a white ground.
class Sheet {
public:
    Sheet(int width, int height)
        : m_canvas(width, height)
    {
    }
    // Copies what the screen shows at this moment, not the window's own content, so the window
    // must be visible, uncovered and painted. Callers therefore run ua::Pump first.
    void Put(const CRect& screen, int x, int y, int scale = 1)
    {
        HDC source = ::GetDC(nullptr);
        ::StretchBlt(m_canvas.dc, x, y, screen.Width() * scale, screen.Height() * scale, source, screen.left,
                     screen.top, screen.Width(), screen.Height(), SRCCOPY);
        ::ReleaseDC(nullptr, source);
    }
    // The pixels of an area of the sheet, to compare states.
    std::vector<uint32_t> Area(int x, int y, int width, int height) const
    {
        // Row by row in sheet pixels, after scaling, so two areas of equal size can be compared as
        // vectors.
        std::vector<uint32_t> pixels;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                pixels.push_back(m_canvas.at(column, row));
        return pixels;
    }
    void Save(const std::string& name) const
    {
        // A failed write is only an EXPECT, so the second copy is still attempted.
        auto write = [&](const std::filesystem::path& path) {
            EXPECT_TRUE(gdi::WriteBitmapPng(m_canvas.bitmap, path.c_str())) << path;
        };
        const char* build = std::getenv("LINTAVO_BINARY_DIR");
        // Leaves Save but not the calling test, which goes on and is marked as failed.
        ASSERT_NE(build, nullptr);
        const std::filesystem::path folder = std::filesystem::path(build) / "pictures";
        std::filesystem::create_directories(folder);
        write(folder / name);
        if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
            const char* source = std::getenv("LINTAVO_SOURCE_DIR");
            ASSERT_NE(source, nullptr);
            write(std::filesystem::path(source) / "recorder/quiz/tests" / name);
        }
    }

private:
    Canvas m_canvas;
};

// In screen coordinates with caption and border, as Sheet::Put expects.
CRect WindowArea(CWnd& window)
{
    CRect area;
    window.GetWindowRect(&area);
    return area;
}

class QuizDialogsPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Owns the dialogs and later takes the activation away from the wizard. If it can't be
        // created, the test body doesn't run.
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 40), nullptr, 0));
    }
    void TearDown() override { owner.DestroyWindow(); }
    CWnd owner;
};

TEST_F(QuizDialogsPicture, WizardPagesListAndVerifier)
{
    // Declared before the wizard, whose settings page keeps a pointer to it, so it is destroyed
    // after the wizard.
    CEditStream markers;
    markers.AddMarker(0, kBeginMarkerName);
    markers.AddMarker(40, "Chapter 2");
    markers.AddMarker(90, kEndMarkerName);
    CQuizWizardDlg wizard(nullptr, true, &owner);
    auto& questions = wizard.m_questionsPage;
    questions.m_title = "Geography";
    questions.m_questions = { { "Which city lies on the Seine?", 2 }, { "Which river flows through Vienna?", 1 } };
    // Runs parallel to m_questions: entry i holds the answers to question i, each with 1 for
    // correct or 0 for wrong. The number beside a question is its points.
    questions.m_answers
        = { { { "Paris", 1 }, { "Lyon", 0 }, { "Marseille", 0 } }, { { "Danube", 1 }, { "Rhine", 0 } } };
    questions.m_bLetters = true;
    wizard.m_settingsPage.m_pMarkerSource = &markers;
    wizard.m_settingsPage.m_bUseMaxTime = true;
    wizard.m_settingsPage.m_iMaxTimeSeconds = 120;
    wizard.m_settingsPage.m_bGotoMarkerOnFail = true;
    wizard.m_settingsPage.m_markerName = "Chapter 2";
    wizard.m_reportingPage.m_bCumulative = true;
    wizard.m_reportingPage.m_bEmailButton = true;
    wizard.m_reportingPage.m_emailAddress = "teacher@example.org";
    wizard.m_reportingPage.m_emailSubject = "Quiz results";
    ASSERT_TRUE(wizard.Create(CQuizWizardDlg::IDD, &owner));
    wizard.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    wizard.ShowWindow(SW_SHOW);
    ::SetActiveWindow(wizard.m_hWnd);
    ua::Pump();
    // The first question's answers in the answer list.
    questions.m_questionList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The handler is called directly, so the answer list doesn't depend on a notification from the
    // selection made by code.
    questions.QuestionClicked();
    ua::Pump();

    // Each tab as wide as its label wants, not the item size's 20 pixels.
    CRect messagesTab;
    wizard.m_tabs.GetItemRect(CQuizWizardDlg::kMessagesTab, &messagesTab);
    EXPECT_GT(messagesTab.Width(), 50);

    // Measured once for all four pages, so the wizard must not move until the last picture is
    // taken.
    const CRect area = WindowArea(wizard);
    const int w = area.Width(), h = area.Height(), gap = 10;
    Sheet pages(2 * w + 3 * gap, 2 * h + 3 * gap);
    for (int tab = CQuizWizardDlg::kQuestionsTab; tab <= CQuizWizardDlg::kMessagesTab; ++tab) {
        wizard.SelectTab(tab);
        ua::Pump();
        // Two columns and two rows: tab % 2 is the column and tab / 2 the row, so a value of 3
        // gives the lower right place at (2 * gap + w, 2 * gap + h).
        pages.Put(area, gap + (tab % 2) * (w + gap), gap + (tab / 2) * (h + gap));
    }
    pages.Save("quiz_wizard.png");

    // The caption's right end in the three states of its close button.
    CRect button = wizard.CloseButtonRect();
    // CloseButtonRect counts from the window's corner; the copy and the mouse messages need screen
    // coordinates.
    button.OffsetRect(area.left, area.top);
    const CRect end(button.left - 12, area.top, area.right, button.bottom + 6);
    constexpr int kScale = 4;
    const int stripW = end.Width() * kScale, stripH = end.Height() * kScale;
    Sheet strip(3 * stripW + 4 * gap, stripH + 2 * gap);
    // Puts the pointer on the caption's left part as far as the wizard can tell, so the first
    // picture shows the button normal. The real pointer isn't moved.
    wizard.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(area.left + 30, area.top + 8));
    ua::Pump();
    strip.Put(end, gap, gap, kScale);
    const CPoint centre = button.CenterPoint();
    wizard.SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(centre.x, centre.y));
    ua::Pump();
    strip.Put(end, 2 * gap + stripW, gap, kScale);
    ::SetActiveWindow(owner.m_hWnd);
    // Sent explicitly after the activation has gone to the owner, so the caption is drawn inactive
    // before the third copy.
    wizard.SendMessage(WM_NCACTIVATE, FALSE, 0);
    ua::Pump();
    strip.Put(end, 3 * gap + 2 * stripW, gap, kScale);
    // Three different pictures of one button.
    const auto normal = strip.Area(gap, gap, stripW, stripH);
    // These positions repeat those of the three Put calls and must change together with them.
    const auto hot = strip.Area(2 * gap + stripW, gap, stripW, stripH);
    const auto inactive = strip.Area(3 * gap + 2 * stripW, gap, stripW, stripH);
    EXPECT_NE(normal, hot);
    EXPECT_NE(normal, inactive);
    EXPECT_NE(hot, inactive);
    strip.Save("quiz_close_button.png");
    // The list opens at the same 20, 20, and Put would copy whichever window lies on top.
    wizard.DestroyWindow();

    // The list with a quiz chosen, and the verifier after a valid code.
    COverlayStream track;
    const char* titles[] = { "Welcome quiz", "Geography", "Final check" };
    for (int i = 0; i < 3; ++i) {
        auto* quiz = new CQuizOverlay;
        quiz->SetTitle(titles[i]);
        quiz->SetQuizIndex(static_cast<UINT>(i));
        ASSERT_TRUE(track.AddOverlay(quiz, 10 * (i + 1), 1, FALSE));
    }
    CQuizListDlg list(&track, &owner);
    ASSERT_TRUE(list.Create(CQuizListDlg::IDD, &owner));
    list.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    list.ShowWindow(SW_SHOW);
    ::SendDlgItemMessageA(list.m_hWnd, CQuizListDlg::kList, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL doesn't notify the parent, so the selection change a user's click would cause
    // is sent by hand.
    list.SendMessage(WM_COMMAND, MAKEWPARAM(CQuizListDlg::kList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(::GetDlgItem(list.m_hWnd, CQuizListDlg::kList)));
    ::SetActiveWindow(list.m_hWnd);
    ua::Pump();
    const CRect listArea = WindowArea(list);

    CQuizCodeVerifierDlg verifier(4242, &owner);
    ASSERT_TRUE(verifier.Create(CQuizCodeVerifierDlg::IDD, &owner));
    // To the right of the list with 20 pixels between, so that neither covers the other when both
    // are copied.
    verifier.SetWindowPos(nullptr, listArea.right + 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    verifier.ShowWindow(SW_SHOW);
    // A fixed seed gives the same code, and so the same picture, on every run.
    std::mt19937 random(3);
    // The blank and the quotes stand for what gets copied along with a code. The code is made with
    // the verifier's own number, 4242, and must give back the 85 put into it.
    verifier.SetDlgItemText(CQuizCodeVerifierDlg::kCode, " \"" + MakeQuizScoreCode(85, 4242, random) + "\"");
    verifier.ExtractScore();
    EXPECT_EQ(verifier.ResultText(), "The extracted score is 85 %.");
    ::SetActiveWindow(verifier.m_hWnd);
    ua::Pump();
    const CRect verifierArea = WindowArea(verifier);
    // As wide as both dialogs with three gaps, and as high as the taller one with two.
    Sheet dialogs(listArea.Width() + verifierArea.Width() + 3 * gap,
                  std::max(listArea.Height(), verifierArea.Height()) + 2 * gap);
    dialogs.Put(listArea, gap, gap);
    dialogs.Put(verifierArea, 2 * gap + listArea.Width(), gap);
    dialogs.Save("quiz_list_verifier.png");
    verifier.DestroyWindow();
    list.DestroyWindow();
    // Cleared last, since the list dialog was given a pointer to this track.
    track.Clear();
}

} // namespace
