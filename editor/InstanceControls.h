#pragma once

#include "editor/FooterPill.h"
#include "editor/TolvaTooltips.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class TolvanGrishProcessor;

// What belongs to this one instance and this session rather than to the
// sound's design: the variation of the random sources, the manual, the
// notice about a project this version could not load whole. Message thread.

// VARY in the footer: the instance's variation ("VARY 482913", "VARY 0" for
// the classic sound). A click draws a new one, which the host hears of as
// a change of the Variation parameter.
class VariationButton : public FooterPillButton
{
public:
    explicit VariationButton (TolvanGrishProcessor& processor);

    // From the editor's timer: shows a variation a restored state brought.
    void refresh();
    int widthFor (int height) const;
    static juce::String textFor (int variation);

private:
    int currentVariation() const;

    TolvanGrishProcessor& processor;
    juce::RangedAudioParameter* const parameter; // the variation's, read on every refresh
    int shown = -1;
};

// "?" in the footer: opens the installed manual in the system's browser,
// or says where it was looked for when it is not there.
class HelpButton : public FooterPillButton
{
public:
    explicit HelpButton (TolvaTooltips& tooltips);

    // How the page is opened (the system's browser; tests catch it).
    std::function<bool (const juce::URL&)> openPage;
    // Where the message about a missing manual goes (a dialog by default).
    std::function<void (const juce::String& title, const juce::String& text)> onMessage;

    void openManual();

private:
    TolvaTooltips& tooltips;
};

// A line across the header that tells the musician something once, with a
// button that puts it away (the restore notice). A screen reader reaches
// the text and the button.
class NoticeBanner : public juce::Component, public juce::SettableTooltipClient
{
public:
    NoticeBanner();

    void show (const juce::String& text);
    void dismiss();
    juce::String getText() const { return text; }
    juce::Button& getDismissButton() { return dismissButton; }

    // Called once the musician has put it away.
    std::function<void()> onDismiss;

    void paint (juce::Graphics&) override;
    void resized() override;
    // A reader meets it as a text whose name is the notice.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    static constexpr float textHeight = 15.0f;
    static constexpr int maxLines = 3;

private:
    juce::String text;
    juce::Rectangle<int> textArea;
    FooterPillButton dismissButton{ "dismiss notice" };
};
