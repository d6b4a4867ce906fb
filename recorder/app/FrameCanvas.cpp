/*
 * Makes the memory context and its bitmap, and takes them down again. Ensure returns at once when
 * the size is unchanged; otherwise it frees the old surface before building. Free copes with a
 * half-built surface and resets every member, so it can be called repeatedly.
 */
#include "recorder/app/FrameCanvas.h"

bool CFrameCanvas::Ensure(int width, int height)
{
    if (m_dc && width == m_width && height == m_height)
        return true;
    Free();
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, as Row expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    m_bitmap = m_dc ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!m_bitmap || !bits) {
        Free();
        return false;
    }
    m_old = SelectObject(m_dc, m_bitmap);
    m_bits = static_cast<BYTE*>(bits);
    m_width = width;
    m_height = height;
    return true;
}

void CFrameCanvas::Free()
{
    // A bitmap cannot be deleted while selected into a context.
    if (m_dc && m_old)
        SelectObject(m_dc, m_old);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    if (m_dc)
        DeleteDC(m_dc);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_old = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
}
