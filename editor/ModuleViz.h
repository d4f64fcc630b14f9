#pragma once

#include "plugin/ScopeFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A small live picture per module. NOISE, WOBBLE and MAGNETIC draw a history
// of the feed's values; DISTORT, DIGITAL and SPACE draw a picture computed
// from the current parameters.
class ModuleViz : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum Kind
    {
        noise,
        wobble,
        distort,
        digital,
        space,
        magnetic
    };
    static constexpr int historySize = 200;

    ModuleViz (int kind, juce::AudioProcessorValueTreeState& state);

    // One frame of the feed; every picture gets every frame.
    void push (const ScopeFrame& frame);
    void paint (juce::Graphics&) override;

    int getFillCount() const { return fillCount; }
    float historyAAt (int j) const { return historyA[slotOf (j)]; }
    float historyBAt (int j) const { return historyB[slotOf (j)]; }
    float getDisplayPeak() const { return displayPeak; }

    // A fixed pseudo-random value in 0 … 1 per index (the SPACE bar texture).
    static float hashNoise (int i);

    // The DIGITAL picture's sine as the module leaves it, one value per point
    // (two cycles over 200 points), for a display amount and a balance 0 … 1.
    static constexpr int digitalPoints = 200;
    static void digitalPicture (float amount, float balance, float* clean, float* stepped);

private:
    int slotOf (int j) const { return (writeIndex - fillCount + j + 2 * historySize) % historySize; }
    float raw (const juce::String& id) const;
    float displayAmount (const juce::String& amountId, const juce::String& onId) const;
    void guideLine (juce::Graphics&, juce::Rectangle<float> plot, float row) const;

    void drawNoise (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawWobble (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawDistort (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawDigital (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawSpace (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawMagnetic (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);

    int kind;
    juce::AudioProcessorValueTreeState& state;
    float historyA[historySize] = {};
    float historyB[historySize] = {};
    int writeIndex = 0;
    int fillCount = 0;
    int decimation = 1;
    int counter = 0;
    float runNoiseMin = 0.0f;
    float runNoiseMax = 0.0f;
    float runGainMin = 1.0f;
    float lastDelay = 0.0f;
    float displayPeak = 0.0001f;
};
