// Draws a quiz's question page at 1280 x 720, as the movie export renders
// each frame the quiz is shown; the figure is draws per second.
#include "recorder/quiz/QuizOverlay.h"

#include <benchmark/benchmark.h>

namespace {

// Sets up one quiz over a 32-bit memory bitmap, draws it and clicks it once, then times repeated
// draws of it into the same bitmap. Setup, the click and the cleanup stay outside the timed loop.
constexpr int W = 1280, H = 720;

void QuestionPage(benchmark::State& state)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi {};
    // The negative height makes the bitmap top-down, with row 0 at the top.
    bi.bmiHeader = { sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CDC cdc;
    cdc.Attach(dc);

    CQuizOverlay quiz;
    quiz.ResetRuntimeState();
    quiz.SetSize(W, H);
    quiz.SetFont("Liberation Sans", 18);
    quiz.SetTitle("Geography Quiz");
    quiz.SetBackgroundColor(RGB(255, 255, 255));
    quiz.SetAllowStepBackToPrevQuestion(1).SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(300);
    quiz.AddQuestion({ "Which of these cities lies on the river Seine, downstream of the capital?", 1 },
                     { { "Paris", 1 }, { "Lyon", 0 }, { "Marseille", 0 }, { "Rouen", 1 } });
    quiz.Draw(&cdc, 255, 0);
    // The click point lies 5 pixels inside the second answer's rectangle, read after the first
    // draw.
    quiz.OnClick(quiz.m_answerHitRects[1].left + 5, quiz.m_answerHitRects[1].top + 5);

    for (auto _ : state)
        benchmark::DoNotOptimize(quiz.Draw(&cdc, 255, 0));
    state.SetItemsProcessed(state.iterations());

    // Detach first, or the CDC would delete the handle too; the bitmap must be deselected before
    // it is deleted.
    cdc.Detach();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
BENCHMARK(QuestionPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
