// Message-thread cost of an open editor: one refresh tick with a full frame
// queue, and one full repaint at the default size.
#include "editor/TolvanGrishEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Setup
{
    Setup()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 128);
        processor.prepareToPlay (48000.0, 128);
        editor = std::make_unique<TolvanGrishEditor> (processor);
    }

    void fillQueue()
    {
        juce::AudioBuffer<float> block (2, 128);
        juce::MidiBuffer midi;
        for (int chunk = 0; chunk < TolvanGrishProcessor::scopeQueueSize; ++chunk)
        {
            for (int i = 0; i < 128; ++i)
                block.setSample (0, i, 0.5f * std::sin (0.05f * static_cast<float> (chunk * 128 + i)));
            block.copyFrom (1, 0, block, 0, 0, 128);
            processor.processBlock (block, midi);
        }
    }

    TolvanGrishProcessor processor;
    std::unique_ptr<TolvanGrishEditor> editor;
};

void BM_RefreshTickWithFullQueue (benchmark::State& state)
{
    Setup setup;
    for (auto _ : state)
    {
        state.PauseTiming();
        setup.fillQueue();
        state.ResumeTiming();
        setup.editor->refresh();
    }
}

void BM_RefreshTickIdle (benchmark::State& state)
{
    Setup setup;
    for (auto _ : state)
        setup.editor->refresh();
}

void BM_FullRepaint1260x750 (benchmark::State& state)
{
    Setup setup;
    setup.fillQueue();
    setup.editor->refresh();
    juce::Image image (juce::Image::ARGB, 1260, 750, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        setup.editor->paintEntireComponent (g, true);
    }
}

// What each refresh tick actually asks the window to redraw: the scope, the
// meters, the VU arc, the bypass switch, the module switches and pictures
// (with the background behind them, as the framework repaints it).
void BM_TickRepaintRegions (benchmark::State& state)
{
    Setup setup;
    setup.fillQueue();
    setup.editor->refresh();
    auto& e = *setup.editor;
    juce::RectangleList<int> dirty;
    dirty.add (e.getScope().getBounds());
    dirty.add (e.getInputMeter().getBounds());
    dirty.add (e.getOutputMeter().getBounds());
    dirty.add (e.getVu().getBounds());
    dirty.add (e.getBypassButton().getBounds());
    for (const auto& module : moduleDescriptions)
    {
        dirty.add (e.getModule (module.id).onButton.getBounds());
        dirty.add (e.getModule (module.id).viz->getBounds());
    }
    juce::Image image (juce::Image::ARGB, 1260, 750, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (dirty);
        e.paintEntireComponent (g, true);
    }
}

} // namespace

BENCHMARK (BM_TickRepaintRegions)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefreshTickWithFullQueue)->Unit (benchmark::kMicrosecond)->Iterations (20);
BENCHMARK (BM_RefreshTickIdle)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullRepaint1260x750)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
