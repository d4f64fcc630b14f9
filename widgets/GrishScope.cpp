/*
 * Pushed min/max pairs go into two parallel rings that share one write index and one fill count,
 * and painting walks them from oldest to newest as vertical bars held against the right edge.
 * Pushing leaves the repaint to the caller, while a changed notice text asks for one itself. That
 * text also selects the trace's colour and whether a plate with the notice is drawn on top.
 */
#include "widgets/GrishScope.h"

#include "widgets/JuceCompat.h"
#include "widgets/TolvaLookAndFeel.h"

void GrishScope::push (const float* mins, const float* maxs, int count)
{
    for (int k = 0; k < count; ++k)
    {
        minRing[writeIndex] = mins[k];
        maxRing[writeIndex] = maxs[k];
        // At slot 599 the index wraps to 0, so once the ring is full each push overwrites the
        // oldest entry and fillCount stays at 600.
        writeIndex = (writeIndex + 1) % capacity;
        fillCount = std::min (fillCount + 1, capacity);
    }
}

void drawNotice (juce::Graphics& g, juce::Rectangle<float> plot, const juce::String& text, const juce::Font& font)
{
    // On a plate of the background, so it reads over whatever the trace left.
    const float width = std::min (plot.getWidth(), compat::stringWidth (font, text) + font.getHeight());
    const auto plate = plot.withSizeKeepingCentre (width, std::min (plot.getHeight(), font.getHeight() * 1.4f));
    g.setColour (juce::Colour (Palette::background));
    g.fillRoundedRectangle (plate, font.getHeight() * 0.3f);
    g.setFont (font);
    g.setColour (juce::Colour (Palette::textDim));
    g.drawText (text, plate, juce::Justification::centred, false);
}

void GrishScope::setWaitingText (const juce::String& text)
{
    // An unchanged text costs no repaint, so this can be called on every tick.
    if (text == waitingText)
        return;
    waitingText = text;
    repaint();
}

void GrishScope::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (Palette::background));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    // The insets are 6 px left and right and 5 px above and below; the clamps keep a very small
    // component from giving negative sizes.
    const float plotH = std::max (h - 10.0f, 0.0f), plotW = std::max (w - 12.0f, 0.0f);
    const float midY = 5.0f + plotH / 2.0f;
    if (plotW > 0.0f)
    {
        g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (64)));
        for (float row : { midY, midY - plotH / 4.0f, midY + plotH / 4.0f })
            g.fillRect (6.0f, std::floor (row), plotW, 1.0f);
    }
    const float dx = plotW / static_cast<float> (capacity - 1);
    // The last trace fades while no audio arrives.
    g.setColour (waitingText.isEmpty() ? TolvaLookAndFeel::accent.withAlpha (static_cast<juce::uint8> (230))
                                       : juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (40)));
    for (int i = 0; fillCount >= 2 && i < fillCount; ++i)
    {
        const float lo = juce::jlimit (-1.0f, 1.0f, minAt (i));
        const float hi = juce::jlimit (-1.0f, 1.0f, maxAt (i));
        // Since y grows downwards, hi gives the top edge: hi = 1 lands at y = 5, the plot's top.
        const float top = midY - plotH * hi / 2.0f, bottom = midY - plotH * lo / 2.0f;
        // The newest bar starts one dx left of the right edge, so a part-filled ring leaves the
        // left side empty. The extra 0.6 px overlaps the next bar to hide seams, and the 1 px
        // minimum keeps silence visible as a line.
        g.fillRect (6.0f + plotW - static_cast<float> (fillCount - i) * dx, top, dx + 0.6f,
                    std::max (bottom - top, 1.0f));
    }
    if (waitingText.isNotEmpty())
    {
        const juce::Rectangle<float> plot (6.0f, 5.0f, plotW, plotH);
        const auto font = TolvaLookAndFeel::monoFontFor (*this, waitingTextHeight);
        drawNotice (g, plot, waitingText, TolvaLookAndFeel::fitted (font, waitingText, plotW, plotH));
    }
}
