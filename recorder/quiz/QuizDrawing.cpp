// The quiz's pages drawn with GDI+, and the layout rectangles that the
// preview's clicks and the movie export read back.
//
// Positions run down from the quiz's top edge: `pos` starts below the title
// and grows with each block drawn. Fonts, formats and brushes are made for
// each text and dropped after it; only the rectangles outlive a drawing.
#include "recorder/quiz/QuizOverlay.h"

#include <gdiplus.h>

#include <algorithm>
#include <memory>

using namespace Gdiplus;

namespace {

constexpr COLORREF kTitleBlue = RGB(2, 112, 235);
constexpr COLORREF kBlack = RGB(0, 0, 0);
const Color kButtonColour(255, 110, 144, 162);
const Color kBoxOutline(255, 28, 81, 128);
const Color kMarkColour(255, 101, 204, 51);

constexpr int kTitleSize = 34, kTimerSize = 22, kQuestionSize = 28, kAnswerSize = 25, kButtonSize = 20;
constexpr int kMessageSize = 28, kPercentSize = 36;
// Answers are at least one check box high.
constexpr int kMinAnswerHeight = 30;
constexpr int kDisc = 28;

// The cross of a checked box, from the box's top left corner.
constexpr POINT kCross[] = { { 3, 4 },   { 7, 4 },   { 11, 9 },  { 15, 4 }, { 19, 4 }, { 14, 11 },
                             { 19, 18 }, { 15, 18 }, { 11, 13 }, { 7, 18 }, { 3, 18 }, { 8, 11 } };

Color TextColour(COLORREF c, BYTE alpha)
{
    return Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

RectF Box(LONG left, LONG top, LONG width, REAL height)
{
    return RectF(static_cast<REAL>(left), static_cast<REAL>(top), static_cast<REAL>(width), height);
}

struct Text {
    std::u16string wide;
    const WCHAR* Chars() const { return reinterpret_cast<const WCHAR*>(wide.c_str()); }
    INT Length() const { return static_cast<INT>(wide.size()); }
};

// A disc with a triangle cut out of it by the alternate fill rule.
void FillDiscWithArrow(Graphics* g, LONG left, LONG top, const Point (&arrow)[3])
{
    GraphicsPath path(FillModeAlternate);
    path.AddEllipse(static_cast<INT>(left), static_cast<INT>(top), kDisc, kDisc);
    path.AddPolygon(arrow, 3);
    SolidBrush brush(kButtonColour);
    g->FillPath(&brush, &path);
}

} // namespace

// Measures and draws a text with its own font, format and brush; the box
// is as high as the text needs at the box's width.
static int DrawMeasured(Graphics* g, const CString& fontName, const CString& text, COLORREF colour, BYTE alpha,
                        int size, bool bold, const RECT& rect, StringAlignment alignment, LONG boxHeight = -1)
{
    const std::u16string family = WideText(fontName);
    const INT style = bold ? FontStyleBold : FontStyleRegular;
    auto font = std::make_unique<Font>(reinterpret_cast<const WCHAR*>(family.c_str()), static_cast<REAL>(size), style,
                                       UnitPixel);
    if (!font->IsAvailable())
        font = std::make_unique<Font>(FontFamily::GenericSansSerif(), static_cast<REAL>(size), style, UnitPixel);
    StringFormat format;
    format.SetAlignment(alignment);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    const Text wide { WideText(text) };
    const LONG width = std::max<LONG>(rect.right - rect.left, 0);
    RectF measured;
    g->MeasureString(wide.Chars(), wide.Length(), font.get(), Box(rect.left, rect.top, width, 0), &format, &measured);
    const int height = static_cast<int>(measured.Height);
    const REAL drawn = boxHeight >= 0 ? static_cast<REAL>(boxHeight) : measured.Height;
    SolidBrush brush(TextColour(colour, alpha));
    g->DrawString(wide.Chars(), wide.Length(), font.get(), Box(rect.left, rect.top, width, drawn), &format, &brush);
    return height;
}

int CQuizOverlay::DrawTextBlock(Graphics* g, BYTE textAlpha, const RECT& rect, const CString& text, COLORREF colour,
                                int size, bool bold) const
{
    if (!g || text.IsEmpty() || !m_text.HasFont())
        return 0;
    return DrawMeasured(g, m_text.m_fontName, text, colour, textAlpha, size, bold, rect, StringAlignmentCenter);
}

int CQuizOverlay::DrawQuestionText(Graphics* g, BYTE textAlpha, const RECT& rect) const
{
    if (!g || !m_text.HasFont() || m_iCurrentQuestion < 0
        || static_cast<std::size_t>(m_iCurrentQuestion) >= m_questions.size())
        return 0;
    const CString& text = m_questions[m_iCurrentQuestion].text;
    if (text.IsEmpty())
        return 0;
    return DrawMeasured(g, m_text.m_fontName, text, m_text.m_fontColor, textAlpha, kQuestionSize, true, rect,
                        StringAlignmentNear);
}

CString CQuizOverlay::AnswerLabel(int answer) const
{
    CString label;
    if (m_bUseLettersForNumberingOfQuestions && answer >= 0 && answer < 26)
        label.Format("%c. ", 'A' + answer);
    else
        label.Format("%d. ", answer + 1);
    return label;
}

int CQuizOverlay::DrawAnswer(Graphics* g, BYTE textAlpha, const RECT& rect, int answer) const
{
    const auto& answers = m_answers[m_iCurrentQuestion];
    int height = 0;
    if (g && m_text.HasFont()) {
        const RECT text { rect.left + 30, rect.top, rect.right, rect.bottom };
        height = DrawMeasured(g, m_text.m_fontName, AnswerLabel(answer) + answers[answer].text, m_text.m_fontColor,
                              textAlpha, kAnswerSize, false, text, StringAlignmentNear);
    }
    DrawCheckBox(g, rect.left, rect.top, answer == m_iSelectedAnswer);
    return std::max(height, kMinAnswerHeight);
}

void CQuizOverlay::DrawCheckBox(Graphics* g, int left, int top, bool checked) const
{
    if (!g)
        return;
    SolidBrush face(Color(255, 255, 255, 255));
    g->FillRectangle(&face, left, top, 22, 22);
    Pen outline(kBoxOutline, 1);
    g->DrawRectangle(&outline, left, top, 22, 22);
    if (!checked)
        return;
    Point cross[std::size(kCross)];
    for (std::size_t i = 0; i < std::size(kCross); ++i)
        cross[i] = Point(left + kCross[i].x, top + kCross[i].y);
    SolidBrush mark(kMarkColour);
    g->FillPolygon(&mark, cross, static_cast<INT>(std::size(cross)));
}

void CQuizOverlay::DrawBackButton(Graphics* g, BYTE textAlpha, const RECT& rect) const
{
    if (!g)
        return;
    if (m_text.HasFont()) {
        const RECT label { rect.left + 34, rect.top, rect.right, rect.bottom };
        DrawMeasured(g, m_text.m_fontName, GetPrevButtonText(), m_text.m_fontColor, textAlpha, kButtonSize, false,
                     label, StringAlignmentNear, rect.bottom - rect.top);
    }
    const Point arrow[3] = { Point(rect.left + 16, rect.top + 8), Point(rect.left + 16, rect.top + 21),
                             Point(rect.left + 9, rect.top + 14) };
    FillDiscWithArrow(g, rect.left, rect.top, arrow);
}

void CQuizOverlay::DrawRightButton(Graphics* g, BYTE textAlpha, const RECT& rect, const CString& label) const
{
    if (!g)
        return;
    if (m_text.HasFont()) {
        const RECT box { rect.left, rect.top, rect.right - 34, rect.bottom };
        DrawMeasured(g, m_text.m_fontName, label, m_text.m_fontColor, textAlpha, kButtonSize, false, box,
                     StringAlignmentFar, rect.bottom - rect.top);
    }
    const Point arrow[3] = { Point(rect.right - 16, rect.top + 8), Point(rect.right - 16, rect.top + 21),
                             Point(rect.right - 9, rect.top + 14) };
    FillDiscWithArrow(g, rect.right - kDisc, rect.top, arrow);
}

void CQuizOverlay::DrawNextButton(Graphics* g, BYTE textAlpha, const RECT& rect) const
{
    DrawRightButton(g, textAlpha, rect, GetNextButtonText());
}

void CQuizOverlay::DrawEmailResultButton(Graphics* g, BYTE textAlpha, const RECT& rect) const
{
    DrawRightButton(g, textAlpha, rect, GetEmailResultButtonText());
}

void CQuizOverlay::DrawPrintResultButton(Graphics* g, BYTE textAlpha, const RECT& rect) const
{
    DrawRightButton(g, textAlpha, rect, GetPrintResultButtonText());
}

RECT CQuizOverlay::EmailButtonRect() const
{
    const LONG x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    if (GetShowPrintResultButton())
        return { x + w / 2 + 10, y + h - 189, x + w - 60, y + h - 159 };
    return { x + w / 2 + 10, y + h - 139, x + w - 60, y + h - 109 };
}

RECT CQuizOverlay::PrintButtonRect() const
{
    const LONG x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    return { x + w / 2 + 10, y + h - 139, x + w - 60, y + h - 109 };
}

bool CQuizOverlay::IsCumulativePage() const
{
    const LONG n = static_cast<LONG>(m_questions.size());
    return m_bIsFinalQuiz && GetShowCumulativeScoreCard()
        && m_iCurrentQuestion == n + (m_bShowScoreCardAfterQuiz ? 1 : 0);
}

void CQuizOverlay::DrawQuestionPage(Graphics* g, BYTE textAlpha, LONG pos)
{
    const LONG x = m_iXpos, y = m_iYpos, w = m_iWidth;
    const LONG c = m_iCurrentQuestion;
    RECT question { x + 60, y + pos, x + w - 10, y + pos };
    const int questionHeight = DrawQuestionText(g, textAlpha, question);
    question.bottom = question.top + questionHeight;
    m_questionRects[c] = question;
    pos += questionHeight + 20;

    const auto& answers = m_answers[c];
    if (!m_bAnswered) {
        m_answerRects[c].assign(answers.size(), kNoQuizRect);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            RECT answer { x + 60, y + pos, x + w - 10, y + pos };
            const int height = DrawAnswer(g, textAlpha, answer, static_cast<int>(i));
            answer.bottom = answer.top + height;
            m_answerRects[c][i] = answer;
            m_answerHitRects.push_back(answer);
            pos += height + 5;
        }
    } else if (m_bInformIfAnswerIsCorrect) {
        const LONG chosen = ChosenAnswerOf(c);
        const RECT block { x + 25, y + pos, x + w - 10, y + pos };
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < answers.size() && answers[chosen].correct) {
            DrawTextBlock(g, textAlpha, block, GetAnswerIsCorrectText(), kBlack, kMessageSize, false);
        } else {
            CString text = GetAnswerIsWrongText() + "\n";
            if (m_bShowCorrectAnswer)
                text += GetCorrectAnswerIsText();
            pos += DrawTextBlock(g, textAlpha, block, text, kBlack, kMessageSize, false);
            if (m_bShowCorrectAnswer) {
                CString list;
                for (std::size_t i = 0; i < answers.size(); ++i) {
                    if (!answers[i].correct)
                        continue;
                    if (!list.IsEmpty())
                        list += "\nor\n";
                    list += AnswerLabel(static_cast<int>(i)) + answers[i].text;
                }
                DrawTextBlock(g, textAlpha, { x + 25, y + pos, x + w - 10, y + pos }, list, kBlack, kMessageSize, true);
            }
        }
    }
    // Where the movie puts its feedback text.
    m_feedbackRect = { x + 25, m_titleRect.bottom + 110, x + w - 10, 500 };
}

