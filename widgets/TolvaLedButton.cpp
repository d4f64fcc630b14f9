/*
 * Routes mouse events for switches that have a context menu, and paints the lamp and the pill. The
 * press decides whether a click belongs to the menu, and menuClick carries that decision to the
 * drag and the release, so the toggle button underneath sees a whole click or none of it. Both
 * painters take their colours from the toggle state.
 */
#include "widgets/TolvaLedButton.h"

#include "widgets/TolvaLookAndFeel.h"

#include <utility>

void TolvaSwitch::mouseDown (const juce::MouseEvent& e)
{
    menuClick = e.mods.isPopupMenu();
    if (! menuClick)
        juce::ToggleButton::mouseDown (e);
    else if (onContextMenu != nullptr && isEnabled())
        onContextMenu (e.getPosition());
}

void TolvaSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuClick)
        juce::ToggleButton::mouseDrag (e);
}

void TolvaSwitch::mouseUp (const juce::MouseEvent& e)
{
    // Reads and clears the flag in one step, so the next click starts fresh. Without the check the
    // base class would get a release whose press it never saw.
    if (! std::exchange (menuClick, false))
        juce::ToggleButton::mouseUp (e);
}

TolvaLedButton::TolvaLedButton()
{
    setClickingTogglesState (true);
}

void TolvaLedButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto colour = getToggleState() ? TolvaLookAndFeel::accent
                                         : juce::Colour (Palette::textDim).withAlpha (highlighted ? 0.6f : 0.35f);
    // The lamp's ring falls 1.5 px outside the bounds and is clipped there.
    drawLed (g, getLocalBounds().toFloat(), colour);
}

TolvaPillButton::TolvaPillButton()
{
    // The editor decides whether a click toggles it.
    setClickingTogglesState (false);
}

void TolvaPillButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // The inset leaves room for the outer half of the outline, 0.8 px when on. The lower limits
    // stop a tiny button from giving negative sizes.
    const juce::Rectangle<float> r (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
    const bool on = getToggleState();

    // 41 of 255 is about 16 % opacity. The cast picks the 0 to 255 overload, as a plain int would
    // be ambiguous with the float one.
    if (on)
        g.setColour (TolvaLookAndFeel::accent.withAlpha (static_cast<juce::uint8> (41)));
    else
        g.setColour (highlighted ? juce::Colour (Palette::panel).brighter (0.15f) : juce::Colour (Palette::panel));
    g.fillRoundedRectangle (r, 5.0f);

    if (on)
    {
        g.setColour (TolvaLookAndFeel::accent);
        g.drawRoundedRectangle (r, 5.0f, 1.6f);
    }
    else
    {
        g.setColour (down ? juce::Colour (Palette::textDim)
                          : juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (140)));
        g.drawRoundedRectangle (r, 5.0f, 1.0f);
    }

    // Leaves 5 px free at each end: a 60 px button has r 58 wide and text from 5 to 55.
    const juce::Rectangle<float> textArea (5.0f, 1.0f, std::max (r.getWidth() - 8.0f, 0.0f), r.getHeight());
    const auto font = TolvaLookAndFeel::monoFontFor (*this, textHeight);
    g.setFont (TolvaLookAndFeel::fitted (font, getButtonText(), textArea.getWidth()));
    g.setColour (on ? TolvaLookAndFeel::accent : juce::Colour (Palette::text));
    g.drawText (getButtonText(), textArea, juce::Justification::centred, false);
}
