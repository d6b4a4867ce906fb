// Feeds arbitrary text to the score-code check, as when an author pastes
// whatever a learner sent: it must answer without reading past the text.
#include "recorder/quiz/QuizScoreCode.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const QuizCodeCheck check = CheckQuizScoreCode(text.c_str(), 4711);
    if (check.result == QuizCodeResult::Score && (check.score < 0 || check.score > 100))
        __builtin_trap();
    return 0;
}
