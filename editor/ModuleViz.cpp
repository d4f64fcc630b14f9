/*
 * Draws a module's picture, either from a ring of recent feed values or straight from the current
 * parameters. push() gathers incoming frames and writes one point to the ring per framesPerPoint
 * frames; paint() draws the background and border, then calls the draw method named in the
 * module's table row. The history pictures read the ring oldest first and align it to the right,
 * so new points enter at the right edge. push() asks for no repaint, which is left to the caller.
 * Both use the ring without a lock, so they belong on the same thread.
 */
#include "editor/ModuleViz.h"

#include "editor/ModulePanels.h"
#include "engine/DigitalShape.h"
#include "engine/DistortShape.h"
#include "engine/EngineUnits.h"
#include "engine/MathConstants.h"
#include "engine/SpaceReverb.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTable.h"
#include "widgets/GrishScope.h"
#include "widgets/TolvaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr double pictureSampleRate = 48000.0;
constexpr juce::uint32 dropoutRed = 0xffe5533b;
constexpr float waitingTextHeight = 15.0f;
constexpr juce::uint8 offAlpha = 115;         // a switched-off module's picture
constexpr juce::uint8 waitingTraceAlpha = 40; // the last trace while no audio arrives

juce::Colour guideColour()
{
    return juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (56));
}
} // namespace

// The picture member is a reference into the panels' table, not a copy; this works because the
// table is built once and stays in place.
ModuleViz::ModuleViz (ModuleId moduleToShow, juce::AudioProcessorValueTreeState& valueTree)
    : picture (modulePanel (moduleToShow).picture)
    , onId (moduleParameterIds (moduleToShow).on)
    , amountId (moduleParameterIds (moduleToShow).amount)
    , state (valueTree)
{
}

void ModuleViz::setWaitingText (const juce::String& text)
{
    // An unchanged text stops here, so the caller can set it on every refresh without causing
    // repaints.
    if (text == waitingText)
        return;
    waitingText = text;
    // The parameter pictures store the text but do not show it, so they have nothing to redraw.
    if (showsFeed())
        repaint();
}

// Mixes the index with unsigned arithmetic that wraps round, then scales the low 16 bits, so 0
// gives 0.0 and 65535 gives 1.0. The same index gives the same value each time, which keeps the
// SPACE bars still from one repaint to the next.
float ModuleViz::hashNoise (int i)
{
    juce::uint32 u = 12345u + 0x9E3779B1u * static_cast<juce::uint32> (i);
    u ^= u >> 15;
    u *= 0x85EBCA77u;
    u ^= u >> 13;
    return static_cast<float> (u % 65536u) / 65535.0f;
}

