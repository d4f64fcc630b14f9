#include "editor/TolvanGrishEditor.h"
#include "widgets/JuceCompat.h"

#include <cmath>

// The editor's background: the case, its vents and screws, the inset panels
// behind the controls, the name and the footer's texts. It never changes
// between resizes but is costly to draw (large gradients), and every live
// widget repaints it behind itself 30 times a second, so it is drawn once
// per size and display scale into an image.
namespace
{
constexpr float caseCorner = 14.0f;
constexpr float screwInset = 12.0f;
constexpr float insetCorner = 8.0f;
constexpr float footerCorner = 4.0f;
} // namespace

juce::String TolvanGrishEditor::creditsText()
{
    return juce::String ("TOLVANE GRISH v") + JucePlugin_VersionString;
}

void TolvanGrishEditor::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int imageWidth = juce::roundToInt (static_cast<float> (getWidth()) * scale);
    const int imageHeight = juce::roundToInt (static_cast<float> (getHeight()) * scale);
    if (imageWidth <= 0 || imageHeight <= 0)
        return;
    if (! backgroundCache.isValid() || backgroundCache.getWidth() != imageWidth ||
        backgroundCache.getHeight() != imageHeight)
    {
        backgroundCache = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
        juce::Graphics cacheGraphics (backgroundCache);
        cacheGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintChassis (cacheGraphics);
    }
    g.drawImage (backgroundCache, getLocalBounds().toFloat());
}

void TolvanGrishEditor::paintChassis (juce::Graphics& g)
{
    const auto& m = metrics;
    const auto bounds = getLocalBounds().toFloat();
    drawPanel (g, bounds, caseCorner);
    drawVentStrips (g, bounds);
    drawScrews (g, bounds, screwInset);

    drawInsetPanel (g, headerArea.toFloat(), false, insetCorner);
    drawInsetPanel (g, inputArea.toFloat(), true, insetCorner);
    drawInsetPanel (g, masterArea.toFloat(), true, insetCorner);
    drawInsetPanel (g, eqArea.toFloat(), false, insetCorner);
    for (const auto& module : modules)
        drawInsetPanel (g, module.bounds.toFloat(), true, insetCorner);

    // Images take the context's opacity, which the last colour set.
    g.setOpacity (1.0f);
    auto r = titleArea;
    if (logoImage.isValid())
    {
        const int side = std::min (r.getWidth(), r.getHeight());
        g.drawImage (logoImage, juce::Rectangle<int> (r.getX(), r.getY(), side, r.getHeight()).toFloat(),
                     juce::RectanglePlacement::centred);
        r.removeFromLeft (side);
        r.removeFromLeft (std::min (m.logoGap, r.getWidth()));
    }
    const auto nameFont = lookAndFeel.monoFont (m.titleTextHeight);
    const int nameWidth = static_cast<int> (std::ceil (compat::stringWidth (nameFont, productNameText)));
    if (wordmarkImage.isValid())
    {
        // The wordmark's box gives way to the name in a narrow window.
        const int boxWidth = juce::jlimit (0, m.wordmarkBoxWidth, r.getWidth() - m.titleGap - nameWidth);
        const juce::Rectangle<int> box (r.getX(), r.getY() + m.wordmarkPadY, boxWidth,
                                        std::max (r.getHeight() - 2 * m.wordmarkPadY, 0));
        g.drawImage (wordmarkImage, box.toFloat(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        r.removeFromLeft (box.getWidth());
        r.removeFromLeft (std::min (m.titleGap, r.getWidth()));
    }
    g.setColour (TolvaLookAndFeel::accent);
    g.setFont (TolvaLookAndFeel::fitted (nameFont, productNameText, static_cast<float> (r.getWidth())));
    g.drawText (productNameText, r, juce::Justification::centredLeft, false);

    // Footer: credits on the left, the vendor's address on the right, the
    // buttons between them.
    drawInsetPanel (g, footerArea.toFloat(), false, footerCorner);
    g.setColour (juce::Colour (Palette::textDim));
    const auto text = footerArea.reduced (m.footerTextPad, 0);
    const auto footerFontNow = lookAndFeel.monoFont (footerTextHeight);
    g.setFont (TolvaLookAndFeel::fitted (footerFontNow, creditsText(), static_cast<float> (text.getWidth())));
    g.drawText (creditsText(), text, juce::Justification::centredLeft, false);
    g.setFont (TolvaLookAndFeel::fitted (footerFontNow, addressText, static_cast<float> (text.getWidth())));
    g.drawText (addressText, text, juce::Justification::centredRight, false);
}
