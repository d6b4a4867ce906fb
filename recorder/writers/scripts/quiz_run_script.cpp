// The enter-frame action of a quiz clip (`this` is the clip, `_parent` the
// player movie). The clip's frames are laid out by the quiz sprite writer:
// 1 idle, then from frame 2 the question pages (each followed by its
// feedback page when bInformIfAnswerIsCorrect), then the after-pages: the
// score card (bShowScoreCardAfterQuiz), the cumulative page
// (bShowCommulativeScore) and the final page that runs the pass or fail
// actions once and steps on to a stopping end frame.
//
// Once per clip it defines its helpers:
//     quizSelectedAnswer(i): the first j below iAnswerCount_i whose box
//         cb_i_j is checked, else -1;
//     quizPoints(): the points of the questions whose selected answer is
//         q_i_answer;
//     quizScore(): iPointsScoredInQuiz, pctScore (0 when iMaxPossiblePoints
//         is 0 or less) and quizPassed;
//     quizScoreText(pct): yourScoreIsStr, "\n<font face=\"", fontName,
//         "\" size=\"36\"><b>", pct, "%</b></font>";
//     quizAccButton(name, textVar): the next tabIndex and _accProps (not
//         silent, named by the label's text) for the button where it exists.
//
// Every frame (cf = _currentframe, N = iQuestionCount):
//     if (cf == iQuizStartFrame) bPassFailActionNotDone = true;
//     if (cf == 1) return;
//     if (bQuizCompleted == true && bScoreHasBeenSaved != true) save the
//         score once: _root.jsRetValUpdated = false, _root.jsRetVal = null;
//         the points; to a SCORM host (_parent.bReportScoreToSCORM) each
//         question's interaction (id "Quiz_<quiz + 1>_Question_<q + 1>",
//         weighting, type 'choice', student_response when answered, result);
//         the parent's iCommulativePctScore over the quiz clips
//         quiz_overlay_0 .. iNumberOfQuizzes - 1 (0 when the maximum is 0 or
//         less), 'cmi.core.score.raw' and LMSCommit.
//     the page from cf, then per page: the cumulative page's title, score
//     and buttons; the title; the time limit (running from question 0's
//     page until the quiz is completed; at its end "0:00" and a jump to the
//     first after-page); the score page's score and pass mark; the final
//     page's pass or fail actions;
//     the check boxes shown only on their question's page, in tab order
//     with their accessible names; the feedback text, the score text; the
//     buttons' tab order and Accessibility.updateProperties().
#include "recorder/swf/scripts/PrecompiledScript.h"
#include "recorder/writers/ScriptAssembler.h"

#include <string>