// Reads the plain value, not the normalised one, from the atomic the value tree keeps. An id the
// tree does not know reads as 0.
float ModuleViz::raw (const juce::String& id) const
{
    if (auto* value = state.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

float ModuleViz::displayAmount() const
{
    if (! (raw (onId) > 0.5f))
        return 0.0f;
    // Amount and magnitude are both scaled down by 100 before they multiply: an amount of 50 with
    // a magnitude of 80 gives 0.5 * 0.8 = 0.4.
    return juce::jlimit (0.0f, 1.0f, raw (amountId) * 0.01f * raw (ParamIDs::magnitude) * 0.01f);
}

void ModuleViz::push (const ScopeFrame& frame)
{
    // The extremes gather over every frame of a point, so a short peak or dropout between two
    // points is not lost. The delay just keeps its newest value.
    runNoiseMin = std::min (runNoiseMin, frame.probe.noiseMin);
    runNoiseMax = std::max (runNoiseMax, frame.probe.noiseMax);
    runGainMin = std::min (runGainMin, frame.probe.magGainMin);
    lastDelay = frame.probe.wobbleDelayMs;

    // With framesPerPoint at 8, seven frames return here and the eighth writes a point; at 1,
    // every frame writes one.
    if (++counter < picture.framesPerPoint)
        return;
    counter = 0;

    switch (picture.history)
    {
        case History::noiseRange:
            historyA[writeIndex] = runNoiseMin;
            historyB[writeIndex] = runNoiseMax;
            break;
        case History::delay:
            historyA[writeIndex] = lastDelay;
            historyB[writeIndex] = 0.0f;
            break;
        case History::lowestGain:
            historyA[writeIndex] = runGainMin;
            historyB[writeIndex] = 0.0f;
            break;
        case History::none:
            // Leaves before the ring moves on, so fillCount stays 0. The running extremes are not
            // reset either, but these pictures do not read them.
            return; // the parameter-driven pictures keep no history
    }
    // Once the ring is full, the next slot to write is also the oldest point. With writeIndex at 5
    // and fillCount at 200, slotOf (0) is (5 - 200 + 0 + 400) % 200 = 5.
    writeIndex = (writeIndex + 1) % historySize;
    fillCount = std::min (fillCount + 1, historySize);
    // The next point starts from neutral values. The noise range therefore always includes 0, and
    // a gain above 1 is kept as 1.
    runNoiseMin = 0.0f;
    runNoiseMax = 0.0f;
    runGainMin = 1.0f;
}

void ModuleViz::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (Palette::background));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (46)));
    // The half-pixel inset keeps the one-pixel border inside the component, and the lower limits
    // keep a tiny component from giving negative sizes.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 5.0f, 1.0f);

    const bool waiting = showsFeed() && waitingText.isNotEmpty();
    // What the feed last drew fades while no audio arrives.
    const auto colour = raw (onId) > 0.5f && ! waiting
                            ? TolvaLookAndFeel::accent
                            : juce::Colour (Palette::textDim).withAlpha (waiting ? waitingTraceAlpha : offAlpha);
    const juce::Rectangle<float> plot (6.0f, 5.0f, std::max (w - 12.0f, 0.0f), std::max (h - 10.0f, 0.0f));
    (this->*picture.draw) (g, plot, colour);
    if (waiting)
        drawWaitingText (g, plot);
}

void ModuleViz::drawWaitingText (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const auto font = TolvaLookAndFeel::monoFontFor (*this, waitingTextHeight);
    drawNotice (g, plot, waitingText, TolvaLookAndFeel::fitted (font, waitingText, plot.getWidth(), plot.getHeight()));
}

void ModuleViz::guideLine (juce::Graphics& g, juce::Rectangle<float> plot, float row) const
{
    if (plot.getWidth() <= 0.0f)
        return;
    g.setColour (guideColour());
    // Cutting the row to a whole number keeps the line on one pixel row instead of blurring it
    // over two.
    g.fillRect (plot.getX(), static_cast<float> (static_cast<int> (row)), plot.getWidth(), 1.0f);
}

void ModuleViz::drawNoise (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour colour)
{
    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    const float midY = y + h / 2.0f;
    guideLine (g, plot, std::floor (midY));
    if (fillCount < 2)
        return;

    // The small floor keeps the division by displayPeak away from zero in silence. Reading the
    // arrays directly is enough here: until the ring is full the points lie in slots 0 to
    // fillCount - 1, and a maximum does not depend on order.
    float peak = 1e-5f;
    for (int k = 0; k < fillCount; ++k)
        peak = std::max ({ peak, std::abs (historyA[k]), std::abs (historyB[k]) });
    // Grows fast, shrinks slowly: one step per paint.
    displayPeak += (peak - displayPeak) * (peak > displayPeak ? 0.5f : 0.03f);

    const float dx = w / static_cast<float> (historySize - 1);
    g.setColour (colour);
    for (int j = 0; j < fillCount; ++j)
    {
        // The limits matter while displayPeak is still catching up: a sample of 1.0 against a peak
        // of 0.5 would otherwise be drawn at twice the intended height.
        const float lo = juce::jlimit (-1.0f, 1.0f, historyAAt (j) / displayPeak);
        const float hi = juce::jlimit (-1.0f, 1.0f, historyBAt (j) / displayPeak);
        const float top = midY - h * hi * 0.48f, bottom = midY - h * lo * 0.48f;
        // The extra 0.6 makes neighbouring columns overlap, so no gaps show between them, and the
        // one-pixel minimum keeps silence visible as a line.
        g.fillRect (x + w - static_cast<float> (fillCount - j) * dx, top, dx + 0.6f, std::max (bottom - top, 1.0f));
    }
}

