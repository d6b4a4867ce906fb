/*
 * Builds quizzes in small projects, saves them to binary storage, loads them into other quizzes
 * and compares what comes back. Many tests alter the storage in between, by overwriting a key or
 * by hiding keys behind a wrapper, to see which damage a load refuses and which it tolerates.
 * Button texts, e-mail settings and the project UID are shared by all quizzes, so setting one
 * through any quiz changes what the others return; the fixture therefore clears the texts and the
 * UID before each test, and the tests mind the order in which they build, set and save.
 */
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/quiz/ProjectClasses.h"
#include "recorder/quiz/tests/QuizTestSupport.h"

#include "recorder/model/Action.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/tests/DamagedStore.h"
#include "testing/RecordingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// A project of its own for a test, with the classes registered so that the factory knows them
// before anything is loaded. The factory is declared before the pom, which keeps its address:
// members are built in this order and destroyed in reverse.
struct Project {
    Project() { RegisterAllProjectClasses(factory); }
    CFactory factory;
    CPOM pom { &factory };
};

// Gives a reference back instead of deleting, since an overlay may have other holders.
struct Released {
    void operator()(IOverlay* overlay) const { overlay->Release(); }
};
using QuizPtr = std::unique_ptr<CQuizOverlay, Released>;

// Takes a reference that the returned pointer gives back at the end of its scope. It serves a quiz
// fresh from new as well as one looked up in a project after a load.
QuizPtr Held(CQuizOverlay* quiz)
{
    quiz->AddRef();
    return QuizPtr(quiz);
}

// A quiz of two questions with pass and fail actions.
CQuizOverlay* SampleQuiz(CPOM* pom)
{
    auto* quiz = new CQuizOverlay(pom);
    // Comes before the setters because it puts settings back to their defaults. It also resets the
    // texts shared by all quizzes, so a test that needs two sample quizzes makes both before it
    // sets any shared text.
    quiz->ResetRuntimeState();
    quiz->SetPosition(0, 0);
    quiz->SetSize(640, 480);
    quiz->SetTitle("Geography");
    quiz->SetFontStyle(TRUE, FALSE, TRUE);
    quiz->SetFontColor(RGB(1, 2, 3));
    // The index ends up in the quiz's name, quiz_overlay_3, which the tests use to tell whether
    // the index was kept.
    quiz->SetBackgroundColor(RGB(200, 210, 220)).SetMinPercentageToPass(60).SetShowFailMessage(1).SetQuizIndex(3);
    quiz->SetFailMessage("Try again");
    // The number after a question is its points, the one after an answer marks it as correct.
    // Answers 0 and 1 are therefore right, for 2 + 3 = 5 points in all.
    quiz->AddQuestion({ "Capital of France?", 2 }, { { "Paris", 1 }, { "Lyon", 0 } });
    quiz->AddQuestion({ "Largest ocean?", 3 }, { { "Atlantic", 0 }, { "Pacific", 1 }, { "Indian", 0 } });
    auto* url = new CActionOpenURL(pom);
    url->SetURL("example.org/passed");
    quiz->GetOnQuizPassedActions().push_back(url);
    quiz->GetOnQuizFailedActions().push_back(new CActionPause(pom));
    quiz->GetOnClickActions().push_back(new CActionPlay(pom));
    return quiz;
}

// Saves the quiz alone into a storage of its own and hands it to `check`.
// The storage belongs to a manager of another, empty project, so that what
// it references is not found again: the quiz stays the only owner of its
// actions.
void WithSavedStorage(CQuizOverlay& quiz, const std::function<void(CStorage&)>& check)
{
    Project scratch;
    CBinStorageManager manager(&scratch.pom);
    CStorage* storage = manager.CreateStorage(&quiz);
    ASSERT_TRUE(quiz.Save(storage, false));
    // The storage is good only during this call, since its manager and project end with this
    // function.
    check(*storage);
}

