// A recorded-like screen session: a browser at 1920 x 1080 showing a long
// documentation page, drawn with our GDI into DIBs, while its reader
// scrolls it with the wheel (smooth scrolling, the scroll bar and the
// section list following), types into it, selects lines of it and moves
// the mouse. One seed fixes the page and the whole session, so every run
// and every codec sees the same frames, made one at a time (a few
// milliseconds each) instead of being held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace bench_media {

class BrowserSession {
public:
    static constexpr int kWidth = 1920, kHeight = 1080;

    explicit BrowserSession(uint32_t seed);
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // The next frame as a bottom-up 32-bit DIB (kWidth * kHeight * 4 bytes);
    // true when the page moved since the frame before.
    bool Next(std::vector<uint8_t>& bits);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace bench_media
