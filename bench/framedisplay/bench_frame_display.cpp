// Frames per second of CRavloDlg::DrawFrame showing a 1920 x 1080 project
// frame (colour patches, a callout, an image overlay whose gray-out darkens
// the rest) in a 1280 x 720 picture: the copy into the frame-sized bitmap,
// the overlays, the HALFTONE stretch and the margins. Beside it, libswscale's
// area scaler (SWS_AREA, one thread) taking the same BGR frame to 1280 x 720.
// Playback at 30 frames a second needs 30 of either on one core.
#include "bench/common/SyntheticVideo.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "testing/Canvas.h"

#include <benchmark/benchmark.h>
#include <gdiplus.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSourceWidth = 1920, kSourceHeight = 1080;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 60, kRate = 30;

// A bottom-up 24-bit picture of patches; every frame the same, so that the
// benchmark times the composition and not the making of pictures.
void FillFrame(BYTE* bits, int)
{
    // Built on the first call and kept, so later calls cost one copy of 5760 x 1080 bytes.
    static std::vector<BYTE> picture;
    const int stride = (kSourceWidth * 3 + 3) / 4 * 4;
    if (picture.empty()) {
        picture.resize(size_t(stride) * kSourceHeight);
        for (int y = 0; y < kSourceHeight; ++y)
            for (int x = 0; x < kSourceWidth; ++x) {
                BYTE* p = picture.data() + size_t(y) * stride + size_t(x) * 3;
                // The patch number runs from 0 to 16, which keeps blue (at most 240) and green (at
                // least 56) within a byte; red wraps through the mask. At x = 320, y = 240 the
                // patch is (2 + 26) % 17 = 11, giving blue 165, green 101 and red (440 + 240) &
                // 0xFF = 168.
                const int patch = (x / 160 + (y / 120) * 13) % 17;
                p[0] = BYTE(patch * 15), p[1] = BYTE(200 - patch * 9), p[2] = BYTE((patch * 40 + y) & 0xFF);
            }
    }
    std::memcpy(bits, picture.data(), picture.size());
}

// A 400 x 300 PNG of stripes for the image overlay.
std::string WriteImage()
{
    const std::string path = (std::filesystem::temp_directory_path() / "bench_frame_display.png").string();
    Gdiplus::Bitmap image(400, 300, PixelFormat32bppARGB);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            image.SetPixel(x, y, Gdiplus::Color(255, BYTE(x / 2), BYTE(y / 2), BYTE((x + y) / 3)));
    // GDI+ wants two calls: one for the size in bytes, one for the data. That size also covers
    // strings stored behind the structures, so the block is allocated in bytes and not as count
    // structures.
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    // Each char becomes one UTF-16 unit, which carries an ASCII path over unchanged.
    std::u16string wide(path.begin(), path.end());
    // Save takes the encoder's class id, not the format id, hence the search. If no encoder
    // matches, nothing is saved and the path is returned all the same.
    for (UINT i = 0; i < count; ++i)
        if (encoders[i].FormatID == Gdiplus::ImageFormatPNG)
            image.Save(wide.c_str(), &encoders[i].Clsid);
    return path;
}

