// The quiz clip. Its frames: 1 the idle frame (the quiz waits there until
// the overlay scheduler sends it to frame 2); 2 the first question page with
// the panel, the buttons, the fixed fields and every check box; then each
// question's page, followed by its feedback page when the quiz tells whether
// an answer is right; the score card and the cumulative score page when
// shown; three stopping end frames. The enter-frame script (precompiled
// script 432) finds the page from the frame number, so the order is fixed.
#include "recorder/writers/QuizSprite.h"
#include "recorder/writers/ScriptAssembler.h"
#include "recorder/writers/SwfMovieParts.h"

#include "recorder/quiz/QuizOverlay.h"
#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashPlaceObject2ex.h"

#include <cstdio>

namespace {

using A = ScriptAssembler;

// The four values differ in three bits: 0x0020 stands for layout, 0x0002 for HTML and 0x0800 for
// read-only. So 0xED31 without 0x0020 gives 0xED11. The fields below that go without layout pass
// kAlignLeft.
enum : std::uint16_t {
    kFieldFlags = 0xED31,    // read-only text with layout
    kNoLayoutFlags = 0xED11, // the same without layout
    kHtmlFlags = 0xED33,     // read-only HTML text with layout
    kAnswerFlags = 0xE513,   // HTML text, not read-only, no layout
};
enum : std::uint8_t { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

// Builds names from one or two indices; with a single conversion in the format, as in "q_%d", the
// second number is ignored. snprintf cuts at 63 characters, which the names built here stay well
// under.
std::string Format(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Sends characters such as fields and buttons straight to m_out, while placements, removals and
// frames gather in m_sprite, which WriteSprite writes last. A character is thus defined ahead of
// the clip that places it. m_font and m_bold must be set before WriteSprite runs.
class QuizSpriteWriter {
public:
    QuizSpriteWriter(CQuizOverlay& quiz, std::ostream& out, double sx, double sy, int left, int top, SwfKeepAlive& keep)
        : m_quiz(quiz)
        , m_out(out)
        , m_sx(sx)
        , m_sy(sy)
        , m_left(left)
        , m_top(top)
        , m_keep(keep)
    {
    }

    // Project pixels become twips, 20 to a movie pixel, and the cast drops the fraction towards
    // zero: 33 at a scale of 0.5 gives 330, and at 0.33 it gives 217.
    std::int32_t X(double x) const { return static_cast<std::int32_t>(x * m_sx * 20); }
    std::int32_t Y(double y) const { return static_cast<std::int32_t>(y * m_sy * 20); }

    // Writes a text field (bounds in project pixels relative to the quiz)
    // and returns its id.
    std::uint16_t Field(const char* variable, std::uint16_t font, double height, std::uint16_t flags,
                        std::uint8_t alignment, RECT bounds, const std::string& utf8Text,
                        const FlashRGB& colour = FlashRGB(0, 0, 0, 255))
    {
        // The rectangle is handed on by address, so it is made in m_keep and not on the stack.
        auto& rect = m_keep.Make<FlashRect>(X(bounds.left), Y(bounds.top), X(bounds.right), Y(bounds.bottom));
        // The font height goes through Y and so follows the vertical scale alone: 20 at sy 0.5
        // becomes 200. The text is copied into m_keep because callers pass temporaries that die
        // with the call.
        auto& field
            = m_keep.Make<FlashTagDefineEditBox>(&rect, flags, font, static_cast<std::uint16_t>(Y(height)), colour, 999,
                                                 alignment, 0, 0, 0, 0, m_keep.Text(variable), m_keep.Text(utf8Text));
        m_out << field;
        return field.GetID();
    }
    // A layout rectangle relative to the quiz.
    RECT Relative(const RECT& r) const
    {
        // The clip is placed at the quiz's top left corner, so its contents count from there: with
        // m_left 100, a rectangle from 130 to 180 becomes 30 to 80.
        return { r.left - m_left, r.top - m_top, r.right - m_left, r.bottom - m_top };
    }

    std::uint16_t Place(std::uint16_t character, std::int32_t x = 0, std::int32_t y = 0, const char* name = nullptr)
    {
        FlashMatrix matrix;
        matrix.SetTranslate(x, y);
        // The depth is raised before use, so the first placement gets 1 and 0 is free to mean "not
        // placed". A removal does not give its depth back, and later placements lie above earlier
        // ones.
        auto& place = m_keep.Make<FlashTagPlaceObject2ex>(++m_depth, character, matrix);
        if (name)
            place.SetName(name);
        m_sprite.AddFlashTag(&place);
        return m_depth;
    }
    void Remove(std::uint16_t depth) { m_sprite.AddFlashTag(&m_keep.Make<FlashTagRemoveObject2>(depth)); }
    void RemoveListed()
    {
        // Emptying the list afterwards makes a second call in a row harmless; leaveQuestions
        // depends on that.
        for (std::uint16_t depth : m_list)
            Remove(depth);
        m_list.clear();
    }
    void Add(FlashSpriteEnabled& tag) { m_sprite.AddFlashTag(&tag); }
    void ShowFrame() { Add(m_keep.Make<FlashTagShowFrame>()); }
    void Stop()
    {
        // The action belongs to the frame that the next ShowFrame closes, so Stop must come before
        // the ShowFrame of the frame that is to hold.
        auto& action = m_keep.Make<FlashTagDoAction>();
        action.AddAction(&m_keep.Make<FlashActionStop>());
        Add(action);
    }

    std::uint16_t WriteSprite(std::uint16_t checkBox);

    CQuizOverlay& m_quiz;
    std::ostream& m_out;
    double m_sx, m_sy;
    int m_left, m_top;
    SwfKeepAlive& m_keep;
    // Is given the addresses of its records, so they must live until it is written.
    FlashTagSprite m_sprite;
    std::uint16_t m_depth = 0;
    // Depths of the question and answer fields on the current page, to be taken off before the
    // next one.
    std::vector<std::uint16_t> m_list;
    std::uint16_t m_font = 0, m_bold = 0;
};

std::uint16_t QuizSpriteWriter::WriteSprite(std::uint16_t checkBox)
{
    CQuizOverlay& q = m_quiz;
    const RECT rect = q.GetRect();
    const LONG W = rect.right - rect.left, H = rect.bottom - rect.top;
    const auto& questions = q.GetQuestions();
    const auto& answers = q.GetAnswers();
    const bool inform = q.GetInformIfAnswerIsCorrect() != 0;
    const bool scoreCard = q.GetShowScoreCardAfterQuiz() != 0;
    const bool stepBack = q.GetAllowStepBackToPrevQuestion() != 0;
    // The cumulative page needs the final quiz, and the e-mail and print buttons need that page in
    // turn.
    const bool cumulative = q.GetIsFinalQuiz() != 0 && q.GetShowCumulativeScoreCard() != 0;
    const bool email = cumulative && q.GetShowEmailResultButton() != 0;
    const bool print = cumulative && q.GetShowPrintResultButton() != 0;

    // One sequence serves all check boxes. It lives in m_keep because the placements that point to
    // it are written with the sprite at the end.
    auto& checkBoxScript = m_keep.Make<CActionSequence>();
    checkBoxScript.AddAction(new FlashActionPrecompiledData(431), true);

    // Frame 1: idle.
    Stop();
    ShowFrame();

    // The first question page: panel, buttons, fixed fields, check boxes.
    Place(static_cast<std::uint16_t>(q.WriteBackgroundShape(m_out, m_sx, m_sy)));
    // The result buttons are written only where the cumulative page shows
    // them: the e-mail button's writer warns of a missing quiz identifier.
    const auto emailButton = email ? static_cast<std::uint16_t>(q.WriteEmailResultButton(m_out, m_sx, m_sy)) : 0;
    // 0 marks a button that was not written; the cumulative page tests the same condition before
    // placing it.
    const auto printButton = print ? static_cast<std::uint16_t>(q.WritePrintResultButton(m_out, m_sx, m_sy)) : 0;
    const auto prevButton = static_cast<std::uint16_t>(q.WriteBackButton(m_out, m_sx, m_sy));
    const auto nextButton = static_cast<std::uint16_t>(q.WriteNextButton(m_out, m_sx, m_sy));
    FlashMatrix origin;
    origin.SetTranslate(0, 0);
    // The depth is taken here, so the caption, which gets the next depth, draws over the button.
    // The record itself joins the sprite after the check boxes.
    auto& placeNext = m_keep.Make<FlashTagPlaceObject2ex>(++m_depth, nextButton, origin);
    placeNext.SetName("nextButton");

    // The caption is right-aligned and ends 94 pixels before the panel's edge: a quiz of 640 by
    // 480 puts it from 330 to 546 across and from 416 to 446 down.
    Place(Field("nextButtonTextVar", m_font, 20, kFieldFlags, kAlignRight, { W / 2 + 10, H - 64, W - 94, H - 34 },
                AnsiToUtf8(q.GetNextButtonText())));
    const RECT title = Relative(q.m_titleRect);
    Place(Field("quizTitleVar", m_bold, 34, kFieldFlags, kAlignCentre,
                { title.left, title.top - 4, title.right, title.bottom + 90 }, AnsiToUtf8(q.GetText()),
                FlashRGB(2, 112, 235, 255)));
    if (q.GetUseMaxQuizTime())
        Place(Field("remainingTimeVar", m_font, 22, kNoLayoutFlags, kAlignLeft, Relative(q.m_timerRect), {}));
    // The boxes of all questions are placed on this first page and no later frame removes them, so
    // scripts have to tell them apart by name: cb_2_0 is the first answer of the third question.
    for (std::size_t i = 0; i < answers.size(); ++i)
        for (std::size_t j = 0; j < answers[i].size(); ++j) {
            // An answer without a layout rectangle gets an empty one, which puts its box at the
            // clip's origin instead of reading past the vectors.
            const RECT a = i < q.m_answerRects.size() && j < q.m_answerRects[i].size() ? Relative(q.m_answerRects[i][j])
                                                                                       : RECT {};
            FlashMatrix at;
            at.SetTranslate(X(a.left), Y(a.top));
            auto& box = m_keep.Make<FlashTagPlaceObject2ex>(++m_depth, checkBox, at);
            box.SetName(m_keep.Text(Format("cb_%d_%d", static_cast<int>(i), static_cast<int>(j))));
            box.AddClipAction(1, &checkBoxScript);
            Add(box);
        }
    if (inform || scoreCard || cumulative) {
        const RECT fb = Relative(q.m_feedbackRect);
        Place(Field("answerRightWrongVar", m_font, 28, kHtmlFlags, kAlignCentre,
                    { fb.left, fb.top - 4, fb.right, fb.bottom }, {}));
    }
    Add(placeNext);
    // No ShowFrame follows here: the first pass of the loop below adds the question's fields and
    // closes the frame, so panel and first question share frame 2.
    Stop();

    // The question pages and their feedback pages.
    std::uint16_t prevDepth = 0, prevTextDepth = 0;
    // Called again for the feedback page, it writes a second field character bound to the same
    // variable, q_0 for the first question.
    auto questionField = [&](std::size_t i) {
        const RECT r = i < q.m_questionRects.size() ? Relative(q.m_questionRects[i]) : RECT {};
        return Field(m_keep.Text(Format("q_%d", static_cast<int>(i))), m_bold, 28, kNoLayoutFlags, kAlignLeft,
                     { r.left, r.top - 4, r.right, r.bottom }, AnsiToUtf8(questions[i].text));
    };
    // Question i stands on frame 2 + i, or on 2 + 2 * i when feedback pages are written. Three
    // questions with feedback take frames 2 to 7, a score card frame 8, a cumulative page frame 9
    // and the end frames 10 to 12.
    for (std::size_t i = 0; i < questions.size(); ++i) {
        RemoveListed();
        m_list.push_back(Place(questionField(i)));
        for (std::size_t j = 0; j < answers[i].size(); ++j) {
            const RECT a = i < q.m_answerRects.size() && j < q.m_answerRects[i].size() ? Relative(q.m_answerRects[i][j])
                                                                                       : RECT {};
            // The answer fields hold HTML, so the author's text is escaped; the question fields
            // are plain text and take theirs as it is.
            const std::string text = static_cast<const char*>(q.AnswerLabel(static_cast<int>(j)))
                + EscapeQuizHtml(static_cast<const char*>(answers[i][j].text));
            // The text starts 30 pixels to the right of its check box: an answer at 50 has its
            // text at 80.
            m_list.push_back(Place(Field(m_keep.Text(Format("a_%d_%d", static_cast<int>(i), static_cast<int>(j))),
                                         m_font, 25, kAnswerFlags, kAlignLeft,
                                         { a.left + 30, a.top - 4, a.right, a.bottom }, AnsiToUtf8(text.c_str()))));
        }
        ShowFrame();
        // Added after frame 2 is closed, so the first question shows no way back. The two depths
        // are kept apart from m_list so that button and caption survive the page changes.
        if (i == 0 && stepBack) {
            prevDepth = Place(prevButton, 0, 0, "prevButton");
            prevTextDepth = Place(Field("prevButtonTextVar", m_font, 20, kFieldFlags, kAlignLeft,
                                        { 94, H - 64, W / 2 - 10, H - 34 }, AnsiToUtf8(q.GetPrevButtonText())));
        }
        // The feedback page repeats the question without the answer texts; the check boxes stay.
        if (inform) {
            RemoveListed();
            m_list.push_back(Place(questionField(i)));
            ShowFrame();
        }
    }
    // May run up to three times. Zeroing the depths keeps a later call from removing the button
    // again.
    auto leaveQuestions = [&] {
        RemoveListed();
        if (prevDepth) {
            Remove(prevDepth);
            Remove(prevTextDepth);
            prevDepth = prevTextDepth = 0;
        }
    };
    // The score card adds no object of its own; it shows what stays from the first page, the
    // answerRightWrongVar field included.
    if (scoreCard) {
        leaveQuestions();
        ShowFrame();
    }
    if (cumulative) {
        leaveQuestions();
        const RECT e = Relative(q.m_emailButtonRect), p = Relative(q.m_printButtonRect);
        if (email) {
            Place(emailButton, 0, 0, "emailButton");
            Place(Field("EmailResultButtonTextVar", m_font, 20, kFieldFlags, kAlignRight,
                        { e.left, e.top, e.right - 34, e.bottom }, AnsiToUtf8(q.GetEmailResultButtonText())));
        }
        if (print) {
            Place(printButton, 0, 0, "printButton");
            Place(Field("PrintResultButtonTextVar", m_font, 20, kFieldFlags, kAlignRight,
                        { p.left, p.top, p.right - 34, p.bottom }, AnsiToUtf8(q.GetPrintResultButtonText())));
        }
        ShowFrame();
    }
    // The end frames, where the final page leaves the quiz: without a score
    // card or cumulative page the last question's fields and the previous
    // button would still stand there.
    leaveQuestions();
    for (int i = 0; i < 3; ++i) {
        Stop();
        ShowFrame();
    }
    // By now the fonts, fields and buttons the clip places are in the stream, as SWF needs a
    // character defined before its use.
    m_out << m_sprite;
    return m_sprite.GetID();
}

// The load script of the quiz's placement: the quiz's variables on the clip,
// the score-code function where the e-mail button needs it, and the pass
// and fail functions.
void WriteLoadScript(CActionSequence& seq, CQuizOverlay& q, int quizNumber, int firstQuestion)
{
    A s(seq);
    auto str = [&](const char* name, const CString& value) {
        s.Str(name).Str(AnsiToUtf8(value).c_str()).Do<FlashActionSetVariable>();
    };
    auto flag = [&](const char* name, LONG value) { s.SetVar(name, [value](A& a) { a.Bool(value != 0); }); };
    auto number = [&](const char* name, LONG value) { s.SetVar(name, [value](A& a) { a.Int(value); }); };
    const auto& questions = q.GetQuestions();
    const auto& answers = q.GetAnswers();
    const bool inform = q.GetInformIfAnswerIsCorrect() != 0;
    const bool scoreCard = q.GetShowScoreCardAfterQuiz() != 0;
    const bool cumulative = q.GetIsFinalQuiz() != 0 && q.GetShowCumulativeScoreCard() != 0;

    flag("bIsQuiz", 1);
    // Frame 1 is the idle frame, so this must agree with the order in WriteSprite.
    number("iQuizStartFrame", 2);
    str("titleString", q.GetText());
    number("iQuizNumber", quizNumber);
    number("iFirstQuestionNumber", firstQuestion);
    number("iQuestionCount", static_cast<LONG>(questions.size()));
    // The font name goes into <font face="..."> of HTML texts.
    s.Str("fontName").Str(EscapeQuizHtml(AnsiToUtf8(q.GetFontName())).c_str()).Do<FlashActionSetVariable>();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const int n = static_cast<int>(i);
        number(Format("iAnswerCount_%d", n).c_str(), static_cast<LONG>(answers[i].size()));
        number(Format("iQuestionPoints_%d", n).c_str(), questions[i].points);
        for (std::size_t j = 0; j < answers[i].size(); ++j)
            if (answers[i][j].correct) {
                // The first correct answer wins: with answers 1 and 2 marked, q_0_answer is 1.
                // Without a marked answer the variable is not set.
                number(Format("q_%d_answer", n).c_str(), static_cast<LONG>(j));
                break;
            }
    }
    flag("bInformIfAnswerIsCorrect", inform);
    flag("bShowCorrectAnswer", q.GetShowCorrectAnswer());
    if (inform) {
        str("answerIsRightStr", q.GetAnswerIsCorrectText());
        CString wrong = q.GetAnswerIsWrongText();
        if (q.GetShowCorrectAnswer())
            wrong += "\n" + q.GetCorrectAnswerIsText();
        str("answerIsWrongStr", wrong);
    }
    flag("bShowScoreCardAfterQuiz", scoreCard);
    if (scoreCard) {
        flag("bShowPassMessage", q.GetShowPassMessage());
        if (q.GetShowPassMessage())
            str("passMessageStr", q.GetPassMessage());
        flag("bShowFailMessage", q.GetShowFailMessage());
        if (q.GetShowFailMessage())
            str("failMessageStr", q.GetFailMessage());
        flag("bShowPercentageScore", q.GetShowPercentageScore());
    }
    str("yourScoreIsStr", q.GetYourScoreIsText());
    number("iMinPctScoreToPass", q.GetMinPercentageToPass());
    number("iMaxPossiblePoints", q.GetTotalPoints());
    str("answerTextStr", q.GetAnswerText());
    str("selectedTextStr", q.GetSelectedText());
    str("nonSelectedTextStr", q.GetNonSelectedText());
    flag("bUseMaxQuizTime", q.GetUseMaxQuizTime());
    if (q.GetUseMaxQuizTime())
        number("iMaxQuizTimeSeconds", q.GetMaxQuizTimeSeconds());
    // When the page is absent the flag stays undefined, which a script's condition takes as false.
    if (cumulative) {
        flag("bShowCommulativeScore", 1);
        str("commulativeScorePageTitleStr", q.GetCumulativeScoreTitleText());
        if (q.GetShowEmailResultButton())
            s.Do<FlashActionPrecompiledData>(456);
    }
    auto function = [&](const char* name, bool passed) {
        s.Get("this").Str(name);
        CActionSequence* body = seq.Hold(new CActionSequence);
        if (passed)
            q.EmitQuizPassedActions(*body);
        else
            q.EmitQuizFailedActions(*body);
        auto* define = new FlashActionDefineFunction(name, nullptr);
        body->AppendToDefineFunction(*define);
        seq.AddAction(define, true);
        s.Do<FlashActionSetMember>();
    };
    function("doQuizFailed", false);
    function("doQuizPassed", true);
}

} // namespace

std::string EscapeQuizHtml(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        // A single pass looks at source characters alone, so the "&" of an entity is not escaped
        // again: a<b & c becomes a&lt;b &amp; c. The double quote matters for the font name, which
        // ends up inside a quoted attribute.
        const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : nullptr;
        if (entity)
            escaped += entity;
        else
            escaped += c;
    }
    return escaped;
}