void CQuizOverlay::DrawScoreBlocks(Graphics* g, BYTE textAlpha, LONG percent, bool withMessage)
{
    const LONG x = m_iXpos, y = m_iYpos, w = m_iWidth;
    LONG pos = m_iHeight / 3;
    auto block = [&](const CString& text, int size, bool bold) {
        pos += DrawTextBlock(g, textAlpha, { x + 10, y + pos, x + w - 10, y + pos }, text, kBlack, size, bold) + 20;
    };
    CString number;
    number.Format("%d %%", static_cast<int>(percent));
    if (!withMessage || m_bShowPercentageScore) {
        block(GetYourScoreIsText(), kMessageSize, false);
        block(number, kPercentSize, true);
    }
    if (!withMessage)
        return;
    // Scored as the end of the quiz scores it: a quiz without points fails.
    const bool passed = GetTotalPoints() != 0 && percent >= m_iMinPercentageToPass;
    if (!passed && m_bShowFailMessage)
        block(m_failMessage, kMessageSize, false);
    else if (passed && m_bShowPassMessage)
        block(m_passMessage, kMessageSize, false);
}

BOOL CQuizOverlay::Draw(CDC* dc, BYTE alpha, LONG)
{
    if (!dc)
        return FALSE;
    const LONG x = m_iXpos, y = m_iYpos, w = m_iWidth, h = m_iHeight;
    const BYTE textAlpha = EffectiveAlpha(alpha);
    CString timer;
    timer.Format("%d:%.2d", static_cast<int>(m_iMaxQuizTimeSeconds / 60), static_cast<int>(m_iMaxQuizTimeSeconds % 60));

    Graphics graphics(dc->GetSafeHdc());
    Graphics* g = &graphics;
    g->SetSmoothingMode(SmoothingModeHighQuality);
    g->Clear(Color(255, GetRValue(m_backgroundColor), GetGValue(m_backgroundColor), GetBValue(m_backgroundColor)));

    const LONG n = static_cast<LONG>(m_questions.size());
    const LONG c = m_iCurrentQuestion;
    const bool cumulative = IsCumulativePage();

    m_titleRect = { x + 120, y + 10, x + w - 120, y + 10 };
    m_titleRect.bottom
        += DrawTextBlock(g, textAlpha, m_titleRect, cumulative ? GetCumulativeScoreTitleText() : m_text.m_textString,
                         kTitleBlue, kTitleSize, true);
    m_timerRect = kNoQuizRect;
    if (m_bUseMaxQuizTime && c < n) {
        m_timerRect = { x + w - 120, y + 10, x + w - 10, y + 10 };
        m_timerRect.bottom += DrawTextBlock(g, textAlpha, m_timerRect, timer, kTitleBlue, kTimerSize, false);
    }
    const LONG pos = m_titleRect.bottom - y + 50;
    m_questionRects.resize(n, kNoQuizRect);
    m_answerRects.resize(n);
    m_answerHitRects.clear();
    m_backButtonRect = m_nextButtonRect = m_emailButtonRect = m_printButtonRect = kNoQuizRect;

    const RECT back { x + 60, y + h - 64, x + w / 2 - 10, y + h - 34 };
    const RECT next { x + w / 2 + 10, y + h - 64, x + w - 60, y + h - 34 };
    auto buttons = [&] {
        if ((c > 0 || m_bAnswered) && m_bAllowStepBackToPrevQuestion) {
            m_backButtonRect = back;
            DrawBackButton(g, textAlpha, back);
        }
        m_nextButtonRect = next;
        DrawNextButton(g, textAlpha, next);
    };
    if (cumulative) {
        LRESULT percent = 0;
        if (HWND main = GetMainWindowHandle())
            percent = SendMessageA(main, WM_QUIZ_CUMULATIVE_SCORE, 0, 0);
        DrawScoreBlocks(g, textAlpha, static_cast<LONG>(percent), false);
        if (GetShowEmailResultButton()) {
            m_emailButtonRect = EmailButtonRect();
            DrawEmailResultButton(g, textAlpha, m_emailButtonRect);
        }
        if (GetShowPrintResultButton()) {
            m_printButtonRect = PrintButtonRect();
            DrawPrintResultButton(g, textAlpha, m_printButtonRect);
        }
        m_nextButtonRect = next;
        DrawNextButton(g, textAlpha, next);
    } else if (c >= 0 && c < n) {
        DrawQuestionPage(g, textAlpha, pos);
        buttons();
    } else if (c == n && m_bShowScoreCardAfterQuiz) {
        DrawScoreBlocks(g, textAlpha, ScorePercent(), true);
        buttons();
    }

    Pen separator(kButtonColour, 1);
    g->DrawLine(&separator, static_cast<INT>(x + 60), static_cast<INT>(y + h - 74), static_cast<INT>(x + w - 60),
                static_cast<INT>(y + h - 74));
    return TRUE;
}

void CQuizOverlay::PrecomputeLayout()
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Text is measured, not kept: one pixel to draw on is enough.
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP pixel = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, pixel);
    CDC dc;
    dc.Attach(memory);

    const LONG page = m_iCurrentQuestion, answered = m_bAnswered;
    m_iSelectedAnswer = -1;
    m_chosenAnswers.clear();
    for (LONG i = 0; i < static_cast<LONG>(m_questions.size()); ++i) {
        m_chosenAnswers.push_back(-1);
        m_iCurrentQuestion = i;
        m_bAnswered = 0;
        Draw(&dc, 255, 0);
        m_bAnswered = 1;
        Draw(&dc, 255, 0);
    }
    m_iCurrentQuestion = page;
    m_bAnswered = answered;

    dc.Detach();
    SelectObject(memory, old);
    DeleteObject(pixel);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    m_emailButtonRect = EmailButtonRect();
    m_printButtonRect = PrintButtonRect();
}