namespace {

using A = ScriptAssembler;

// Pages, as the classification leaves them in qzPage.
enum Page { kQuestion = 0, kFeedback = 1, kScore = 2, kCumulative = 3, kFinal = 4, kOther = 5 };

// Numbers the labels that When, WhenElse and For ask for. The counter is shared by the frame
// script and all helper function bodies, so no generated name occurs twice, however deeply the
// blocks nest. The hand-written labels LABEL_NO_BUTTON and LABEL_END_OF_FRAME have no number and
// can't collide with them.
int g_labels = 0;
std::string NewLabel()
{
    return "LABEL_" + std::to_string(++g_labels);
}

// Emits "if (condition) body". Both lambdas run once, while the script is assembled; the test
// itself happens in the player. condition must leave exactly one value, which Unless consumes, and
// body must leave the stack as it found it, because the skipped and the executed path meet at the
// same label.
template <typename C, typename B>
void When(A& a, C condition, B body)
{
    const std::string end = NewLabel();
    condition(a);
    a.Unless(end.c_str());
    body(a);
    a.Label(end.c_str());
}

// Emits "if / else". The two branches may leave values on the stack, provided both leave the same
// number: several callers use it as an expression, such as the one that pushes either "correct" or
// "wrong" for a string being joined around it.
template <typename C, typename B, typename E>
void WhenElse(A& a, C condition, B body, E otherwise)
{
    const std::string other = NewLabel(), end = NewLabel();
    condition(a);
    a.Unless(other.c_str());
    body(a);
    a.Jump(end.c_str());
    a.Label(other.c_str());
    otherwise(a);
    a.Label(end.c_str());
}

// for (var <i> = 0; <i> < <count pushed by `count`>; <i>++) body
template <typename C, typename B>
void For(A& a, const char* i, C count, B body)
{
    // The count is emitted inside the loop, so the player evaluates it again before each pass;
    // with a count of 0 the body never runs. The variable is pushed before the count because Less2
    // compares the lower value with the upper one. In the frame script, outside a function, the
    // loop variable becomes a variable of the clip, so nested loops need different names.
    const std::string begin = NewLabel(), end = NewLabel();
    a.Str(i).Int(0).Do<FlashActionDefineLocal>();
    a.Label(begin.c_str());
    a.Get(i);
    count(a);
    a.Do<FlashActionLess2>().Unless(end.c_str());
    body(a);
    a.SetVar(i, [i](A& v) { v.Get(i).Do<FlashActionIncrement>(); });
    a.Jump(begin.c_str());
    a.Label(end.c_str());
}

void This(A& a)
{
    a.Get("this");
}
// this.<name>
void T(A& a, const char* name)
{
    a.Get("this").Member(name);
}
// this.<name> = value
template <typename F>
void SetT(A& a, const char* name, F value)
{
    a.SetMember(This, name, value);
}
// Pushes prefix + <variable> (+ middle + <variable>): a computed name.
void Name(A& a, const char* prefix, const char* first, const char* middle = nullptr, const char* second = nullptr)
{
    // Joins from left to right starting with a string, so Add2 concatenates and never sums: "cb_"
    // with i = 2 and "_" with j = 0 gives "cb_2_0". `second` is read only when `middle` is given,
    // so the two must be passed together.
    a.Str(prefix).Get(first).Do<FlashActionAdd2>();
    if (middle)
        a.Str(middle).Do<FlashActionAdd2>().Get(second).Do<FlashActionAdd2>();
}
// this[<name pushed by `name`>]
template <typename F>
void Computed(A& a, F name)
{
    // GetMember takes the name from the top and the object below it, so `this` has to be pushed
    // before the name is built. `name` must leave exactly one value.
    a.Get("this");
    name(a);
    a.Do<FlashActionGetMember>();
}
// Replaces the number on top of the stack with its floor; the argument must already be there,
// since Call adds only the count, the object and the method name above it.
void Floor(A& a)
{
    a.Call(Var { "Math" }, "floor", 1);
}
void Equals(A& a)
{
    a.Do<FlashActionEquals2>();
}
// Consumes the argument text and leaves nothing. The caller supplies the complete text with its
// own quotes and comma, in the form 'name', 'value'.
void LmsSetValue(A& a)
{
    // The argument text is on the stack: GetURL2 takes the URL below it.
    a.Str("FSCommand:LMSSetValue").Do<FlashActionStackSwap>().Do<FlashActionGetURL2>(0);
}
// Makes the player read the _accProps objects again. It has to come after the names and tab order
// of a page have been set, otherwise assistive software goes on with the earlier values.
void UpdateProperties(A& a)
{
    a.Int(0).Get("Accessibility").Str("updateProperties").Do<FlashActionCallMethod>().Do<FlashActionPop>();
}
// this.gotoAndStop(<frame on the stack>)
void GotoAndStop(A& a)
{
    // The 1 is the argument count, not a frame: the frame number must have been pushed before this
    // is called.
    a.Int(1).Get("this").Str("gotoAndStop").Do<FlashActionCallMethod>().Do<FlashActionPop>();
}
// Arguments are pushed last one first, so quizAccButton receives `name` and then `textVar`. Both
// are names of clip members; the helper looks up the label's text itself.
void AccButton(A& a, const char* name, const char* textVar)
{
    a.Str(textVar).Str(name).Int(2).Get("this").Str("quizAccButton").Do<FlashActionCallMethod>();
    a.Do<FlashActionPop>();
}
// The order matters: each button found takes the next tab index, so "next" comes before "prev" in
// the tab order.
void NextPrevAcc(A& a)
{
    AccButton(a, "nextButton", "nextButtonTextVar");
    AccButton(a, "prevButton", "prevButtonTextVar");
}

// An anonymous function of two parameters left on the stack.
template <typename F>
void Function2(A& a, const char* p1, const char* p2, F build)
{
    // The body is a sequence of its own, with its own labels, and is handed to Hold() of the
    // enclosing sequence; nothing here deletes it. It has to be built completely before it is
    // appended to the function action. The nullptr ends the parameter list.
    CActionSequence* body = a.Sequence().Hold(new CActionSequence);
    A inner(*body);
    build(inner);
    auto* function = new FlashActionDefineFunction("", p1, p2, nullptr);
    body->AppendToDefineFunction(*function);
    a.Sequence().AddAction(function, true);
}

// Stores the helpers as members of the clip, where they remain for later frames. They are called
// as methods of `this`, so `this` inside them is the clip too. The caller's guard tests
// quizSelectedAnswer alone and stands for all of them, so a helper added here must be defined in
// this same pass.
void DefineHelpers(A& s)
{
    SetT(s, "quizSelectedAnswer", [](A& a) {
        a.Function("", "i", [](A& f) {
            For(
                f, "j", [](A& c) { Computed(c, [](A& n) { Name(n, "iAnswerCount_", "i"); }); },
                [](A& b) {
                    When(
                        b,
                        [](A& c) {
                            // The lookup leaves the box on top of the stack. CallMethod wants the
                            // argument count below the object, hence the push of 0 followed by a
                            // swap.
                            Computed(c, [](A& n) { Name(n, "cb_", "i", "_", "j"); });
                            c.Int(0).Do<FlashActionStackSwap>().Str("GetCheck").Do<FlashActionCallMethod>();
                        },
                        [](A& r) { r.Get("j").Do<FlashActionReturn>(); });
                });
            // Reached when no box was checked, and also when the question has no answers, as the
            // loop body then never runs.
            f.Int(-1).Do<FlashActionReturn>();
        });
    });
    // Adds up full points per question; there is no partial credit. With points 5, 10 and 5 and
    // questions 0 and 2 answered correctly the result is 10. An unanswered question yields -1,
    // which matches no answer index of 0 or more. The points must be numbers, as Add2 would
    // concatenate strings.
    SetT(s, "quizPoints", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            f.Local("sum", [](A& v) { v.Int(0); });
            For(
                f, "q", [](A& c) { T(c, "iQuestionCount"); },
                [](A& b) {
                    When(
                        b,
                        [](A& c) {
                            c.Get("q").Int(1).Get("this").Str("quizSelectedAnswer").Do<FlashActionCallMethod>();
                            Computed(c, [](A& n) {
                                n.Str("q_").Get("q").Do<FlashActionAdd2>().Str("_answer").Do<FlashActionAdd2>();
                            });
                            Equals(c);
                        },
                        [](A& t) {
                            t.SetVar("sum", [](A& v) {
                                v.Get("sum");
                                Computed(v, [](A& n) { Name(n, "iQuestionPoints_", "q"); });
                                v.Do<FlashActionAdd2>();
                            });
                        });
                });
            f.Get("sum").Do<FlashActionReturn>();
        });
    });
    // The three members are set in order of dependence: points, percentage, verdict. The
    // percentage is rounded down before the comparison: 7 of 9 points give 77, which fails a
    // minimum of 78 and passes one of 77. Nothing is returned, so callers drop the call's result
    // and read the members.
    SetT(s, "quizScore", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            SetT(f, "iPointsScoredInQuiz", [](A& v) { v.Call(This, "quizPoints", 0); });
            WhenElse(
                f,
                [](A& c) {
                    // Tests 0 < iMaxPossiblePoints, which keeps the division below from having a
                    // divisor of 0.
                    c.Int(0);
                    T(c, "iMaxPossiblePoints");
                    c.Do<FlashActionLess2>();
                },
                [](A& t) {
                    SetT(t, "pctScore", [](A& v) {
                        v.Int(100);
                        T(v, "iPointsScoredInQuiz");
                        v.Do<FlashActionMultiply>();
                        T(v, "iMaxPossiblePoints");
                        v.Do<FlashActionDivide>();
                        Floor(v);
                    });
                },
                [](A& e) { SetT(e, "pctScore", [](A& v) { v.Int(0); }); });
            SetT(f, "quizPassed", [](A& v) {
                T(v, "pctScore");
                T(v, "iMinPctScoreToPass");
                v.Do<FlashActionLess2>().Do<FlashActionNot>();
            });
        });
    });
    SetT(s, "quizScoreText", [](A& a) {
        a.Function("", "pct", [](A& f) {
            T(f, "yourScoreIsStr");
            f.Str("\n<font face=\"").Do<FlashActionAdd2>();
            T(f, "fontName");
            f.Do<FlashActionAdd2>().Str("\" size=\"36\"><b>").Do<FlashActionAdd2>();
            f.Get("pct").Do<FlashActionAdd2>().Str("%</b></font>").Do<FlashActionAdd2>().Do<FlashActionReturn>();
        });
    });
    SetT(s, "quizAccButton", [](A& a) {
        Function2(a, "name", "textVar", [](A& f) {
            f.Local("o", [](A& v) { Computed(v, [](A& n) { n.Get("name"); }); });
            f.Get("o").Do<FlashActionTypeOf>().Str("undefined");
            Equals(f);
            // A page without this button leaves before qzTab is touched, so a missing button uses
            // up no tab index.
            f.If("LABEL_NO_BUTTON");
            f.SetMember(Var { "o" }, "tabIndex", [](A& v) { T(v, "qzTab"); });
            // qzTab is the counter that the frame script resets and that the check boxes advance.
            // The frame script uses it by its plain name and this function through `this`; both
            // reach the same clip variable.
            SetT(f, "qzTab", [](A& v) {
                T(v, "qzTab");
                v.Do<FlashActionIncrement>();
            });
            f.SetMember(Var { "o" }, "_accProps", [](A& v) { v.Int(0).Str("Object").Do<FlashActionNewObject>(); });
            f.Get("o").Member("_accProps").Str("silent").Bool(false).Do<FlashActionSetMember>();
            f.Get("o").Member("_accProps").Str("name");
            // textVar holds the name of a variable, so it needs a second lookup on the clip to get
            // the label's text. The object and "name" wait below it on the stack for SetMember.
            Computed(f, [](A& n) { n.Get("textVar"); });
            f.Do<FlashActionSetMember>();
            f.Label("LABEL_NO_BUTTON");
        });
    });
}

