// Wall-clock cost of the engine, module by module, of the whole plug-in
// loaded ten times through the framework's VST3 hosting, and of many
// instances in series in one host as a song runs them, in ns per stereo
// sample. A plain program (no benchmark library), so that the Windows build
// has it too and runs it under Wine.
//   plugin_timing [engine|host|instances|all]
#include "bench/BenchScenarios.h"
#include "tests/host/HostHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if JUCE_LINUX
#include <malloc.h>
#endif

namespace
{
constexpr double rate = 48000.0;
constexpr int repetitions = 7;
constexpr int loads = 10;

using Clock = std::chrono::steady_clock;

struct Spread
{
    double least, median, most;
};

Spread spreadOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return { values.front(), values[values.size() / 2], values.back() };
}

// ns per stereo sample of `blocks` calls of `process`, the best and median of several runs.
template <typename Process>
Spread timeBlocks (int block, int blocks, Process&& process)
{
    std::vector<double> runs;
    for (int run = 0; run < repetitions; ++run)
    {
        const auto start = Clock::now();
        for (int b = 0; b < blocks; ++b)
            process();
        const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
        runs.push_back (spent.count() / (static_cast<double> (block) * blocks));
    }
    return spreadOf (runs);
}

void timeEngine()
{
    std::printf ("engine, ns per stereo sample at 48 kHz (best / median of %d runs of one second of audio)\n",
                 repetitions);
    for (const auto& [name, params] : bench::moduleScenarios())
        for (const int block : { 64, 512 })
        {
            bench::EngineRun run (params, block, rate);
            // As inside the plug-in, which processes with denormals flushed.
            juce::ScopedNoDenormals noDenormals;
            const auto cost = timeBlocks (block, static_cast<int> (rate) / block, [&] { run.run(); });
            std::printf ("  %-24s block %3d  %7.1f  %7.1f\n", name.c_str(), block, cost.least, cost.median);
        }
}

// White noise at about -12 dBFS, fixed seed: the input a host benchmark feeds.
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
}

// The plug-in through the framework's VST3 hosting, stereo, prepared for
// blocks of `block`; nullptr (and a message) when it does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (int block)
{
    auto plugin = loadPlugin (rate, block);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "the plug-in did not load\n");
        return nullptr;
    }
    plugin->setPlayConfigDetails (2, 2, rate, block);
    plugin->prepareToPlay (rate, block);
    return plugin;
}

