// The peak graph's tests' host: a sound stream that says which samples were
// read and gives each sample a value of the test's choosing, a video edit
// stream of silent frames for the markers, and a main window that records
// the messages the graph sends and posts.
#pragma once

#include "recorder/editor/PeakGraph.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/resources/PeakGraphResources.h"

#include <user/automation.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peakgraph_test {

inline WAVEFORMATEX PcmFormat(int bits, int channels, int rate)
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = DWORD(rate);
    format.wBitsPerSample = WORD(bits);
    format.nBlockAlign = WORD(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

inline AVISTREAMINFOA AudioInfo(int rate)
{
    AVISTREAMINFOA info {};
    info.fccType = streamtypeAUDIO;
    info.dwScale = 1;
    info.dwRate = DWORD(rate);
    return info;
}

// Samples whose bytes come from `value` (sample index, channel); every read
// range is kept.
class CCountingSound : public CSilenceStream {
    ORMET_TYPE(CCountingSound)
public:
    CCountingSound() = default;
    CCountingSound(LONG count, int bits, int channels)
        : m_bits(bits)
        , m_channels(channels)
    {
        WAVEFORMATEX format = PcmFormat(bits, channels, 44100);
        InitSound(count, &format, AudioInfo(44100));
    }
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override
    {
        if (samples)
            *samples = 0;
        if (bytes)
            *bytes = 0;
        if (count <= 0 || first < 0 || first + count > GetEnd())
            return nullptr;
        reads.push_back({ first, count });
        const int size = m_bits / 8;
        m_data.assign(size_t(count) * size_t(m_channels * size), 0);
        for (LONG i = 0; i < count; ++i)
            for (int c = 0; c < m_channels; ++c) {
                int v = value ? value(first + i, c) : (m_bits == 8 ? 128 : 0);
                BYTE* p = m_data.data() + (size_t(i) * m_channels + c) * size;
                if (size == 1)
                    p[0] = BYTE(v);
                else
                    p[0] = BYTE(v & 0xFF), p[1] = BYTE((v >> 8) & 0xFF);
            }
        if (samples)
            *samples = count;
        if (bytes)
            *bytes = LONG(m_data.size());
        return m_data.data();
    }
    LONG SamplesRead() const
    {
        LONG n = 0;
        for (auto& r : reads)
            n += r.second;
        return n;
    }

    std::function<int(LONG sample, int channel)> value;
    std::vector<std::pair<LONG, LONG>> reads;

private:
    int m_bits = 16, m_channels = 2;
    std::vector<BYTE> m_data;
};

struct Releaser {
    void operator()(IMediaStream* stream) const { stream->Release(); }
};
using SoundRef = std::unique_ptr<CCountingSound, Releaser>;

// A message the main window got: sent or posted, with its parameters (a
// name in lParam read as text while the call lasts).
struct Sent {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::string name;
    bool posted;
};

class CMainRecorder : public CWnd {
public:
    std::vector<Sent> got;
    // Set while the host pumps the queue: what arrives then was posted.
    bool pumping = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (message >= 0x8000 && message < 0x8020) {
            Sent s { message, wparam, lparam, {}, pumping };
            if ((message == CPeakGraph::kMoveMarker || message == CPeakGraph::kRenameMarker
                 || message == CPeakGraph::kDeleteMarker)
                && lparam)
                s.name = reinterpret_cast<const char*>(lparam);
            got.push_back(s);
            return 0;
        }
        return CWnd::WindowProc(message, wparam, lparam);
    }
};

// The application, its main window and a graph of the given width (44
// pixels high) on it, with the pictures loaded and the canvas made.
class GraphHost {
public:
    explicit GraphHost(int width, LONG frames = 100)
    {
        main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(40, 40, 40 + width + 20, 120),
                      nullptr, 0);
        app.m_pMainWnd = &main;
        graph.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 10 + width, 54), &main, 1142);
        graph.SetBackColor(RGB(75, 118, 173), RGB(255, 0, 0));
        graph.Init(IDB_PEAK_LEFT_CAP, IDB_PEAK_RIGHT_CAP, IDB_PEAK_CURSOR, IDB_PEAK_MARKER, IDB_PEAK_MARKER_SELECTED,
                   IDB_PEAK_SNAPSHOT);
        graph.CreateCanvas(0x8002);
        WAVEFORMATEX format = PcmFormat(16, 1, 10);
        AVISTREAMINFOA info = AudioInfo(10);
        auto* frames_ = new CSilenceStream;
        frames_->InitSound(frames, &format, info);
        video.Append(frames_);
    }
    ~GraphHost()
    {
        graph.ReleaseCanvas();
        graph.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
    // The client point's screen point.
    POINT Screen(int x, int y) { return lintavo::user::automation::ClientPoint(graph.GetSafeHwnd(), x, y); }
    // Messages received since the last call: those sent, then those that
    // were waiting in the queue.
    std::vector<Sent> Take()
    {
        main.pumping = true;
        lintavo::user::automation::Pump();
        main.pumping = false;
        std::vector<Sent> s;
        s.swap(main.got);
        return s;
    }
    // Mouse messages straight to the graph (client coordinates, which may
    // lie outside it while it holds the capture).
    void Mouse(UINT message, int x, int y, WPARAM flags = 0)
    {
        ::SendMessageA(graph.GetSafeHwnd(), message, flags, MAKELPARAM(short(x), short(y)));
    }

    CWinApp app { "PeakGraphTest" };
    CMainRecorder main;
    CPeakGraph graph;
    CEditStream video;
};

} // namespace peakgraph_test
