/*
 * Keeps the host's latency figure in step by polling: prepared only stores the sample rate, and
 * each timer tick works out the latency from that rate and the HQ switch.
 */
#include "plugin/LatencyReport.h"

#include "engine/HalfbandOversampler.h"
#include "parameters/ParameterIDs.h"

LatencyReport::LatencyReport (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters)
    : owner (processor), hq (*parameters.getParameter (ParamIDs::disHq))
{
}

LatencyReport::~LatencyReport()
{
    stopTimer();
}

void LatencyReport::start()
{
    startTimer (intervalMs);
}

void LatencyReport::stop()
{
    stopTimer();
}

void LatencyReport::prepared (double sampleRate)
{
    preparedRate = sampleRate;
}

void LatencyReport::report()
{
    const int wanted = hq.getValue() > 0.5f ? HalfbandOversampler::latencyFor (preparedRate.load()) : 0;
    // Tells the host only of a real change, since this runs on each tick.
    if (wanted != owner.getLatencySamples())
        owner.setLatencySamples (wanted);
}

void LatencyReport::timerCallback()
{
    report();
}
