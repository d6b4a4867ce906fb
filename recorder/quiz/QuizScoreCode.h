// Score verification codes: what an exported movie's e-mail result button
// sends beside the learner's cumulative score, and what the author checks
// against the open project.
//
// A code is 36 capital letters: the body b0 .. b29, then the check c0 .. c5.
// off(x) is a letter's distance from "A".
//
//   Score positions. p1 = (off(b0) mod 13 + 3) mod 30, so 3 to 15; the
//   letter after it sits at f = p1 + 1; p2 = (p1 + off(bf) mod 13 + 2)
//   mod 30, so 5 to 29. Positions 0, p1, f and p2 are always distinct.
//
//   Writing a score s of 0 to 100: b[p1] = "A" + 2 * (s div 10),
//   b[p2] = "A" + 2 * (s mod 10) + r with r a random 0 or 1; every other
//   body letter is random. S, the sum of the 30 body character codes plus
//   the identifier, is made even by moving the last body letter that is
//   none of 0, f, p1, p2 one step (up, or down from "Z"). The check is
//   N = S / 2 as six letters, each "A" plus one decimal digit, most
//   significant first, zero-padded (N is at most 501,349).
//
//   Reading: blanks and double quotes around the code are trimmed. An empty
//   text is "no code"; a text that is not 36 long, holds anything but "A"
//   to "Z", or has a check letter beyond "J" is invalid, and so is one with
//   2 * N != S. The score (10 * off(b[p1]) + off(b[p2])) div 2 must lie in
//   0 to 100.
//
//   The identifier is the project's quiz identifier, 1 to 999999; any other
//   value (0 is "none") enters the sum as 0, on both sides.
//
// This is a consistency check, not a proof of origin: the check is a sum of
// the letters and the identifier without any secret, so whoever holds an
// exported movie can make a code for any score. Exported movies carry the
// scheme, so it stays as it is. The movie's own score-code function is
// generated from the constants below; they exist nowhere else.
#pragma once

#include <afxwin.h>

#include <random>

inline constexpr int kQuizCodeLength = 36;
inline constexpr int kQuizCodeBodyLength = 30;
inline constexpr int kQuizCodeCheckLength = 6;
inline constexpr int kQuizCodeKeyPosition = 0;
inline constexpr int kQuizCodeModulus = 13;
inline constexpr int kQuizCodeFirstOffset = 3;
inline constexpr int kQuizCodeSecondOffset = 2;
inline constexpr int kQuizCodeCheckFactor = 2;
inline constexpr LONG kQuizCodeMaxIdentifier = 999999;
inline constexpr int kQuizCodeMaxScore = 100;

// The identifier as it enters the sum: itself within 1..999999, else 0.
constexpr LONG QuizCodeIdentifier(LONG identifier)
{
    return identifier >= 1 && identifier <= kQuizCodeMaxIdentifier ? identifier : 0;
}

// Where the score sits, from the body's letters ("A".."Z").
constexpr int QuizCodeFirstPosition(char keyLetter)
{
    return ((keyLetter - 'A') % kQuizCodeModulus + kQuizCodeFirstOffset) % kQuizCodeBodyLength;
}
constexpr int QuizCodeSecondPosition(int firstPosition, char letterAfterFirst)
{
    return (firstPosition + (letterAfterFirst - 'A') % kQuizCodeModulus + kQuizCodeSecondOffset) % kQuizCodeBodyLength;
}

// A code for the score (held in 0..100) and identifier, its filler letters
// drawn from `random`.
CString MakeQuizScoreCode(int score, LONG identifier, std::mt19937& random);

enum class QuizCodeResult {
    Empty,   // nothing but blanks and quotes: "No code has been specified"
    Invalid, // "The code is invalid. ..."
    Score,   // "The extracted score is %d %%."
};

struct QuizCodeCheck {
    CString trimmed; // the text without the blanks and quotes around it
    QuizCodeResult result { QuizCodeResult::Empty };
    int score { 0 }; // with QuizCodeResult::Score
};

// Checks a pasted code against the project's quiz identifier.
QuizCodeCheck CheckQuizScoreCode(const char* text, LONG identifier);

// The string resource of a result line: 357, 356 or 355 (which takes the
// score as its one number).
UINT QuizCodeResultString(QuizCodeResult result);