// Holds a dialog object whose members are filled in directly with a one-clip project and two
// overlays, together with the picture it draws into. Check loaded before drawing.
class Preview {
public:
    Preview()
    {
        auto* video = new CEditStream;
        // Preview takes one reference on the edit stream and one on the overlay track; its
        // destructor gives both back.
        video->AddRef();
        video->Append(new bench::CSyntheticVideo(kSourceWidth, kSourceHeight, kFrames, kRate, FillFrame));
        window.m_pVideoEditStream = video;
        window.m_pOverlayTrack = new COverlayStream;
        window.m_pOverlayTrack->AddRef();
        auto* callout = new CGraphicsOverlay;
        callout->m_fillClr1 = callout->m_fillClr2 = RGB(255, 255, 0);
        callout->SetText("A callout over the frame");
        callout->SetFadeInOut(FALSE);
        // The callout spans 1200 to 1700 across and 100 to 300 down, the image 300 to 700 and 500
        // to 800. Both lie inside the 1920 x 1080 frame and do not overlap.
        callout->SetPosition(1200, 100);
        callout->SetSize(500, 200);
        window.m_pOverlayTrack->AddOverlay(callout, 0, -1, FALSE);
        auto* image = new CBitmapOverlay;
        // An overlay that fails to load never reaches the track, so it is deleted here. Then
        // loaded stays false and the benchmark stops with an error rather than timing a frame
        // without the image.
        if (image->LoadImage(WriteImage().c_str())) {
            image->SetFadeInOut(FALSE);
            image->SetGrayOutBackground(TRUE);
            image->SetPosition(300, 500);
            image->SetSize(400, 300);
            window.m_pOverlayTrack->AddOverlay(image, 0, -1, FALSE);
            loaded = true;
        } else {
            delete image;
        }
        // Both sizes are 16:9, so the scale is 2/3 on each axis and a shown pixel covers 1.5 x 1.5
        // frame pixels.
        window.m_iFrameWidth = kSourceWidth;
        window.m_iFrameHeight = kSourceHeight;
        window.m_iShownWidth = kWidth;
        window.m_iShownHeight = kHeight;
        window.m_bPlaybackStopped = 0;
    }
    ~Preview()
    {
        // The window member is destroyed after this body has run. Clearing the pointers keeps its
        // destructor from meeting objects that were already released.
        window.m_pVideoEditStream->Release();
        window.m_pOverlayTrack->Release();
        window.m_pVideoEditStream = nullptr;
        window.m_pOverlayTrack = nullptr;
    }
    CRavloDlg window;
    // The editing picture's context: 1280 x 720 at 32 bits.
    Canvas picture { kWidth, kHeight };
    bool loaded = false;
};

void DrawFrame(benchmark::State& state)
{
    // Building the project and writing the PNG happen before the loop and are not timed.
    Preview preview;
    if (!preview.loaded) {
        state.SkipWithError("the image overlay did not load");
        return;
    }
    LONG frame = 0;
    for (auto _ : state) {
        // FromHandle only wraps the handle; the context still belongs to the canvas.
        if (!preview.window.DrawFrame(frame, CDC::FromHandle(preview.picture.dc), FALSE)) {
            state.SkipWithError("no frame drawn");
            return;
        }
        // Runs 0 to 59 and starts again, so successive calls ask for different frame numbers
        // though the video's pictures are identical.
        frame = (frame + 1) % kFrames;
    }
    // Iterations divided by the measured time: 120 iterations in 2 seconds show as 60.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void SwscaleArea(benchmark::State& state)
{
    std::vector<BYTE> source(size_t((kSourceWidth * 3 + 3) / 4 * 4) * kSourceHeight);
    // The rows are bottom-up, but the scaler reads them as top-down. It therefore works on an
    // upside-down picture, which is the same amount of work.
    FillFrame(source.data(), 0);
    std::vector<BYTE> target(size_t(kWidth) * 3 * kHeight);
    // Made once outside the loop, so that its setup is not counted. BGR24 is the byte order of a
    // 24-bit DIB.
    SwsContext* scaler = sws_getContext(kSourceWidth, kSourceHeight, AV_PIX_FMT_BGR24, kWidth, kHeight,
                                        AV_PIX_FMT_BGR24, SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler) {
        state.SkipWithError("no scaler");
        return;
    }
    const uint8_t* in[1] = { source.data() };
    // Strides are in bytes and must agree with the buffers above: 5760 for the source, rounded up
    // to a multiple of 4 as DIB rows are, and 3840 for the tightly packed target.
    const int inStride[1] = { (kSourceWidth * 3 + 3) / 4 * 4 };
    uint8_t* out[1] = { target.data() };
    const int outStride[1] = { kWidth * 3 };
    // Each call passes the whole frame as a single slice, from row 0 through all 1080 rows.
    for (auto _ : state)
        benchmark::DoNotOptimize(sws_scale(scaler, in, inStride, 0, kSourceHeight, out, outStride));
    sws_freeContext(scaler);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The iteration count is left to the library, which runs each benchmark for at least two seconds.
BENCHMARK(DrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SwscaleArea)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
