// Pages per second of the site generator: a site of 200 videos (100 GIF
// animations of 160 x 120 and 100 SWF movies of 640 x 480, each a few
// hundred bytes) built from the site wizard's test templates into a fresh
// folder: 300 video and full-screen pages, the four frame files and the
// copies. Every size is read from its file, so no question is asked.
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/tests/Movies.h"

#include "testing/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

void AskVideoDimensions(HWND, const char*, int*, int*)
{
}

namespace {

void BuildSite(benchmark::State& state)
{
    ScratchFolder folder("bench-site");
    std::string program = folder.path() + "/program/";
    std::string videos = folder.path() + "/videos/";
    fs::create_directories(program + "SwfEmbedFiles");
    fs::copy(SITEWIZARD_SOURCE_DIR "/tests/templates", program + "DoravelTemplates");
    fs::copy_file(SITEWIZARD_EMBED_SCRIPT, program + "SwfEmbedFiles/flash_embed.js");
    fs::create_directories(videos);
    if (std::system(
            ("ffmpeg -nostdin -v error -y -f lavfi -i color=c=blue:s=160x120 -frames:v 3 '" + videos + "anim.gif'")
                .c_str())
        != 0) {
        state.SkipWithError("ffmpeg could not make the GIF");
        return;
    }

    CDoravelDlg wizard(program);
    wizard.m_wndPage2.SetPageWidth(800);
    wizard.m_wndPage3.SetSelectedThumbnail(program + "DoravelTemplates/template1_800.page_tn.gif");
    wizard.m_wndPage4.SetTitle("Two hundred videos");
    std::string movie = SwfBytes(640, 480, true, 300);
    for (int i = 0; i < 100; ++i) {
        std::string gif = videos + "anim " + std::to_string(i) + ".gif";
        fs::copy_file(videos + "anim.gif", gif, fs::copy_options::overwrite_existing);
        std::string swf = videos + "movie " + std::to_string(i) + ".swf";
        ScratchFolder::Write(swf, movie);
        wizard.m_wndPage5.AddVideo(gif, "Animation number " + std::to_string(i));
        wizard.m_wndPage5.AddVideo(swf, "A movie with a title too long for its button, number " + std::to_string(i));
    }

    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string site = folder.path() + "/site" + std::to_string(run++) + "/";
        fs::create_directories(site);
        state.ResumeTiming();
        if (!wizard.GenerateVideoPages(site.c_str()) || !wizard.GenerateMenuFrames(site.c_str())) {
            state.SkipWithError("the site was not built");
            break;
        }
        state.PauseTiming();
        fs::remove_all(site);
        state.ResumeTiming();
    }
    // 200 video pages, 100 full-screen pages and the four frame pages.
    state.counters["pages"] = benchmark::Counter(double(state.iterations()) * 304, benchmark::Counter::kIsRate);
}
BENCHMARK(BuildSite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