// A stored quiz with some of its keys hidden, as a damaged or older file
// would lack them.
class HidingStorage : public CStorage {
public:
    // Hands the inner storage's manager to the base class, so both work with the same one. The
    // inner storage is kept by reference and must outlive this object.
    HidingStorage(CStorage& inner, std::set<std::string> hidden)
        : CStorage(inner.GetStorageManager())
        , m_inner(inner)
        , m_hidden(std::move(hidden))
    {
    }
    // Saving ignores the hidden keys: a value written under a hidden name reaches the inner
    // storage but still cannot be read through this one.
    bool Save(const char* name, const VARIANT& v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, const char* v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, bool v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, double v) override { return m_inner.Save(name, v); }
    bool Save(const char* name, LONG v) override { return m_inner.Save(name, v); }
    bool SaveBinary(const char* name, const void* data, int length) override
    {
        return m_inner.SaveBinary(name, data, length);
    }
    bool Load(const char* name, VARIANT& v) override { return !Hidden(name) && m_inner.Load(name, v); }
    bool Load(const char* name, CString& v) override { return !Hidden(name) && m_inner.Load(name, v); }
    bool Load(const char* name, bool& v) override { return !Hidden(name) && m_inner.Load(name, v); }
    bool Load(const char* name, double& v) override { return !Hidden(name) && m_inner.Load(name, v); }
    bool Load(const char* name, LONG& v) override { return !Hidden(name) && m_inner.Load(name, v); }
    // A hidden key has the size -1, not 0, so that it is not taken for a stored but empty block.
    int LoadBinarySize(const char* name) override { return Hidden(name) ? -1 : m_inner.LoadBinarySize(name); }
    bool LoadBinary(const char* name, void* data, int size) override
    {
        return !Hidden(name) && m_inner.LoadBinary(name, data, size);
    }
    CPersistentObject* LoadObjectRef(const char* name) override
    {
        return Hidden(name) ? nullptr : m_inner.LoadObjectRef(name);
    }
    // Hides the key here as well, so that a loader that asks first and one that simply tries to
    // load see the same damage.
    bool HasProperty(const char* name) override { return !Hidden(name) && m_inner.HasProperty(name); }

    using CStorage::Load;
    using CStorage::Save;

private:
    bool Hidden(const char* name) const { return m_hidden.contains(name); }
    CStorage& m_inner;
    std::set<std::string> m_hidden;
};

class QuizTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared settings live for the whole program: start each test
        // from empty texts.
        CQuizOverlay reset;
        // Walks the enum by its numbers, so the values of QuizText must run from 0 to
        // kQuizTextCount - 1 without a gap.
        for (int i = 0; i < kQuizTextCount; ++i)
            reset.SetSharedText(static_cast<QuizText>(i), "");
        reset.SetQuizProjectUID(0);
    }
};

