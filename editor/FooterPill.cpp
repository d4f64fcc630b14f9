/*
 * Draws the footer's pill buttons and gives them their keyboard and screen-reader behaviour. The
 * free functions paint the fill and the outline, and paintButton builds on them, so lit and unlit
 * pills keep the same corner and edge. A reader's press and the Return key both call the button's
 * onClick directly, so a button's action has to live there.
 */
#include "editor/FooterPill.h"

#include "widgets/TolvaLookAndFeel.h"

namespace
{
constexpr float pillCorner = 4.0f;
constexpr float highlightBrightening = 0.15f;
constexpr float litAlpha = 0.85f;
constexpr juce::uint8 outlineAlpha = 140;
constexpr int textPadding = 4;

// Asks its function again at each read, so a reader hears the current value rather than the one
// from when the handler was built. Attempts to set the value do nothing.
class ReadOnlyText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> textToRead) : text (std::move (textToRead)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};

// Copies valueForReaders while it is being built, so that function must be set before the handler
// is created; setting it later does not reach an existing handler.
class PillHandler : public juce::AccessibilityHandler
{
public:
    explicit PillHandler (FooterPillButton& b)
        : juce::AccessibilityHandler (b, juce::AccessibilityRole::button,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                              [&b]
                                                                              {
                                                                                  // onClick is looked up at the moment of the press,
                                                                                  // so it may be assigned or replaced after the
                                                                                  // handler exists.
                                                                                  if (b.onClick)
                                                                                      b.onClick();
                                                                              }),
                                      b.valueForReaders != nullptr
                                          ? Interfaces (std::make_unique<ReadOnlyText> (b.valueForReaders))
                                          : Interfaces())
        , button (b)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();
        // A toggleable button is reported as checkable even while it is off; checked is added only
        // while it is on.
        if (button.isToggleable())
            state = button.getToggleState() ? state.withCheckable().withChecked() : state.withCheckable();
        return state;
    }
    juce::String getHelp() const override { return button.getTooltip(); }

private:
    FooterPillButton& button;
};
} // namespace

juce::Font footerFont (const juce::Component& component)
{
    return TolvaLookAndFeel::monoFontFor (component, footerTextHeight);
}

void fillFooterPill (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted)
{
    g.setColour (highlighted ? juce::Colour (Palette::panel).brighter (highlightBrightening)
                             : juce::Colour (Palette::panel));
    g.fillRoundedRectangle (area, pillCorner);
}

void outlineFooterPill (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (Palette::textDim).withAlpha (outlineAlpha));
    g.drawRoundedRectangle (area, pillCorner, 1.0f);
}

void paintFooterPill (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted)
{
    fillFooterPill (g, area, highlighted);
    outlineFooterPill (g, area);
}

FooterPillButton::FooterPillButton (const juce::String& name) : juce::Button (name) {}

bool FooterPillButton::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key to others. isKeyCode compares the key alone, so Return with a
    // modifier held counts too.
    if (! isEnabled() || ! key.isKeyCode (juce::KeyPress::returnKey))
        return false;
    if (onClick)
        onClick();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> FooterPillButton::createAccessibilityHandler()
{
    return std::make_unique<PillHandler> (*this);
}

void FooterPillButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The outline is stroked centred on the area's edge, so half a pixel of it falls outside the
    // area; the inset keeps that half within the component's bounds.
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    const bool lit = getToggleState();
    if (lit)
    {
        // brighter (0.0f) leaves a colour as it is, so one expression serves both the resting and
        // the highlighted state.
        g.setColour (
            TolvaLookAndFeel::accent.withAlpha (litAlpha).brighter (highlighted || down ? highlightBrightening : 0.0f));
        g.fillRoundedRectangle (area, pillCorner);
        outlineFooterPill (g, area);
    }
    else
        paintFooterPill (g, area, highlighted || down);

    const auto textArea = getLocalBounds().reduced (textPadding, 0).toFloat();
    g.setFont (
        TolvaLookAndFeel::fitted (footerFont (*this), getButtonText(), textArea.getWidth(), textArea.getHeight()));
    // Lit text takes the colour that fills an unlit pill, so it stands out from the accent fill.
    g.setColour (lit ? juce::Colour (Palette::panel) : juce::Colour (Palette::text));
    g.drawText (getButtonText(), textArea, juce::Justification::centred, false);
}