void WriteQuizSprite(CQuizOverlay& quiz, int quizNumber, int firstQuestion, std::ostream& out, std::uint16_t checkBox,
                     double sx, double sy, int left, int top, int /*right*/, int /*bottom*/, int depth,
                     FlashTagPlaceObject2ex& place, CFontManager& fonts, SwfKeepAlive& keep)
{
    // WriteSprite reads the quiz's layout rectangles, so the layout has to be computed first.
    quiz.PrecomputeLayout();
    QuizSpriteWriter writer(quiz, out, sx, sy, left, top, keep);
    const CString face = quiz.GetFontName();
    // The fonts must be in the stream before the text fields that refer to them by id.
    writer.m_font = WriteTextFont(out, fonts, face, 0, 0);
    writer.m_bold = WriteTextFont(out, fonts, face, 0, 1);
    const std::uint16_t sprite = writer.WriteSprite(checkBox);

    // This depth counts on the main time line; the depths inside the clip start again at 1.
    place.SetDepth(static_cast<std::uint16_t>(depth));
    place.SetCharacterId(sprite);
    FlashMatrix matrix;
    // Gives the clip the offset that Relative took out of its contents: left 120 at sx 0.5 becomes
    // 1200 twips.
    matrix.SetTranslate(static_cast<std::int32_t>(sx * left * 20), static_cast<std::int32_t>(sy * top * 20));
    matrix.SetRotate(FlashFixed(), FlashFixed());
    place.SetMatrix(matrix);

    // Both sequences are made in the arena because the caller writes the placement after this
    // function has returned.
    auto& load = keep.Make<CActionSequence>();
    WriteLoadScript(load, quiz, quizNumber, firstQuestion);
    place.AddClipAction(1, &load);
    auto& enterFrame = keep.Make<CActionSequence>();
    enterFrame.AddAction(new FlashActionPrecompiledData(432), true);
    place.AddClipAction(2, &enterFrame);
    place.SetName(keep.Text(static_cast<const char*>(quiz.GetName())));
}