TEST_F(QuizTest, ConstructionResetAndDefaults)
{
    // Made without a project, this quiz has font size 14, while the one made with a project below
    // has 18. Its button text is empty because SetUp cleared the shared texts, and construction
    // does not fill them in.
    CQuizOverlay plain;
    EXPECT_EQ(plain.GetFontSize(), 14);
    EXPECT_EQ(plain.GetFontName(), "Arial");
    EXPECT_EQ(plain.GetNextButtonText(), "");
    Project project;
    QuizPtr quiz = Held(new CQuizOverlay(&project.pom));
    EXPECT_EQ(quiz->GetFontSize(), 18);
    // Constructing the quiz with a project is enough to register it there under its id.
    EXPECT_EQ(project.pom.GetObject(quiz->GetObjectId()), quiz.get());
    EXPECT_EQ(quiz->GetType(), "CQuizOverlay");
    EXPECT_FALSE(quiz->IsUserMovableAndSizable());
    EXPECT_TRUE(quiz->HasOnClickActions());
    EXPECT_EQ(quiz->GetSelectedAnswer(), -1);

    quiz->SetAllowStepBackToPrevQuestion(1).SetIsFinalQuiz(1);
    ASSERT_TRUE(quiz->ResetRuntimeState());
    EXPECT_EQ(quiz->GetAllowStepBackToPrevQuestion(), 0);
    EXPECT_EQ(quiz->GetIsFinalQuiz(), 0);
    // The reset ran on `quiz` but the defaults are read through `plain`, which shows that a reset
    // reaches the shared texts of all quizzes.
    const std::pair<QuizText, const char*> defaults[] = {
        { QuizText::Next, "Next" },
        { QuizText::Back, "Back" },
        { QuizText::AnswerIsCorrect, "The answer is correct." },
        { QuizText::AnswerIsWrong, "The answer is wrong." },
        { QuizText::CorrectAnswerIs, "The correct answer is:" },
        { QuizText::YourScoreIs, "Your score is:" },
        { QuizText::CumulativeScoreTitle, "Cumulative Quiz Score" },
        { QuizText::EmailResultButton, "Email Result" },
        { QuizText::PrintResultButton, "Print Result" },
        { QuizText::Answer, "Answer:" },
        { QuizText::Selected, "Selected" },
        { QuizText::NonSelected, "Non selected" },
    };
    for (auto [which, text] : defaults)
        EXPECT_EQ(plain.GetSharedText(which), text) << text;

    // Shared settings are seen by every quiz; per-quiz ones are not.
    plain.SetYourScoreIsText("Score:");
    plain.SetEmailAddress("teacher@example.org");
    plain.SetMinPercentageToPass(70);
    EXPECT_EQ(quiz->GetYourScoreIsText(), "Score:");
    EXPECT_EQ(quiz->GetEmailAddress(), "teacher@example.org");
    EXPECT_EQ(quiz->GetMinPercentageToPass(), 0);
}

TEST_F(QuizTest, TransparencyClampedOnlyBySetter)
{
    CQuizOverlay quiz;
    for (auto [given, stored] : { std::pair { -5, 0 }, { 250, 100 }, { 40, 40 } }) {
        quiz.SetTransparencyPercent(given);
        EXPECT_EQ(quiz.GetTransparencyPercent(), stored) << given;
    }
    Project project;
    QuizPtr saved = Held(SampleQuiz(&project.pom));
    WithSavedStorage(*saved, [](CStorage& storage) {
        // Overwrites the saved value, as the setter would never store 250. The load must take it
        // as it stands, so code that reads the percentage cannot count on 0 to 100. The LONG type
        // picks the integer overload of Save.
        storage.Save("m_lTransparencyPercent", LONG(250));
        CQuizOverlay loaded;
        ASSERT_TRUE(loaded.Load(&storage));
        EXPECT_EQ(loaded.GetTransparencyPercent(), 250);
    });
}

TEST_F(QuizTest, Points)
{
    Project project;
    QuizPtr quiz = Held(SampleQuiz(&project.pom));
    EXPECT_EQ(quiz->GetTotalPoints(), 5);
    struct Case {
        std::vector<LONG> chosen;
        LONG scored;
        bool passed;
    };
    // The pass mark is 60 % of 5 points. Answering only the first question gives 2 of 5, 40 %, and
    // fails; skipping it with -1 and answering the second gives 3 of 5, exactly 60 %, and passes,
    // so the mark itself is enough. A list shorter than the questions leaves the rest unanswered.
    const Case cases[] = {
        { {}, 0, false },       { { 0 }, 2, false },    { { 0, 1 }, 5, true }, { { -1, 1 }, 3, true },
        { { 1, 0 }, 0, false }, { { 0, 7 }, 2, false }, // an index past the answers scores nothing
    };
    for (const Case& c : cases) {
        // Writes the answers straight into the quiz through the returned reference, with no page
        // drawn or clicked.
        quiz->GetChosenAnswers() = c.chosen;
        EXPECT_EQ(quiz->GetScoredPoints(), c.scored);
        EXPECT_EQ(quiz->IsPassed(), c.passed);
    }

    // No points at all: 0 %, not a NaN, and the quiz is failed even with a
    // pass mark of 0.
    CQuizOverlay empty;
    empty.AddQuestion({ "Free question", 0 }, { { "yes", 1 } });
    empty.GetChosenAnswers() = { 0 };
    EXPECT_EQ(empty.GetScorePercentage(), 0.0);
    EXPECT_FALSE(std::isnan(empty.GetScorePercentage()));
    EXPECT_FALSE(empty.IsPassed());
}

