// The editor's preview picture: one frame of the project composed in a
// memory bitmap at frame size (the frame's pixels one to one, the recorded
// cursor, the overlays), stretched once into the editing picture with black
// margins around it, and the selected object's outline handed to the
// picture. The snapshot pictures are the same composition off screen, saved
// as image files. Also the quiz bookkeeping of the track and the two
// messages of the preview (redraw, quiz score).
#include "recorder/app/RavloDlg.h"

#include "recorder/model/CursorRecord.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/resources/resource.h"

#include <gdiplus.h>
#include <win32/unicode.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr UINT kPlaceholderBitmap = 444;
constexpr COLORREF kPlaceholderBack = RGB(128, 128, 128);

// The pixels of a packed device-independent bitmap as the video streams
// hand them out: the header, a palette of 2^bits entries for 8 or fewer
// bits per pixel, then the rows. Null when the sample is shorter than the
// picture its header declares or the header is not one of an uncompressed
// picture, so that a damaged frame draws nothing.
const BYTE* DibPixels(const BYTE* dib, LONG bytes)
{
    // The header's length is checked before anything in it is read; a null or short sample ends
    // here.
    if (!dib || bytes < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    const WORD bits = header.biBitCount;
    // A longer header is accepted as long as it fits in the sample, since biSize is what leads to
    // the data behind it.
    if (header.biSize < sizeof header || header.biSize > static_cast<DWORD>(bytes) || header.biWidth <= 0
        || header.biHeight == 0 || header.biPlanes != 1
        || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return nullptr;
    unsigned long long offset = header.biSize;
    if (header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))
        offset += 12;
    else if (header.biCompression != BI_RGB)
        return nullptr;
    // Four bytes for each palette entry: 8 bits per pixel give 4 << 8 = 1024 bytes.
    if (bits <= 8)
        offset += 4ull << bits;
    // Widened before the sign changes, because the lowest LONG has no positive counterpart.
    const unsigned long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    // Rows are padded to whole groups of four bytes: 10 pixels of 24 bits are 240 bits, which
    // round up to 8 groups or 32 bytes.
    const unsigned long long stride = (static_cast<unsigned long long>(header.biWidth) * bits + 31) / 32 * 4;
    if (offset + stride * height > static_cast<unsigned long long>(bytes))
        return nullptr;
    return dib + offset;
}

// Copies the frame one to one into dc's top-left corner; false when the
// frame cannot be read or is damaged.
bool CopyFrame(IMediaStream* video, LONG frame, HDC dc)
{
    LONG samples = 0, bytes = 0;
    const BYTE* dib = video->Read(frame, 1, &samples, &bytes);
    // Also covers a failed read, since a null sample gives null pixels; the header below is used
    // only after this check.
    const BYTE* pixels = DibPixels(dib, bytes);
    if (!pixels)
        return false;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
    const LONG width = info->bmiHeader.biWidth;
    const LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels, info, DIB_RGB_COLORS);
    return true;
}

