/*
 * Draws a short text centred in a thin ring and repaints when the text changes.
 */
#include "widgets/TolvaBadge.h"

#include "widgets/TolvaLookAndFeel.h"

namespace
{
constexpr juce::uint8 ringAlpha = 120;
constexpr float ringThickness = 1.0f;
} // namespace

void TolvaBadge::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void TolvaBadge::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float side = std::min (bounds.getWidth(), bounds.getHeight());
    // An outline is stroked half inside and half outside its path, so the inset keeps it within
    // the bounds: at 20 by 16 the ring is 14 px across.
    const auto ring = bounds.withSizeKeepingCentre (side, side).reduced (ringThickness);
    g.setColour (juce::Colour (Palette::textDim).withAlpha (ringAlpha));
    g.drawEllipse (ring, ringThickness);

    const auto font = TolvaLookAndFeel::monoFontFor (*this, textHeight);
    // Fits the ring's bounding square, which is wider than the circle near its top and bottom.
    g.setFont (TolvaLookAndFeel::fitted (font, text, ring.getWidth(), ring.getHeight()));
    g.setColour (juce::Colour (Palette::textDim));
    g.drawText (text, ring, juce::Justification::centred, false);
}

std::unique_ptr<juce::AccessibilityHandler> TolvaBadge::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}