TEST_F(QuizTest, SavedAndLoadedBack)
{
    Project source;
    QuizPtr quiz = Held(SampleQuiz(&source.pom));
    quiz->SetQuizProjectUID(4711);
    quiz->SetPassMessage("Well done");
    quiz->SetNextButtonText("Weiter");
    CBinStorageManager manager(&source.pom);
    ASSERT_TRUE(quiz->Save(manager.CreateStorage(quiz.get()), true));
    std::vector<BYTE> bytes = testkit::ManagerBytes(manager);

    // Changes the shared settings after the save. Otherwise the loaded quiz would return 4711 and
    // "Weiter" even if the load had never read them.
    quiz->SetQuizProjectUID(0);
    quiz->SetNextButtonText("");
    Project target;
    CBinStorageManager reader(&target.pom);
    ASSERT_TRUE(reader.Load(bytes.data(), LONG(bytes.size()), false));
    // Objects keep their id across a save and a load, so the original's id finds the copy in the
    // target project.
    auto* loaded = dynamic_cast<CQuizOverlay*>(target.pom.GetObject(quiz->GetObjectId()));
    ASSERT_TRUE(loaded);
    QuizPtr held = Held(loaded);
    EXPECT_EQ(loaded->GetQuestions(), quiz->GetQuestions());
    EXPECT_EQ(loaded->GetAnswers(), quiz->GetAnswers());
    EXPECT_EQ(loaded->GetTitle(), "Geography");
    // Matches SetFontStyle(TRUE, FALSE, TRUE) in the sample; the mixed values would reveal two
    // flags stored in each other's place.
    EXPECT_TRUE(loaded->GetBold() && !loaded->GetItalic() && loaded->GetUnderline());
    EXPECT_EQ(loaded->GetFontSize(), 18);
    EXPECT_EQ(loaded->GetFontColor(), RGB(1, 2, 3));
    EXPECT_EQ(loaded->GetBackgroundColor(), RGB(200, 210, 220));
    EXPECT_EQ(loaded->GetMinPercentageToPass(), 60);
    EXPECT_EQ(loaded->GetFailMessage(), "Try again");
    EXPECT_EQ(loaded->GetPassMessage(), "Well done");
    EXPECT_EQ(loaded->GetName(), "quiz_overlay_3");
    EXPECT_EQ(loaded->GetQuizProjectUID(), 4711);
    EXPECT_EQ(loaded->GetNextButtonText(), "Weiter");
    ASSERT_EQ(loaded->GetOnQuizPassedActions().size(), 1u);
    auto* url = dynamic_cast<CActionOpenURL*>(loaded->GetOnQuizPassedActions()[0]);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->GetURL(), "http://example.org/passed");
    ASSERT_EQ(loaded->GetOnQuizFailedActions().size(), 1u);
    EXPECT_TRUE(dynamic_cast<CActionPause*>(loaded->GetOnQuizFailedActions()[0]));
    ASSERT_EQ(loaded->GetOnClickActions().size(), 1u);

    // A reload from the same storage keeps working actions (no action is
    // deleted while still listed).
    CStorage* again = reader.GetStorage(quiz->GetObjectId());
    ASSERT_TRUE(again);
    ASSERT_TRUE(loaded->Load(again));
    ASSERT_EQ(loaded->GetOnQuizPassedActions().size(), 1u);
    EXPECT_EQ(dynamic_cast<CActionOpenURL*>(loaded->GetOnQuizPassedActions()[0])->GetURL(),
              "http://example.org/passed");
}

