#pragma once

#include "editor/FooterPill.h"
#include "editor/TolvaTooltips.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TolvanGrishProcessor;

// A/B in the footer: two letters, the setup being heard lit, and a copy
// button that copies it onto the other ("A>B" or "B>A"). Message thread only.
class SetupSwitch : public juce::Component
{
public:
    SetupSwitch (TolvanGrishProcessor& processor, TolvaTooltips& tooltips);
    ~SetupSwitch() override;

    void resized() override;
    // The width it needs at a height: two letters and the copy button.
    int widthFor (int height);
    // No stop of its own for a screen reader: its buttons are read and
    // focused one by one.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Registers the buttons' hover tips.
    void addTips();
    // From the editor's timer: follows a switch made elsewhere (a restored
    // state, the host).
    void refresh();

    juce::Button& getSetupButton (int setup);
    juce::Button& getCopyButton();

private:
    // A letter's button is a little wider than high (4:3), easy to hit.
    static constexpr int letterWidthPerHeight = 4, letterWidthPerHeightDivisor = 3;
    static constexpr int letterGap = 2, copyGap = 6;
    static int letterWidth (int height);

    TolvanGrishProcessor& processor;
    TolvaTooltips& tooltips;
    std::unique_ptr<FooterPillButton> setupButtons[2], copyButton;
    int shownSetup = -1;
};