// The frame number copied at the start of the frame script. After a gotoAndStop it still names the
// page that was being handled.
void Cf(A& a)
{
    a.Get("qzCf");
}
void PageIs(A& a, int page)
{
    a.Get("qzPage").Int(page);
    Equals(a);
}
// after-page `n` becomes `page` (or "other").
void AfterPage(A& a, int n, int page)
{
    // Emits one test of qzAfter. A run of these calls acts like a switch: qzAfter doesn't change
    // in between, so at most one of them matches, and with no match qzPage keeps the kOther it was
    // given at the start of Classify.
    When(
        a,
        [n](A& c) {
            c.Get("qzAfter").Int(n);
            Equals(c);
        },
        [page](A& t) { t.SetVar("qzPage", [page](A& v) { v.Int(page); }); });
}

// Question indices run from 0 to qzN - 1, so equality means one step past the last question.
void QuestionIsN(A& c)
{
    c.Get("qzIQ").Get("qzN");
    Equals(c);
}

// Runs on the frame after the quiz was marked completed, as FrameScript tests for it before the
// pages set that flag. The clip's own points are refreshed first because the cumulative sum
// further down reads them from the clips.
void SaveScore(A& s)
{
    s.SetMember(Var { "_root" }, "jsRetValUpdated", [](A& v) { v.Bool(false); });
    s.SetMember(Var { "_root" }, "jsRetVal", [](A& v) { v.Null(); });
    s.SetVar("iPointsScoredInQuiz", [](A& v) { v.Call(This, "quizPoints", 0); });
    // Compared with true, so a flag that was never defined counts as off and nothing is sent. The
    // same test is emitted twice: around the interactions and around the final score.
    auto scorm = [](A& c) {
        c.Get("_parent").Member("bReportScoreToSCORM").Bool(true);
        Equals(c);
    };
    When(s, scorm, [](A& t) {
        For(
            t, "q", [](A& c) { c.Get("iQuestionCount"); },
            [](A& b) {
                b.SetVar("qzSel", [](A& v) {
                    v.Get("q").Int(1).Get("this").Str("quizSelectedAnswer").Do<FlashActionCallMethod>();
                });
                // The inner Add2 works on two numbers and the outer one joins text: with
                // iFirstQuestionNumber 4 and q 1 the result is 'cmi.interactions.5 with its
                // opening quote. Each use below appends the field name and the closing quote.
                b.SetVar("qzPre", [](A& v) {
                    v.Str("'cmi.interactions.")
                        .Get("iFirstQuestionNumber")
                        .Get("q")
                        .Do<FlashActionAdd2>()
                        .Do<FlashActionAdd2>();
                });
                // iQuizNumber + 1 and later q + 1 are summed on top of the waiting text and joined
                // to it afterwards; joined one by one, quiz 0 would come out as "01". Quiz 0,
                // question 1 at interaction 5 gives 'cmi.interactions.5.id', 'Quiz_1_Question_2'.
                b.Get("qzPre")
                    .Str(".id', 'Quiz_")
                    .Do<FlashActionAdd2>()
                    .Get("iQuizNumber")
                    .Int(1)
                    .Do<FlashActionAdd2>();
                b.Do<FlashActionAdd2>().Str("_Question_").Do<FlashActionAdd2>().Get("q").Int(1).Do<FlashActionAdd2>();
                b.Do<FlashActionAdd2>().Str("'").Do<FlashActionAdd2>();
                LmsSetValue(b);
                b.Get("qzPre").Str(".weighting', '").Do<FlashActionAdd2>();
                Computed(b, [](A& n) { Name(n, "iQuestionPoints_", "q"); });
                b.Do<FlashActionAdd2>().Str("'").Do<FlashActionAdd2>();
                LmsSetValue(b);
                b.Get("qzPre").Str(".type', 'choice'").Do<FlashActionAdd2>();
                LmsSetValue(b);
                // An unanswered question sends no student_response; its result is still sent
                // below.
                When(
                    b,
                    [](A& c) {
                        c.Get("qzSel").Int(-1);
                        Equals(c);
                        c.Do<FlashActionNot>();
                    },
                    [](A& t2) {
                        t2.Get("qzPre")
                            .Str(".student_response', '")
                            .Do<FlashActionAdd2>()
                            .Get("qzSel")
                            .Do<FlashActionAdd2>();
                        t2.Str("'").Do<FlashActionAdd2>();
                        LmsSetValue(t2);
                    });
                b.Get("qzPre").Str(".result', '").Do<FlashActionAdd2>();
                // The start of the text stays on the stack while one of the branches pushes a
                // single word onto it. The Add2 after the WhenElse joins the two, so a branch that
                // pushed nothing or two values would break the string.
                WhenElse(
                    b,
                    [](A& c) {
                        c.Get("qzSel");
                        Computed(c, [](A& n) {
                            n.Str("q_").Get("q").Do<FlashActionAdd2>().Str("_answer").Do<FlashActionAdd2>();
                        });
                        Equals(c);
                    },
                    [](A& t2) { t2.Str("correct"); }, [](A& e) { e.Str("wrong"); });
                b.Do<FlashActionAdd2>().Str("'").Do<FlashActionAdd2>();
                LmsSetValue(b);
            });
    });
    // The cumulative score over the quiz clips; a clip never completed
    // counts nothing, a maximum of 0 or less gives 0.
    s.SetVar("qzSum", [](A& v) { v.Int(0); });
    For(
        s, "k", [](A& c) { c.Get("_parent").Member("iNumberOfQuizzes"); },
        [](A& b) {
            b.SetVar("qzClip", [](A& v) {
                v.Get("_parent").Str("quiz_overlay_").Get("k").Do<FlashActionAdd2>().Do<FlashActionGetMember>();
            });
            // Adding an undefined score would turn the whole sum into something that is not a
            // number, so the type is tested first.
            When(
                b,
                [](A& c) {
                    c.Get("qzClip").Member("iPointsScoredInQuiz").Do<FlashActionTypeOf>().Str("number");
                    Equals(c);
                },
                [](A& t) {
                    t.SetVar("qzSum", [](A& v) {
                        v.Get("qzSum").Get("qzClip").Member("iPointsScoredInQuiz").Do<FlashActionAdd2>();
                    });
                });
        });
    WhenElse(
        s, [](A& c) { c.Int(0).Get("_parent").Member("iMaxPossiblePointsOfAllQuizes").Do<FlashActionLess2>(); },
        [](A& t) {
            // Kept on the parent, so that the clips share one value. It is rounded down: 25 points
            // out of 40 are 62.5 and are stored as 62.
            t.SetMember(Var { "_parent" }, "iCommulativePctScore", [](A& v) {
                v.Int(100).Get("qzSum").Do<FlashActionMultiply>();
                v.Get("_parent").Member("iMaxPossiblePointsOfAllQuizes").Do<FlashActionDivide>();
                Floor(v);
            });
        },
        [](A& e) { e.SetMember(Var { "_parent" }, "iCommulativePctScore", [](A& v) { v.Int(0); }); });
    When(s, scorm, [](A& t) {
        t.Str("'cmi.core.score.raw', '").Get("_parent").Member("iCommulativePctScore").Do<FlashActionAdd2>();
        t.Str("'").Do<FlashActionAdd2>();
        LmsSetValue(t);
        // The commit comes last, so that it follows the interactions and the raw score set above.
        t.Do<FlashActionGetURL>("FSCommand:LMSCommit", "''");
    });
    // bQuizCompleted stays true, so without this flag the score would be saved and sent again on
    // every frame.
    s.SetVar("bScoreHasBeenSaved", [](A& v) { v.Bool(true); });
}