bool timeHost()
{
    std::printf ("VST3 through the framework's hosting, defaults, 48 kHz stereo, noise input,\n"
                 "ns per stereo sample (best of %d runs of one second per load)\n",
                 repetitions);
    for (const int block : { 512, 64 })
    {
        std::vector<double> perLoad;
        double silenceRatio = 0.0;
        for (int load = 0; load < loads; ++load)
        {
            auto plugin = loadPrepared (block);
            if (plugin == nullptr)
                return false;
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            juce::Random random (1234);
            const int blocksPerSecond = static_cast<int> (rate) / block;
            auto signal = [&]
            {
                fillNoise (buffer, random);
                plugin->processBlock (buffer, midi);
            };
            for (int b = 0; b < blocksPerSecond; ++b) // one second to settle
                signal();
            const auto cost = timeBlocks (block, blocksPerSecond, signal);
            perLoad.push_back (cost.least);

            if (load == 0)
            {
                // Thirty seconds of silence straight after the loud input,
                // against as much signal: the decaying tails must not cost more.
                auto silence = [&]
                {
                    buffer.clear();
                    plugin->processBlock (buffer, midi);
                };
                const auto quiet = Clock::now();
                for (int b = 0; b < 30 * blocksPerSecond; ++b)
                    silence();
                const double silenceNs = std::chrono::duration<double, std::nano> (Clock::now() - quiet).count();
                const auto loud = Clock::now();
                for (int b = 0; b < 30 * blocksPerSecond; ++b)
                    signal();
                const double signalNs = std::chrono::duration<double, std::nano> (Clock::now() - loud).count();
                silenceRatio = silenceNs / signalNs;
            }
            plugin->releaseResources();
        }
        std::printf ("  block %3d, per load:", block);
        for (const double cost : perLoad)
            std::printf (" %.1f", cost);
        const auto spread = spreadOf (perLoad);
        std::printf ("\n  block %3d: least %.1f, median %.1f, most %.1f, spread %.1f %%; 30 s of silence after "
                     "loud input costs %.2f x as much as signal\n",
                     block, spread.least, spread.median, spread.most, 100.0 * (spread.most / spread.least - 1.0),
                     silenceRatio);
    }
    return true;
}
// Heap memory in use by this process in MB, where the C library tells
// (glibc): unlike the resident size, it does not hide what a new instance
// takes from memory an earlier one gave back.
double heapInUseMegabytes()
{
#if JUCE_LINUX
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

// 1 to 32 instances in series, each block through every one in turn, as on
// the tracks of a song: the cost per instance, and the memory each adds.
// Every chain is loaded first, then they take turns in short bursts, round
// after round: a stretch where the machine runs slow then touches every chain
// alike instead of spoiling one, and the best burst of each is its figure.
bool timeInstances()
{
    constexpr int rounds = 24;
    constexpr double burstSeconds = 0.25;
    std::printf ("VST3 instances in series through the framework's hosting, defaults, 48 kHz stereo, noise input,\n"
                 "ns per stereo sample per instance (best / median of %d bursts of %.2f s), heap MB each takes\n",
                 rounds, burstSeconds);
    for (const int block : { 512, 64 })
    {
        struct Chain
        {
            std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
            double memoryEach = 0.0;
            std::vector<double> costs;
        };
        std::vector<Chain> chains;
        for (const int count : { 1, 4, 8, 16, 32 })
        {
            Chain chain;
            const double before = heapInUseMegabytes();
            for (int i = 0; i < count; ++i)
            {
                auto plugin = loadPrepared (block);
                if (plugin == nullptr)
                    return false;
                chain.instances.push_back (std::move (plugin));
            }
            chain.memoryEach = (heapInUseMegabytes() - before) / count;
            chains.push_back (std::move (chain));
        }

        // One second of noise, fed block by block to every chain alike, made
        // once so that making it costs nothing in the figures.
        const int second = static_cast<int> (rate);
        juce::AudioBuffer<float> noise (2, second);
        juce::Random random (1234);
        fillNoise (noise, random);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        int position = 0;
        auto run = [&] (Chain& chain, int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                if (position + block > second)
                    position = 0;
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, noise, ch, position, block);
                position += block;
                for (auto& plugin : chain.instances)
                    plugin->processBlock (buffer, midi);
            }
        };
        const int burstBlocks = static_cast<int> (burstSeconds * rate) / block;
        for (auto& chain : chains)
            run (chain, second / block); // one second to settle
        for (int round = 0; round < rounds; ++round)
            for (auto& chain : chains)
            {
                const auto start = Clock::now();
                run (chain, burstBlocks);
                const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
                chain.costs.push_back (spent.count() /
                                       (static_cast<double> (block) * burstBlocks * chain.instances.size()));
            }
        for (auto& chain : chains)
        {
            const auto cost = spreadOf (chain.costs);
            std::printf ("  block %3d, %2d instances: %7.1f  %7.1f ns, %.2f MB each\n", block,
                         static_cast<int> (chain.instances.size()), cost.least, cost.median, chain.memoryEach);
            for (auto& plugin : chain.instances)
                plugin->releaseResources();
        }
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "all";
    juce::ScopedJuceInitialiser_GUI framework;
    if (what == "engine" || what == "all")
        timeEngine();
    if ((what == "host" || what == "all") && ! timeHost())
        return 1;
    if ((what == "instances" || what == "all") && ! timeInstances())
        return 1;
    return 0;
}
