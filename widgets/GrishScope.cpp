/*
 * Keeps the latest min/max pairs in a ring of fixed size and draws them as bars. push() fills both
 * arrays at writeIndex, and paint() reads them back from the oldest through minAt() and maxAt().
 * Neither locks, so calls to them must not overlap.
 */
#include "widgets/GrishScope.h"

#include "widgets/TolvaLookAndFeel.h"

void GrishScope::push (const float* mins, const float* maxs, int count)
{
    for (int k = 0; k < count; ++k)
    {
        // Once the ring is full, each new pair replaces the oldest.
        minRing[writeIndex] = mins[k];
        maxRing[writeIndex] = maxs[k];
        writeIndex = (writeIndex + 1) % capacity;
        fillCount = std::min (fillCount + 1, capacity);
    }
}

void GrishScope::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (Palette::background));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    const float plotH = std::max (h - 10.0f, 0.0f), plotW = std::max (w - 12.0f, 0.0f);
    const float midY = 5.0f + plotH / 2.0f;
    if (plotW > 0.0f)
    {
        g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (64)));
        for (float row : { midY, midY - plotH / 4.0f, midY + plotH / 4.0f })
            g.fillRect (6.0f, std::floor (row), plotW, 1.0f);
    }
    if (fillCount < 2)
        return;

    const float dx = plotW / static_cast<float> (capacity - 1);
    g.setColour (TolvaLookAndFeel::accent.withAlpha (static_cast<juce::uint8> (230)));
    for (int i = 0; i < fillCount; ++i)
    {
        // Limited to full scale: 1.0 reaches the plot's top edge, 0.5 the upper grid line.
        const float lo = juce::jlimit (-1.0f, 1.0f, minAt (i));
        const float hi = juce::jlimit (-1.0f, 1.0f, maxAt (i));
        const float top = midY - plotH * hi / 2.0f, bottom = midY - plotH * lo / 2.0f;
        // At least one pixel high, so silence still draws a line.
        g.fillRect (6.0f + plotW - static_cast<float> (fillCount - i) * dx, top, dx + 0.6f,
                    std::max (bottom - top, 1.0f));
    }
}
