/*
 * Draws the two setup letters and the copy button, and keeps them in step with the setup the
 * processor has active. A click on a letter asks the processor to switch and then calls refresh,
 * which reads the active setup back rather than assuming the result; the editor's timer uses the
 * same path for changes made elsewhere. shownSetup remembers what is drawn, so a refresh with
 * nothing new ends at once. The lit letter, the copy direction and the screen reader's events all
 * follow from that one comparison.
 */
#include "editor/SetupSwitch.h"

#include "editor/TipTexts.h"
#include "plugin/PluginProcessor.h"
#include "presets/SetupPair.h"
#include "widgets/TolvaLookAndFeel.h"

// A rounded pill with a short text, drawn like the preset line's; lit in the
// accent colour while its toggle state is on.
class SetupSwitch::PillButton : public juce::Button
{
public:
    explicit PillButton (const juce::String& name) : juce::Button (name) {}

    // Return acts at once; the framework's button posts its click for later.
    bool keyPressed (const juce::KeyPress& key) override
    {
        // Returning false lets other keys, and Return on a disabled button, travel on to the
        // parent components.
        if (! isEnabled() || ! key.isKeyCode (juce::KeyPress::returnKey))
            return false;
        if (onClick)
            onClick();
        return true;
    }

    // For a screen reader: a button that presses at once, read as checked
    // while its setup is heard. It offers no "toggle": a setup is left by
    // choosing the other one, never switched off.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        struct Handler : juce::AccessibilityHandler
        {
            explicit Handler (PillButton& b)
                : juce::AccessibilityHandler (
                      b, juce::AccessibilityRole::button,
                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                              [&b]
                                                              {
                                                                  if (b.onClick)
                                                                      b.onClick();
                                                              }))
                , button (b)
            {
            }
            juce::AccessibleState getCurrentState() const override
            {
                auto state = juce::AccessibilityHandler::getCurrentState();
                // Only the two letters are toggleable. The copy button keeps its plain state, or
                // it would be read out as something unchecked.
                if (button.isToggleable())
                    state = button.getToggleState() ? state.withCheckable().withChecked() : state.withCheckable();
                return state;
            }
            juce::String getHelp() const override { return button.getTooltip(); }
            // The component owns its handler, so this reference and the one in the press action
            // stay valid as long as the handler exists.
            PillButton& button;
        };
        return std::make_unique<Handler> (*this);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        const bool lit = getToggleState();
        auto fill = lit ? TolvaLookAndFeel::accent.withAlpha (0.85f) : juce::Colour (Palette::panel);
        if (highlighted || down)
            fill = fill.brighter (0.15f);
        g.setColour (fill);
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (140)));
        g.drawRoundedRectangle (area, 4.0f, 1.0f);
        if (auto* tolva = dynamic_cast<TolvaLookAndFeel*> (&getLookAndFeel()))
            g.setFont (tolva->monoFont (13.0f));
        // Lit pills have the accent as fill, so the text changes to the panel colour to stand out
        // from it.
        g.setColour (lit ? juce::Colour (Palette::panel) : juce::Colour (Palette::text));
        g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1, 0.8f);
    }
};

SetupSwitch::SetupSwitch (TolvanGrishProcessor& processorToUse, TolvaTooltips& tooltipsToUse)
    : processor (processorToUse), tooltips (tooltipsToUse)
{
    // The setup number is also the index into setupButtons, and refresh takes the other setup as 1
    // - active, so the two constants have to be 0 and 1.
    for (const int setup : { SetupPairIO::setupA, SetupPairIO::setupB })
    {
        auto& button = setupButtons[setup];
        const auto letter = SetupPairIO::letter (setup);
        button = std::make_unique<PillButton> ("setup " + letter);
        button->setButtonText (letter);
        button->setTitle ("Setup " + letter);
        // Read as a switch that is on while its setup is heard; a click
        // only ever switches to it.
        button->setToggleable (true);
        button->onClick = [this, setup]
        {
            processor.switchSetupFromEditor (setup);
            // Shows the switch at once instead of at the next timer tick.
            refresh();
        };
        addAndMakeVisible (*button);
    }
    copyButton = std::make_unique<PillButton> ("copy setup");
    copyButton->onClick = [this] { processor.getPresets().copyActiveSetup(); };
    addAndMakeVisible (*copyButton);
    // Needs all three buttons. shownSetup is still -1, which matches no setup, so this first call
    // gets past the early return and fills in the letters' state and the copy text.
    refresh();
}

// Defined here because PillButton is only declared in the header, and unique_ptr needs the full
// type to delete it.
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
    // Any number other than setupB gives A, so the index stays inside the two-element array.
    return *setupButtons[setup == SetupPairIO::setupB ? SetupPairIO::setupB : SetupPairIO::setupA];
}

juce::Button& SetupSwitch::getCopyButton()
{
    return *copyButton;
}

void SetupSwitch::resized()
{
    auto area = getLocalBounds();
    // At 150 by 24 each letter gets 32 pixels; with the gaps of 2 and 6 that uses 72 and leaves 78
    // for the copy button.
    const int letterWidth = area.getHeight() + 8;
    setupButtons[SetupPairIO::setupA]->setBounds (area.removeFromLeft (letterWidth));
    area.removeFromLeft (2);
    setupButtons[SetupPairIO::setupB]->setBounds (area.removeFromLeft (letterWidth));
    area.removeFromLeft (6);
    copyButton->setBounds (area);
}

void SetupSwitch::refresh()
{
    const int active = processor.getPresets().getActiveSetup();
    if (active == shownSetup)
        return;
    shownSetup = active;
    const auto from = SetupPairIO::letter (active);
    const auto to = SetupPairIO::letter (1 - active);
    for (const int setup : { SetupPairIO::setupA, SetupPairIO::setupB })
    {
        auto& button = *setupButtons[setup];
        // With a notification this would reach onClick and ask the processor for a switch again.
        button.setToggleState (setup == active, juce::dontSendNotification);
        if (auto* handler = button.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
    copyButton->setButtonText (from + ">" + to);
    // The label is as short as "A>B", so the title spells the direction out for a screen reader.
    copyButton->setTitle ("Copy " + from + " to " + to);
    if (auto* handler = copyButton->getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
    repaint();
}
