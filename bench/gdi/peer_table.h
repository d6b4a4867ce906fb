// A benchmark main that prints, after Google Benchmark's own lines, each of
// our figures beside its peer's from the same run, with the ratio ours/peer
// (below 1: we are faster). Each figure is the fastest repetition's real
// time per iteration. Shared by the raster, picture and font benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct PeerPair {
    std::string ours, peer;
};

class PeerTable : public benchmark::ConsoleReporter {
public:
    explicit PeerTable(std::vector<PeerPair> pairs)
        : m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, fresh] = m_seconds.emplace(run.benchmark_name(), seconds);
            if (!fresh && seconds < it->second)
                it->second = seconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %-36s %11s %11s %7s\n", "ours", "peer", "ours", "peer", "ratio");
        for (const PeerPair& p : m_pairs) {
            auto a = m_seconds.find(p.ours), b = m_seconds.find(p.peer);
            if (a == m_seconds.end() || b == m_seconds.end())
                continue; // filtered out
            std::printf("%-40s %-36s %11s %11s %7.2f\n", p.ours.c_str(), p.peer.c_str(), format(a->second).c_str(),
                        format(b->second).c_str(), a->second / b->second);
        }
        std::fflush(stdout);
    }

private:
    static std::string format(double seconds)
    {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
        else
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        return text;
    }

    std::vector<PeerPair> m_pairs;
    std::map<std::string, double> m_seconds;
};

inline int RunWithPeers(int argc, char** argv, std::vector<PeerPair> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PeerTable table(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
