// The headless presenter: the screen, its monitors and foreign windows in
// memory, input from the injection calls only.
#pragma once

#include <display/presenter.h>

#include <deque>
#include <mutex>

namespace display {

// Yes makes Configure pass its buffer to GDI; No keeps the screen private to the presenter, as
// MakeHeadless needs.
enum class BindGdiScreen { No, Yes };

// The X11 presenter builds on it: the composed buffer, the input queue, the
// clock and the bells are the same.
class HeadlessPresenter : public Presenter {
public:
    // With BindGdiScreen::Yes the screen's pixels become GDI's screen
    // surface (only the process's presenter does that).
    explicit HeadlessPresenter(BindGdiScreen bind);
    // Closes the wake event, so a handle got from WakeEvent must not be used after this.
    ~HeadlessPresenter() override;

    const char* Name() const override { return "headless"; }
    bool Configure(const ScreenConfig& config, std::string* error) override;
    ScreenConfig Config() const override;
    int Width() const override;
    int Height() const override;
    int Depth() const override;
    std::vector<Monitor> Monitors() const override;
    uint32_t* Pixels() override;
    int Stride() const override;
    void SetDesktopColor(COLORREF color) override;

    void PaintDesktop(const RECT& area) override;
    void PaintForeignAbove(const RECT& area) override;
    void ScreenChanged(const RECT& area) override;
    RECT TakeChangedBounds() override;
    uint64_t ChangeCount() const override;

    uint32_t PlaceForeignWindow(ForeignWindow window, std::string* error) override;
    bool MoveForeignWindow(uint32_t id, const RECT& rect) override;
    bool RemoveForeignWindow(uint32_t id) override;
    std::optional<ForeignWindow> ForeignWindowAt(POINT point, Layer layer) const override;
    std::optional<ForeignWindow> FindForeignWindow(uint32_t id) const override;
    std::vector<ForeignWindow> ForeignWindows() const override;
    void SetRepaintCallback(RepaintCallback callback) override;

    void Inject(InputEvent event) override;
    std::optional<InputEvent> TakeInput() override;
    bool HasInput() const override;
    // The presenter keeps ownership of the handle. No lock is needed, since it is created in the
    // constructor and stays the same until destruction.
    HANDLE WakeEvent() const override { return m_wake; }
    void SetInputNotify(std::function<void()> notify) override;
    bool IsKeyDown(UINT virtualKey) const override;
    POINT CursorPos() const override;
    void SetCursorPos(POINT point) override;

    uint64_t NowMs() const override;
    void UseFakeClock(uint64_t startMs) override;
    void UseRealClock() override;
    bool IsFakeClock() const override;
    void AdvanceClock(uint64_t milliseconds) override;

    void Bell(UINT sound) override;
    std::vector<UINT> TakeBells() override;

private:
    // Of these helpers, recompose must be called without m_lock; the others expect the caller to
    // hold it.
    RECT clipToScreen(const RECT& area) const;
    void paintLayer(const RECT& area, Layer layer);
    void reduceDepth(const RECT& area);
    void noteChanged(const RECT& area);
    void recompose(const RECT& area);
    uint64_t nowLocked() const;

    // Guards the members below and is not recursive: a method holding it must not call a public
    // method that locks, nor run a callback.
    mutable std::mutex m_lock;
    BindGdiScreen m_bind;
    ScreenConfig m_config;
    // One 0xAARRGGBB value per pixel at any configured depth, rows from the top without padding,
    // width * height in number.
    std::vector<uint32_t> m_pixels;
    uint32_t m_desktop = 0xFF3A6EA5;
    // Bounding box of the changes since TakeChangedBounds was last called; always within the
    // screen.
    RECT m_changed {};
    // Never reset, so two readings can be compared to tell whether anything changed between them.
    uint64_t m_changeCount = 0;
    std::vector<ForeignWindow> m_foreign; // bottom to top
    // Counts up and is not reused after a removal, so an old id does not come to mean a newer
    // window.
    uint32_t m_nextForeignId = 1;
    RepaintCallback m_repaint;
    std::deque<InputEvent> m_input;
    std::function<void()> m_notify;
    // Set while m_input holds events, and also by AdvanceClock.
    HANDLE m_wake = nullptr;
    // Indexed by virtual key. A modifier has entries for its left, right and generic codes, which
    // Inject keeps in step.
    bool m_keys[256] {};
    POINT m_cursor {};
    bool m_fakeClock = false;
    uint64_t m_fakeNow = 0;
    std::vector<UINT> m_bells;
};

} // namespace display
