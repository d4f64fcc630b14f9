#pragma once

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
    class PillButton;

    TolvanGrishProcessor& processor;
    TolvaTooltips& tooltips;
    std::unique_ptr<PillButton> setupButtons[2], copyButton;
    int shownSetup = -1;
};
