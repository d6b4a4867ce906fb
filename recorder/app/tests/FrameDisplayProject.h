// A small synthetic project for the preview tests, held in memory: frames of
// one colour each (frame i has FrameColour(i)), a cursor track of records the
// test writes frame by frame (empty where it writes none), and the main
// window on a plain popup with the controls the preview uses (picture 1114,
// slider 1107, the time labels), recording what it hands to the editing
// picture and the peak graph.
#pragma once

#include "RecordingHarness.h"

#include "recorder/model/CursorRecord.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "testing/Canvas.h"

#include <user/controls/trackbar.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace preview {

inline COLORREF FrameColour(LONG i)
{
    return RGB(20 + 10 * i, 200 - 5 * i, 40 + 3 * i);
}

// What every in-memory stream of the tests answers alike.
class CMemoryStream : public IMediaStream {
public:
    CMemoryStream(LONG count, DWORD rate, DWORD scale, DWORD type)
        : m_count(count)
        , m_rate(rate)
        , m_scale(scale)
        , m_type(type)
    {
    }
    BOOL IsValidSample(LONG pos) override { return pos >= 0 && pos < m_count; }
    LONG GetLength() override { return m_count; }
    LONG GetStart() override { return 0; }
    LONG GetEnd() override { return m_count; }
    LONG GetRate() override { return LONG(m_rate / m_scale); }
    AVISTREAMINFOA* GetStreamInfo(LONG* size) override
    {
        if (size)
            *size = sizeof(AVISTREAMINFOA);
        auto* info = new AVISTREAMINFOA {};
        info->fccType = m_type;
        info->dwScale = m_scale;
        info->dwRate = m_rate;
        info->dwLength = DWORD(m_count);
        return info;
    }
    LONG FindKeySample(LONG pos, BOOL backward) override { return stream_rules::ConstantFormatKey(pos, backward); }
    LONG GetPrevSample(LONG pos) override { return stream_rules::ConsecutivePrev(pos, m_count); }
    LONG GetNextSample(LONG pos) override { return stream_rules::ConsecutiveNext(pos, m_count); }
    BYTE* ReadData(LONG, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        return nullptr;
    }
    BOOL CanGetMultipleSamples() override { return FALSE; }
    LONG SampleToTime(LONG n) override { return stream_rules::SampleToTimeByRate(n, GetRate()); }
    LONG TimeToSample(LONG ms) override { return stream_rules::TimeToSampleByRate(ms, GetRate()); }
    LONG ConvertSampleFrom(IMediaStream* other, LONG pos) override
    {
        return stream_rules::ConvertByRates(this, other, pos);
    }
    IMediaStream* CreateCopyFrom(LONG) override { return nullptr; }
    IMediaStream* CreateCopy() override { return nullptr; }
    IMediaStream* GetSourceStream(LONG&) override { return this; }
    BOOL IsSame(IMediaStream* other) override { return other == this; }
    std::set<CString> GetSourceFileNames() override { return {}; }
    bool Save(CStorage*, bool) override { return false; }
    bool Load(CStorage*) override { return false; }

protected:
    LONG m_count;
    DWORD m_rate, m_scale, m_type;
};

// Bottom-up 24-bit frames of one colour each.
class CColourFrames : public CMemoryStream {
    ORMET_TYPE(CColourFrames)

public:
    CColourFrames(int width, int height, LONG frames, DWORD rate = 10, DWORD scale = 1)
        : CMemoryStream(frames, rate, scale, streamtypeVIDEO)
        , m_width(width)
        , m_height(height)
    {
        const int stride = (width * 3 + 3) / 4 * 4;
        BITMAPINFOHEADER h { 40, width, height, 1, 24, BI_RGB, DWORD(stride * height), 0, 0, 0, 0 };
        m_frame.resize(40 + size_t(stride) * height);
        std::memcpy(m_frame.data(), &h, 40);
    }
    BYTE* GetFormat(LONG pos, LONG* size) override
    {
        *size = IsValidSample(pos) ? 40 : 0;
        return IsValidSample(pos) ? stream_rules::CopyBlock(m_frame.data(), 40) : nullptr;
    }
    BYTE* Read(LONG first, LONG, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        if (!IsValidSample(first))
            return nullptr;
        const COLORREF c = FrameColour(first);
        const int stride = (m_width * 3 + 3) / 4 * 4;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                BYTE* p = m_frame.data() + 40 + size_t(y) * stride + size_t(x) * 3;
                p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
            }
        if (samples)
            *samples = 1;
        if (bytes)
            *bytes = LONG(m_frame.size());
        return m_frame.data();
    }
    LONG GetMaxSampleSize() override { return LONG(m_frame.size()); }

