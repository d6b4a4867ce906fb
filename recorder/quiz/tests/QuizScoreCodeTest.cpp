// Score verification codes: every score made for an identifier checks back
// to it, and any change of the code, another identifier or outside bytes
// make it invalid.
#include "recorder/quiz/QuizScoreCode.h"

#include "recorder/resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

TEST(QuizScoreCode, EveryScoreChecksBackForItsIdentifier)
{
    for (LONG identifier : { 1, 4711, 999999 }) {
        for (unsigned seed : { 1u, 2u, 3u, 77u }) {
            std::mt19937 random(seed);
            for (int score = 0; score <= 100; ++score) {
                SCOPED_TRACE(testing::Message() << identifier << " " << seed << " " << score);
                const CString code = MakeQuizScoreCode(score, identifier, random);
                const std::string text(code);
                ASSERT_EQ(text.size(), 36u);
                EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
                const QuizCodeCheck check = CheckQuizScoreCode(code, identifier);
                EXPECT_EQ(check.result, QuizCodeResult::Score);
                EXPECT_EQ(check.score, score);
                EXPECT_EQ(check.trimmed, code);
            }
        }
    }
}

TEST(QuizScoreCode, ChangedCodesAndOtherProjectsAreInvalid)
{
    std::mt19937 random(5);
    for (int score : { 0, 37, 100 }) {
        const std::string code(MakeQuizScoreCode(score, 4711, random));
        EXPECT_EQ(CheckQuizScoreCode(code.c_str(), 4712).result, QuizCodeResult::Invalid);
        EXPECT_EQ(CheckQuizScoreCode(code.c_str(), 0).result, QuizCodeResult::Invalid);
        for (std::size_t i = 0; i < code.size(); ++i) {
            const char last = i < 30 ? 'Z' : 'J';
            for (char c = 'A'; c <= last; ++c) {
                if (c == code[i])
                    continue;
                std::string changed = code;
                changed[i] = c;
                SCOPED_TRACE(changed);
                EXPECT_EQ(CheckQuizScoreCode(changed.c_str(), 4711).result, QuizCodeResult::Invalid);
            }
        }
    }
}

TEST(QuizScoreCode, TrimmingLengthsAndForeignCharacters)
{
    std::mt19937 random(9);
    const std::string code(MakeQuizScoreCode(64, 4711, random));
    struct Case {
        const char* name;
        std::string text;
        QuizCodeResult result;
    };
    const Case cases[] = {
        { "quoted with blanks", "  \"" + code + "\"\t ", QuizCodeResult::Score },
        { "35 letters", code.substr(0, 35), QuizCodeResult::Invalid },
        { "37 letters", code + "A", QuizCodeResult::Invalid },
        { "empty", "", QuizCodeResult::Empty },
        { "only blanks and quotes", " \"\" ", QuizCodeResult::Empty },
        { "lower case", std::string(1, char(code[0] | 0x20)) + code.substr(1), QuizCodeResult::Invalid },
        { "a digit", "7" + code.substr(1), QuizCodeResult::Invalid },
        { "a check letter past J", code.substr(0, 35) + "K", QuizCodeResult::Invalid },
        { "e acute", code.substr(0, 34) + "\xC3\xA9", QuizCodeResult::Invalid },
        { "a byte above 127", "\xFF" + code.substr(1), QuizCodeResult::Invalid },
        { "a blank inside", code.substr(0, 10) + " " + code.substr(11), QuizCodeResult::Invalid },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text alone on the heap, so that a read past it is caught.
        auto copy = std::make_unique<char[]>(c.text.size() + 1);
        std::copy(c.text.begin(), c.text.end(), copy.get());
        copy[c.text.size()] = '\0';
        const QuizCodeCheck check = CheckQuizScoreCode(copy.get(), 4711);
        EXPECT_EQ(check.result, c.result);
        if (c.result == QuizCodeResult::Score) {
            EXPECT_EQ(check.score, 64);
        }
    }
    EXPECT_EQ(CheckQuizScoreCode((" \"" + code + "\" ").c_str(), 4711).trimmed, CString(code.c_str()));
    EXPECT_EQ(CheckQuizScoreCode(nullptr, 4711).result, QuizCodeResult::Empty);
}

// A body made even through its last letter, with its check for 4711.
std::string Sealed(std::string body)
{
    auto sum = [&body] {
        long s = 4711;
        for (char c : body)
            s += c;
        return s;
    };
    if (sum() % 2)
        body[29] = body[29] == 'A' ? 'B' : 'A';
    std::string check = std::to_string(sum() / 2);
    check.insert(0, 6 - check.size(), '0');
    for (char& c : check)
        c = static_cast<char>('A' + (c - '0'));
    return body + check;
}

TEST(QuizScoreCode, ScoreOutsideTheRangeIsInvalid)
{
    // Key letter "A": the score sits at 3 and, with "A" after it, at 5.
    std::string body(30, 'A');
    body[3] = body[5] = 'Z'; // (10 * 25 + 25) / 2 = 137
    EXPECT_EQ(CheckQuizScoreCode(Sealed(body).c_str(), 4711).result, QuizCodeResult::Invalid);
    body[3] = 'K', body[5] = 'I'; // (10 * 10 + 8) / 2 = 54
    const QuizCodeCheck ok = CheckQuizScoreCode(Sealed(body).c_str(), 4711);
    EXPECT_EQ(ok.result, QuizCodeResult::Score);
    EXPECT_EQ(ok.score, 54);
}

TEST(QuizScoreCode, IdentifiersOutsideTheRangeCountAsNone)
{
    std::mt19937 random(3);
    const CString none = MakeQuizScoreCode(80, 0, random);
    for (LONG identifier : { 0, -1, 1000000, INT32_MIN, INT32_MAX })
        EXPECT_EQ(CheckQuizScoreCode(none, identifier).score, 80) << identifier;
    EXPECT_EQ(QuizCodeResultString(QuizCodeResult::Empty), UINT(IDS_QUIZ_CODE_MISSING));
    CString line;
    line.LoadString(QuizCodeResultString(QuizCodeResult::Score));
    EXPECT_EQ(line, "The extracted score is %d %%.");
}

} // namespace
