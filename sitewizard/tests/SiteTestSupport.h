// What the site wizard's tests share: the answer of the video dimensions
// question, which the program asks through its dialog, and the messages
// the engine shows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DimensionsQuestion {
    std::string path;
    int presetWidth;
    int presetHeight;
};

// The questions asked since the last Reset, and the size each one answers
// (the preset when no answer is set).
struct DimensionsAnswers {
    static void Reset(int width = 0, int height = 0);
    static std::vector<DimensionsQuestion>& Asked();
};

// Collects every message box shown while it lives, answering OK.
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();
    struct Box {
        std::string text;
        std::string caption;
        UINT type;
    };
    const std::vector<Box>& boxes() const { return m_boxes; }

private:
    std::vector<Box> m_boxes;
    ScopedMessageBoxResponder* m_responder;
};
