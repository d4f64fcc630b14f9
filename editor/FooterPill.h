#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The footer's buttons (the preset line, A/B, VARY, help) share one look: a
// rounded pill with a short text in the footer's font, lit in the accent
// colour while its toggle state is on.

// The footer's text height at the default size (the look and feel scales it).
inline constexpr float footerTextHeight = 17.0f;

juce::Font footerFont (const juce::Component&);
void paintFooterPill (juce::Graphics&, juce::Rectangle<float> area, bool highlighted);
// Its two layers, for a button that draws between them (the language switch):
// the fill, lighter while highlighted, and the outline.
void fillFooterPill (juce::Graphics&, juce::Rectangle<float> area, bool highlighted);
void outlineFooterPill (juce::Graphics&, juce::Rectangle<float> area);

// A footer button. Return presses it at once (the framework's button posts
// its click for later). A screen reader sees a button that presses at once,
// checked while on if it is toggleable (it is never "toggled off": A is
// left by choosing B), and with a value of its own when valueForReaders is
// set (VARY reads its number).
class FooterPillButton : public juce::Button
{
public:
    explicit FooterPillButton (const juce::String& name);

    std::function<juce::String()> valueForReaders;

    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