// Copies the frame one to one into the canvas, the rest of the canvas black
// when the frame is smaller. Uncompressed 24 and 32-bit frames, what
// recordings hold, are copied row by row; other depths go through the
// device-independent bitmap call.
bool CopyFrameToCanvas(IMediaStream* video, LONG frame, CFrameCanvas& canvas)
{
    LONG samples = 0, bytes = 0;
    const BYTE* dib = video->Read(frame, 1, &samples, &bytes);
    const BYTE* pixels = DibPixels(dib, bytes);
    if (!pixels)
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const bool bottomUp = header.biHeight > 0;
    const int shownWidth = std::min(width, canvas.Width()), shownHeight = std::min(height, canvas.Height());
    // The canvas still holds the previous picture, which would show beside or below a smaller
    // frame.
    if (shownWidth < canvas.Width() || shownHeight < canvas.Height())
        for (int y = 0; y < canvas.Height(); ++y)
            std::memset(canvas.Row(y), 0, static_cast<size_t>(canvas.Stride()));
    const WORD bits = header.biBitCount;
    // Palettes, 16-bit pixels and colour masks are left to GDI, which converts them to the canvas
    // format.
    if (header.biCompression != BI_RGB || (bits != 24 && bits != 32)) {
        SetDIBitsToDevice(canvas.Dc(), 0, 0, width, height, 0, 0, 0, height, pixels,
                          reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
        return true;
    }
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    for (int y = 0; y < shownHeight; ++y) {
        // Bottom-up frames are read from their last stored row: canvas row 0 of a 480-row frame
        // comes from row 479. Counting from the full height, not the shown one, keeps the top of
        // the picture when the canvas is lower than the frame.
        const BYTE* from = pixels + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
        BYTE* to = canvas.Row(y);
        if (bits == 32) {
            std::memcpy(to, from, static_cast<size_t>(shownWidth) * 4);
            continue;
        }
        // Three source bytes widen to four; the order of the colours is the same in both formats.
        for (int x = 0; x < shownWidth; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0;
        }
    }
    return true;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    // Callers may pass empty or inverted rectangles, such as a margin that does not exist because
    // the picture fills that side.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The encoder of an image format, false when there is none.
bool FindEncoder(const GUID& format, CLSID& clsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0)
        return false;
    // The size exceeds count times the structure, because the strings the entries point to lie in
    // the same block; it must outlive every use of encoders.
    std::vector<BYTE> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (encoders[i].FormatID == format) {
            clsid = encoders[i].Clsid;
            return true;
        }
    return false;
}

// The image format a snapshot's file name asks for, by its extension in any
// case; null for any other.
const GUID* SnapshotFormat(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // A dot in a folder name is no extension: in "shots.v2/frame" the dot is at 5 and the slash at
    // 8.
    if (dot < 0 || dot < slash)
        return nullptr;
    CString extension = path.Mid(dot);
    extension.MakeLower();
    if (extension == ".jpg" || extension == ".jpeg")
        return &Gdiplus::ImageFormatJPEG;
    if (extension == ".bmp")
        return &Gdiplus::ImageFormatBMP;
    if (extension == ".png")
        return &Gdiplus::ImageFormatPNG;
    return nullptr;
}

// UTF-8 text as a UTF-16 string with its ending zero, which the length of -1 includes. Text that
// cannot be converted gives an empty string, so data() can always be passed on.
std::vector<WCHAR> Wide(const CString& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(length > 0 ? length : 1, 0);
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

// The cursor of a snapshot: the click marks of the frame's record (or the
// previous record with data) at its pointer, and the icon of the nearest
// record at or before it that carries pictures, at the frame record's
// picture corner. Nothing of it is kept.
void PaintSnapshotCursor(HDC dc, IMediaStream* cursor, LONG frame, bool markRight, bool markLeft)
{
    LONG size = 0;
    const BYTE* data = ReadFrameCursorRecord(cursor, frame, &size);
    CursorRecordHead head;
    if (!data || !ParseCursorRecord(data, size, head))
        return;
    // The stream's buffer changes with the next read.
    const std::vector<BYTE> record(data, data + size);
    // The search for an icon starts at the sample the record came from: the frame itself when it
    // has data, otherwise the sample before it.
    LONG position = frame;
    {
        LONG samples = 0, bytes = 0;
        if (!cursor->Read(frame, 1, &samples, &bytes) || bytes <= 0)
            position = cursor->GetPrevSample(frame);
    }
    CCursorPainter painter;
    bool shape = head.blockLengths[0] != 0 && painter.TakeShape(record.data(), LONG(record.size()));
    // Walks back until a record yields an icon. Each step must land strictly earlier, so a stream
    // that answers with the same position cannot keep the loop running.
    while (!shape && position > 0) {
        const LONG previous = cursor->GetPrevSample(position);
        if (previous < 0 || previous >= position)
            break;
        position = previous;
        LONG samples = 0, bytes = 0;
        const BYTE* earlier = cursor->Read(position, 1, &samples, &bytes);
        CursorRecordHead earlierHead;
        if (earlier && ParseCursorRecord(earlier, bytes, earlierHead) && earlierHead.blockLengths[0] != 0)
            shape = painter.TakeShape(earlier, bytes);
    }
    // The marks are drawn before the icon so that the cursor lies on top of them.
    if (markRight && (head.flags & kCursorSecondDown))
        DrawClickMark(dc, head.x, head.y, kRightClickMarkColour);
    if (markLeft && (head.flags & kCursorFirstDown))
        DrawClickMark(dc, head.x, head.y, kLeftClickMarkColour);
    // The place comes from this frame's record even when the icon was found in an earlier one.
    if (shape)
        painter.DrawIconAt(dc, head.imageX, head.imageY);
}

} // namespace

void CRavloDlg::DrawFrame(LONG frame)
{
    HWND picture = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_VIDEO_PICTURE) : nullptr;
    if (!picture)
        return;
    HDC dc = ::GetDC(picture);
    DrawFrame(frame, CDC::FromHandle(dc), FALSE);
    ::ReleaseDC(picture, dc);
}

