// The peak graph's two ways of following playback on a 1600-pixel graph
// showing five seconds of 44.1 kHz 16-bit stereo: a timer step of 100 ms
// (4410 samples) scrolls the kept canvas and reads only the new samples; a
// jump reads and draws the whole window. Microseconds per step.
#include "recorder/editor/PeakGraph.h"
#include "recorder/model/SilenceStream.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1600, kHeight = 44;
constexpr LONG kRate = 44100;
constexpr LONG kStep = kRate / 10;
constexpr LONG kLength = kRate * 3600;

// An hour of sound whose samples repeat a few seconds of a generated wave.
class CWaveSound : public CSilenceStream {
    ORMET_TYPE(CWaveSound)
public:
    CWaveSound()
    {
        WAVEFORMATEX format {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = kRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = kRate * 4;
        AVISTREAMINFOA info {};
        info.fccType = streamtypeAUDIO;
        info.dwScale = 1;
        info.dwRate = kRate;
        InitSound(kLength, &format, info);
        m_wave.resize(size_t(kPeriod) * 2);
        for (LONG i = 0; i < kPeriod; ++i)
            m_wave[size_t(i) * 2] = m_wave[size_t(i) * 2 + 1]
                = int16_t(std::sin(i / 50.0) * std::sin(i / 9000.0) * 30000);
    }
    BYTE* Read(LONG first, LONG count, LONG* samples, LONG* bytes) override
    {
        m_out.resize(size_t(count) * 2);
        for (LONG i = 0; i < count; ++i) {
            const size_t at = size_t((first + i) % kPeriod) * 2;
            m_out[size_t(i) * 2] = m_wave[at];
            m_out[size_t(i) * 2 + 1] = m_wave[at + 1];
        }
        *samples = count;
        *bytes = count * 4;
        return reinterpret_cast<BYTE*>(m_out.data());
    }

private:
    static constexpr LONG kPeriod = kRate * 3;
    std::vector<int16_t> m_wave, m_out;
};

struct Graph {
    CWnd parent;
    CPeakGraph graph;
    CWaveSound sound;
    // A hidden graph is not painted: the step's peak work alone.
    explicit Graph(bool shown = true)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | (shown ? WS_VISIBLE : 0),
                        CRect(0, 0, kWidth, kHeight), nullptr, 0);
        graph.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, kWidth, kHeight), &parent, 1142);
        graph.SetBackColor(RGB(75, 118, 173), RGB(255, 0, 0));
        graph.CreateCanvas(0x8002);
        graph.SetSampleFormat(4, 5 * kRate);
        graph.SetSoundStream(&sound, kLength);
        sound.AddRef();
    }
    ~Graph()
    {
        graph.ReleaseCanvas();
        graph.DestroyWindow();
        parent.DestroyWindow();
    }
};

void Step(benchmark::State& state, bool shown)
{
    Graph g(shown);
    LONG position = 10 * kRate;
    g.graph.SetViewPosition(position);
    for (auto _ : state) {
        position += kStep;
        if (position > kLength - 10 * kRate) {
            state.PauseTiming();
            position = 10 * kRate;
            g.graph.SetSampleFormat(4, 5 * kRate);
            g.graph.SetViewPosition(position);
            state.ResumeTiming();
        }
        g.graph.SetViewPosition(position);
    }
    state.SetItemsProcessed(state.iterations());
}

// The step with the window's immediate repaint, as playback runs it.
void TimerStep(benchmark::State& state)
{
    Step(state, true);
}
BENCHMARK(TimerStep)->Unit(benchmark::kMicrosecond);

void TimerStepUnpainted(benchmark::State& state)
{
    Step(state, false);
}
BENCHMARK(TimerStepUnpainted)->Unit(benchmark::kMicrosecond);

void Reload(benchmark::State& state, bool shown)
{
    Graph g(shown);
    LONG position = 10 * kRate;
    for (auto _ : state) {
        // A jump of a minute: more than half the window, so all is read.
        position = position == 10 * kRate ? 70 * kRate : 10 * kRate;
        g.graph.SetViewPosition(position);
    }
    state.SetItemsProcessed(state.iterations());
}

void FullReload(benchmark::State& state)
{
    Reload(state, true);
}
BENCHMARK(FullReload)->Unit(benchmark::kMicrosecond);

void FullReloadUnpainted(benchmark::State& state)
{
    Reload(state, false);
}
BENCHMARK(FullReloadUnpainted)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