TEST_F(QuizTest, EveryRequiredKeyMustBeThere)
{
    Project project;
    QuizPtr quiz = Held(SampleQuiz(&project.pom));
    // Numbers in the keys count from 0: questionStr_1 is the second question and answerStr_1_2 its
    // third answer, "Indian". These are the last ones the sample's counts promise.
    const char* required[]
        = { "m_iXpos", "m_iYpos", "m_iWidth", "m_iHeight", "m_iDefaultWidth", "m_iDefaultHeight", "m_bFadeInOut",
            "m_lTransparencyPercent", "m_bGrayOutBackground", "m_fontName", "m_bBold", "m_bItalic", "m_bUnderline",
            "m_iFontSize", "m_fontColor", "m_textString", "m_backgroundColor", "m_bAllowStepBackToPrevQuestion",
            "m_bInformIfAnswerIsCorrect", "m_bShowCorrectAnswer", "m_bShowScoreCardAfterQuiz", "m_iMinPercentageToPass",
            "m_bShowFailMessage", "m_failMessage", "m_bShowPassMessage", "m_passMessage", "m_bShowPercentageScore",
            "m_bUseMaxQuizTime", "m_iMaxQuizTimeSeconds", "m_bUseLettersForNumberingOfQuestions",
            "m_bShowCommulativeScoreCard", "m_bShowPrintScreenButton", "m_bShowEmailResultButton", "m_emailAddress",
            "m_emailSubject", "m_bIsFinalQuiz", "m_nextButtonText", "m_prevButtonText", "m_theAnswerIsCorrectText",
            "m_theAnswerIsWrongText", "m_theCorrectAnswerIsText", "m_yourScoreIsText",
            "m_commulativeScorePageTitleText", "m_emailResultButtonText", "m_printResultButtonText", "m_uiQuizIndex",
            "m_answerText", "m_selectedText", "m_nonSelectedText",
            // and the question and answer keys the counts promise
            "questionStr_1", "answerStr_1_2" };
    quiz->SetQuizProjectUID(5);
    WithSavedStorage(*quiz, [&](CStorage& storage) {
        for (const char* key : required) {
            // One key is hidden at a time and a fresh quiz loads each time, so each key must be
            // enough on its own to make the load fail.
            HidingStorage damaged(storage, { key });
            CQuizOverlay loaded;
            EXPECT_FALSE(loaded.Load(&damaged)) << key;
        }
        // A failed load leaves the shared settings as they were.
        EXPECT_EQ(quiz->GetQuizProjectUID(), 5);

        // Optional keys: their absence leaves the value or the list empty.
        quiz->SetQuizProjectUID(8);
        // The UID in the storage is 5 and the shared one is now 8, so reading 8 afterwards shows
        // that the missing key left the value alone. The question texts are still stored, but
        // without their count none is read.
        HidingStorage sparse(storage,
                             { "m_lQuizProjectUID", "iQuestionCount", "lOnQuizPassedActionCount",
                               "lOnQuizFailedActionCount", "m_pOwningSolidBackgroundStream" });
        CQuizOverlay loaded;
        ASSERT_TRUE(loaded.Load(&sparse));
        EXPECT_EQ(loaded.GetQuizProjectUID(), 8);
        EXPECT_TRUE(loaded.GetQuestions().empty());
        EXPECT_TRUE(loaded.GetAnswers().empty());
        EXPECT_TRUE(loaded.GetOnQuizPassedActions().empty());
        EXPECT_TRUE(loaded.GetOnQuizFailedActions().empty());
    });
}

TEST_F(QuizTest, DamagedCountsAreRefused)
{
    Project project;
    QuizPtr quiz = Held(SampleQuiz(&project.pom));
    // `questions` is compared only where `loads` is true; for a refused load it is just a filler.
    struct Case {
        const char* key;
        LONG value;
        bool loads;
        size_t questions;
    };
    // Too large a question or answer count is refused, because each promised question and answer
    // must have its key. Too large an action count is accepted and the list ends where the keys
    // do, yet a negative one is refused too. A question count of 1 loads only the first question
    // and leaves the second unread.
    const Case cases[] = {
        { "iQuestionCount", -1, false, 0 },
        { "iQuestionCount", 0x7FFFFFFF, false, 0 }, // stops at the first missing question
        { "iAnswerCount_0", -3, false, 0 },
        { "iAnswerCount_1", 0x7FFFFFFF, false, 0 },
        { "lOnQuizPassedActionCount", -2, false, 0 },
        { "lOnQuizFailedActionCount", 0x7FFFFFFF, true, 2 }, // the list ends with the keys held
        { "iQuestionCount", 1, true, 1 },
    };
    for (const Case& c : cases) {
        // Each case saves the quiz anew, so the damage of one case does not carry over to the
        // next.
        WithSavedStorage(*quiz, [&](CStorage& storage) {
            storage.Save(c.key, c.value);
            CQuizOverlay loaded;
            EXPECT_EQ(loaded.Load(&storage), c.loads) << c.key << " " << c.value;
            if (c.loads) {
                EXPECT_EQ(loaded.GetQuestions().size(), c.questions);
                EXPECT_EQ(loaded.GetAnswers().size(), c.questions);
            }
        });
    }
}

