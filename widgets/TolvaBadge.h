#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small, quiet mark: a short text (a digit) in a thin ring, in the
// secondary text colour. The module panels show where the signal meets
// them with one. A screen reader meets it as a text named by its title.
class TolvaBadge : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr float textHeight = 14.0f;

    void setText (const juce::String& newText);
    const juce::String& getText() const { return text; }

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::String text;
};