// Composes the frame on the canvas in the order picture, cursor, overlays, then stretches it into
// dc and adds outline, margins and webcam preview. Answers 1 when the frame was drawn, and 0 for
// the placeholder or when there is nothing to draw.
int CRavloDlg::DrawFrame(LONG frame, CDC* dc, BOOL keepSelection)
{
    HWND picture = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_VIDEO_PICTURE) : nullptr;
    CRect client;
    // Without the picture control, the clip box of the given context serves as the area to fill.
    if (picture)
        ::GetClientRect(picture, &client);
    else if (dc)
        dc->GetClipBox(&client);

    // While a project is loading its streams are not touched; the placeholder stands in, centred
    // on grey.
    if (!m_pVideoEditStream || m_bLoadingProject) {
        if (!dc)
            return 0;
        FillSolid(dc->GetSafeHdc(), client, kPlaceholderBack);
        CBitmap placeholder;
        if (placeholder.LoadBitmap(kPlaceholderBitmap)) {
            BITMAP info {};
            placeholder.GetBitmap(&info);
            CDC memory;
            memory.CreateCompatibleDC(&m_dcScreen);
            CBitmap* old = memory.SelectObject(&placeholder);
            dc->BitBlt((client.Width() - info.bmWidth) / 2, (client.Height() - info.bmHeight) / 2, info.bmWidth,
                       info.bmHeight, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
        return 0;
    }
    if (!dc)
        return 0;

    // The end is one past the last frame: with an end of 100, frame 100 or more becomes 99. An
    // empty stream has an end of 0, gives -1 and leaves just below.
    const LONG end = m_pVideoEditStream->GetEnd();
    if (frame >= end)
        frame = end - 1;
    if (frame < 0)
        return 0;

    // Returns at once while the frame size stays the same, so this costs nothing during playback.
    if (m_iFrameWidth <= 0 || m_iFrameHeight <= 0 || !m_frameCanvas.Ensure(m_iFrameWidth, m_iFrameHeight))
        return 0;
    CDC& memory = *CDC::FromHandle(m_frameCanvas.Dc());
    // What the drawing below selects or clips stays in this frame.
    const int saved = memory.SaveDC();
    if (!CopyFrameToCanvas(m_pVideoEditStream, frame, m_frameCanvas)) {
        memory.RestoreDC(saved);
        return 0;
    }

    // This painter is a member and lives on between frames, unlike the one a snapshot makes for
    // itself.
    m_cursorPainter.PaintFrame(memory.GetSafeHdc(), m_pCursorEditStream, frame, m_settings.m_showrbut != 0,
                               m_settings.m_showlbut != 0);

    const bool selected = m_pSelectedOverlay || m_pSelectedStream;
    // The old outline is taken away before the new picture is drawn, and set again further down
    // only if the object is shown in this frame.
    if (selected)
        ClearPictureSelection();
    if (m_pOverlayTrack)
        m_pOverlayTrack->DrawFrameOverlays(&memory, frame, FALSE, FALSE, m_bPlaybackStopped);

    // HALFTONE averages pixels when shrinking, which keeps small text readable; the caller's mode
    // is put back afterwards.
    const int previousMode = dc->SetStretchBltMode(HALFTONE);
    dc->StretchBlt(m_ptImageOrigin.x, m_ptImageOrigin.y, m_iShownWidth, m_iShownHeight, &memory, 0, 0, m_iFrameWidth,
                   m_iFrameHeight, SRCCOPY);
    dc->SetStretchBltMode(previousMode);

    // The outline appears only when keepSelection is false and the frame lies in the object's
    // range. Start 30 with count 10 covers 30 to 39; a count of -1 has no end. The shown size is
    // checked because it divides below.
    if (!keepSelection && selected && frame >= m_lSelStartFrame
        && (m_lSelFrameCount == -1 || frame < m_lSelStartFrame + m_lSelFrameCount) && m_iShownWidth > 0
        && m_iShownHeight > 0) {
        // Frame pixels for each shown pixel: a 1280-wide frame shown 640 wide gives 2, so a corner
        // at x 300 lands at 150 plus the image origin.
        const float rx = static_cast<float>(m_iFrameWidth) / static_cast<float>(m_iShownWidth);
        const float ry = static_cast<float>(m_iFrameHeight) / static_cast<float>(m_iShownHeight);
        POINT tip = kNoPointerTip;
        BOOL movable = FALSE, hasPointer = FALSE;
        // A selected stream has no overlay to ask, so its corners are taken from m_selCorners as
        // they stand, without a pointer and not movable.
        if (m_pSelectedOverlay) {
            m_pSelectedOverlay->GetCornerPoints(m_selCorners[0], m_selCorners[1], m_selCorners[2], m_selCorners[3]);
            tip = m_pSelectedOverlay->GetPointerTipPos();
            movable = m_pSelectedOverlay->IsUserMovableAndSizable();
            hasPointer = m_pSelectedOverlay->HasPointer();
        }
        auto toPicture = [&](POINT p) {
            return POINT { static_cast<LONG>(static_cast<float>(p.x) / rx) + m_ptImageOrigin.x,
                           static_cast<LONG>(static_cast<float>(p.y) / ry) + m_ptImageOrigin.y };
        };
        POINT corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = toPicture(m_selCorners[i]);
        // The value for "no tip" is a marker, not a point; scaling it would turn it into a real
        // position.
        if (tip.x != kNoPointerTip.x || tip.y != kNoPointerTip.y)
            tip = toPicture(tip);
        SetPictureSelection(corners, movable, hasPointer, tip);
        DrawPictureSelection();
    }

    memory.RestoreDC(saved);

    // The margins around the shown frame.
    const HDC target = dc->GetSafeHdc();
    // Only the strips outside the picture are painted, so the picture is not overdrawn and does
    // not flicker. A picture of 800 x 450 at 0,75 in an area of 800 x 600 gets strips from 0 to 75
    // and from 525 to 600, and none at the sides.
    const int left = m_ptImageOrigin.x, top = m_ptImageOrigin.y;
    const int right = left + m_iShownWidth, bottom = top + m_iShownHeight;
    FillSolid(target, { client.left, client.top, left, client.bottom }, RGB(0, 0, 0));
    FillSolid(target, { right, client.top, client.right, client.bottom }, RGB(0, 0, 0));
    FillSolid(target, { client.left, client.top, client.right, top }, RGB(0, 0, 0));
    FillSolid(target, { client.left, bottom, client.right, client.bottom }, RGB(0, 0, 0));

    if (m_pWebcamPreview && m_pWebcamPreview->GetSafeHwnd() && picture && m_iFrameWidth > 0 && m_iFrameHeight > 0) {
        HWND preview = m_pWebcamPreview->GetSafeHwnd();
        HWND owner = ::GetWindow(preview, GW_OWNER);
        if (!owner)
            owner = ::GetParent(preview);
        POINT origin { 0, 0 };
        ::ClientToScreen(picture, &origin);
        if (owner)
            ::ScreenToClient(owner, &origin);
        // The webcam rectangle is kept in frame pixels and scaled like the picture: x 200 in a
        // 1280-wide frame shown 640 wide becomes 100. The product is taken in 64 bits so that it
        // cannot overflow.
        const auto scaleX
            = [&](int v) { return static_cast<int>(static_cast<long long>(v) * m_iShownWidth / m_iFrameWidth); };
        const auto scaleY
            = [&](int v) { return static_cast<int>(static_cast<long long>(v) * m_iShownHeight / m_iFrameHeight); };
        ::SetWindowPos(preview, nullptr, origin.x + m_ptImageOrigin.x + scaleX(m_rcWebcamInFrame.x),
                       origin.y + m_ptImageOrigin.y + scaleY(m_rcWebcamInFrame.y), scaleX(m_rcWebcamInFrame.width),
                       scaleY(m_rcWebcamInFrame.height), SWP_NOZORDER | SWP_NOACTIVATE);
        ::RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return 1;
}

// Composes the frame in a bitmap of its own, leaving the preview's canvas and cursor painter
// alone, scales it to fit the box and saves it in the format the file name asks for. Answers 1
// only when the file was saved.
int CRavloDlg::RenderSnapshotImage(LONG frame, const CString& path, int boxWidth, int boxHeight)
{
    if (!m_pVideoEditStream || m_iFrameWidth <= 0 || m_iFrameHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return 0;
    // Settled before any drawing, so an unknown extension or a missing encoder costs no work and
    // creates no file.
    const GUID* format = SnapshotFormat(path);
    CLSID encoder {};
    if (!format || !FindEncoder(*format, encoder))
        return 0;

    CDC memory;
    memory.CreateCompatibleDC(&m_dcScreen);
    CBitmap composed;
    composed.CreateCompatibleBitmap(&m_dcScreen, m_iFrameWidth, m_iFrameHeight);
    CBitmap* old = memory.SelectObject(&composed);
    if (!CopyFrame(m_pVideoEditStream, frame, memory.GetSafeHdc())) {
        memory.SelectObject(old);
        return 0;
    }
    if (m_pCursorEditStream)
        PaintSnapshotCursor(memory.GetSafeHdc(), m_pCursorEditStream, frame, m_settings.m_showrbut != 0,
                            m_settings.m_showlbut != 0);
    if (m_pOverlayTrack)
        m_pOverlayTrack->DrawFrameOverlays(&memory, frame, FALSE, FALSE, FALSE);

    // The picture keeps its proportions and fills one side of the box. A frame of 1920 x 1080 in a
    // box of 800 x 800 is limited by the width and becomes 800 x 450; in 1000 x 400 the height
    // limits it and the width becomes 711.
    const float aspect = static_cast<float>(m_iFrameWidth) / static_cast<float>(m_iFrameHeight);
    int width = boxWidth, height = boxHeight;
    if (static_cast<float>(boxWidth) / static_cast<float>(boxHeight) < aspect)
        height = static_cast<int>(static_cast<long long>(m_iFrameHeight) * boxWidth / m_iFrameWidth);
    else
        width = static_cast<int>(static_cast<long long>(m_iFrameWidth) * boxHeight / m_iFrameHeight);
    int saved = 0;
    // The division can round a side down to 0 when a very long, thin frame meets a small box; then
    // nothing is saved.
    if (width > 0 && height > 0) {
        CDC scaledDc;
        scaledDc.CreateCompatibleDC(&m_dcScreen);
        CBitmap scaled;
        scaled.CreateCompatibleBitmap(&m_dcScreen, width, height);
        CBitmap* oldScaled = scaledDc.SelectObject(&scaled);
        const int previousMode = scaledDc.SetStretchBltMode(HALFTONE);
        scaledDc.StretchBlt(0, 0, width, height, &memory, 0, 0, m_iFrameWidth, m_iFrameHeight, SRCCOPY);
        scaledDc.SetStretchBltMode(previousMode);
        // GDI+ must not be given a bitmap that is still selected into a context, so it is released
        // before FromHBITMAP.
        scaledDc.SelectObject(oldScaled);
        if (Gdiplus::Bitmap* image
            = Gdiplus::Bitmap::FromHBITMAP(static_cast<HBITMAP>(scaled.GetSafeHandle()), nullptr)) {
            const std::vector<WCHAR> file = Wide(path);
            // FromHBITMAP can return an object that holds no picture; the width comparison catches
            // that before saving.
            saved = image->GetWidth() == UINT(width) && image->Save(file.data(), &encoder) == Gdiplus::Ok;
            delete image;
        }
    }
    // Every way out after the selection puts the old bitmap back, so that composed can be deleted
    // when it goes out of scope.
    memory.SelectObject(old);
    return saved;
}

void CRavloDlg::EnableEditingPicture(BOOL enable)
{
    if (GetSafeHwnd())
        if (HWND picture = ::GetDlgItem(GetSafeHwnd(), IDC_VIDEO_PICTURE))
            ::EnableWindow(picture, enable);
}

void CRavloDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == IDC_VIDEO_PICTURE && lpDrawItemStruct) {
        // The control asks to be painted after being covered or resized; it gets the current frame
        // again, outline included.
        DrawFrame(m_lCurrentFrame, CDC::FromHandle(lpDrawItemStruct->hDC), FALSE);
        return;
    }
    CBitmapBackgroundDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// A negative lParam redraws the current frame without moving the editor. A wParam other than 0 is
// handed on as keepSelection, which leaves the outline off.
LRESULT CRavloDlg::OnRedrawFrame(WPARAM wParam, LPARAM lParam)
{
    const LONG given = static_cast<LONG>(lParam);
    LONG frame = m_lCurrentFrame;
    if (given >= 0) {
        // A position of its own (the webcam preview's recorded frame) moves
        // the editor there.
        frame = given;
        m_lCurrentFrame = given;
        SetSliderPosition(given);
        ShowCurrentTime(given);
    }
    HWND picture = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_VIDEO_PICTURE) : nullptr;
    if (picture) {
        HDC dc = ::GetDC(picture);
        DrawFrame(frame, CDC::FromHandle(dc), wParam != 0);
        ::ReleaseDC(picture, dc);
    }
    return 0;
}

LRESULT CRavloDlg::OnQuizScore(WPARAM, LPARAM)
{
    return QuizScorePercent();
}

// The scored share of all quiz points in whole percent, rounded down: 2 of 3 points give 66.
// Without a track, or with no points to score, the answer is 0, which also avoids dividing by
// zero.
int CRavloDlg::QuizScorePercent()
{
    if (!m_pOverlayTrack)
        return 0;
    long long total = 0, scored = 0;
    for (IOverlay* overlay : m_pOverlayTrack->GetOverlaySet())
        if (auto* quiz = dynamic_cast<CQuizOverlay*>(overlay)) {
            total += quiz->GetTotalPoints();
            scored += quiz->GetScoredPoints();
        }
    if (total <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(scored) * 100.0 / static_cast<double>(total));
}

// Numbers the quizzes from 0 by their start frame and marks the one that starts last as final. It
// depends on the overlays' frame ranges, so the numbers hold only until those change.
void CRavloDlg::UpdateQuizOverlays()
{
    if (!m_pOverlayTrack)
        return;
    // Several quizzes may start on one frame; a multimap keeps them all, and those with equal
    // starts stay in depth order.
    std::multimap<LONG, CQuizOverlay*> byStart;
    CQuizOverlay* last = nullptr;
    LONG lastStart = 0;
    for (IOverlay* overlay : m_pOverlayTrack->GetOverlaysInDepthOrder()) {
        auto* quiz = dynamic_cast<CQuizOverlay*>(overlay);
        if (!quiz)
            continue;
        // Cleared on every quiz first, so that one marked final earlier loses the mark when
        // another now starts later.
        quiz->SetIsFinalQuiz(FALSE);
        LONG begin = 0, count = 0;
        m_pOverlayTrack->GetOverlayFrameRange(quiz, &begin, &count);
        // Only a later start takes over, so among quizzes that share the latest start the first in
        // depth order is final. The test for null lets the first quiz in whatever its start.
        if (!last || begin > lastStart) {
            last = quiz;
            lastStart = begin;
        }
        byStart.emplace(begin, quiz);
    }
    if (last)
        last->SetIsFinalQuiz(TRUE);
    UINT index = 0;
    for (auto& [start, quiz] : byStart)
        quiz->SetQuizIndex(index++);
}
