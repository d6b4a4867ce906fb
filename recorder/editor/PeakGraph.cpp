/*
 * Draws a sound strip with peaks, frame ticks, markers, snapshots and a centre cursor, and turns
 * mouse actions into messages to the main window. Two scales run side by side: ticks, markers and
 * snapshots are placed in frames around m_lPosition, while peaks are placed in samples around
 * m_lViewPosition. SetViewPosition reads samples, ComputePeaks reduces them to column heights in
 * m_peaks, DrawPeaks writes these into the pixel canvas, and Compose layers that canvas between
 * the skin and the glyphs. The column count must be known before SetSampleFormat divides by it,
 * and both a format and a stream must be set before SetViewPosition can load anything.
 */
#include "recorder/editor/PeakGraph.h"

#include "recorder/controls/LoadStringWithArgs.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Marker names are compared with these two literally: the tooltip shows a resource text in their
// place, and the context menu doesn't count them as markers of the current frame.
constexpr const char* kStartName = "[__Start__]";
constexpr const char* kEndName = "[__End__]";
constexpr UINT kStartDisplayName = 244;
constexpr UINT kEndDisplayName = 245;
constexpr UINT kMarkerTaken = 247;
constexpr UINT kSnapshotTip = 338;
// Cells narrower than this snap a click to a marked neighbour.
constexpr int kSnapCell = 7;
// The marker row at the top and the snapshot row at the bottom.
constexpr int kMarkerRow = 8;
constexpr int kSnapshotRow = 12;
// Pixels of exactly this colour in a marker or cursor bitmap are left out when it is drawn;
// snapshot bitmaps use the blue key below.
constexpr COLORREF kGlyphKey = RGB(255, 0, 0);
constexpr COLORREF kSnapshotKey = RGB(0, 0, 255);

} // namespace

IMPLEMENT_DYNAMIC(CPeakGraph, CButton)

BEGIN_MESSAGE_MAP(CPeakGraph, CButton)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_UPDATEUISTATE()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPeakGraph::CPeakGraph() = default;

CPeakGraph::~CPeakGraph()
{
    ReleaseCanvas();
    delete m_pToolTip;
}

// The brush is selected before the previous one is deleted, because GDI can't delete a brush that
// is still selected into a DC. The same colour is the ink of the peaks, so columns already on the
// canvas keep their former colour until they are drawn again.
void CPeakGraph::SetBackColor(COLORREF back, COLORREF caption)
{
    m_backColor = back;
    m_captionColor = caption;
    if (m_peakDC) {
        HBRUSH brush = CreateSolidBrush(m_backColor);
        SelectObject(m_peakDC, brush);
        if (m_peakBrush)
            DeleteObject(m_peakBrush);
        m_peakBrush = brush;
    }
}

// On failure the glyph stays empty with a null dc, which is what the drawing code tests before it
// uses a glyph. Calling this again for a loaded glyph frees the former bitmap first.
bool CPeakGraph::LoadGlyph(Glyph& glyph, UINT id)
{
    FreeGlyph(glyph);
    glyph.bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!glyph.bitmap)
        return false;
    BITMAP bm {};
    GetObjectA(glyph.bitmap, sizeof bm, &bm);
    glyph.width = bm.bmWidth;
    glyph.height = bm.bmHeight;
    glyph.dc = CreateCompatibleDC(nullptr);
    glyph.old = SelectObject(glyph.dc, glyph.bitmap);
    return true;
}

// The original bitmap goes back into the DC first, since a bitmap can't be deleted properly while
// it is selected. The final reset makes a second call harmless.
void CPeakGraph::FreeGlyph(Glyph& glyph)
{
    if (glyph.dc) {
        SelectObject(glyph.dc, glyph.old);
        DeleteDC(glyph.dc);
    }
    if (glyph.bitmap)
        DeleteObject(glyph.bitmap);
    glyph = Glyph {};
}

BOOL CPeakGraph::Init(UINT leftCap, UINT rightCap, UINT cursor, UINT marker, UINT selectedMarker, UINT snapshot)
{
    bool ok = LoadGlyph(m_leftCap, leftCap);
    // The load stands before "&& ok" so that each bitmap is still tried after an earlier one
    // failed; the other way round, short-circuiting would skip the rest.
    ok = LoadGlyph(m_rightCap, rightCap) && ok;
    ok = LoadGlyph(m_cursor, cursor) && ok;
    ok = LoadGlyph(m_marker, marker) && ok;
    ok = LoadGlyph(m_selectedMarker, selectedMarker) && ok;
    ok = LoadGlyph(m_snapshot, snapshot) && ok;
    if (GetSafeHwnd())
        GetClientRect(&m_rcClient);
    // Rounded down to an even number so that both halves around the centre hold the same number of
    // columns: a width of 601 gives 600.
    m_nColumns = m_rcClient.Width() / 2 * 2;
    m_peaks.assign(size_t(std::max(0, m_rcClient.Width())), 0);
    // Must follow the glyph loading, as the skin is painted from the two cap bitmaps.
    BuildSkin();
    return ok;
}

// Fills the band between the caps by stretching the last pixel column of the left cap, one pixel
// wide, over the given width. A zero or negative width draws nothing, so callers may pass
// differences without checking them.
void CPeakGraph::StretchBand(HDC dc, int x, int width) const
{
    if (width <= 0 || !m_leftCap.dc)
        return;
    StretchBlt(dc, x, m_rcClient.top, width, m_leftCap.height, m_leftCap.dc, m_leftCap.width - 1, 0, 1,
               m_leftCap.height, SRCCOPY);
}

void CPeakGraph::FreeSkin()
{
    if (m_skinDC) {
        SelectObject(m_skinDC, m_skinOld);
        DeleteDC(m_skinDC);
    }
    if (m_skinBitmap)
        DeleteObject(m_skinBitmap);
    m_skinDC = nullptr;
    m_skinBitmap = nullptr;
}