// A damaged project references one action from both lists of a quiz and
// from another overlay: one of them takes it, the others skip it, and it is
// deleted once.
TEST_F(QuizTest, ActionReferencedTwiceHasOneHolder)
{
    Project source;
    QuizPtr quiz = Held(SampleQuiz(&source.pom));
    auto* label = new CBitmapOverlay(&source.pom);
    label->AddRef();
    ASSERT_TRUE(label->LoadImage(""));
    label->GetOnClickActions().push_back(new CActionPlay(&source.pom));
    CBinStorageManager manager(&source.pom);
    ASSERT_TRUE(quiz->Save(manager.CreateStorage(quiz.get()), true));
    ASSERT_TRUE(label->Save(manager.CreateStorage(label), true));
    IAction* shared = quiz->GetOnQuizPassedActions()[0];
    // Points the quiz's own fail action key, and then the label's click action key, at the pass
    // action. The storage now names this action three times. Both changes must come before the
    // bytes are taken.
    manager.GetStorage(quiz->GetObjectId())->SaveObjectRef("onQuizFailedAction_0", shared, false);
    manager.GetStorage(label->GetObjectId())->SaveObjectRef("onLButtonClickAction_0", shared, false);
    std::vector<BYTE> bytes = testkit::ManagerBytes(manager);
    // The ids are copied while the label is still held, since it may be gone after the release
    // below.
    const GUID labelId = label->GetObjectId();
    const GUID sharedId = shared->GetObjectId();
    // The actions whose references were overwritten are stored but no
    // longer held by anyone: the test frees them.
    const GUID orphans[]
        = { quiz->GetOnQuizFailedActions()[0]->GetObjectId(), label->GetOnClickActions()[0]->GetObjectId() };
    label->Release();

    Project target;
    CBinStorageManager reader(&target.pom);
    ASSERT_TRUE(reader.Load(bytes.data(), LONG(bytes.size()), false));
    auto* loadedQuiz = dynamic_cast<CQuizOverlay*>(target.pom.GetObject(quiz->GetObjectId()));
    auto* loadedLabel = dynamic_cast<CBitmapOverlay*>(target.pom.GetObject(labelId));
    ASSERT_TRUE(loadedQuiz && loadedLabel);
    QuizPtr heldQuiz = Held(loadedQuiz);
    loadedLabel->AddRef();
    IAction* loaded = AsAction(target.pom.GetObject(sharedId));
    ASSERT_TRUE(loaded);
    // Adds up how often the action stands in the three lists. The sum must be 1, but the test
    // leaves open which list got it, so the order of loading may change.
    const int holders = int(std::count(loadedQuiz->GetOnQuizPassedActions().begin(),
                                       loadedQuiz->GetOnQuizPassedActions().end(), loaded))
        + int(std::count(loadedQuiz->GetOnQuizFailedActions().begin(), loadedQuiz->GetOnQuizFailedActions().end(),
                         loaded))
        + int(std::count(loadedLabel->GetOnClickActions().begin(), loadedLabel->GetOnClickActions().end(), loaded));
    EXPECT_EQ(holders, 1);
    loadedLabel->Release();
    for (const GUID& id : orphans)
        delete target.pom.GetObject(id);
}