// Turns the frame number into qzPage, qzIQ (the question index) and qzAfter (1 for the first
// after-page, 0 on question and feedback pages). Frame 1 has been dealt with before, so qzCf is at
// least 2 here. The arithmetic must agree with the page layout and with the jump in TimeLimit.
void Classify(A& s)
{
    s.SetVar("qzAfter", [](A& v) { v.Int(0); });
    s.SetVar("qzPage", [](A& v) { v.Int(kOther); });
    WhenElse(
        s, [](A& c) { c.Get("bInformIfAnswerIsCorrect"); },
        [](A& t) {
            // With feedback pages each question takes two frames. For 3 questions, frames 2, 4, 6
            // are questions and 3, 5, 7 their feedback; frames 8, 9, 10, 11 become after-pages 1
            // to 4. Frame 9, for example, gives floor(7 / 2) = 3 with remainder 1: an odd frame
            // with index 3 = qzN, hence after-page 2.
            t.SetVar("qzIQ", [](A& v) {
                Cf(v);
                v.Int(2).Do<FlashActionSubtract>().Int(2).Do<FlashActionDivide>();
                Floor(v);
            });
            WhenElse(
                t,
                [](A& c) {
                    Cf(c);
                    c.Int(2).Do<FlashActionSubtract>().Int(2).Do<FlashActionModulo>().Int(1);
                    Equals(c);
                },
                [](A& odd) {
                    WhenElse(
                        odd, [](A& c) { c.Get("qzIQ").Get("qzN").Do<FlashActionLess2>(); },
                        [](A& fb) { fb.SetVar("qzPage", [](A& v) { v.Int(kFeedback); }); },
                        [](A& after) {
                            WhenElse(
                                after, QuestionIsN, [](A& x) { x.SetVar("qzAfter", [](A& v) { v.Int(2); }); },
                                [](A& x) { x.SetVar("qzAfter", [](A& v) { v.Int(4); }); });
                        });
                },
                [](A& even) {
                    WhenElse(
                        even, QuestionIsN, [](A& x) { x.SetVar("qzAfter", [](A& v) { v.Int(1); }); },
                        [](A& x) {
                            WhenElse(
                                x, [](A& c) { c.Get("qzN").Get("qzIQ").Do<FlashActionLess2>(); },
                                [](A& y) { y.SetVar("qzAfter", [](A& v) { v.Int(3); }); },
                                [](A& y) { y.SetVar("qzPage", [](A& v) { v.Int(kQuestion); }); });
                        });
                });
        },
        [](A& e) {
            e.SetVar("qzIQ", [](A& v) {
                Cf(v);
                v.Int(2).Do<FlashActionSubtract>();
            });
            WhenElse(
                e, [](A& c) { c.Get("qzIQ").Get("qzN").Do<FlashActionLess2>(); },
                [](A& q) { q.SetVar("qzPage", [](A& v) { v.Int(kQuestion); }); },
                [](A& after) {
                    // One frame per question: with 3 questions frame 5 has index 3, and 3 - 3 + 1
                    // makes it after-page 1.
                    after.SetVar("qzAfter", [](A& v) {
                        v.Get("qzIQ").Get("qzN").Do<FlashActionSubtract>().Int(1).Do<FlashActionAdd2>();
                    });
                });
        });
    When(
        s,
        [](A& c) {
            c.Get("qzAfter").Int(0);
            Equals(c);
            c.Do<FlashActionNot>();
        },
        [](A& t) {
            // The index computed above is past the last question here; -1 equals no loop index, so
            // no question is taken as current on an after-page.
            t.SetVar("qzIQ", [](A& v) { v.Int(-1); });
            auto S = [](A& c) {
                c.Get("bShowScoreCardAfterQuiz").Bool(true);
                Equals(c);
            };
            auto C = [](A& c) {
                c.Get("bShowCommulativeScore").Bool(true);
                Equals(c);
            };
            // The two flags decide which pages exist, and the final page always follows the ones
            // that do. The frame behind the final page matches no test and remains kOther, which
            // is how the end frame is recognised.
            WhenElse(
                t, S,
                [C](A& sc) {
                    WhenElse(
                        sc, C,
                        [](A& both) {
                            AfterPage(both, 1, kScore);
                            AfterPage(both, 2, kCumulative);
                            AfterPage(both, 3, kFinal);
                        },
                        [](A& only) {
                            AfterPage(only, 1, kScore);
                            AfterPage(only, 2, kFinal);
                        });
                },
                [C](A& nosc) {
                    WhenElse(
                        nosc, C,
                        [](A& only) {
                            AfterPage(only, 1, kCumulative);
                            AfterPage(only, 2, kFinal);
                        },
                        [](A& neither) { AfterPage(neither, 1, kFinal); });
                });
        });
}

