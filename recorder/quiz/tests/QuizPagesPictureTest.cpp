// A picture sheet of the quiz's pages for the eye: a question with a marked
// answer, a wrong answer's feedback, the score page, the cumulative page
// with both result buttons, and the question again at 50 % transparency.
// Written to <build>/pictures/quiz_pages.png; with LINTAVO_UPDATE_PICTURES
// set, also to quiz_pages.png beside this test.
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/model/Action.h"
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;

// One RGBA image of 1280 x 1440 pixels with room for six pages, two to a row. It starts opaque
// white, so a slot that is never filled stays white.
struct Sheet {
    static constexpr int kColumns = 2, kRows = 3;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(std::size_t(kW) * kColumns * kH * kRows * 4, 255);

    void Put(const Canvas& page, int slot)
    {
        // Slots count along the rows: slot 3 is in column 1 of row 1 and starts at x 640, y 480.
        const int ox = (slot % kColumns) * kW, oy = (slot / kColumns) * kH;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t p = page.at(x, y);
                uint8_t* out = &rgba[((std::size_t(oy + y) * kW * kColumns) + ox + x) * 4];
                // Splits a 0xRRGGBB value into the byte order PNG wants. The canvas's top byte is
                // dropped and alpha set to 255, so the sheet is opaque.
                out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p), out[3] = 255;
            }
    }
    bool Save(const std::string& path) const
    {
        // libpng needs this struct zeroed and its version set before the call. The row stride of 0
        // below means rows without padding.
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = kW * kColumns;
        image.height = kH * kRows;
        image.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    }
};

void Click(CQuizOverlay& quiz, const RECT& r)
{
    quiz.OnClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(QuizPagesPicture, FourPagesAndATransparentOne)
{
    CQuizOverlay quiz;
    quiz.ResetRuntimeState();
    quiz.SetSize(kW, kH);
    quiz.SetFont("Liberation Sans", 18);
    quiz.SetTitle("Geography Quiz");
    quiz.SetBackgroundColor(RGB(255, 255, 255));
    quiz.SetFontColor(RGB(20, 40, 60));
    quiz.SetAllowStepBackToPrevQuestion(1).SetInformIfAnswerIsCorrect(1).SetShowCorrectAnswer(1);
    quiz.SetShowScoreCardAfterQuiz(1).SetShowPercentageScore(1).SetMinPercentageToPass(50).SetShowPassMessage(1);
    quiz.SetPassMessage("Well done: you passed this quiz.");
    quiz.SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(150).SetUseLettersForNumbering(1).SetIsFinalQuiz(1);
    quiz.SetShowCumulativeScoreCard(1);
    quiz.SetShowEmailResultButton(1);
    quiz.SetShowPrintResultButton(1);
    quiz.AddQuestion({ "Which of these cities lies on the river Seine?", 1 },
                     { { "Paris", 1 }, { "Lyon", 0 }, { "Marseille", 0 }, { "Rouen", 1 } });

    Sheet sheet;
    Canvas page(kW, kH);
    CDC dc;
    dc.Attach(page.dc);
    auto draw = [&](int slot, BYTE alpha = 255) {
        quiz.Draw(&dc, alpha, 0);
        sheet.Put(page, slot);
    };
    draw(0);
    // Marks "Lyon", a wrong answer. The page is then drawn into slot 0 again and replaces the
    // unmarked picture.
    Click(quiz, quiz.m_answerHitRects[1]);
    draw(0);
    // Drawn while the question is still showing, then set back to 0 so that the later pages are
    // opaque.
    quiz.SetTransparencyPercent(50);
    draw(4);
    quiz.SetTransparencyPercent(0);
    Click(quiz, quiz.m_nextButtonRect);
    draw(1);
    quiz.SetShowCorrectAnswer(0);
    // Worth 0 points, it leaves the total at 1. With "Paris" chosen the score is 1 of 1, 100 %,
    // above the pass mark of 50.
    quiz.AddQuestion({ "Unused", 0 }, {});
    quiz.GetChosenAnswers()[0] = 0; // the score page of a passed quiz
    Click(quiz, quiz.m_nextButtonRect);
    Click(quiz, quiz.m_nextButtonRect);
    Click(quiz, quiz.m_nextButtonRect);
    draw(2);
    // Two questions have the indexes 0 and 1, so 2 means that the quiz is past the last one, on
    // its score page.
    ASSERT_EQ(quiz.GetCurrentQuestion(), 2);
    Click(quiz, quiz.m_nextButtonRect);
    draw(3);
    // Detached so that the CDC's destructor does not delete the device context that belongs to the
    // canvas.
    dc.Detach();

    const char* build = std::getenv("LINTAVO_BINARY_DIR");
    ASSERT_NE(build, nullptr);
    const std::filesystem::path folder = std::filesystem::path(build) / "pictures";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sheet.Save((folder / "quiz_pages.png").string()));
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        const char* source = std::getenv("LINTAVO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(sheet.Save(std::string(source) + "/recorder/quiz/tests/quiz_pages.png"));
    }
    // These switches are shared by all quizzes, so any quiz can turn them off again for tests that
    // run later in the same program.
    CQuizOverlay shared;
    shared.SetShowCumulativeScoreCard(0);
    shared.SetShowEmailResultButton(0);
    shared.SetShowPrintResultButton(0);
}

} // namespace