TEST_F(QuizTest, LastLoadedQuizSetsTheSharedTexts)
{
    Project project;
    // Both samples are made before any text is set, because making one resets the shared texts.
    QuizPtr first = Held(SampleQuiz(&project.pom));
    QuizPtr second = Held(SampleQuiz(&project.pom));
    Project scratch;
    CBinStorageManager manager(&scratch.pom);
    first->SetNextButtonText("Weiter");
    first->SetEmailSubject("Ergebnis");
    CStorage* a = manager.CreateStorage(first.get());
    // A save records the shared texts as they are at that moment: this storage holds "Weiter" and
    // "Ergebnis", the next one "Suivant" and an empty subject, although both quizzes read the same
    // settings.
    ASSERT_TRUE(first->Save(a, false));
    second->SetNextButtonText("Suivant");
    second->SetEmailSubject("");
    CStorage* b = manager.CreateStorage(second.get());
    ASSERT_TRUE(second->Save(b, false));
    // An empty text in a file loads as its default.
    CBinStorage blank(&manager);
    second->SetNextButtonText("");
    ASSERT_TRUE(second->Save(&blank, false));

    CQuizOverlay x, y;
    // The order matters: "Suivant" is loaded first and "Weiter" after it, so even x, which loaded
    // "Suivant", must now return "Weiter".
    ASSERT_TRUE(x.Load(b));
    ASSERT_TRUE(y.Load(a));
    EXPECT_EQ(x.GetNextButtonText(), "Weiter");
    EXPECT_EQ(x.GetEmailSubject(), "Ergebnis");
    ASSERT_TRUE(x.Load(&blank));
    // Read through y although x did the loading: the default "Next" has replaced "Weiter" for
    // both.
    EXPECT_EQ(y.GetNextButtonText(), "Next");
    EXPECT_FALSE(x.Load(nullptr));
    EXPECT_FALSE(x.Save(nullptr, false));
}