// Prepares the static background once, so that a repaint only copies it. It depends on the client
// size, the caps and the visible span, and has to be rebuilt when one of them changes; SetPosition
// leaves it alone.
void CPeakGraph::BuildSkin()
{
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    FreeSkin();
    if (w <= 0 || h <= 0)
        return;
    HDC screen = GetDC(nullptr);
    m_skinDC = CreateCompatibleDC(screen);
    m_skinBitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_skinOld = SelectObject(m_skinDC, m_skinBitmap);
    RECT all { 0, 0, w, h };
    FillRect(m_skinDC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (m_leftCap.dc)
        BitBlt(m_skinDC, 0, m_rcClient.top, m_leftCap.width, m_leftCap.height, m_leftCap.dc, 0, 0, SRCCOPY);
    if (m_rightCap.dc)
        BitBlt(m_skinDC, w - m_rightCap.width, m_rcClient.top, m_rightCap.width, m_rightCap.height, m_rightCap.dc, 0, 0,
               SRCCOPY);
    StretchBand(m_skinDC, m_leftCap.width, w - m_leftCap.width - m_rightCap.width);
    HPEN pen = CreatePen(PS_SOLID, 1, kTickColor);
    HGDIOBJ oldPen = SelectObject(m_skinDC, pen);
    const int top = m_rcClient.top, bottom = m_rcClient.bottom;
    // FrameX depends on a frame only through its distance from m_lPosition. LineTo leaves out its
    // end point, so the upper tick covers rows top + 3 to top + 6.
    for (LONG i = FirstFrame(); i <= LastFrame(); ++i) {
        int x = FrameX(i);
        MoveToEx(m_skinDC, x, top + 3, nullptr);
        LineTo(m_skinDC, x, top + 7);
        MoveToEx(m_skinDC, x, bottom - 7, nullptr);
        LineTo(m_skinDC, x, bottom - 3);
    }
    SelectObject(m_skinDC, oldPen);
    DeleteObject(pen);
}

// Both original objects are selected back before the DC is deleted, then the bitmap and brush are
// freed. m_peakBits points into the bitmap's memory and is cleared with it; a null m_peakBits is
// how the other methods know there is no canvas.
void CPeakGraph::FreePeakCanvas()
{
    if (m_peakDC) {
        SelectObject(m_peakDC, m_peakOldBrush);
        SelectObject(m_peakDC, m_peakOld);
        DeleteDC(m_peakDC);
    }
    if (m_peakBitmap)
        DeleteObject(m_peakBitmap);
    if (m_peakBrush)
        DeleteObject(m_peakBrush);
    m_peakDC = nullptr;
    m_peakBitmap = nullptr;
    m_peakBrush = nullptr;
    m_peakBits = nullptr;
    m_canvasWidth = m_canvasHeight = 0;
}

// The peak canvas is a top-down 32-bit section so that a scroll moves its
// rows in memory.
void CPeakGraph::MakePeakCanvas()
{
    FreePeakCanvas();
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    if (w <= 0 || h <= 0)
        return;
    m_peakDC = CreateCompatibleDC(nullptr);
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // The negative height makes row 0 the top one. With 32 bits a pixel the rows have no padding,
    // so pixel (x, y) is at index y * w + x.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_peakBitmap = CreateDIBSection(m_peakDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without a bitmap the canvas size stays 0 and m_peakBits null, so DrawPeaks and PeakPixel
    // return early and the strip is shown without peaks.
    if (!m_peakBitmap) {
        DeleteDC(m_peakDC);
        m_peakDC = nullptr;
        return;
    }
    m_peakBits = static_cast<DWORD*>(bits);
    m_canvasWidth = w;
    m_canvasHeight = h;
    m_peakOld = SelectObject(m_peakDC, m_peakBitmap);
    m_peakBrush = CreateSolidBrush(m_backColor);
    m_peakOldBrush = SelectObject(m_peakDC, m_peakBrush);
    // Zero is black, the colour Compose treats as transparent, so a cleared canvas lets the skin
    // show through.
    std::memset(m_peakBits, 0, size_t(w) * size_t(h) * 4);
}

// Sizes the columns and the canvas and stores the message number used for reports to the main
// window. It doesn't recompute the samples per column, so SetSampleFormat has to be called after
// it for the new width to count.
void CPeakGraph::CreateCanvas(UINT notifyMessage)
{
    if (GetSafeHwnd())
        GetClientRect(&m_rcClient);
    m_nColumns = m_rcClient.Width() / 2 * 2;
    m_peaks.assign(size_t(std::max(0, m_rcClient.Width())), 0);
    MakePeakCanvas();
    m_nNotify = notifyMessage;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Gives the pixel as 0xRRGGBB with the top byte masked off, which is the reverse byte order of a
// COLORREF. A point outside the canvas reads as 0, the same as an empty pixel.
DWORD CPeakGraph::PeakPixel(int x, int y) const
{
    if (!m_peakBits || x < 0 || y < 0 || x >= m_canvasWidth || y >= m_canvasHeight)
        return 0;
    return m_peakBits[size_t(y) * size_t(m_canvasWidth) + size_t(x)] & 0xFFFFFF;
}

void CPeakGraph::SetSoundStream(IMediaStream* stream, LONG endSample)
{
    m_pSound = stream;
    // The end never lies past the stream's own end; without a stream it is 0. Clearing m_bLoaded
    // below makes the next SetViewPosition read a whole window instead of scrolling the peaks of
    // the former stream.
    m_lEndSample = stream ? std::min(endSample, stream->GetEnd()) : 0;
    m_bLoaded = FALSE;
}

// Formats 1 and 2 are 8-bit mono and stereo, 3 and 4 are 16-bit mono and stereo; any other value
// is taken as 4. One sample here covers all channels, hence 4 bytes for the last. With 600
// columns, a span of 44100 gives 73 samples a column and a window of 43800. The requested span is
// kept unrounded so that OnSize can divide it again.
void CPeakGraph::SetSampleFormat(int format, LONG spanSamples)
{
    static constexpr int kBytes[] = { 0, 1, 2, 2, 4 };
    m_nFormat = format >= 1 && format <= 4 ? format : 4;
    m_nBytesPerSample = kBytes[m_nFormat];
    m_lRequestedSpan = std::max<LONG>(0, spanSamples);
    m_lSamplesPerColumn = m_nColumns > 0 ? m_lRequestedSpan / m_nColumns : 0;
    m_lWindowSamples = LONG(m_nColumns) * m_lSamplesPerColumn;
    m_bLoaded = FALSE;
}

void CPeakGraph::SetVisibleSpan(LONG frames)
{
    // At least 1, because CellWidth divides by the span.
    m_lSpan = std::max<LONG>(1, frames);
    BuildSkin();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CPeakGraph::SetPosition(LONG frame)
{
    m_lPosition = frame;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CPeakGraph::SetCaption(const CString& caption, BOOL shown)
{
    m_strCaption = caption;
    m_bCaptionShown = shown;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Empties the peaks and hides the cursor until DrawPeaks shows it again. The samples count as not
// loaded afterwards, so the next SetViewPosition fills the whole canvas rather than scrolling an
// empty one.
void CPeakGraph::Clear()
{
    if (m_peakBits)
        std::memset(m_peakBits, 0, size_t(m_canvasWidth) * size_t(m_canvasHeight) * 4);
    m_bCursorShown = FALSE;
    Refresh(TRUE);
    m_bLoaded = FALSE;
}

void CPeakGraph::ReleaseCanvas()
{
    FreePeakCanvas();
    FreeSkin();
    for (Glyph* g : { &m_leftCap, &m_rightCap, &m_cursor, &m_marker, &m_selectedMarker, &m_snapshot })
        FreeGlyph(*g);
}

// The first selected marker met becomes the start and each later one overwrites the end, so
// markers selected at 10, 40 and 90, met in that order, give 10 to 90. A single selected marker
// makes no range, and both values go back to -1.
void CPeakGraph::RecomputeSelection()
{
    m_lSelectionStart = m_lSelectionEnd = -1;
    if (!m_pEditStream)
        return;
    for (const auto& [frame, entry] : m_pEditStream->GetAllMarkers()) {
        if (!entry.m_bSelected)
            continue;
        if (m_lSelectionStart == -1)
            m_lSelectionStart = frame;
        else
            m_lSelectionEnd = frame;
    }
    if (m_lSelectionStart == -1 || m_lSelectionEnd == -1)
        m_lSelectionStart = m_lSelectionEnd = -1;
}

void CPeakGraph::Refresh(BOOL erase)
{
    RecomputeSelection();
    if (GetSafeHwnd())
        Invalidate(erase);
}

// ---- Peaks

void CPeakGraph::ComputePeaks(const BYTE* data, LONG n, LONG b, LONG r)
{
    // The buffer holds n samples, of which r starting at offset b came from the stream; the rest
    // is silence. Only columns with stream data get a peak. The callers keep n and b multiples of
    // k, so columns start on sample boundaries.
    const LONG k = m_lSamplesPerColumn;
    if (k <= 0 || !data) {
        m_nBufferColumns = m_nFirstColumn = m_nDataColumns = 0;
        return;
    }
    m_nBufferColumns = int(n / k);
    m_nFirstColumn = int(b / k);
    m_nDataColumns = int(r / k);
    const bool eightBit = m_nFormat <= 2;
    const bool stereo = m_nFormat == 2 || m_nFormat == 4;
    // The starting values shift down to 1 (4 >> 2 and 1024 >> 10), so a silent column inside the
    // sound still shows a one-pixel line. The loudest values, 128 and 32768, both shift down to
    // 32, so the two depths share one height scale.
    const int start = eightBit ? 4 : 1024;
    const int shift = eightBit ? 2 : 10;
    // Values (single channels) holding data: [lo, hi].
    const int channels = stereo ? 2 : 1;
    // Both bounds are inclusive and count single channel values: stereo with b = 100 and r = 50
    // gives 200 to 299. Left and right are thus merged into one peak. The 64-bit type keeps the
    // products from overflowing.
    const long long lo = (long long)b * channels;
    const long long hi = (long long)(b + r) * channels - 1;
    for (int i = m_nFirstColumn; i < m_nFirstColumn + m_nDataColumns; ++i) {
        if (i < 0 || size_t(i) >= m_peaks.size())
            break;
        int peak = start;
        const long long from = std::max<long long>(lo, (long long)i * k * channels);
        const long long to = std::min<long long>(hi, (long long)(i + 1) * k * channels - 1);
        for (long long j = from; j <= to; ++j) {
            int v;
            if (eightBit) {
                // 8-bit samples are unsigned with silence at 128, whereas 16-bit samples are
                // signed around 0.
                v = std::abs(int(data[j]) - 128);
            } else {
                int16_t s;
                std::memcpy(&s, data + j * 2, 2);
                v = std::abs(int(s));
            }
            peak = std::max(peak, v);
        }
        m_peaks[size_t(i)] = peak >> shift;
    }
}

// Mode 0 clears the canvas and draws a whole window, mode 2 moves the picture left and adds
// columns at the right, and mode 1 moves it right and adds them at the left. It relies on the
// column counts left by the ComputePeaks call just before it.
void CPeakGraph::DrawPeaks(int mode)
{
    if (!m_peakBits)
        return;
    const int w = m_canvasWidth, h = m_canvasHeight;
    // Clamped to the canvas width so that w - shift can't go negative in the moves below.
    const int shift = std::clamp(m_nBufferColumns, 0, w);
    if (mode == 0) {
        std::memset(m_peakBits, 0, size_t(w) * size_t(h) * 4);
    } else {
        for (int y = 0; y < h; ++y) {
            DWORD* row = m_peakBits + size_t(y) * size_t(w);
            if (mode == 2) {
                // Source and target overlap, so memmove is needed. The freed columns are cleared
                // because those without stream data aren't drawn afterwards.
                std::memmove(row, row + shift, size_t(w - shift) * 4);
                std::memset(row + (w - shift), 0, size_t(shift) * 4);
            } else {
                std::memmove(row + shift, row, size_t(w - shift) * 4);
                std::memset(row, 0, size_t(shift) * 4);
            }
        }
    }
    // New columns come in at the right edge of the C columns, so that an
    // odd width keeps its spare pixel at the right.
    const int x0 = mode == 2 ? m_nColumns - m_nBufferColumns : m_nFirstColumn;
    // The canvas stores red in the third byte and blue in the lowest, the opposite of a COLORREF,
    // so the channels are reassembled.
    const DWORD ink
        = (DWORD(GetRValue(m_backColor)) << 16) | (DWORD(GetGValue(m_backColor)) << 8) | GetBValue(m_backColor);
    for (int c = 0; c < m_nDataColumns; ++c) {
        const int i = m_nFirstColumn + c;
        if (i >= m_nColumns || size_t(i) >= m_peaks.size())
            break;
        const int x = x0 + c;
        if (x < 0 || x >= w)
            continue;
        const int height = std::min(m_peaks[size_t(i)], h);
        // Centres the bar vertically: with h = 60 and a height of 32 it covers rows 14 to 45.
        const int y0 = (h - height) >> 1;
        for (int y = y0; y < y0 + height; ++y)
            m_peakBits[size_t(y) * size_t(w) + size_t(x)] = ink;
    }
    m_bCursorShown = TRUE;
    Refresh(TRUE);
    // Paints at once instead of waiting for the message loop, which lets the steps of
    // AnimateToPosition be seen while its loop is running.
    if (GetSafeHwnd())
        UpdateWindow();
}

// Asks repeatedly because one Read may deliver less than requested. It stops at the first empty
// answer and returns the number of samples copied; the caller has filled the buffer with silence
// beforehand, so the remainder needs no handling.
LONG CPeakGraph::ReadSamples(LONG first, LONG count, BYTE* out)
{
    LONG done = 0;
    while (done < count) {
        LONG got = 0, bytes = 0;
        BYTE* data = m_pSound->Read(first + done, count - done, &got, &bytes);
        if (!data || got <= 0 || bytes <= 0)
            break;
        // Trusts neither count alone: the smallest of the room left, the reported samples and the
        // whole samples in the reported bytes is copied.
        LONG samples = std::min<LONG>(count - done, std::min<LONG>(got, bytes / m_nBytesPerSample));
        if (samples <= 0)
            break;
        std::memcpy(out + size_t(done) * size_t(m_nBytesPerSample), data, size_t(samples) * size_t(m_nBytesPerSample));
        done += samples;
    }
    return done;
}

void CPeakGraph::SetViewPosition(LONG a)
{
    // Stored before the early return, so a position set while there is no stream or width is still
    // there when OnSize asks for it again.
    m_lViewPosition = a;
    const LONG k = m_lSamplesPerColumn, n = m_lWindowSamples;
    if (m_nColumns == 0 || k == 0 || !m_pSound)
        return;
    // Snapped down to a whole column so that scrolling moves by whole pixels: with k = 73,
    // position 1000 becomes 949. Negative positions become 0.
    const LONG p = a > 0 ? a / k * k : 0;
    const LONG end = m_lEndSample;
    const size_t bps = size_t(m_nBytesPerSample);
    auto fill
        = [&](std::vector<BYTE>& buffer) { std::fill(buffer.begin(), buffer.end(), BYTE(m_nFormat <= 2 ? 128 : 0)); };
    if (m_bLoaded) {
        const LONG delta = p - m_lLoadedPosition;
        // Both positions are multiples of k, so a smaller difference means the same column and the
        // picture is already right.
        if (std::labs(delta) < k)
            return;
        // A move of up to half a window reuses the canvas and reads only the samples that come
        // into view; a longer one falls through to a full load.
        if (std::labs(delta) <= n / 2) {
            if (delta > 0) {
                const LONG from = std::clamp<LONG>(m_lWindowEnd, 0, std::max<LONG>(0, end));
                const LONG to = std::clamp<LONG>(m_lWindowEnd + delta, 0, std::max<LONG>(0, end));
                std::vector<BYTE> buffer(size_t(delta) * bps);
                fill(buffer);
                const LONG offset = from - m_lWindowEnd;
                LONG got = to > from ? ReadSamples(from, to - from, buffer.data() + size_t(offset) * bps) : 0;
                ComputePeaks(buffer.data(), delta, offset, got);
                DrawPeaks(2);
            } else {
                const LONG back = -delta;
                // The new samples lie just before the window and may start below 0. With k = 100,
                // a window start of 200 and back = 300, first is -100: samples 0 to 200 are read
                // to offset 100, and column 0 stays empty.
                const LONG first = m_lWindowStart - back;
                const LONG from = std::clamp<LONG>(first, 0, std::max<LONG>(0, end));
                const LONG to = std::clamp<LONG>(m_lWindowStart, 0, std::max<LONG>(0, end));
                std::vector<BYTE> buffer(size_t(back) * bps);
                fill(buffer);
                const LONG offset = from - first;
                LONG got = to > from ? ReadSamples(from, to - from, buffer.data() + size_t(offset) * bps) : 0;
                ComputePeaks(buffer.data(), back, offset, got);
                DrawPeaks(1);
            }
            // The window bounds move by the same delta as the picture; the next scroll starts
            // reading from them, so they must match what is on the canvas.
            m_lWindowStart += delta;
            m_lWindowEnd += delta;
            m_lLoadedPosition = p;
            return;
        }
    }
    // The window is centred on p and may reach beyond either end of the sound. With n = 43800, k =
    // 73 and p = 949 it starts at -20951, so the data begins at offset 20951, which is column 287
    // of 600, and the columns before it stay empty.
    const LONG s = p - n / 2, e = s + n;
    std::vector<BYTE> buffer(size_t(n) * bps);
    fill(buffer);
    const LONG from = std::clamp<LONG>(s, 0, std::max<LONG>(0, end));
    const LONG to = std::clamp<LONG>(e, 0, std::max<LONG>(0, end));
    const LONG offset = from - s;
    LONG got = to > from ? ReadSamples(from, to - from, buffer.data() + size_t(offset) * bps) : 0;
    ComputePeaks(buffer.data(), n, offset, got);
    DrawPeaks(0);
    m_bLoaded = TRUE;
    m_lWindowStart = s;
    m_lWindowEnd = e;
    m_lLoadedPosition = p;
}

// Takes about one step per column of distance, each painted by DrawPeaks and followed by a 5 ms
// pause, and returns only when done, so 600 columns take at least three seconds on the calling
// thread.
void CPeakGraph::AnimateToPosition(LONG a)
{
    const LONG k = m_lSamplesPerColumn;
    if (m_nColumns == 0 || k == 0 || !m_pSound)
        return;
    const LONG start = m_lViewPosition;
    const LONG steps = std::labs((a - start) / k);
    if (steps) {
        // The division drops a remainder: a distance of 1000 with k = 73 makes 13 steps of 76 and
        // ends at 988. The call after the loop covers the rest and lands exactly on a.
        const LONG step = (a - start) / steps;
        for (LONG i = 1; i <= steps; ++i) {
            SetViewPosition(start + step * i);
            Refresh(TRUE);
            Sleep(5);
        }
    }
    SetViewPosition(a);
    Refresh(TRUE);
}

// ---- Geometry and hits

double CPeakGraph::CellWidth() const
{
    return double(m_rcClient.Width()) / double(m_lSpan);
}

int CPeakGraph::FrameX(LONG i) const
{
    // The current frame sits in the middle. With a width of 600 and a span of 100 a cell is 6
    // pixels wide, so the current frame is at 300 and the one ten frames later at 360.
    return int((double(i) - double(m_lPosition) + double(m_lSpan) / 2.0) * CellWidth());
}

bool CPeakGraph::CellHolds(LONG i, int x) const
{
    const double c = CellWidth();
    const double xi = FrameX(i);
    // Half a cell to each side plus one pixel, so rounding leaves no gap between neighbours. With
    // 6-pixel cells the frame at 300 holds 297 to 303 and the next starts at 303; callers scan
    // upwards, so the lower frame is tried first.
    return x >= int(xi - c / 2) && x < int(xi + c / 2 + 1);
}

// The result points into the list passed in, so callers keep that list in a local variable for as
// long as they use the entry.
const NamedTimeEntry* CPeakGraph::FirstShown(const std::list<NamedTimeEntry>& entries)
{
    for (const NamedTimeEntry& e : entries)
        if (e.m_bEnabled)
            return &e;
    return nullptr;
}

// Disabled entries don't count. The name is written only when a marker is found, and otherwise
// keeps its former value.
bool CPeakGraph::HasShownMarker(LONG frame, CString* name)
{
    if (!m_pEditStream || frame < 0)
        return false;
    auto entries = m_pEditStream->GetMarkersAt(frame);
    const NamedTimeEntry* e = FirstShown(entries);
    if (e && name)
        *name = e->m_strName;
    return e != nullptr;
}

// Gives the frame under a point, limited to the frames of the edit stream, or -1. Without
// anyHeight only the marker row counts; clamp makes a point beside the frames give the nearest
// end, which a marker drag needs once the mouse leaves the strip.
LONG CPeakGraph::FrameAtPoint(CPoint point, BOOL anyHeight, BOOL clamp)
{
    if (!m_pEditStream)
        return -1;
    const bool inRow = anyHeight || (point.y >= m_rcClient.top && point.y < m_rcClient.top + kMarkerRow);
    if (!inRow)
        return -1;
    const double c = CellWidth();
    const LONG first = std::max(FirstFrame(), m_pEditStream->GetStart());
    const LONG last = std::min(LastFrame(), m_pEditStream->GetEnd());
    for (LONG i = first; i <= last; ++i) {
        if (!CellHolds(i, point.x))
            continue;
        if (c < kSnapCell && m_pEditStream->GetMarkersAt(i).empty()) {
            // The search reaches about half of the snap width to each side: 2-pixel cells give
            // ceil(1.75) = 2 frames. A marker in the clicked cell wins, then the nearest to the
            // right, then the nearest to the left.
            const LONG h = LONG(std::ceil((kSnapCell / c) / 2));
            for (LONG j = i + 1; j <= i + h; ++j)
                if (!m_pEditStream->GetMarkersAt(j).empty())
                    return j;
            for (LONG j = i - 1; j >= i - h && j >= 0; --j)
                if (!m_pEditStream->GetMarkersAt(j).empty())
                    return j;
        }
        return i;
    }
    if (clamp)
        return FrameX(first) >= point.x ? first : last;
    return -1;
}

// Works like FrameAtPoint but for the bottom row, and gives only frames that have a snapshot. When
// a cell and its neighbours have none, the scan goes on, since the next cell may overlap the same
// pixel.
LONG CPeakGraph::SnapshotAtPoint(CPoint point)
{
    if (!m_pSnapshots || point.y < m_rcClient.bottom - kSnapshotRow || point.y >= m_rcClient.bottom)
        return -1;
    const double c = CellWidth();
    for (LONG i = FirstFrame(); i <= LastFrame(); ++i) {
        if (!CellHolds(i, point.x))
            continue;
        if (m_pSnapshots->count(i))
            return i;
        if (c < kSnapCell) {
            const LONG h = LONG(std::ceil((kSnapCell / c) / 2));
            for (LONG j = i + 1; j <= i + h; ++j)
                if (m_pSnapshots->count(j))
                    return j;
            for (LONG j = i - 1; j >= i - h; --j)
                if (m_pSnapshots->count(j))
                    return j;
        }
    }
    return -1;
}

// ---- Composition

void CPeakGraph::Compose(HDC dc, BOOL withCaption, int cursorX)
{
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    if (m_skinDC)
        BitBlt(dc, 0, 0, w, h, m_skinDC, 0, 0, SRCCOPY);
    // The frames outside the video show the skin without ticks.
    const LONG f0 = FirstFrame();
    LONG last = LastFrame();
    if (m_pEditStream)
        last = std::min(last, m_pEditStream->GetEnd());
    const double cw = CellWidth();
    // x0 is where frame 0 begins and x1 where the last frame ends. With 6-pixel cells, f0 = -30
    // and last = 50, x0 is 180 and x1 is 486, so the ticks left of 180 and from 486 on are painted
    // over. A negative x0 means that frame 0 lies off to the left.
    const int x0 = int(-double(f0) * cw);
    const int x1 = int(double(last - f0 + 1) * cw);
    if (x0 > 0) {
        if (m_leftCap.dc)
            BitBlt(dc, 0, m_rcClient.top, std::min(x0, m_leftCap.width), m_leftCap.height, m_leftCap.dc, 0, 0, SRCCOPY);
        if (x0 > m_leftCap.width)
            StretchBand(dc, m_leftCap.width, std::min(x0 - m_leftCap.width, w - m_rightCap.width));
    }
    if (x1 < w) {
        const int rightStart = w - m_rightCap.width;
        const int from = std::max(x1, 0);
        StretchBand(dc, from, rightStart - from);
        if (m_rightCap.dc) {
            // When the video ends inside the right cap, only the part of the cap beyond that point
            // is drawn, shifted in the source so that it lines up with the skin.
            const int capFrom = std::max(from, rightStart);
            if (capFrom < w)
                BitBlt(dc, capFrom, m_rcClient.top, w - capFrom, m_rightCap.height, m_rightCap.dc, capFrom - rightStart,
                       0, SRCCOPY);
        }
    }
    if (m_peakDC)
        TransparentBlt(dc, 0, 0, w, h, m_peakDC, 0, 0, w, h, RGB(0, 0, 0));
    if (m_bSelectionShown && m_pEditStream && m_lSelectionStart != -1 && m_lSelectionEnd != -1) {
        const int a = std::max(1, FrameX(m_lSelectionStart));
        const int b = std::min(w - 1, FrameX(m_lSelectionEnd));
        Gdiplus::Graphics g(dc);
        Gdiplus::SolidBrush brush { Gdiplus::Color(kSelectionArgb) };
        g.FillRectangle(&brush, a, 3, b - a, 36);
    }
    if (m_bCursorShown && m_cursor.dc) {
        // A negative cursorX means the resting place in the middle; OnMouseMove passes a real
        // position during a cursor drag.
        const int x = cursorX >= 0 ? cursorX : w / 2;
        TransparentBlt(dc, x - 5, 2, m_cursor.width, m_cursor.height, m_cursor.dc, 0, 0, m_cursor.width,
                       m_cursor.height, kGlyphKey);
    }
    if (withCaption && m_bCaptionShown) {
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = SetTextColor(dc, m_captionColor);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_CENTER);
        TextOutA(dc, w / 2, h / 2, m_strCaption.GetString(), m_strCaption.GetLength());
        SetTextAlign(dc, oldAlign);
        SelectObject(dc, oldFont);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
    }
    if (m_pEditStream) {
        for (LONG i = f0; i <= LastFrame(); ++i) {
            auto entries = m_pEditStream->GetMarkersAt(i);
            for (const NamedTimeEntry& e : entries) {
                // The dragged marker is skipped at its stored frame and drawn below at
                // m_lDragFrame, so it seems to move although the edit stream is unchanged until
                // the button is released.
                if (!e.m_bEnabled || e.m_strName == m_strDragName)
                    continue;
                const Glyph& g = e.m_bSelected ? m_selectedMarker : m_marker;
                if (g.dc)
                    TransparentBlt(dc, FrameX(i) - 3, m_rcClient.top, g.width, g.height, g.dc, 0, 0, g.width, g.height,
                                   kGlyphKey);
                // One glyph per frame is enough; further entries on the same frame would cover it
                // exactly.
                break;
            }
        }
        if (m_lDragFrame != -1 && !m_strDragName.IsEmpty() && m_selectedMarker.dc)
            TransparentBlt(dc, FrameX(m_lDragFrame) - 3, m_rcClient.top, m_selectedMarker.width,
                           m_selectedMarker.height, m_selectedMarker.dc, 0, 0, m_selectedMarker.width,
                           m_selectedMarker.height, kGlyphKey);
    }
    if (m_pSnapshots && !m_pSnapshots->empty() && m_snapshot.dc) {
        for (auto it = m_pSnapshots->lower_bound(f0); it != m_pSnapshots->end() && *it <= LastFrame(); ++it)
            TransparentBlt(dc, FrameX(*it) - 3, m_rcClient.bottom - 12, m_snapshot.width, m_snapshot.height,
                           m_snapshot.dc, 0, 0, m_snapshot.width, m_snapshot.height, kSnapshotKey);
    }
}

BOOL CPeakGraph::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because Present covers the whole client area; erasing
    // first would only flicker.
    return TRUE;
}

void CPeakGraph::OnNcPaint()
{
}

// Composes into a memory bitmap and copies it in one go, so the separate layers are never seen
// being built up.
void CPeakGraph::Present(HDC dc, BOOL withCaption, int cursorX)
{
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    if (w <= 0 || h <= 0)
        return;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    Compose(mem, withCaption, cursorX);
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void CPeakGraph::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
    Present(dc, TRUE, -1);
    ::EndPaint(GetSafeHwnd(), &ps);
}

// ---- Messages to the main window

LRESULT CPeakGraph::SendToMain(UINT message, WPARAM wparam, LPARAM lparam)
{
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() ? ::SendMessageA(main->GetSafeHwnd(), message, wparam, lparam) : 0;
}

void CPeakGraph::PostToMain(UINT message, WPARAM wparam, LPARAM lparam)
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
        ::PostMessageA(main->GetSafeHwnd(), message, wparam, lparam);
}

// ---- Mouse

void CPeakGraph::OnLButtonDblClk(UINT, CPoint)
{
}

// A click on a marker selects it and starts a drag, or with Shift or Ctrl toggles its selection,
// and returns without notifying the main window. A plain click between markers selects the stretch
// around it. Clicks not on a marker are reported, and may start a cursor drag.
void CPeakGraph::OnLButtonDown(UINT flags, CPoint point)
{
    m_strDragName.Empty();
    m_lDragFrame = -1;
    const bool modifier = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
    const LONG f = FrameAtPoint(point, FALSE, FALSE);
    if (f != -1 && m_pEditStream) {
        auto entries = m_pEditStream->GetMarkersAt(f);
        if (const NamedTimeEntry* e = FirstShown(entries)) {
            if (modifier) {
                m_pEditStream->SetMarkerSelected(e->m_strName, !e->m_bSelected);
                RecomputeSelection();
            } else {
                m_pEditStream->SelectAllMarkers(FALSE);
                m_pEditStream->SetMarkerSelected(e->m_strName, TRUE);
                // One selected marker makes no range, so the former range is dropped here
                // directly.
                m_lSelectionStart = m_lSelectionEnd = -1;
                m_strDragName = e->m_strName;
                m_lDragFrame = f;
                ::SetCapture(GetSafeHwnd());
                ::SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            }
            Invalidate(FALSE);
            return;
        }
        if (!modifier) {
            m_pEditStream->SelectAllMarkers(FALSE);
            m_lSelectionStart = m_lSelectionEnd = -1;
            CString before, after;
            LONG start = -1, end = -1;
            for (const auto& [frame, entry] : m_pEditStream->GetAllMarkers()) {
                if (!entry.m_bEnabled)
                    continue;
                // Finds the enabled markers on both sides of the click, relying on the entries
                // coming in ascending frame order. With markers at 10, 40 and 90, a click on frame
                // 55 selects 40 and 90. If either side has none, nothing stays selected.
                if (frame <= f) {
                    start = frame;
                    before = entry.m_strName;
                } else if (end == -1) {
                    end = frame;
                    after = entry.m_strName;
                }
            }
            if (start != -1 && end != -1) {
                m_pEditStream->SetMarkerSelected(before, TRUE);
                m_pEditStream->SetMarkerSelected(after, TRUE);
                m_lSelectionStart = start;
                m_lSelectionEnd = end;
            }
        }
    }
    SendToMain(m_nNotify, 0, 0);
    const int centre = m_rcClient.Width() / 2;
    // The cursor can be picked up within one pixel of the centre. The last message parameter tells
    // the stages apart: 0 for the click, 1 for the start of the drag and 2 for its end, which
    // carries the sample.
    if (point.x >= centre - 1 && point.x <= centre + 1) {
        ::SetCapture(GetSafeHwnd());
        PostToMain(m_nNotify, 0, 1);
        m_bCursorDragged = TRUE;
        m_nDragX = point.x;
    }
    Invalidate(FALSE);
}

void CPeakGraph::OnMouseMove(UINT, CPoint point)
{
    const int w = m_rcClient.Width();
    int cursorX = -1;
    if (m_bCursorShown) {
        const int centre = w / 2;
        if (m_bCursorDragged || (point.x >= centre - 1 && point.x <= centre + 1))
            ::SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        if (m_bCursorDragged && w > 0) {
            const int x = std::clamp<int>(point.x, 0, w - 1);
            m_nDragX = x;
            // The mouse position is turned into a frame and then back into a pixel, so the dragged
            // cursor jumps from frame to frame instead of following each pixel. Half a cell is
            // added to round to the nearest frame.
            const LONG frame = FirstFrame() + LONG(double(m_lSpan) * (x + int(CellWidth() / 2)) / w);
            cursorX = FrameX(frame);
        }
    }
    if (m_pEditStream) {
        if (!m_pToolTip) {
            // Created on the first mouse move with an edit stream and freed in the destructor. It
            // starts inactive, as there is no text to show yet.
            m_pToolTip = new CToolTipCtrl;
            if (m_pToolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
                m_pToolTip->SetMaxTipWidth(400);
                m_pToolTip->AddTool(this, "");
                m_pToolTip->Activate(FALSE);
            }
        }
        if (!m_strDragName.IsEmpty()) {
            // During a marker drag any height counts and points outside are clamped, so the marker
            // stays at the nearest frame when the mouse strays from the row.
            const LONG f = FrameAtPoint(point, TRUE, TRUE);
            if (f != -1)
                m_lDragFrame = f;
            if (m_pToolTip->GetSafeHwnd())
                m_pToolTip->Activate(FALSE);
        } else {
            UpdateToolTip(point);
        }
    }
    if (GetSafeHwnd()) {
        HDC dc = ::GetDC(GetSafeHwnd());
        // Draws directly instead of invalidating, so the cursor and marker follow the mouse at
        // once. The caption is left out until the next OnPaint.
        Present(dc, FALSE, cursorX);
        ::ReleaseDC(GetSafeHwnd(), dc);
    }
}

// Lists the enabled markers under the mouse, one per line, or shows the snapshot tip when the
// frame has no entries. Empty text switches the tip off.
void CPeakGraph::UpdateToolTip(CPoint point)
{
    if (!m_pToolTip || !m_pToolTip->GetSafeHwnd())
        return;
    CString text;
    const LONG f = FrameAtPoint(point, FALSE, FALSE);
    std::list<NamedTimeEntry> entries;
    if (f != -1)
        entries = m_pEditStream->GetMarkersAt(f);
    if (!entries.empty()) {
        for (const NamedTimeEntry& e : entries) {
            if (!e.m_bEnabled)
                continue;
            if (!text.IsEmpty())
                text += "\r\n";
            if (e.m_strName == kStartName)
                text += LoadText(kStartDisplayName);
            else if (e.m_strName == kEndName)
                text += LoadText(kEndDisplayName);
            else
                text += e.m_strName;
        }
    } else if (SnapshotAtPoint(point) != -1) {
        text = LoadText(kSnapshotTip);
    }
    // The control is updated only when the text changes, not on each mouse move.
    if (text != m_strTip) {
        m_strTip = text;
        m_pToolTip->UpdateTipText(m_strTip, this);
    }
    m_pToolTip->Activate(!m_strTip.IsEmpty());
}

void CPeakGraph::OnLButtonUp(UINT, CPoint point)
{
    if (!m_strDragName.IsEmpty()) {
        ::ReleaseCapture();
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        // Name and frame are copied and the drag state cleared before the message box or the
        // message to the main window, since both can lead to a repaint, which would otherwise
        // still draw the marker as dragged.
        const CString name = m_strDragName;
        const LONG frame = m_lDragFrame;
        m_strDragName.Empty();
        m_lDragFrame = -1;
        // Dropping a marker on its own frame does nothing. A frame that already shows a marker is
        // refused with a message, and the marker goes back to its old place because the stream was
        // never changed.
        if (m_pEditStream && frame != -1 && frame != m_pEditStream->FindMarker(name)) {
            if (HasShownMarker(frame)) {
                ::MessageBoxA(GetSafeHwnd(), LoadText(kMarkerTaken), "", MB_OK | MB_ICONEXCLAMATION);
                Refresh(TRUE);
            } else {
                SendToMain(kMoveMarker, WPARAM(frame), reinterpret_cast<LPARAM>(name.GetString()));
            }
        }
        Invalidate(FALSE);
    }
    if (m_bCursorDragged) {
        ::ReleaseCapture();
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        m_bCursorDragged = FALSE;
        const int w = m_rcClient.Width();
        const int x = w > 0 ? std::clamp<int>(point.x, 0, w - 1) : 0;
        // Counts columns from the centre: with 600 columns, k = 73, x = 310 and a view position of
        // 949 the result is 10 * 73 + 949 = 1679. It is computed in 64 bits and then limited to 0
        // up to the end of the sound.
        long long sample = (long long)(x - m_nColumns / 2) * m_lSamplesPerColumn + m_lViewPosition;
        sample = std::clamp<long long>(sample, 0, std::max<LONG>(0, m_lEndSample));
        PostToMain(m_nNotify, WPARAM(sample), 2);
    }
}

void CPeakGraph::OnRButtonDown(UINT, CPoint point)
{
    ShowContextMenu(point);
}

// The marker, its name and the snapshot under the click are looked up before the menu opens, and
// the chosen command then uses these values. Adding refers to the current frame instead, so those
// entries are greyed by what m_lPosition already holds.
void CPeakGraph::ShowContextMenu(CPoint point)
{
    SendToMain(m_nNotify, 0, 0);
    bool currentMarked = false;
    if (m_pEditStream) {
        auto here = m_pEditStream->GetMarkersAt(m_lPosition);
        // A frame that holds nothing but the start or the end marker can still be given a marker
        // of its own; a second entry, or a single ordinary one, greys the command.
        currentMarked = here.size() > 1
            || (here.size() == 1 && here.front().m_strName != kStartName && here.front().m_strName != kEndName);
    }
    const bool currentSnapshot = m_pSnapshots && m_pSnapshots->count(m_lPosition);
    const LONG m = FrameAtPoint(point, FALSE, FALSE);
    CString name;
    const bool marker = m != -1 && HasShownMarker(m, &name);
    const LONG s = SnapshotAtPoint(point);
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    auto gray
        = [&](UINT id, bool grayed) { popup->EnableMenuItem(id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED)); };
    gray(kCmdGotoMarker, !marker);
    gray(kCmdAddMarker, currentMarked);
    gray(kCmdRenameMarker, !marker);
    gray(kCmdDeleteMarker, !marker);
    gray(kCmdAddSnapshot, currentSnapshot);
    gray(kCmdDeleteSnapshot, s == -1);
    CPoint screen = point;
    ClientToScreen(&screen);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command; closing the
    // menu without a choice gives 0 and ends in the default case.
    const UINT command = UINT(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, this));
    switch (command) {
    case kCmdGotoMarker:
        SendToMain(kGotoMarker, 0, m);
        break;
    case kCmdAddMarker:
        SendToMain(kAddMarker, 0, -1);
        break;
    case kCmdRenameMarker:
        // The pointer refers to the local name, which is good only because SendToMain returns
        // after the message has been handled.
        SendToMain(kRenameMarker, 0, reinterpret_cast<LPARAM>(name.GetString()));
        break;
    case kCmdDeleteMarker:
        SendToMain(kDeleteMarker, 0, reinterpret_cast<LPARAM>(name.GetString()));
        break;
    case kCmdAddSnapshot:
        SendToMain(kAddSnapshot, 0, -1);
        break;
    case kCmdDeleteSnapshot:
        SendToMain(kDeleteSnapshot, 0, s);
        break;
    default:
        break;
    }
}