private:
    int m_width, m_height;
    std::vector<BYTE> m_frame;
};

// A video of one frame whose stored bytes the test gives, damaged or not.
class CStoredFrame : public CMemoryStream {
    ORMET_TYPE(CStoredFrame)

public:
    explicit CStoredFrame(std::vector<BYTE> bytes)
        : CMemoryStream(1, 10, 1, streamtypeVIDEO)
        , m_bytes(std::move(bytes))
    {
    }
    BYTE* GetFormat(LONG, LONG* size) override
    {
        *size = 0;
        return nullptr;
    }
    BYTE* Read(LONG first, LONG, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        if (first != 0)
            return nullptr;
        if (samples)
            *samples = 1;
        if (bytes)
            *bytes = LONG(m_bytes.size());
        return m_bytes.data();
    }
    LONG GetMaxSampleSize() override { return LONG(m_bytes.size()); }

private:
    std::vector<BYTE> m_bytes;
};

// A cursor track: record i as the test set it, empty where it set none.
class CCursorRecords : public CMemoryStream {
    ORMET_TYPE(CCursorRecords)

public:
    explicit CCursorRecords(LONG frames, DWORD rate = 10)
        : CMemoryStream(frames, rate, 1, mmioFOURCC('c', 'u', 'r', 's'))
        , m_records(size_t(frames))
    {
    }
    void Set(LONG frame, std::vector<BYTE> record) { m_records[size_t(frame)] = std::move(record); }
    BYTE* GetFormat(LONG pos, LONG* size) override
    {
        static const BYTE format[4] = {};
        *size = IsValidSample(pos) ? 4 : 0;
        return IsValidSample(pos) ? stream_rules::CopyBlock(format, 4) : nullptr;
    }
    // The nearest earlier record that holds data.
    LONG GetPrevSample(LONG pos) override
    {
        for (LONG i = std::min(pos, m_count) - 1; i >= 0; --i)
            if (!m_records[size_t(i)].empty())
                return i;
        return -1;
    }
    BYTE* Read(LONG first, LONG, LONG* samples, LONG* bytes) override
    {
        stream_rules::ClearOutputs(samples, bytes);
        if (!IsValidSample(first))
            return nullptr;
        m_buffer = m_records[size_t(first)];
        if (samples)
            *samples = m_buffer.empty() ? 0 : 1;
        if (bytes)
            *bytes = LONG(m_buffer.size());
        m_buffer.push_back(0); // never a null buffer for an empty record
        return m_buffer.data();
    }
    LONG GetMaxSampleSize() override { return kMaxCursorRecordSize; }

private:
    std::vector<std::vector<BYTE>> m_records;
    std::vector<BYTE> m_buffer;
};

// A stored bitmap header: type, width, height, bytes per line, planes,
// bits per pixel and a pointer that is not used.
inline std::vector<BYTE> BitmapHeader(LONG width, LONG height, LONG widthBytes, WORD planes, WORD bits)
{
    std::vector<BYTE> header(24, 0);
    const LONG fields[4] = { 0, width, height, widthBytes };
    std::memcpy(header.data(), fields, 16);
    std::memcpy(header.data() + 16, &planes, 2);
    std::memcpy(header.data() + 18, &bits, 2);
    return header;
}

inline constexpr COLORREF kIconColour = RGB(0, 0, 255);

// A record with a 4 x 4 opaque blue icon at its picture corner.
inline std::vector<BYTE> KeyRecord(BYTE flags, SHORT x, SHORT y, SHORT imageX, SHORT imageY)
{
    CursorRecordHead head;
    head.flags = flags;
    head.x = x, head.y = y, head.imageX = imageX, head.imageY = imageY;
    std::vector<BYTE> mask(4 * 2, 0); // all opaque
    std::vector<BYTE> colour(4 * 12, 0);
    for (int p = 0; p < 16; ++p)
        colour[size_t(p) * 3] = 0xFF; // blue, green, red
    return BuildCursorRecord(head, { BitmapHeader(4, 4, 2, 1, 1), mask, BitmapHeader(4, 4, 12, 1, 24), colour });
}

