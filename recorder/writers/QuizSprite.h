// The quiz clip of a player movie: one quiz overlay as a movie clip whose
// frames are the quiz's pages, with its fonts and text fields, placed on the
// movie's time line with the load script that sets the quiz's variables and
// the enter-frame script that runs it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CFontManager;
class CQuizOverlay;
class FlashTagPlaceObject2ex;

// Records and texts that must live until the movie is written: placements
// inside sprites, script sequences of placements and the bytes of their
// texts.
class SwfKeepAlive {
public:
    template <typename T, typename... Args>
    T& Make(Args&&... args)
    {
        auto held = std::make_shared<T>(std::forward<Args>(args)...);
        T& record = *held;
        m_records.push_back(std::move(held));
        return record;
    }
    // A copy of the text that lives as long as the arena.
    const char* Text(std::string text) { return m_texts.emplace_back(std::move(text)).c_str(); }

private:
    std::vector<std::shared_ptr<void>> m_records;
    std::deque<std::string> m_texts;
};

// Text of an HTML text field: "&", "<", ">" and '"' as entities, "&" first.
std::string EscapeQuizHtml(const std::string& text);

// Writes the quiz's fonts, text fields and clip to `out` and completes
// `place` (depth, character, position, instance name "quiz_overlay_%d",
// load and enter-frame scripts). Lengths are project pixels scaled by sx and
// sy; the rectangle is the quiz's in project pixels. `checkBox` is the
// movie's two-frame check-box clip; `firstQuestion` counts the questions of
// the movie's quizzes before this one.
void WriteQuizSprite(CQuizOverlay& quiz, int quizNumber, int firstQuestion, std::ostream& out, std::uint16_t checkBox,
                     double sx, double sy, int left, int top, int right, int bottom, int depth,
                     FlashTagPlaceObject2ex& place, CFontManager& fonts, SwfKeepAlive& keep);