TEST_F(QuizTest, CloneCopiesAllButIndexAndHasItsOwnActions)
{
    Project project;
    QuizPtr quiz = Held(SampleQuiz(&project.pom));
    // Set by hand to a value other than the default, so that the clone's 42 can only come from
    // copying.
    quiz->SetFrameCountTemp(42);
    QuizPtr copy = Held(dynamic_cast<CQuizOverlay*>(quiz->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPOM(), &project.pom);
    EXPECT_NE(copy->GetObjectId(), quiz->GetObjectId());
    // The original's name ends in 3; the clone starts with index 0, as two quizzes with the same
    // index could not be told apart by it.
    EXPECT_EQ(copy->GetName(), "quiz_overlay_0");
    EXPECT_EQ(copy->GetQuestions(), quiz->GetQuestions());
    EXPECT_EQ(copy->GetAnswers(), quiz->GetAnswers());
    EXPECT_EQ(copy->GetTitle(), "Geography");
    EXPECT_EQ(copy->GetFontColor(), RGB(1, 2, 3));
    EXPECT_TRUE(copy->GetBold() && copy->GetUnderline());
    EXPECT_EQ(copy->GetFailMessage(), "Try again");
    EXPECT_EQ(copy->GetMinPercentageToPass(), 60);
    EXPECT_EQ(copy->GetFrameCountTemp(), 42);
    RECT r = copy->GetRect();
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    // Walks the three action lists of both quizzes side by side. The actions must be of the same
    // type but different objects, because an action has only one holder.
    for (auto lists : { std::pair { &quiz->GetOnQuizPassedActions(), &copy->GetOnQuizPassedActions() },
                        { &quiz->GetOnQuizFailedActions(), &copy->GetOnQuizFailedActions() },
                        { &quiz->GetOnClickActions(), &copy->GetOnClickActions() } }) {
        ASSERT_EQ(lists.first->size(), 1u);
        ASSERT_EQ(lists.second->size(), 1u);
        EXPECT_NE((*lists.first)[0], (*lists.second)[0]);
        EXPECT_EQ((*lists.first)[0]->GetType(), (*lists.second)[0]->GetType());
    }
    // Returns true for the copied pause action, while the quiz below, with an empty list, returns
    // false.
    EXPECT_TRUE(copy->ExecuteQuizFailedActions());
    CQuizOverlay none;
    EXPECT_FALSE(none.ExecuteQuizPassedActions());
}

// A store damaged early, late, or in the questions and lists read after the
// interface's keys makes the load fail and leaves the quiz, and the
// settings every quiz shares, as they were.
TEST_F(QuizTest, FailedLoadLeavesTheQuizAndTheSharedSettings)
{
    using damage::Hidden;
    using damage::Number;
    Project project;
    QuizPtr target = Held(SampleQuiz(&project.pom));
    target->SetTitle("Before");
    QuizPtr source = Held(SampleQuiz(&project.pom));
    source->SetTitle("After");
    source->SetMinPercentageToPass(90);
    source->AddQuestion({ "Third?", 1 }, { { "Yes", 1 } });
    // These texts belong to the store, so they are set after both samples are made and before the
    // save. The target's texts are set only after the save, so the two sets differ and a load that
    // changes the shared settings shows.
    source->SetNextButtonText("Weiter");
    source->SetEmailSubject("Ergebnis");
    Project scratch; // references are not found there: the actions stay the source's
    CBinStorageManager manager(&scratch.pom);
    CStorage* stored = manager.CreateStorage(source.get());
    ASSERT_TRUE(source->Save(stored, false));
    target->SetNextButtonText("Onward");
    target->SetEmailSubject("Result");

    // Each entry is one kind of damage to the store. The right edge is 10 + INT32_MAX, past what a
    // signed 32-bit number holds; the store has three questions, so a count of 4 asks for a
    // missing fourth.
    damage::ExpectFailedLoadsLeaveTarget(
        *target, *stored,
        {
            { "no place, the first key", { Hidden("m_iXpos") } },
            { "no title", { Hidden("m_textString") } },
            { "no shared text, the last required key", { Hidden("m_nonSelectedText") } },
            { "right edge past 32 bits", { Number("m_iXpos", 10), Number("m_iWidth", INT32_MAX) } },
            { "a question the count promises", { Number("iQuestionCount", 4) } },
            { "negative answer count", { Number("iAnswerCount_1", -1) } },
            { "negative count of fail actions, read last", { Number("lOnQuizFailedActionCount", -1) } },
        });
    // By now the undamaged store has been loaded into the target, which shows that the failures
    // came from the damage: two sample questions and the added one make 3.
    EXPECT_EQ(target->GetTitle(), "After");
    EXPECT_EQ(target->GetQuestions().size(), 3u);
    EXPECT_EQ(target->GetNextButtonText(), "Weiter");
}

TEST_F(QuizTest, DefaultTextsComeFromTheLanguageModuleFirst)
{
#ifndef LANGUAGE_MODULE
    // Without the module the test fails rather than being skipped, so a build that lacks it is
    // noticed.
    FAIL() << "built without the language module";
#else
    {
        // The module applies only within this block; after it the default text must be the
        // program's own again.
        ScopedLanguageModule german(LANGUAGE_MODULE);
        ASSERT_TRUE(german.Loaded()) << GetLastError();
        EXPECT_EQ(CQuizOverlay::DefaultText(QuizText::Next), "Weiter");
        EXPECT_EQ(CQuizOverlay::DefaultText(QuizText::NonSelected), "Nicht gewählt");
        EXPECT_EQ(CQuizOverlay::DefaultText(QuizText::Back), "Back"); // not translated: the program's
        CQuizOverlay quiz;
        // The reset copies the default texts of the moment into the shared settings, so it has to
        // run while the module is loaded.
        quiz.ResetRuntimeState();
        EXPECT_EQ(quiz.GetNextButtonText(), "Weiter");
        EXPECT_EQ(quiz.GetNonSelectedText(), "Nicht gewählt");
        EXPECT_EQ(quiz.GetPrevButtonText(), "Back");
    }
    EXPECT_EQ(CQuizOverlay::DefaultText(QuizText::Next), "Next");
#endif
}

} // namespace
