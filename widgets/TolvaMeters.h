#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A column of 16 level segments, -48 dB (none lit) to 0 dB (all lit), 3 dB
// each. Shows exactly the level it is given: no hold, no decay.
class TolvaLadderMeter : public juce::Component
{
public:
    static constexpr int segments = 16;

    float levelDb = -100.0f;

    // How many segments a level lights.
    static int litSegments (float levelDb);

    void paint (juce::Graphics&) override;
    // A screen reader reads the level in dB.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// A half-circle needle gauge from -36 dB (left) to +3 dB (right), red from
// about -8.7 dB up.
class TolvaVuArc : public juce::Component
{
public:
    float levelDb = -100.0f;

    // The needle's angle in radians, clockwise from twelve o'clock.
    static float needleAngle (float levelDb);

    void paint (juce::Graphics&) override;
    // A screen reader reads the level in dB.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
