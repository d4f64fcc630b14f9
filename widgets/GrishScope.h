#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The recent output as a scrolling min/max envelope: one bar per feed frame,
// the last 600 frames (about 1.6 s at 48 kHz), newest at the right.
class GrishScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int capacity = 600;

    // Appends count frames' extremes, oldest first. Does not repaint.
    void push (const float* mins, const float* maxs, int count);
    void paint (juce::Graphics&) override;
    // Shown over the trace while no audio arrives; empty while it does.
    void setWaitingText (const juce::String& text);
    static constexpr float waitingTextHeight = 18.0f;

    int getFillCount() const { return fillCount; }
    int getWriteIndex() const { return writeIndex; }
    // Entry i counted from the oldest.
    float minAt (int i) const { return minRing[slotOf (i)]; }
    float maxAt (int i) const { return maxRing[slotOf (i)]; }

private:
    int slotOf (int i) const { return (writeIndex + 2 * capacity + i - fillCount) % capacity; }

    float minRing[capacity] = {};
    float maxRing[capacity] = {};
    int writeIndex = 0;
    int fillCount = 0;
    juce::String waitingText;
};

// A short notice over a live display ("NO AUDIO"), centred in `plot` on a
// plate of the background colour.
void drawNotice (juce::Graphics&, juce::Rectangle<float> plot, const juce::String& text, const juce::Font& font);
