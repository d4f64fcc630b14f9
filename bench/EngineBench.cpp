// Cost of the signal engine, reported per stereo sample so that figures
// compare across block sizes and machines.
#include "bench/BenchScenarios.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
void runEngine (benchmark::State& state, const ParamSnapshot& params, double rate = 48000.0)
{
    const int block = static_cast<int> (state.range (0));
    bench::EngineRun run (params, block, rate);
    for (auto _ : state)
    {
        run.run();
        benchmark::DoNotOptimize (run.left.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    // Seconds per stereo sample (printed with an SI prefix, e.g. "12.3n").
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (state.iterations() * block),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

int main (int argc, char** argv)
{
#if defined(__SSE__)
    // Denormals flushed, as the plug-in processes: otherwise the vinyl
    // clicks' decaying envelopes alone cost several times NOISE's real work.
    _mm_setcsr (_mm_getcsr() | 0x8040);
#endif
    for (const auto& [name, params] : bench::moduleScenarios())
        benchmark::RegisterBenchmark (("BM_" + std::string (name)).c_str(),
                                      [params = params] (benchmark::State& state) { runEngine (state, params); })
            ->Arg (64)
            ->Arg (512);
    // DISTORT's HQ: the full chain at the defaults with HQ off and on in
    // turn at each rate, and DISTORT alone (at full drive) per type.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const bool highQuality : { false, true })
        {
            ParamSnapshot params;
            params.disHq = highQuality;
            const auto name = std::string ("BM_FullChainDefaults") + (highQuality ? "Hq" : "") + "_" +
                              std::to_string (static_cast<int> (rate));
            benchmark::RegisterBenchmark (name.c_str(),
                                          [params, rate] (benchmark::State& state) { runEngine (state, params, rate); })
                ->Arg (512);
        }
    const char* const types[] = { "Tube", "Tape", "Diode", "Fold" };
    for (int type = 0; type < 4; ++type)
        for (const bool highQuality : { false, true })
        {
            auto params = bench::onlyModule (ModuleId::distort);
            params.disType = type;
            params.disAmt = 100.0f;
            params.disHq = highQuality;
            const auto name = std::string ("BM_Distort") + types[type] + (highQuality ? "Hq" : "");
            benchmark::RegisterBenchmark (name.c_str(),
                                          [params] (benchmark::State& state) { runEngine (state, params); })
                ->Arg (512);
        }

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