// for every question i and answer j: body, with qzBox the box cb_i_j.
template <typename F>
void ForEachBox(A& s, F body)
{
    // body is emitted once, inside both loops, and sees i, j and qzBox as clip variables. It must
    // not change i or j, which drive the loops.
    For(
        s, "i", [](A& c) { c.Get("qzN"); },
        [body](A& qb) {
            For(
                qb, "j", [](A& c) { Computed(c, [](A& n) { Name(n, "iAnswerCount_", "i"); }); },
                [body](A& b) {
                    b.SetVar("qzBox", [](A& v) { Computed(v, [](A& n) { Name(n, "cb_", "i", "_", "j"); }); });
                    body(b);
                });
        });
}

// The check boxes: shown only on their question's page, in tab order with
// their accessible names.
void CheckBoxes(A& s)
{
    // Runs on each frame that gets this far, so the accessible name follows the current check
    // state. Boxes are numbered before the buttons: with 4 boxes they get tab indices 0 to 3, and
    // the next button, where present, gets 4.
    ForEachBox(s, [](A& b) {
        b.SetVar("qzShown", [](A& v) {
            PageIs(v, kQuestion);
            v.Get("i").Get("qzIQ");
            Equals(v);
            v.Do<FlashActionAnd>();
        });
        b.SetMember(Var { "qzBox" }, "_visible", [](A& v) { v.Get("qzShown"); });
        When(
            b, [](A& c) { c.Get("qzShown"); },
            [](A& t) {
                t.SetMember(Var { "qzBox" }, "tabIndex", [](A& v) { v.Get("qzTab"); });
                t.SetVar("qzTab", [](A& v) { v.Get("qzTab").Do<FlashActionIncrement>(); });
                t.SetMember(Var { "qzBox" }, "_accProps",
                            [](A& v) { v.Int(0).Str("Object").Do<FlashActionNewObject>(); });
                t.Get("qzBox").Member("_accProps").Str("silent").Bool(false).Do<FlashActionSetMember>();
                // The object and the key "name" stay on the stack under the text until the
                // SetMember at the end takes all three. The text is answerTextStr, a space, the
                // answer a_i_j, the selected or not selected text and a final space.
                t.Get("qzBox").Member("_accProps").Str("name");
                t.Get("answerTextStr").Str(" ").Do<FlashActionAdd2>();
                Computed(t, [](A& n) { Name(n, "a_", "i", "_", "j"); });
                t.Do<FlashActionAdd2>();
                WhenElse(
                    t, [](A& c) { c.Call(Var { "qzBox" }, "GetCheck", 0); }, [](A& x) { x.Get("selectedTextStr"); },
                    [](A& x) { x.Get("nonSelectedTextStr"); });
                t.Do<FlashActionAdd2>().Str(" ").Do<FlashActionAdd2>().Do<FlashActionSetMember>();
            });
    });
}

