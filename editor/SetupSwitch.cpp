/*
 * Shows the two setups as a pair of toggles plus a button that copies the active one onto the
 * other. Clicks change nothing here directly: they go to the processor, and refresh() then reads
 * the active setup back and updates toggles, caption and titles if it differs from shownSetup.
 * widthFor() and resized() use the same gaps and letter width, so a change to one must be made in
 * the other.
 */
#include "editor/SetupSwitch.h"

#include "editor/FooterPill.h"
#include "editor/TipTexts.h"
#include "plugin/PluginProcessor.h"
#include "presets/SetupPair.h"
#include "widgets/JuceCompat.h"
#include "widgets/TolvaLookAndFeel.h"

#include <cmath>

SetupSwitch::SetupSwitch (TolvanGrishProcessor& processorToUse, TolvaTooltips& tooltipsToUse)
    : processor (processorToUse), tooltips (tooltipsToUse)
{
    for (const int setup : { SetupPairIO::setupA, SetupPairIO::setupB })
    {
        auto& button = setupButtons[setup];
        const auto letter = SetupPairIO::letter (setup);
        button = std::make_unique<FooterPillButton> ("setup " + letter);
        button->setButtonText (letter);
        button->setTitle ("Setup " + letter);
        // Read as a switch that is on while its setup is heard; a click
        // only ever switches to it.
        button->setToggleable (true);
        // Captures setup by value, because the loop variable is gone by the time a click arrives.
        button->onClick = [this, setup]
        {
            processor.switchSetupFromEditor (setup);
            refresh();
        };
        addAndMakeVisible (*button);
    }
    copyButton = std::make_unique<FooterPillButton> ("copy setup");
    copyButton->onClick = [this] { processor.getPresets().copyActiveSetup(); };
    addAndMakeVisible (*copyButton);
    // shownSetup starts at -1, so this first call passes the early return and gives the copy
    // button its caption and title.
    refresh();
}

SetupSwitch::~SetupSwitch() = default;

std::unique_ptr<juce::AccessibilityHandler> SetupSwitch::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

void SetupSwitch::addTips()
{
    tooltips.add (*setupButtons[SetupPairIO::setupA], Tips::Setups::a);
    tooltips.add (*setupButtons[SetupPairIO::setupB], Tips::Setups::b);
    tooltips.add (*copyButton, Tips::Setups::copy);
}

juce::Button& SetupSwitch::getSetupButton (int setup)
{
    // Any value other than setupB yields A's button, so a stray number can't index past the array.
    return *setupButtons[setup == SetupPairIO::setupB ? SetupPairIO::setupB : SetupPairIO::setupA];
}

juce::Button& SetupSwitch::getCopyButton()
{
    return *copyButton;
}

int SetupSwitch::letterWidth (int height)
{
    // Multiplies before dividing to keep the integer result close: height 20 gives 80 / 3 = 26,
    // while 20 / 3 * 4 would give 24.
    return height * letterWidthPerHeight / letterWidthPerHeightDivisor;
}

int SetupSwitch::widthFor (int height)
{
    const int copyWidth =
        static_cast<int> (std::ceil (compat::stringWidth (footerFont (*this), "A>B") + static_cast<float> (height)));
    // At height 24 a letter is 32 wide, so the result is 64 + 2 + 6 = 72 plus copyWidth.
    return 2 * letterWidth (height) + letterGap + copyGap + copyWidth;
}

void SetupSwitch::resized()
{
    auto area = getLocalBounds();
    const int letter = letterWidth (area.getHeight());
    setupButtons[SetupPairIO::setupA]->setBounds (area.removeFromLeft (letter));
    area.removeFromLeft (letterGap);
    setupButtons[SetupPairIO::setupB]->setBounds (area.removeFromLeft (letter));
    area.removeFromLeft (copyGap);
    copyButton->setBounds (area);
}

void SetupSwitch::refresh()
{
    const int active = processor.getPresets().getActiveSetup();
    if (active == shownSetup)
        return;
    shownSetup = active;
    const auto from = SetupPairIO::letter (active);
    // Relies on the setups being numbered 0 and 1.
    const auto to = SetupPairIO::letter (1 - active);
    for (const int setup : { SetupPairIO::setupA, SetupPairIO::setupB })
    {
        auto& button = *setupButtons[setup];
        // Without dontSendNotification, following the processor could count as a click and switch
        // it again.
        button.setToggleState (setup == active, juce::dontSendNotification);
        if (auto* handler = button.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
    copyButton->setButtonText (from + ">" + to);
    copyButton->setTitle ("Copy " + from + " to " + to);
    if (auto* handler = copyButton->getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
    repaint();
}
