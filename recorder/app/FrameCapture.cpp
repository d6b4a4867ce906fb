// Timer 1 of a recording: the picture due now into the frame queue, and the
// cursor and the mouse buttons into the cursor track and the click list.
#include "recorder/app/RavloDlg.h"
#include "recorder/app/RecordingRules.h"

#include "recorder/resources/resource.h"

#include <cstring>
#include <vector>

namespace {

// The description and bits of a cursor bitmap as a record carries them.
struct CursorBitmap {
    BITMAP info {};
    std::vector<BYTE> bits;
};

bool ReadCursorBitmap(HBITMAP bitmap, CursorBitmap& out)
{
    if (!bitmap || !GetObject(bitmap, sizeof out.info, &out.info))
        return false;
    // Four bytes a pixel is an upper bound for the buffer, and the copied count trims it
    // afterwards. A 32 x 64 one-bit mask reserves 8192 bytes and keeps 256.
    const long long size = 4LL * out.info.bmWidth * out.info.bmHeight;
    if (out.info.bmWidth <= 0 || out.info.bmHeight <= 0 || size > 256LL * 512 * 4)
        return false;
    out.bits.resize(static_cast<size_t>(size));
    LONG copied = GetBitmapBits(bitmap, static_cast<LONG>(size), out.bits.data());
    out.bits.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return copied > 0;
}

} // namespace

// Works out which frame number is due from the sound position or, without sound input, from the
// clock, and does nothing until that number passes the last one. Then it copies the screen area
// into a queue slot and samples the cursor for the same number.
void CRavloDlg::CaptureFrame()
{
    // Set by a failure and also by the final frame, so ticks that still arrive afterwards add
    // nothing.
    if (m_bWriteError)
        return;
    const bool firstTick = m_nFramesCaptured == 0;
    bool lastTick = false;
    int due = 0;
    if (!m_hWaveIn) {
        // The unsigned 32-bit difference stays right when timeGetTime wraps round to 0.
        if (!firstTick)
            due = DueFrameFromTime(static_cast<DWORD>(timeGetTime() - m_dwRecStartTime), m_dFramePeriod);
    } else {
        MMTIME position {};
        position.wType = TIME_SAMPLES;
        // The device may answer in another time format than the one asked for, so the type is
        // checked again before the sample count is read.
        if (waveInGetPosition(m_hWaveIn, &position, sizeof position) == MMSYSERR_NOERROR
            && position.wType == TIME_SAMPLES) {
            if (!firstTick)
                due = DueFrameFromSamples(position.u.sample, static_cast<int>(m_soundFormat.nSamplesPerSec),
                                          m_dFramePeriod);
        } else {
            // The flag first, so that nothing waits on this tick while the
            // message is up; this tick's frame is the last.
            KillTimer(kCaptureTimer);
            m_nFrameTimer = 0;
            m_bWriteError = 1;
            lastTick = true;
            due = firstTick ? 0 : m_nLastFrame + 1;
            CString text, caption;
            text.LoadString(IDS_SOUND_POSITION_FAILED);
            caption.LoadString(IDS_INTERNAL_ERROR);
            ShowMessage(text, caption, MB_OK | MB_ICONERROR);
        }
    }
    // A stop always ends with the next tick, also when the sound input has
    // stopped counting.
    if (m_bStopRequested && due <= m_nLastFrame)
        due = m_nLastFrame + 1;
    // Numbers may be skipped but never repeat: with 7 as the last frame, a due 7 returns here,
    // while a due 10 is stored as 10 and 8 and 9 get no picture.
    if (due <= m_nLastFrame)
        return;

    if (m_bStopRequested) {
        m_bWriteError = 1;
        lastTick = true;
    }
    // Without a free slot an ordinary tick loses its picture, but its cursor sample is still
    // written and the last frame number still advances.
    FifoFrameSlot* slot = m_fifo.GetWriteSlot();
    if (!slot && lastTick) {
        // The last frame is never dropped: wait for the writer to free a
        // slot, but not once it has ended (its end message is on the way).
        while (!(slot = m_fifo.GetWriteSlot()) && !m_bWriterEnded && !m_bWriteFailed)
            Sleep(2);
    }
    const CRect area(m_settings.m_x, m_settings.m_y, m_settings.m_x + m_settings.m_w, m_settings.m_y + m_settings.m_h);
    if (slot) {
        slot->pNewFormat = nullptr;
        HGDIOBJ old = m_dcMem.SelectObject(slot->hBitmap);
        m_dcMem.BitBlt(0, 0, area.Width(), area.Height(), &m_dcScreen, area.left, area.top,
                       SRCCOPY | (m_bCaptureLayered ? CAPTUREBLT : 0));
        // The slot's bitmap leaves the context before the commit, because a bitmap can be selected
        // into only one context at a time.
        m_dcMem.SelectObject(old);
        slot->nFramePos = due;
        slot->bLastFrame = m_bWriteError ? 1 : 0;
        m_fifo.CommitWrite();
        ++m_nFramesCaptured;
    }
    SampleCursor(due, firstTick, lastTick);
    m_nLastFrame = due;
}

