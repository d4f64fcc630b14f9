#include "TolvaLedStackSelector.h"

#include "JuceCompat.h"
#include "TolvaLookAndFeel.h"

void TolvaLedStackSelector::setItems (const juce::StringArray& newItems)
{
    items = newItems;
    repaint();
}

void TolvaLedStackSelector::setSelected (int index)
{
    if (index == selected)
        return;
    selected = index;
    repaint();
}

int TolvaLedStackSelector::rowAt (int y) const
{
    const int n = items.size();
    const int rowHeight = std::max (getHeight() / n, 1);
    return juce::jlimit (0, n - 1, y / rowHeight);
}

void TolvaLedStackSelector::mouseUp (const juce::MouseEvent& e)
{
    if (items.isEmpty())
        return;
    const int row = rowAt (e.y);
    if (row != selected)
    {
        selected = row;
        repaint();
    }
    if (onChange)
        onChange (row);
}

void TolvaLedStackSelector::paint (juce::Graphics& g)
{
    const int n = items.size();
    if (n == 0)
        return;
    const int rowHeight = getHeight() / n;
    const float rh = static_cast<float> (rowHeight);
    const int w = getWidth();
    const int s = std::min (w, rowHeight);

    g.setFont (makeFont (nullptr, 12.5f));
    for (int i = 0; i < n; ++i)
    {
        const int y = i * rowHeight;
        const bool isSelected = i == selected;
        g.setColour (isSelected ? TolvaLookAndFeel::accent : juce::Colour (Palette::textDim).withAlpha (0.4f));
        g.fillEllipse (0.3f * rh, static_cast<float> (y) + 0.3f * rh,
                       std::max (static_cast<float> (s) - 0.6f * rh, 0.0f), std::max (0.4f * rh, 0.0f));

        g.setColour (juce::Colour (isSelected ? Palette::text : Palette::textDim));
        g.drawText (items[i], juce::Rectangle<int> (s + 2, y, std::max (w - s - 4, 0), std::max (rowHeight, 0)),
                    juce::Justification::centredLeft, true);
    }
}
