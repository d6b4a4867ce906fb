/*
 * Writes a quiz score into a code of capital letters and reads such a code back. MakeQuizScoreCode
 * fills the body at random first, because the two score positions are computed from letters of
 * that body, then puts the score in and appends the check. CheckQuizScoreCode finds the same
 * positions and the same sum through the shared helpers, so the two sides must change together.
 */
#include "recorder/quiz/QuizScoreCode.h"

#include "recorder/resources/resource.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"';
}

bool IsCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

LONG BodySum(const char* body, LONG identifier)
{
    LONG sum = QuizCodeIdentifier(identifier);
    for (int i = 0; i < kQuizCodeBodyLength; ++i)
        sum += static_cast<unsigned char>(body[i]);
    return sum;
}

} // namespace

CString MakeQuizScoreCode(int score, LONG identifier, std::mt19937& random)
{
    score = std::clamp(score, 0, kQuizCodeMaxScore);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> bit(0, 1);
    char code[kQuizCodeLength + 1] {};
    for (int i = 0; i < kQuizCodeBodyLength; ++i)
        code[i] = static_cast<char>(letter(random));
    const int first = QuizCodeFirstPosition(code[kQuizCodeKeyPosition]);
    const int after = first + 1;
    const int second = QuizCodeSecondPosition(first, code[after]);
    // The even steps leave room for the random bit, which the division by two on reading drops: 87
    // gives Q and then O or P, read back as (160 + 14) / 2 or (160 + 15) / 2, both 87.
    code[first] = static_cast<char>('A' + 2 * (score / 10));
    code[second] = static_cast<char>('A' + 2 * (score % 10) + bit(random));

    LONG sum = BodySum(code, identifier);
    if (sum % kQuizCodeCheckFactor != 0) {
        int last = kQuizCodeBodyLength - 1;
        // One step on one letter changes the sum by one and so makes it even. The key letter, the
        // letter after the first position and the two score letters are passed over, since
        // changing them would move or alter the score.
        while (last == kQuizCodeKeyPosition || last == after || last == first || last == second)
            --last;
        code[last] = code[last] == 'Z' ? 'Y' : static_cast<char>(code[last] + 1);
        sum = BodySum(code, identifier);
    }
    LONG check = sum / kQuizCodeCheckFactor;
    for (int i = kQuizCodeLength - 1; i >= kQuizCodeBodyLength; --i) {
        code[i] = static_cast<char>('A' + check % 10);
        check /= 10;
    }
    return CString(code);
}

QuizCodeCheck CheckQuizScoreCode(const char* text, LONG identifier)
{
    QuizCodeCheck check;
    const char* begin = text ? text : "";
    const char* end = begin + std::strlen(begin);
    while (begin < end && IsTrimmed(*begin))
        ++begin;
    while (end > begin && IsTrimmed(end[-1]))
        --end;
    // Set before any test, so an invalid text also comes back trimmed.
    check.trimmed = CString(begin, static_cast<int>(end - begin));
    if (begin == end)
        return check;
    // Holds for every early return below, until a score has been read.
    check.result = QuizCodeResult::Invalid;

    // Only capitals are read any further: a pasted code is outside text, and
    // a character below "A" or beyond ASCII would give a negative offset
    // and a position outside the body.
    if (end - begin != kQuizCodeLength || !std::all_of(begin, end, IsCapital)
        || !std::all_of(begin + kQuizCodeBodyLength, end, [](char c) { return c <= 'J'; }))
        return check;
    LONG stored = 0;
    for (const char* c = begin + kQuizCodeBodyLength; c < end; ++c)
        stored = stored * 10 + (*c - 'A');
    if (stored * kQuizCodeCheckFactor != BodySum(begin, identifier))
        return check;

    const int first = QuizCodeFirstPosition(begin[kQuizCodeKeyPosition]);
    const int second = QuizCodeSecondPosition(first, begin[first + 1]);
    const int score = (10 * (begin[first] - 'A') + (begin[second] - 'A')) / 2;
    if (score < 0 || score > kQuizCodeMaxScore)
        return check;
    check.result = QuizCodeResult::Score;
    check.score = score;
    return check;
}

UINT QuizCodeResultString(QuizCodeResult result)
{
    switch (result) {
    case QuizCodeResult::Empty:
        return IDS_QUIZ_CODE_MISSING;
    case QuizCodeResult::Invalid:
        return IDS_QUIZ_CODE_INVALID;
    case QuizCodeResult::Score:
        return IDS_QUIZ_CODE_SCORE;
    }
    return IDS_QUIZ_CODE_INVALID;
}
