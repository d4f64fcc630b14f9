#pragma once

#include "engine/ModuleDescription.h"
#include "plugin/ScopeFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A small live picture per module. NOISE, WOBBLE and MAGNETIC draw a history
// of the feed's values; DISTORT, DIGITAL and SPACE draw a picture computed
// from the current parameters. Which picture a module has is in its panel's
// description (editor/ModulePanels.h).
class ModuleViz : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int historySize = 200;

    // What a picture keeps of the feed, one point per `framesPerPoint` frames.
    enum class History
    {
        none,       // drawn from the parameters alone
        noiseRange, // NOISE's lowest and highest sample
        delay,      // WOBBLE's delay in ms
        lowestGain  // MAGNETIC's lowest gain
    };
    using Draw = void (ModuleViz::*) (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    struct Picture
    {
        History history;
        int framesPerPoint;
        Draw draw;
    };

    ModuleViz (ModuleId module, juce::AudioProcessorValueTreeState& state);

    // One frame of the feed; every picture gets every frame.
    void push (const ScopeFrame& frame);
    void paint (juce::Graphics&) override;

    // Lines are this many times as thick as at the default size.
    void setLineScale (float scale) { lineScale = scale; }
    // Shown on the pictures that draw the feed while no audio arrives (the
    // Standalone without a device, a host that stopped processing); empty
    // while it does. The parameter pictures go on drawing as they are.
    void setWaitingText (const juce::String& text);
    bool showsFeed() const { return picture.history != History::none; }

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

    // The pictures, one per module (see the panels' table).
    void drawNoise (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawWobble (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawDistort (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawDigital (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawSpace (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);
    void drawMagnetic (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour);

private:
    int slotOf (int j) const { return (writeIndex - fillCount + j + 2 * historySize) % historySize; }
    float raw (const juce::String& id) const;
    // The module's strength as the picture shows it, 0 … 1.
    float displayAmount() const;
    void guideLine (juce::Graphics&, juce::Rectangle<float> plot, float row) const;
    void drawWaitingText (juce::Graphics&, juce::Rectangle<float> plot) const;

    const Picture& picture;
    const juce::String onId, amountId;
    juce::AudioProcessorValueTreeState& state;
    float lineScale = 1.0f;
    juce::String waitingText;
    float historyA[historySize] = {};
    float historyB[historySize] = {};
    int writeIndex = 0;
    int fillCount = 0;
    int counter = 0;
    float runNoiseMin = 0.0f;
    float runNoiseMax = 0.0f;
    float runGainMin = 1.0f;
    float lastDelay = 0.0f;
    float displayPeak = 0.0001f;
};
