/*
 * Checks the meters, the LED selector, the scope and the module pictures without opening a window.
 * Mappings such as level to segment count are compared as numbers; drawn results are checked by
 * painting a component into an image and reading its pixels. Mouse input is a hand-made event
 * passed straight to the component. The noise scale test pushes frames first and paints
 * afterwards, since the scale is expected to take one step per paint.
 */
#include "editor/ModuleViz.h"
#include "engine/ExactlyEqual.h"
#include "engine/MathConstants.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "widgets/GrishScope.h"
#include "widgets/TolvaLedStackSelector.h"
#include "widgets/TolvaLookAndFeel.h"
#include "widgets/TolvaMeters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::Image paintInto (juce::Component& component, int w, int h)
{
    component.setBounds (0, 0, w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

bool sameColour (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
           std::abs (a.getBlue() - b.getBlue()) <= 2;
}

// Pixels in the accent's orange family (the scope's bars), however blended.
int countAccentPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Grey cannot count: with red equal to blue, no value is both above 150 and below 140.
            count += c.getRed() > 150 && c.getBlue() < 140 ? 1 : 0;
        }
    return count;
}

// Press and release share one position, so nothing looks like a drag; y may lie outside the
// component.
void clickAt (juce::Component& component, int y)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> position (5.0f, static_cast<float> (y));
    const auto now = juce::Time::getCurrentTime();
    juce::MouseEvent event (source, position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position,
                            now, 1, false);
    component.mouseUp (event);
}
} // namespace

TEST (LadderMeter, LightsOneSegmentPerThreeDecibels)
{
    // Sixteen segments cover -48 to 0 dB, so the count is (dB + 48) / 3, kept within 0 to 16: -24
    // gives 8. The halves show the rounding: -4.5 gives 14.5 and lights 14, -1.5 gives 15.5 and
    // lights 16, so a tie goes to the even number.
    const std::pair<float, int> cases[] = { { -100.0f, 0 }, { -48.0f, 0 }, { -4.5f, 14 }, { -1.5f, 16 },
                                            { 0.0f, 16 },   { 6.0f, 16 },  { -24.0f, 8 } };
    for (const auto& [db, lit] : cases)
        EXPECT_EQ (TolvaLadderMeter::litSegments (db), lit) << db;

    // Painted: at -4.5 dB segment 13 (yellow) is lit and 14 (alert) is not.
    TolvaLadderMeter meter;
    meter.levelDb = -4.5f;
    const auto image = paintInto (meter, 16, 300);
    // 15 gaps of 1 px leave 285 px, or 17 px per segment after integer division.
    const int segmentHeight = (300 - 15) / 16;
    // Segment 0 is at the bottom and is read at y 291; each one above adds its height and a gap,
    // so segment 13 is read at y 57.
    auto segmentCentre = [&] (int i)
    { return image.getPixelAt (8, 300 - (i + 1) * segmentHeight - i + segmentHeight / 2); };
    EXPECT_TRUE (sameColour (segmentCentre (13), juce::Colour (0xffffff00)));
    EXPECT_TRUE (sameColour (segmentCentre (0), TolvaLookAndFeel::accent));
    EXPECT_FALSE (sameColour (segmentCentre (14), juce::Colour (Palette::alert)));
    EXPECT_TRUE (sameColour (image.getPixelAt (8, 300 - segmentHeight - 1), juce::Colours::black)) << "1 px gap";
}

TEST (VuArc, NeedleSpansMinus36ToPlus3Decibels)
{
    // The 39 dB span is spread over half a turn, and levels outside it stop at the ends. 0 dB lies
    // 36/39 of the way, about 76 degrees past the centre; -8.7 dB lies 27.3/39 = 0.7 of the way,
    // 36 degrees or pi / 5.
    EXPECT_FLOAT_EQ (TolvaVuArc::needleAngle (-100.0f), -halfPiFloat);
    EXPECT_FLOAT_EQ (TolvaVuArc::needleAngle (3.0f), halfPiFloat);
    EXPECT_FLOAT_EQ (TolvaVuArc::needleAngle (20.0f), halfPiFloat);
    EXPECT_NEAR (TolvaVuArc::needleAngle (0.0f), 36.0f / 39.0f * piFloat - halfPiFloat, 1e-6f);
    EXPECT_GT (TolvaVuArc::needleAngle (0.0f), pi / 5) << "0 dB sits in the red zone";
    EXPECT_NEAR (TolvaVuArc::needleAngle (-8.7f), pi / 5, 0.01f) << "where the red zone starts";
}