// For the cumulative page, which leaves the frame script before CheckBoxes is reached.
void HideAllCheckBoxes(A& s)
{
    ForEachBox(s, [](A& b) { b.SetMember(Var { "qzBox" }, "_visible", [](A& v) { v.Bool(false); }); });
}

// quizStartTime and bTimeExpired serve as the state of the clock: both undefined before the start,
// the first a number while it runs, the second true after it ran out. It starts on question 0's
// page and only while the clip is visible, so a quiz still hidden loses no time.
void TimeLimit(A& s)
{
    auto startHere = [](A& c) {
        PageIs(c, kQuestion);
        c.Get("qzIQ").Int(0);
        Equals(c);
        c.Do<FlashActionAnd>();
        c.Get("_visible").Do<FlashActionAnd>();
        c.Get("quizStartTime").Do<FlashActionTypeOf>().Str("undefined");
        Equals(c);
        c.Do<FlashActionAnd>();
        c.Get("bTimeExpired").Do<FlashActionTypeOf>().Str("undefined");
        Equals(c);
        c.Do<FlashActionAnd>();
    };
    WhenElse(
        s, startHere,
        [](A& t) {
            t.SetVar("quizStartTime", [](A& v) { v.Do<FlashActionGetTime>(); });
            // Only the starting frame shows the plain number of seconds, such as "90"; the next
            // pass replaces it by the minutes form.
            t.SetVar("remainingTimeVar", [](A& v) { v.Get("iMaxQuizTimeSeconds").Do<FlashActionToString>(); });
        },
        [](A& e) {
            // The clock runs once it has started, until it ran out or the
            // quiz was completed: a finished quiz keeps the time it showed,
            // and its limit running out later does not send it back to its
            // first page after the questions.
            auto running = [](A& c) {
                c.Get("bTimeExpired").Do<FlashActionTypeOf>().Str("undefined");
                Equals(c);
                c.Get("quizStartTime").Do<FlashActionTypeOf>().Str("number");
                Equals(c);
                c.Do<FlashActionAnd>();
                c.Get("bQuizCompleted").Bool(true);
                Equals(c);
                c.Do<FlashActionNot>().Do<FlashActionAnd>();
            };
            When(e, running, [](A& r) {
                // The limit minus the elapsed milliseconds / 1000, rounded down. With a limit of
                // 90 and 40 ms gone this is floor(89.96) = 89, shown as "1:29".
                r.SetVar("qzLeft", [](A& v) {
                    v.Get("iMaxQuizTimeSeconds")
                        .Do<FlashActionGetTime>()
                        .Get("quizStartTime")
                        .Do<FlashActionSubtract>();
                    v.Int(1000).Do<FlashActionDivide>().Do<FlashActionSubtract>();
                    Floor(v);
                });
                // 0 still counts as time left. Just past the limit the floor gives -1, and that
                // ends the quiz time.
                WhenElse(
                    r, [](A& c) { c.Get("qzLeft").Int(0).Do<FlashActionLess2>().Do<FlashActionNot>(); },
                    [](A& t) {
                        t.SetVar("qzSec", [](A& v) {
                            v.Get("qzLeft").Int(60).Do<FlashActionModulo>();
                            Floor(v);
                        });
                        // qzSec turns from a number into text here: 67 seconds left give 7, then
                        // "07", and the display becomes "1:07".
                        When(
                            t, [](A& c) { c.Get("qzSec").Int(10).Do<FlashActionLess2>(); },
                            [](A& x) {
                                x.SetVar("qzSec", [](A& v) { v.Str("0").Get("qzSec").Do<FlashActionAdd2>(); });
                            });
                        t.SetVar("remainingTimeVar", [](A& v) {
                            v.Get("qzLeft").Int(60).Do<FlashActionDivide>();
                            Floor(v);
                            v.Do<FlashActionToString>()
                                .Str(":")
                                .Do<FlashActionAdd2>()
                                .Get("qzSec")
                                .Do<FlashActionAdd2>();
                        });
                    },
                    [](A& x) {
                        // Set before the jump: once it is defined, neither the start test nor the
                        // running test can succeed again, so the clip is sent away only once.
                        x.SetVar("bTimeExpired", [](A& v) { v.Bool(true); });
                        x.SetVar("remainingTimeVar", [](A& v) { v.Str("0:00"); });
                        // Pushes the frame of after-page 1, as Classify counts it: for 3 questions
                        // 3 * 2 + 2 = 8 with feedback pages, 3 + 2 = 5 without. GotoAndStop takes
                        // it from the stack.
                        WhenElse(
                            x, [](A& c) { c.Get("bInformIfAnswerIsCorrect"); },
                            [](A& y) { y.Get("qzN").Int(2).Do<FlashActionMultiply>().Int(2).Do<FlashActionAdd2>(); },
                            [](A& y) { y.Get("qzN").Int(2).Do<FlashActionAdd2>(); });
                        GotoAndStop(x);
                        // qzCf and qzPage still describe the page just left, so the rest of the
                        // script must not run with them. The label is placed by FrameScript, which
                        // means this code has to be emitted into the same sequence.
                        x.Jump("LABEL_END_OF_FRAME");
                    });
            });
        });
}