// Writes one cursor sample for the frame and, when callouts are wanted, files a click. Positions
// are relative to the recorded area, and the bitmaps go along only when the cursor has changed.
void CRavloDlg::SampleCursor(int frame, bool firstTick, bool lastTick)
{
    const CPoint origin(m_settings.m_x, m_settings.m_y);
    POINT screenPoint {};
    GetCursorPos(&screenPoint);
    CPoint position = CPoint(screenPoint) - origin;

    // The cursor of another program is read through its thread's input.
    HWND under = WindowFromPoint(screenPoint);
    DWORD self = GetCurrentThreadId();
    DWORD owner = under ? GetWindowThreadProcessId(under, nullptr) : 0;
    if (owner == self)
        owner = 0;
    // The attachment is kept from tick to tick and changes only when the pointer moves over a
    // window of another thread; 0 stands for none, which includes this thread's own windows.
    if (owner != m_dwAttachedThread) {
        if (m_dwAttachedThread)
            AttachThreadInput(self, m_dwAttachedThread, FALSE);
        if (owner && !AttachThreadInput(self, owner, TRUE))
            owner = 0;
        m_dwAttachedThread = owner;
    }
    HCURSOR cursor = GetCursor();
    ICONINFO icon {};
    const bool hasIcon = cursor && GetIconInfo(cursor, &icon);

    int leftDown = 0, rightDown = 0;
    DWORD leftPress = 0, rightPress = 0, leftDouble = 0, rightDouble = 0;
    char text[256] = {};
    VARIANT value {};
    POINT clickPoint {};
    if (m_pGetMouseButtonStates)
        m_pGetMouseButtonStates(&leftDown, &rightDown, &leftPress, &rightPress, &leftDouble, &rightDouble, text, &value,
                                &clickPoint);
    text[sizeof text - 1] = 0;
    const bool clicked = leftPress || rightPress || leftDouble || rightDouble;
    // The pointer may have moved on since the button went down, so a click is recorded where it
    // happened.
    if (clicked)
        position = CPoint(clickPoint) - origin;
    // A hidden cursor is placed outside the recorded area, even when there was a click.
    if (!hasIcon || !icon.hbmMask)
        position = CPoint(-100, -100);
    // The picture's corner lies one hot spot away from the pointer: position 100,40 with hot spot
    // 5,3 gives 95,37.
    const CPoint drawn = position - CPoint(hasIcon ? icon.xHotspot : 0, hasIcon ? icon.yHotspot : 0);

    if (lastTick && m_dwAttachedThread) {
        AttachThreadInput(self, m_dwAttachedThread, FALSE);
        m_dwAttachedThread = 0;
    }

    CursorBitmap mask, colour;
    bool changed = false;
    if (cursor != m_hLastCursor || firstTick) {
        m_hLastCursor = cursor;
        if (hasIcon && ReadCursorBitmap(icon.hbmMask, mask)) {
            changed = true;
            // A monochrome cursor has no colour bitmap; colour then stays empty and is passed on
            // as null.
            ReadCursorBitmap(icon.hbmColor, colour);
        }
    }
    // A press counts as down even when the button was released again before this tick, so short
    // clicks are not lost.
    WriteCursorSample(frame, position, drawn, leftDown || leftPress || leftDouble,
                      rightDown || rightPress || rightDouble, changed ? &mask.info : nullptr,
                      changed ? mask.bits.data() : nullptr, changed ? static_cast<int>(mask.bits.size()) : 0,
                      changed && !colour.bits.empty() ? &colour.info : nullptr, changed ? colour.bits.data() : nullptr,
                      changed ? static_cast<int>(colour.bits.size()) : 0);

    if (m_bAddAutoCallouts && clicked) {
        if (leftPress || rightPress) {
            m_dwLastPressTime = leftPress ? leftPress : rightPress;
            m_nLastPressFrame = frame;
        }
        ClickRecord record;
        record.bDoubleClick = (leftDouble || rightDouble) ? TRUE : FALSE;
        record.bRightButton = (rightPress || rightDouble) ? TRUE : FALSE;
        record.strText = text;
        record.value = value;
        record.point = CPoint(clickPoint) - origin;
        int at = frame;
        // A double click whose time equals that of the last press replaces that press's record:
        // pressed in frame 40 and reported as double in 42, it is stored under 40.
        DWORD doubleTime = leftDouble ? leftDouble : rightDouble;
        if (record.bDoubleClick && doubleTime == m_dwLastPressTime && m_nLastPressFrame >= 0)
            at = m_nLastPressFrame;
        m_clicks[at] = record;
    }
    // GetIconInfo makes new bitmaps on every call, so they must be deleted on every tick.
    if (hasIcon) {
        if (icon.hbmMask)
            DeleteObject(icon.hbmMask);
        if (icon.hbmColor)
            DeleteObject(icon.hbmColor);
    }
}