// A record without pictures.
inline std::vector<BYTE> PlainRecord(BYTE flags, SHORT x, SHORT y, SHORT imageX, SHORT imageY)
{
    CursorRecordHead head;
    head.flags = flags;
    head.x = x, head.y = y, head.imageX = imageX, head.imageY = imageY;
    return BuildCursorRecord(head, {});
}

struct SelectionSeen {
    POINT corners[4];
    BOOL movable, hasPointer;
    POINT tip;
};

class PreviewDlg : public harness::TestRavloDlg {
public:
    // The answer to a message box; OK when not set.
    std::function<int(const std::string&)> answer;
    std::vector<SelectionSeen> selections;
    int selectionClears = 0;
    int graphClears = 0;

    int ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        harness::TestRavloDlg::ShowMessage(text, caption, flags);
        return answer ? answer(std::string(text)) : IDOK;
    }
    void SetPictureSelection(const POINT* corners, BOOL movable, BOOL hasPointer, POINT tip) override
    {
        SelectionSeen seen {};
        std::copy(corners, corners + 4, seen.corners);
        seen.movable = movable, seen.hasPointer = hasPointer, seen.tip = tip;
        selections.push_back(seen);
    }
    void ClearPictureSelection() override { ++selectionClears; }
    void ClearPeakGraph() override { ++graphClears; }
    using CRavloDlg::PlaybackStep;
};

// The recording harness's window as a PreviewDlg with the controls the
// preview uses; the project (Project) is shown at its own size at the
// picture's top-left.
class Preview : public harness::Recording {
protected:
    void SetUp() override
    {
        harness::Recording::SetUp();
        dlg = UseWindow<PreviewDlg>();
        Child("BUTTON", BS_OWNERDRAW, IDC_VIDEO_PICTURE, 120, 90);
        Child(TRACKBAR_CLASSA, 0, IDC_POSITION_SLIDER, 100, 20);
        for (int id : { IDC_CURRENT_TIME, IDC_TOTAL_TIME })
            Child("STATIC", 0, id, 40, 12);
        for (int id : { IDC_PLAY, IDC_STOP, IDC_REC, IDC_MODE, IDC_STEP_BACK, IDC_STEP_FORWARD, IDC_GOTO_BEGINNING,
                        IDC_GOTO_END })
            Child("BUTTON", 0, id, 20, 20);
    }
    void TearDown() override
    {
        if (dlg)
            dlg->ReleasePlayback();
        harness::Recording::TearDown();
        dlg = nullptr;
    }
    // A fresh window for the next row of a table.
    void Renew()
    {
        TearDown();
        SetUp();
    }

    HWND Child(const char* cls, DWORD style, int id, int width, int height)
    {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, dlg->GetSafeHwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HWND Item(int id) const { return ::GetDlgItem(dlg->GetSafeHwnd(), id); }

    // The project's video and cursor tracks (the cursor records returned
    // for the test to fill) and an empty overlay track.
    CCursorRecords* Project(int width, int height, LONG frames, DWORD rate = 10, DWORD scale = 1)
    {
        auto* video = new CEditStream;
        video->AddRef();
        video->Append(new CColourFrames(width, height, frames, rate, scale));
        dlg->m_pVideoEditStream = video;
        auto* records = new CCursorRecords(frames, rate);
        auto* cursor = new CEditStream;
        cursor->AddRef();
        cursor->Append(records);
        dlg->m_pCursorEditStream = cursor;
        dlg->m_pOverlayTrack = new COverlayStream;
        dlg->m_pOverlayTrack->AddRef();
        dlg->m_iFrameWidth = width;
        dlg->m_iFrameHeight = height;
        dlg->m_iShownWidth = width;
        dlg->m_iShownHeight = height;
        dlg->m_ptImageOrigin = CPoint(0, 0);
        return records;
    }

    int Draw(Canvas& canvas, LONG frame, BOOL keepSelection = FALSE)
    {
        return dlg->DrawFrame(frame, CDC::FromHandle(canvas.dc), keepSelection);
    }

    PreviewDlg* dlg = nullptr;
};

} // namespace preview
