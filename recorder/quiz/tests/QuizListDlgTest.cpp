// The quiz list over a track of the test's own, and the score code
// verifier with codes made by the movie's own encoder.
#include "recorder/quiz/QuizListDlg.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizCodeVerifierDlg.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/quiz/QuizScoreCode.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Gives each test a real parent window and a track that live as long as the fixture. Dialogs get
// pointers to both, so a test destroys each dialog before TearDown empties the track and destroys
// the owner.
class QuizDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    }
    void TearDown() override
    {
        track.Clear();
        owner.DestroyWindow();
    }
    // Quizzes at frames 10, 20, 30, ... with the given indexes.
    void AddQuizzes(const std::vector<UINT>& indexes)
    {
        // Emptied first because one test calls this once per case on the same fixture. Frames then
        // start again at 10, whatever the case before it held.
        track.Clear();
        LONG frame = 10;
        for (UINT index : indexes) {
            auto* quiz = new CQuizOverlay;
            quiz->SetTitle(("Quiz " + std::to_string(index)).c_str());
            quiz->SetQuizIndex(index);
            ASSERT_TRUE(track.AddOverlay(quiz, frame, 5, FALSE));
            frame += 10;
        }
    }
    CWnd owner;
    COverlayStream track;
};

TEST_F(QuizDialogs, ListShowsQuizzesByIndexAndGoesToEachOnesFrame)
{
    // Track order 2, 0, 1; then a gap where quiz 1 was deleted.
    struct Case {
        std::vector<UINT> indexes;
        std::vector<std::pair<const char*, LONG>> rows;
    };
    // The indexes are in track order: { 2, 0, 1 } puts quiz 2 at frame 10, quiz 0 at 20 and quiz 1
    // at 30, so the rows sorted by index carry frames 20, 30, 10. In the second case row 1 holds
    // quiz 2: a row number is not a quiz index.
    const std::vector<Case> cases {
        { { 2, 0, 1 }, { { "Quiz 0", 20 }, { "Quiz 1", 30 }, { "Quiz 2", 10 } } },
        { { 0, 2, 3 }, { { "Quiz 0", 10 }, { "Quiz 2", 20 }, { "Quiz 3", 30 } } },
    };
    for (const Case& c : cases) {
        AddQuizzes(c.indexes);
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            // A new dialog for each row and each way of choosing, so that the checks for "nothing
            // selected" start from a fresh list.
            for (bool edit : { false, true }) {
                CQuizListDlg list(&track, &owner);
                ASSERT_TRUE(list.Create(CQuizListDlg::IDD, &owner));
                ASSERT_EQ(::SendDlgItemMessageA(list.m_hWnd, CQuizListDlg::kList, LB_GETCOUNT, 0, 0),
                          static_cast<LRESULT>(c.rows.size()));
                char title[32] = {};
                ::SendDlgItemMessageA(list.m_hWnd, CQuizListDlg::kList, LB_GETTEXT, row,
                                      reinterpret_cast<LPARAM>(title));
                EXPECT_STREQ(title, c.rows[row].first);
                EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(list.m_hWnd, CQuizListDlg::kGoTo)));
                EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(list.m_hWnd, CQuizListDlg::kEdit)));
                list.Choose(edit); // nothing selected: nothing chosen
                EXPECT_EQ(list.m_lChosenFrame, -1);
                ::SendDlgItemMessageA(list.m_hWnd, CQuizListDlg::kList, LB_SETCURSEL, row, 0);
                // LB_SETCURSEL does not make the list box send LBN_SELCHANGE, so the test sends it
                // itself; the buttons are expected to be enabled only after it.
                list.SendMessage(WM_COMMAND, MAKEWPARAM(CQuizListDlg::kList, LBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(::GetDlgItem(list.m_hWnd, CQuizListDlg::kList)));
                EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(list.m_hWnd, CQuizListDlg::kGoTo)));
                list.Choose(edit);
                EXPECT_EQ(list.m_lChosenFrame, c.rows[row].second) << c.rows[row].first;
                EXPECT_EQ(list.m_bGoTo, !edit);
                EXPECT_EQ(list.m_bEdit, edit);
                list.DestroyWindow();
            }
        }
    }
}

TEST_F(QuizDialogs, VerifierShowsTheScoreOfAValidCode)
{
    constexpr LONG kIdentifier = 4711;
    // The fixed seed gives the same random numbers on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string code(static_cast<const char*>(MakeQuizScoreCode(85, kIdentifier, random)));
    ASSERT_EQ(code.size(), 36u);
    std::string changed = code;
    // Puts in a character that surely differs from the one there: an 'A' becomes 'B', anything
    // else becomes 'A'. The length stays 36, so the code cannot be refused for its length.
    changed[3] = changed[3] == 'A' ? 'B' : 'A';
    const std::string missing = "No code has been specified";
    const std::string invalid
        = "The code is invalid. It may have been tampered with, or it may relate to a different Lintavo project.";
    struct Case {
        std::string pasted;
        LONG identifier;
        std::string result;
        std::string trimmed;
    };
    // In order: blanks and quotes around a good code are dropped, one altered character is
    // refused, a good code is refused for another identifier, a code one character short is
    // refused, and an empty field counts as missing rather than invalid.
    const std::vector<Case> cases {
        { "  \"" + code + "\" ", kIdentifier, "The extracted score is 85 %.", code },
        { changed, kIdentifier, invalid, changed },
        { code, kIdentifier + 1, invalid, code },
        { code.substr(0, 35), kIdentifier, invalid, code.substr(0, 35) },
        { "", kIdentifier, missing, "" },
    };
    for (const Case& c : cases) {
        CQuizCodeVerifierDlg verifier(c.identifier, &owner);
        ASSERT_TRUE(verifier.Create(CQuizCodeVerifierDlg::IDD, &owner));
        EXPECT_EQ(std::string(verifier.ResultText()), missing);
        verifier.SetDlgItemText(CQuizCodeVerifierDlg::kCode, c.pasted.c_str());
        // SendMessage returns only after the dialog has handled the click, so the result can be
        // read on the next line.
        verifier.SendMessage(WM_COMMAND, MAKEWPARAM(CQuizCodeVerifierDlg::kExtract, BN_CLICKED),
                             reinterpret_cast<LPARAM>(::GetDlgItem(verifier.m_hWnd, CQuizCodeVerifierDlg::kExtract)));
        EXPECT_EQ(std::string(verifier.ResultText()), c.result) << c.pasted;
        CString edit;
        // Read back from the edit field itself: the trimmed code must replace the pasted text
        // there, also when the code is refused.
        verifier.GetDlgItemText(CQuizCodeVerifierDlg::kCode, edit);
        EXPECT_EQ(std::string(edit), c.trimmed);
        verifier.DestroyWindow();
    }
}

} // namespace
