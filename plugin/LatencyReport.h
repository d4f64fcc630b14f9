#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Follows DISTORT's HQ switch with the latency the host is told (0 with it
// off), on the message thread: the framework's setter locks and posts, so it
// is never called from the audio thread. HQ may be switched by the host or in
// the editor; a timer looks every 50 ms.
class LatencyReport : private juce::Timer
{
public:
    LatencyReport (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~LatencyReport() override;

    void start();
    void stop();

    // From prepareToPlay: the rate the latency is counted at.
    void prepared (double sampleRate);

    // Message thread: tells the host now if the latency has moved.
    void report();

private:
    void timerCallback() override;

    static constexpr int intervalMs = 50;
    juce::AudioProcessor& owner;
    const juce::RangedAudioParameter& hq;
    std::atomic<double> preparedRate{ 48000.0 };
};
