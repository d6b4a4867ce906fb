// The preview's composition surface: a 32-bit top-down DIB section of the
// frame's size in a memory context, kept from one frame to the next so that
// playback does not make and clear a frame-sized bitmap for every picture.
// It is made again when the frame size changes.
#pragma once

#include <windows.h>

class CFrameCanvas {
public:
    CFrameCanvas() = default;
    ~CFrameCanvas() { Free(); }
    CFrameCanvas(const CFrameCanvas&) = delete;
    CFrameCanvas& operator=(const CFrameCanvas&) = delete;

    // A surface of width x height (both above 0); false when it cannot be
    // made.
    bool Ensure(int width, int height);
    void Free();

    HDC Dc() const { return m_dc; }
    BYTE* Row(int y) const { return m_bits + static_cast<size_t>(y) * Stride(); }
    int Stride() const { return m_width * 4; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    BYTE* m_bits = nullptr;
    int m_width = 0, m_height = 0;
};