TEST (LedStackSelector, ClicksMapToRowsAndAlwaysReport)
{
    TolvaLedStackSelector selector;
    selector.setItems ({ "Vinyl", "Tape", "Hum", "Static", "VHS", "Dust" });
    selector.setBounds (0, 0, 131, 108); // rows of 18 px
    std::vector<int> reported;
    selector.onChange = [&] (int row) { reported.push_back (row); };

    // The row is y / 18 without the fraction; clicks above or below the control take the first or
    // last row.
    const std::pair<int, int> clicks[] = {
        { -40, 0 }, { 0, 0 }, { 17, 0 }, { 18, 1 }, { 95, 5 }, { 400, 5 }, { 40, 2 }
    };
    for (const auto& [y, row] : clicks)
    {
        clickAt (selector, y);
        EXPECT_EQ (selector.getSelected(), row) << "click at y " << y;
    }
    EXPECT_EQ (reported, (std::vector<int>{ 0, 0, 0, 1, 5, 5, 2 })) << "the selected row is reported again";

    selector.setSelected (4);
    EXPECT_EQ (reported.size(), 7u) << "setSelected never calls back";

    // Shorter than its item count: rows still hit-test as 1 px.
    selector.setSize (131, 4);
    // 6 items in 4 px would make rows of 0 whole pixels; with 1 px as the least, y 3 is row 3.
    clickAt (selector, 3);
    EXPECT_EQ (selector.getSelected(), 3);
}

TEST (GrishScope, KeepsTheLast600FramesInARing)
{
    GrishScope scope;
    std::vector<float> mins (700), maxs (700);
    for (size_t i = 0; i < mins.size(); ++i)
    {
        mins[i] = -static_cast<float> (i);
        maxs[i] = static_cast<float> (i);
    }

    // One frame: only the background and the guides.
    scope.push (mins.data(), maxs.data(), 1);
    auto image = paintInto (scope, 300, 60);
    EXPECT_EQ (countAccentPixels (image), 0);

    // 1 + 599 frames fill the ring exactly: the write index wraps to 0 and nothing is overwritten
    // yet.
    scope.push (mins.data() + 1, maxs.data() + 1, 599);
    EXPECT_EQ (scope.getFillCount(), 600);
    EXPECT_EQ (scope.getWriteIndex(), 0);
    EXPECT_EQ (scope.maxAt (0), 0.0f);

    // Frames 600 to 699 take slots 0 to 99, then 256 more take slots 100 to 355. The oldest left
    // is frame 356 in slot 356.
    scope.push (mins.data() + 600, maxs.data() + 600, 100);
    scope.push (mins.data(), maxs.data(), 256);
    EXPECT_EQ (scope.getFillCount(), 600);
    EXPECT_EQ (scope.getWriteIndex(), 356);
    EXPECT_EQ (scope.maxAt (599), 255.0f) << "newest last";
    EXPECT_EQ (scope.maxAt (0), 356.0f) << "oldest first";

    image = paintInto (scope, 300, 60);
    EXPECT_GT (countAccentPixels (image), 300);
}