void ModuleViz::drawWobble (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour colour)
{
    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    const float midY = y + h / 2.0f;
    guideLine (g, plot, std::floor (midY));
    if (fillCount < 2)
        return;

    // Subtracting the mean takes out the constant part of the delay and leaves its movement.
    // Delays from 9 to 11 ms around a mean of 10 give a deviation of 1 and use the full swing; a
    // movement of 0.1 ms is measured against 0.4 and reaches only a quarter of it.
    float mean = 0.0f;
    for (int k = 0; k < fillCount; ++k)
        mean += historyA[k];
    mean /= static_cast<float> (fillCount);
    // Never magnified beyond ±0.4 ms full scale, so a still delay draws flat.
    float deviation = 0.4f;
    for (int k = 0; k < fillCount; ++k)
        deviation = std::max (deviation, std::abs (historyA[k] - mean));

    juce::Path trace;
    const float dx = w / static_cast<float> (historySize - 1);
    for (int j = 0; j < fillCount; ++j)
    {
        // The newest point lies on the right edge, and a full ring of 200 points reaches the left
        // edge, since 199 * dx is the whole width.
        const float px = x + w - static_cast<float> (fillCount - 1 - j) * dx;
        const float py = midY - h * juce::jlimit (-1.0f, 1.0f, (historyAAt (j) - mean) / deviation) * 0.42f;
        if (j == 0)
            trace.startNewSubPath (px, py);
        else
            trace.lineTo (px, py);
    }
    g.setColour (colour);
    g.strokePath (trace,
                  juce::PathStrokeType (1.8f * lineScale, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void ModuleViz::drawDistort (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour colour)
{
    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    // The curve's box is centred and at most 1.9 times as wide as it is high; a narrow plot limits
    // it to its own width.
    const float s = std::min (1.9f * h, w);
    const float bx = x + (w - s) / 2.0f;

    g.setColour (guideColour());
    if (s > 0.0f)
        g.fillRect (bx, std::floor (y + h / 2.0f), s, 1.0f);
    if (h > 0.0f)
        g.fillRect (std::floor (bx + s / 2.0f), y, 1.0f, h);
    g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (71)));
    // The diagonal marks output equal to input, so the distance between it and the curve shows
    // what the module changes.
    g.drawLine (bx, y + h, bx + s, y, lineScale);

    const float u = displayAmount();
    // A choice parameter's raw value is its index held as a float, so the cast gives the type.
    const int type = static_cast<int> (raw (ParamIDs::disType));
    const float drive = distortDrive (u);
    // The output is scaled down by the square root of the drive, so a drive of 4 feeds the shape
    // four times the input and halves the result.
    const float norm = 1.0f / std::sqrt (drive);

    juce::Path curve;
    for (int i = 0; i < 80; ++i)
    {
        // The 80 points include both ends: i = 0 gives -1 and i = 79 gives 1.
        const float in = 2.0f * static_cast<float> (i) / 79.0f - 1.0f;
        const float out =
            u <= activeThreshold ? in : juce::jlimit (-1.0f, 1.0f, distortShape (type, in * drive) * norm);
        const float px = bx + (in / 2.0f + 0.5f) * s, py = y + h - (out / 2.0f + 0.5f) * h;
        if (i == 0)
            curve.startNewSubPath (px, py);
        else
            curve.lineTo (px, py);
    }
    g.setColour (colour);
    g.strokePath (curve,
                  juce::PathStrokeType (2.0f * lineScale, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// Imitates a lowered sample rate by holding values, then a lowered bit depth by rounding them.
// Both arrays must have room for digitalPoints values.
void ModuleViz::digitalPicture (float u, float b, float* clean, float* stepped)
{
    // The hold and the grid the module reaches at 48 kHz.
    const float step = digitalCaptureStep (u, b, pictureSampleRate);
    const float levels = digitalLevels (u, b);

    // Phase starts full, so the first point is captured whatever the step.
    float phase = 1.0f, held = 0.0f;
    for (int i = 0; i < digitalPoints; ++i)
    {
        const float s = std::sin (twoPiFloat * static_cast<float> (i) / 100.0f);
        phase += step;
        if (phase >= 1.0f)
        {
            // Subtracting 1 instead of clearing the phase keeps the remainder, so uneven steps
            // come out right on average: from a phase of 0, a step of 0.4 captures after 3 points,
            // then after 2.
            phase -= 1.0f;
            held = s;
        }
        clean[i] = s;
        // Rounds to the nearest multiple of 1 / levels: with 4 levels, 0.6 becomes floor (2.9) / 4
        // = 0.5. An inactive module passes the sine through unchanged.
        stepped[i] = u <= activeThreshold ? s : std::floor (held * levels + 0.5f) / levels;
    }
}

void ModuleViz::drawDigital (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour colour)
{
    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    const float midY = y + h / 2.0f;
    guideLine (g, plot, std::floor (midY));

    float cleanValues[digitalPoints], steppedValues[digitalPoints];
    digitalPicture (displayAmount(), raw (ParamIDs::digBalance) * 0.01f, cleanValues, steppedValues);
    const float amp = 0.42f * h;

    juce::Path clean, stepped;
    for (int i = 0; i < digitalPoints; ++i)
    {
        const float px = x + (static_cast<float> (i) / static_cast<float> (digitalPoints - 1)) * w;
        const float cleanY = midY - cleanValues[i] * amp, steppedY = midY - steppedValues[i] * amp;
        if (i == 0)
        {
            clean.startNewSubPath (px, cleanY);
            stepped.startNewSubPath (px, steppedY);
        }
        else
        {
            // Flat steps with vertical risers.
            clean.lineTo (px, cleanY);
            stepped.lineTo (px, midY - steppedValues[i - 1] * amp);
            stepped.lineTo (px, steppedY);
        }
    }
    const juce::PathStrokeType thin (lineScale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType thick (1.8f * lineScale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (89)));
    // The thin reference goes first, so the stepped trace lies on top of it.
    g.strokePath (clean, thin);
    g.setColour (colour);
    g.strokePath (stepped, thick);
}

void ModuleViz::drawSpace (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour colour)
{
    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    guideLine (g, plot, std::floor (y + h));

    const float u = displayAmount();
    const float decay = spaceDecaySeconds (raw (ParamIDs::spaceDecay) / 100.0f);
    const float pre = raw (ParamIDs::spacePre) / 1000.0f;
    // The square root lifts low amounts so that they stay visible: 0.25 gives 0.25 + 0.75 * 0.5 =
    // 0.625. At or below the threshold the gain is 0 and no bar has any height.
    const float gain = u > activeThreshold ? 0.25f + 0.75f * std::sqrt (u) : 0.0f;

    constexpr int bars = 84;
    constexpr float seconds = 3.0f;
    for (int i = 0; i < bars; ++i)
    {
        const float t = seconds * static_cast<float> (i) / static_cast<float> (bars - 1);
        const float bx = x + (t / seconds) * w;
        // Bars inside the predelay gap stay at 0. After it the exponent reaches -3 when one decay
        // time has passed, and 10 to the -3 is -60 dB; half way there the factor is about 0.03.
        // The texture then scales each bar by 0.45 to 1.
        float v = 0.0f;
        if (i == 0)
        {
            // The bar at time 0 stands apart: it has the full gain, without decay or texture, and
            // its own grey.
            v = gain;
            g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (153)));
        }
        else
        {
            // Falls by 60 dB over the decay time, after the predelay gap.
            if (t > pre)
                v = gain * std::pow (10.0f, -3.0f * (t - pre) / decay) * (0.45f + 0.55f * hashNoise (i));
            g.setColour (colour);
        }
        const float barHeight = std::max (0.0f, 0.95f * h * v);
        g.fillRect (bx - lineScale, y + h - barHeight, 2.0f * lineScale, barHeight);
    }
}

void ModuleViz::drawMagnetic (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour colour)
{
    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    // This line marks a gain of 1. The bars are scaled to h - 3, so at full gain they end 3 pixels
    // below the plot's top, level with it.
    guideLine (g, plot, std::floor (y) + 3.0f);
    if (fillCount < 2)
        return;

    const float dx = w / static_cast<float> (historySize - 1);
    for (int j = 0; j < fillCount; ++j)
    {
        const float gain = juce::jlimit (0.0f, 1.0f, historyAAt (j));
        // Dropouts stay red even while the module is switched off.
        g.setColour ((gain < 0.5f ? juce::Colour (dropoutRed) : colour).withAlpha (static_cast<juce::uint8> (230)));
        const float barHeight = gain * (h - 3.0f);
        g.fillRect (x + w - static_cast<float> (fillCount - j) * dx, y + h - barHeight, dx + 0.6f,
                    std::max (barHeight, 1.0f));
    }
}