// Emits the per-frame part. The order is essential: save a finished quiz, classify the frame,
// handle the pages that leave early, then the clock, then the score, and only afterwards the boxes
// and texts that depend on them. Each early exit goes to the label at the end with nothing left on
// the stack.
void FrameScript(A& s)
{
    s.SetVar("qzCf", [](A& v) { v.Get("_currentframe"); });
    s.SetVar("qzN", [](A& v) { v.Get("iQuestionCount"); });
    // Restarted on every frame, so a control keeps the same index as long as the page stays the
    // same.
    s.SetVar("qzTab", [](A& v) { v.Int(0); });
    When(
        s,
        [](A& c) {
            Cf(c);
            c.Get("iQuizStartFrame");
            Equals(c);
        },
        [](A& t) { t.SetVar("bPassFailActionNotDone", [](A& v) { v.Bool(true); }); });
    Cf(s);
    s.Int(1);
    Equals(s);
    s.If("LABEL_END_OF_FRAME");
    // The completed flag is set further down, so the save takes place one frame after the page
    // that completed the quiz.
    When(
        s,
        [](A& c) {
            c.Get("bQuizCompleted").Bool(true);
            Equals(c);
            c.Get("bScoreHasBeenSaved").Bool(true);
            Equals(c);
            c.Do<FlashActionNot>().Do<FlashActionAnd>();
        },
        SaveScore);
    Classify(s);

    When(
        s, [](A& c) { PageIs(c, kCumulative); },
        [](A& t) {
            // This page jumps to the end below and never reaches CheckBoxes, so boxes have to be
            // hidden here.
            HideAllCheckBoxes(t);
            t.SetVar("quizTitleVar", [](A& v) { v.Get("commulativeScorePageTitleStr"); });
            t.SetVar("answerRightWrongVar", [](A& v) {
                v.Get("_parent")
                    .Member("iCommulativePctScore")
                    .Int(1)
                    .Get("this")
                    .Str("quizScoreText")
                    .Do<FlashActionCallMethod>();
            });
            AccButton(t, "emailButton", "EmailResultButtonTextVar");
            AccButton(t, "printButton", "PrintResultButtonTextVar");
            NextPrevAcc(t);
            UpdateProperties(t);
            // Without a score page this is the first page after the questions and it has to
            // complete the quiz itself. The score is then saved on the next frame, and the
            // percentage above, which is set again on every frame, picks up the new parent value.
            When(
                t,
                [](A& c) {
                    c.Get("bShowScoreCardAfterQuiz").Bool(true);
                    Equals(c);
                    c.Do<FlashActionNot>();
                },
                [](A& x) {
                    x.SetVar("bQuizCompleted", [](A& v) { v.Bool(true); });
                    x.SetVar("iQuizStartFrame", [](A& v) { Cf(v); });
                });
            t.Jump("LABEL_END_OF_FRAME");
        });

    // The title is blank on the final page and from after-page 3 on, which takes in the end frame
    // behind a final page at position 2 or 3. The cumulative page has left already with a title of
    // its own.
    WhenElse(
        s,
        [](A& c) {
            PageIs(c, kFinal);
            c.Get("qzAfter").Int(3).Do<FlashActionLess2>().Do<FlashActionNot>().Do<FlashActionOr>();
        },
        [](A& t) { t.SetVar("quizTitleVar", [](A& v) { v.Str(""); }); },
        [](A& e) { e.SetVar("quizTitleVar", [](A& v) { v.Get("titleString"); }); });

    // Reads as cf == 3 || (cf == 2 && bUseMaxQuizTime): a timed quiz counts as started on its
    // first question page, an untimed one when frame 3 is reached.
    When(
        s,
        [](A& c) {
            Cf(c);
            c.Int(3);
            Equals(c);
            Cf(c);
            c.Int(2);
            Equals(c);
            c.Get("bUseMaxQuizTime").Do<FlashActionAnd>().Do<FlashActionOr>();
        },
        [](A& t) { t.SetVar("bQuizStarted", [](A& v) { v.Bool(true); }); });
    When(
        s, [](A& c) { c.Get("bUseMaxQuizTime"); }, TimeLimit);

    When(
        s, [](A& c) { PageIs(c, kScore); },
        [](A& t) {
            // Has to run before the score text further down, which reads pctScore and quizPassed.
            t.Call(This, "quizScore", 0).Do<FlashActionPop>();
            t.SetVar("bQuizCompleted", [](A& v) { v.Bool(true); });
            // The overlay scheduler sends a quiz clip to iQuizStartFrame when it appears, so from
            // now on the clip reopens on its score page and not on the first question.
            t.SetVar("iQuizStartFrame", [](A& v) { Cf(v); });
        });

    When(
        s, [](A& c) { PageIs(c, kFinal); },
        [](A& t) {
            When(
                t,
                [](A& c) {
                    c.Get("bShowScoreCardAfterQuiz")
                        .Get("bShowCommulativeScore")
                        .Do<FlashActionOr>()
                        .Do<FlashActionNot>();
                },
                [](A& x) { x.SetVar("iQuizStartFrame", [](A& v) { Cf(v); }); });
            When(
                t,
                [](A& c) {
                    c.Get("bQuizCompleted").Bool(true);
                    Equals(c);
                    c.Do<FlashActionNot>();
                },
                [](A& x) { x.Call(This, "quizScore", 0).Do<FlashActionPop>(); });
            t.SetVar("bQuizCompleted", [](A& v) { v.Bool(true); });
            WhenElse(
                t, [](A& c) { c.Get("quizPassed"); },
                [](A& x) { x.Call(This, "doQuizPassed", 0).Do<FlashActionPop>(); },
                [](A& x) { x.Call(This, "doQuizFailed", 0).Do<FlashActionPop>(); });
            // Moves on to the frame behind, which Classify leaves as kOther, so this block is not
            // entered again on the next frame. The jump skips the boxes and texts, which are then
            // set for the new frame.
            Cf(t);
            t.Int(1).Do<FlashActionAdd2>();
            GotoAndStop(t);
            t.SetVar("bPassFailActionNotDone", [](A& v) { v.Bool(false); });
            t.Jump("LABEL_END_OF_FRAME");
        });

    CheckBoxes(s);

    // Feedback is given only while the quiz is open; on a feedback page visited after completion
    // the last branch empties the text.
    WhenElse(
        s,
        [](A& c) {
            PageIs(c, kFeedback);
            c.Get("bQuizCompleted").Bool(true);
            Equals(c);
            c.Do<FlashActionNot>().Do<FlashActionAnd>();
        },
        [](A& t) {
            t.SetVar("qzCorrect", [](A& v) {
                Computed(v, [](A& n) {
                    n.Str("q_").Get("qzIQ").Do<FlashActionAdd2>().Str("_answer").Do<FlashActionAdd2>();
                });
            });
            // With nothing checked the selection is -1, so an unanswered question is reported as
            // wrong.
            WhenElse(
                t,
                [](A& c) {
                    c.Get("qzIQ")
                        .Int(1)
                        .Get("this")
                        .Str("quizSelectedAnswer")
                        .Do<FlashActionCallMethod>()
                        .Get("qzCorrect");
                    Equals(c);
                },
                [](A& x) { x.SetVar("answerRightWrongVar", [](A& v) { v.Get("answerIsRightStr"); }); },
                [](A& x) {
                    x.SetVar("answerRightWrongVar", [](A& v) { v.Get("answerIsWrongStr"); });
                    // The type test guards the lookup of the answer's text, which needs a valid
                    // index: question 2 with correct answer 1 reads a_2_1. The result is appended
                    // to the "wrong" text set just above.
                    When(
                        x,
                        [](A& c) {
                            c.Get("bShowCorrectAnswer");
                            c.Get("qzCorrect").Do<FlashActionTypeOf>().Str("number");
                            Equals(c);
                            c.Do<FlashActionAnd>();
                        },
                        [](A& y) {
                            y.SetVar("answerRightWrongVar", [](A& v) {
                                v.Get("answerRightWrongVar").Str("\n<font face=\"").Do<FlashActionAdd2>();
                                v.Get("fontName").Do<FlashActionAdd2>().Str("\"><b>").Do<FlashActionAdd2>();
                                Computed(v, [](A& n) { Name(n, "a_", "qzIQ", "_", "qzCorrect"); });
                                v.Do<FlashActionAdd2>().Str("</b></font>").Do<FlashActionAdd2>();
                            });
                        });
                });
        },
        [](A& other) {
            WhenElse(
                other, [](A& c) { PageIs(c, kScore); },
                [](A& t) {
                    t.SetVar("bQuizCompleted", [](A& v) { v.Bool(true); });
                    t.SetVar("iQuizStartFrame", [](A& v) { Cf(v); });
                    t.SetVar("remainingTimeVar", [](A& v) { v.Str("0:00"); });
                    // Both branches assign the text, giving the pass and fail messages below
                    // something fresh to append to; otherwise the text would grow on every frame.
                    // At most one of the two messages is added, as they test quizPassed in
                    // opposite ways.
                    WhenElse(
                        t, [](A& c) { c.Get("bShowPercentageScore"); },
                        [](A& x) {
                            x.SetVar("answerRightWrongVar", [](A& v) {
                                v.Get("pctScore").Int(1).Get("this").Str("quizScoreText").Do<FlashActionCallMethod>();
                                v.Str("\n").Do<FlashActionAdd2>();
                            });
                        },
                        [](A& x) { x.SetVar("answerRightWrongVar", [](A& v) { v.Str(""); }); });
                    When(
                        t, [](A& c) { c.Get("bShowPassMessage").Get("quizPassed").Do<FlashActionAnd>(); },
                        [](A& x) {
                            x.SetVar("answerRightWrongVar", [](A& v) {
                                v.Get("answerRightWrongVar").Get("passMessageStr").Do<FlashActionAdd2>();
                            });
                        });
                    When(
                        t,
                        [](A& c) {
                            c.Get("bShowFailMessage").Get("quizPassed").Do<FlashActionNot>().Do<FlashActionAnd>();
                        },
                        [](A& x) {
                            x.SetVar("answerRightWrongVar", [](A& v) {
                                v.Get("answerRightWrongVar").Get("failMessageStr").Do<FlashActionAdd2>();
                            });
                        });
                },
                [](A& e) { e.SetVar("answerRightWrongVar", [](A& v) { v.Str(""); }); });
        });
    // Comes after CheckBoxes so the buttons continue its tab numbering, and before
    // UpdateProperties so that their names are included.
    NextPrevAcc(s);
    UpdateProperties(s);
    s.Label("LABEL_END_OF_FRAME");
}

} // namespace

// Runs when the script is built, not in the player: it assembles the actions once and returns the
// writer's result as the exit code.
int main(int argc, char** argv)
{
    CActionSequence script;
    A s(script);
    s.Do<FlashActionConstantPool>();
    // Emitted ahead of the frame script, which calls the helpers by name, so they exist from the
    // clip's first pass. Later frames find the function in place and skip the definitions.
    When(
        s,
        [](A& c) {
            c.Get("quizSelectedAnswer").Do<FlashActionTypeOf>().Str("function");
            Equals(c);
            c.Do<FlashActionNot>();
        },
        DefineHelpers);
    FrameScript(s);
    return WritePrecompiledScript(argc, argv, script);
}