TEST (ModuleViz, HistoriesFillAtTheirOwnPace)
{
    TolvanGrishProcessor processor;
    ModuleViz noise (ModuleId::noise, processor.apvts), wobble (ModuleId::wobble, processor.apvts),
        magnetic (ModuleId::magnetic, processor.apvts), distort (ModuleId::distort, processor.apvts);

    ScopeFrame frame;
    frame.probe.noiseMin = -0.2f;
    frame.probe.noiseMax = 0.3f;
    frame.probe.wobbleDelayMs = 4.0f;
    frame.probe.magGainMin = 0.4f;
    // The same frame is pushed each time, so a point has its value whether it takes the lowest,
    // the last or the mean of its 8 frames.
    for (int i = 1; i <= 8; ++i)
    {
        for (auto* viz : { &noise, &wobble, &magnetic, &distort })
            viz->push (frame);
        EXPECT_EQ (noise.getFillCount(), i);
        EXPECT_EQ (wobble.getFillCount(), i / 8) << "one point per 8 frames";
        EXPECT_EQ (magnetic.getFillCount(), i / 8);
        EXPECT_EQ (distort.getFillCount(), 0);
    }
    EXPECT_EQ (noise.historyAAt (0), -0.2f);
    EXPECT_EQ (noise.historyBAt (0), 0.3f);
    EXPECT_EQ (wobble.historyAAt (0), 4.0f);
    EXPECT_EQ (magnetic.historyAAt (0), 0.4f);

    for (int i = 0; i < 400; ++i)
        noise.push (frame);
    EXPECT_EQ (noise.getFillCount(), ModuleViz::historySize);
}

TEST (ModuleViz, NoiseScaleJumpsUpAndShrinksSlowly)
{
    TolvanGrishProcessor processor;
    ModuleViz noise (ModuleId::noise, processor.apvts);
    ScopeFrame loud;
    loud.probe.noiseMax = 0.5f;
    noise.push (loud);
    noise.push (loud);
    paintInto (noise, 135, 60);
    // One paint goes half the way from the starting 0.0001 to the loudest sample, 0.5: about 0.25.
    EXPECT_NEAR (noise.getDisplayPeak(), 0.0001f + (0.5f - 0.0001f) * 0.5f, 1e-6f);

    for (int i = 0; i < 200; ++i)
        noise.push (ScopeFrame{});
    // Read after the pushes, so the check covers one paint's step alone: 3 % of the way towards
    // 1e-5, from about 0.25005 to 0.24255.
    const float before = noise.getDisplayPeak();
    paintInto (noise, 135, 60);
    EXPECT_NEAR (noise.getDisplayPeak(), before + (1e-5f - before) * 0.03f, 1e-6f);
}

TEST (ModuleViz, DigitalPictureHoldsAndQuantisesLikeTheModule)
{
    float clean[ModuleViz::digitalPoints], stepped[ModuleViz::digitalPoints];
    ModuleViz::digitalPicture (0.0f, 0.5f, clean, stepped);
    for (int i = 0; i < ModuleViz::digitalPoints; ++i)
        ASSERT_EQ (stepped[i], clean[i]) << "at amount 0 the steps lie on the clean sine";

    ModuleViz::digitalPicture (1.0f, 0.5f, clean, stepped);
    int changes = 0;
    for (int i = 0; i < ModuleViz::digitalPoints; ++i)
    {
        EXPECT_EQ (stepped[i] * 8.0f, std::round (stepped[i] * 8.0f)) << "multiples of 1/8";
        // Two neighbouring holds that round to the same eighth count as one, so the number of
        // changes can be below the number of holds.
        changes += i > 0 && ! exactlyEqual (stepped[i], stepped[i - 1]) ? 1 : 0;
    }
    EXPECT_GE (changes, 6);
    EXPECT_LE (changes, 10) << "each value held for about 22 points";
}

TEST (ModuleViz, HashNoiseIsAFixedTexture)
{
    EXPECT_EQ (ModuleViz::hashNoise (0), ModuleViz::hashNoise (0));
    for (int i = 0; i < 84; ++i)
    {
        EXPECT_GE (ModuleViz::hashNoise (i), 0.0f);
        EXPECT_LE (ModuleViz::hashNoise (i), 1.0f);
    }
    EXPECT_NE (ModuleViz::hashNoise (1), ModuleViz::hashNoise (2));
}
