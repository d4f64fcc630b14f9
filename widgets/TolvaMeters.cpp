/*
 * Draws two level displays, a segmented column and a needle gauge, and gives each a readout for
 * screen readers. Both turn a public levelDb into a position through a static, clamped mapping
 * from decibels, and painting and readout use the same field. That field is a plain float, so
 * storing a new level does not by itself cause a repaint.
 */
#include "widgets/TolvaMeters.h"
#include "engine/MathConstants.h"

#include "widgets/JuceCompat.h"
#include "widgets/TolvaAccessibleWidgets.h"
#include "widgets/TolvaLookAndFeel.h"

namespace
{
constexpr float ladderFloorDb = 48.0f;
constexpr float vuFloorDb = 36.0f;
constexpr float vuSpanDb = 39.0f; // -36 dB to +3 dB
} // namespace

int TolvaLadderMeter::litSegments (float levelDb)
{
    // Clamping keeps the initial -100 dB at zero segments and levels above 0 dB at 16. Rounding
    // lights a segment from about half its 3 dB step: -47 dB gives 0, -46 dB gives 1, -24 dB gives
    // 8.
    const float norm = juce::jlimit (0.0f, 1.0f, (levelDb + ladderFloorDb) / ladderFloorDb);
    return juce::roundToInt (norm * static_cast<float> (segments));
}

void TolvaLadderMeter::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colours::black);

    const int lit = litSegments (levelDb);
    // The 15 is the one-pixel gaps between 16 segments, so a height of 175 gives 10 pixels each.
    // Division remainders stay empty at the top.
    const int segmentHeight = std::max ((h - 15) / segments, 1);
    for (int i = 0; i < segments; ++i)
    {
        juce::Colour colour;
        if (i >= 14)
            colour = juce::Colour (Palette::alert);
        else if (i >= 11)
            colour = juce::Colour (0xffffff00);
        else
            colour = TolvaLookAndFeel::accent;
        // Tested last so that an unlit segment loses its zone colour.
        if (i >= lit)
            colour = juce::Colour (Palette::textDim).withAlpha (0.15f);
        g.setColour (colour);
        g.fillRect (0, h - (i + 1) * segmentHeight - i, w, segmentHeight);
    }
}

std::unique_ptr<juce::AccessibilityHandler> TolvaLadderMeter::createAccessibilityHandler()
{
    return makeLevelReadout (*this, [this] { return levelDb; }, { -ladderFloorDb, 0.0f });
}

float TolvaVuArc::needleAngle (float levelDb)
{
    // -36 dB gives -90 degrees, -16.5 dB points straight up and +3 dB gives +90 degrees.
    const float norm = juce::jlimit (0.0f, 1.0f, (levelDb + vuFloorDb) / vuSpanDb);
    return norm * piFloat - halfPiFloat;
}

void TolvaVuArc::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xff030304));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 6.0f, 1.0f);

    const float innerW = std::max (w - 16.0f, 0.0f), innerH = std::max (h - 12.0f, 0.0f);
    // The smaller limit keeps the half circle inside the margins in both wide and tall bounds.
    const float R = std::min (0.85f * innerH, innerW / 2.0f);
    const float cx = 8.0f + innerW / 2.0f, cy = 6.0f + 0.85f * innerH;
    const juce::PathStrokeType stroke (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto strokeArc = [&] (float from, float to, juce::Colour colour)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, R, R, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (arc, stroke);
    };
    strokeArc (-halfPiFloat, halfPiFloat, juce::Colour (0xff232635));
    strokeArc (-halfPiFloat, piFloat / 5.0f, TolvaLookAndFeel::accent);
    strokeArc (piFloat / 5.0f, halfPiFloat, juce::Colour (Palette::alert));

    const float a = needleAngle (levelDb);
    g.setColour (juce::Colour (Palette::text));
    // The angle runs clockwise from the top and y grows downwards, hence sine for x and minus
    // cosine for y.
    g.drawLine (cx, cy, cx + 0.92f * R * std::sin (a), cy - 0.92f * R * std::cos (a), 2.0f);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);

    g.setColour (juce::Colour (Palette::textDim));
    g.setFont (makeFont (nullptr, 11.0f).withExtraKerningFactor (0.1f));
    const float labelHeight = std::min (h, 14.0f);
    g.drawText ("VU", juce::Rectangle<float> (0.0f, h - labelHeight, w, labelHeight), juce::Justification::centred,
                true);
}

std::unique_ptr<juce::AccessibilityHandler> TolvaVuArc::createAccessibilityHandler()
{
    return makeLevelReadout (*this, [this] { return levelDb; }, { -vuFloorDb, vuSpanDb - vuFloorDb });
}