// Returning TRUE keeps this cursor from being replaced by further processing. OnMouseMove, which
// runs after it, sets the sizing cursor near the centre.
BOOL CPeakGraph::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursorA(nullptr, m_strDragName.IsEmpty() ? IDC_ARROW : IDC_SIZEWE));
    return TRUE;
}

// The order matters: the column count comes first, then the canvas and skin for the new size, then
// the samples per column, and only then the peaks. Clear marks the samples as not loaded, so the
// last call reads a full window for the new width.
void CPeakGraph::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    GetClientRect(&m_rcClient);
    m_nColumns = m_rcClient.Width() / 2 * 2;
    m_peaks.assign(size_t(std::max(0, m_rcClient.Width())), 0);
    MakePeakCanvas();
    BuildSkin();
    Clear();
    // Passes the requested span, not the rounded window, so repeated resizing doesn't shrink the
    // span a little each time.
    SetSampleFormat(m_nFormat, m_lRequestedSpan);
    if (m_pSound)
        SetViewPosition(m_lViewPosition);
}

void CPeakGraph::OnUpdateUIState(UINT, UINT)
{
    // The base class isn't called, so the button doesn't handle this message itself; the strip is
    // repainted instead.
    Refresh(TRUE);
}

// The tooltip sees mouse moves only when they are relayed to it, so without this it would not pop
// up.
BOOL CPeakGraph::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE && m_pToolTip && m_pToolTip->GetSafeHwnd())
        m_pToolTip->RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}
