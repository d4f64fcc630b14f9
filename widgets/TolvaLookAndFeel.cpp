/*
 * Supplies the fonts and paints the framework's controls, the tooltips and the panel decorations.
 * The constructor loads three embedded typefaces; monoFont and regularFont multiply a design
 * height by textScale, so callers pass unscaled heights. Control texts then go through fitted(),
 * which shrinks them to their box and notes the shrinking in a record shared by all instances. The
 * free functions need no instance, which is why the accent colours are static.
 */
#include "widgets/TolvaLookAndFeel.h"
#include "engine/MathConstants.h"

#include "GrishBinaryData.h"
#include "widgets/JuceCompat.h"

#include <cmath>

const juce::Colour TolvaLookAndFeel::accent{ Palette::accent };
const juce::Colour TolvaLookAndFeel::accentDeep{ Palette::accentDeep };
const juce::Colour TolvaLookAndFeel::accentHover{ Palette::accentHover };

namespace
{

// Empty data gives a null typeface instead of a failed load. The pointer is then handed to
// makeFont, which the tooltips also call with null.
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

// Angles run clockwise from twelve o'clock, as the framework's rotary angles do, hence sine for x
// and a subtracted cosine for y: angle 0 lies straight above the centre, and a quarter turn lies
// to its right.
juce::Point<float> pointAt (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// The panel outline colour shared by panels and inactive insets.
constexpr juce::uint32 panelEdge = 0xff2a2e3d;
// Both tooltip sizes are design sizes, multiplied by the text scale when a layout is made.
constexpr float tooltipMaxWidth = 340.0f;
constexpr float tooltipFontHeight = 13.0f;
// A text is never made smaller than this share of its design height to fit.
constexpr float smallestFitShare = 0.6f;
} // namespace

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    return compat::makeFont (typeface, height);
}

// Measuring and drawing a tooltip both build their layout here. They must pass the same scale, or
// the text would wrap differently from the box made for it.
juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour, float scale)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.append (text, makeFont (nullptr, tooltipFontHeight * scale), colour);
    juce::TextLayout layout;
    // Balances the line lengths, so a long tip does not end in a single short word on its own
    // line.
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth * scale);
    return layout;
}

TolvaLookAndFeel::TolvaLookAndFeel()
{
    regularTypeface = loadTypeface (BinaryData::ChakraPetchRegular_ttf, BinaryData::ChakraPetchRegular_ttfSize);
    boldTypeface = loadTypeface (BinaryData::ChakraPetchBold_ttf, BinaryData::ChakraPetchBold_ttfSize);
    monoTypeface = loadTypeface (BinaryData::VT323Regular_ttf, BinaryData::VT323Regular_ttfSize);

    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (Palette::background));
    setColour (juce::Label::textColourId, juce::Colour (Palette::text));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (Palette::panel));
    setColour (juce::ComboBox::textColourId, juce::Colour (Palette::text));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (Palette::textDim));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (Palette::panel));
    setColour (juce::PopupMenu::textColourId, juce::Colour (Palette::text));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentDeep);
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (Palette::text));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (Palette::panel));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (Palette::textDim));
    setColour (juce::TextButton::textColourOffId, juce::Colour (Palette::text));
    setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::background));
}

// The scale is applied here, so a height that has already been scaled must not be passed in.
juce::Font TolvaLookAndFeel::monoFont (float height) const
{
    return makeFont (monoTypeface, height * textScale);
}

juce::Font TolvaLookAndFeel::regularFont (float height) const
{
    return makeFont (regularTypeface, height * textScale);
}

// Lets a component ask for the font without knowing its look and feel. Under a different one there
// is no textScale to read, so the height is used as given, with a null typeface.
juce::Font TolvaLookAndFeel::monoFontFor (const juce::Component& component, float height)
{
    const auto* tolva = dynamic_cast<const TolvaLookAndFeel*> (&component.getLookAndFeel());
    return tolva != nullptr ? tolva->monoFont (height) : makeFont (nullptr, height);
}

juce::Font TolvaLookAndFeel::regularFontFor (const juce::Component& component, float height)
{
    const auto* tolva = dynamic_cast<const TolvaLookAndFeel*> (&component.getLookAndFeel());
    return tolva != nullptr ? tolva->regularFont (height) : makeFont (nullptr, height);
}

// Static, so the shrinking done for any window or instance adds up in the same record.
TolvaLookAndFeel::FitRecord TolvaLookAndFeel::fitRecord;

namespace
{
// The font at `targetHeight`, but never below the smallest share of its own
// height; the fit record notes what that took.
juce::Font shrunkTo (const juce::Font& font, float targetHeight)
{
    // A 20 px font asked down to 15 has a share of 0.75 and becomes 15. Asked down to 10 its share
    // is 0.5, so it stops at 12 and counts as cut. The height must not be zero, as it is the
    // divisor.
    const float height = font.getHeight();
    const float share = targetHeight / height;
    auto& record = TolvaLookAndFeel::fitRecord;
    // The recorded share is limited too, so it never falls below 0.6; the cut counter is what
    // tells that a text needed less than that.
    record.smallestShare = std::min (record.smallestShare, std::max (share, smallestFitShare));
    if (share < smallestFitShare)
        ++record.cut;
    return font.withHeight (std::max (targetHeight, height * smallestFitShare));
}
} // namespace

juce::Font TolvaLookAndFeel::fitted (juce::Font font, const juce::String& text, float width)
{
    // A 20 px font whose text is 130 px wide in a 100 px box would need 15.38 px, which rounds
    // down to 15.25. Empty text has no width and leaves early, before it could become the divisor.
    const float textWidth = compat::stringWidth (font, text);
    if (textWidth <= width || textWidth <= 0.0f)
        return font;
    // Heights in quarter pixels, so the fitted width stays under the box.
    return shrunkTo (font, std::floor (4.0f * font.getHeight() * width / textWidth) / 4.0f);
}

juce::Font TolvaLookAndFeel::fitted (juce::Font font, const juce::String& text, float width, float height)
{
    // The height comes first because it also narrows the text, so the width is then measured at
    // the reduced size. A box without height skips this step.
    if (font.getHeight() > height && height > 0.0f)
        font = shrunkTo (font, height);
    return fitted (font, text, width);
}

// The colour the framework passes in is ignored, so setting a button's own background colour has
// no effect here. Being pressed takes priority over being hovered.
void TolvaLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    const auto area = button.getLocalBounds().toFloat();
    const auto fill =
        down ? accentDeep
             : (highlighted ? juce::Colour (Palette::panel).brighter (0.2f) : juce::Colour (Palette::panel));
    g.setColour (fill);
    g.fillRect (area);
    g.setColour (juce::Colour (Palette::textDim));
    g.drawRect (area, 1.0f);
}

juce::Font TolvaLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // A fixed design height: the button's own height, passed as the second argument, plays no
    // part.
    return monoFont (18.0f);
}

namespace
{
constexpr float switchTextHeight = 18.0f;
} // namespace

// The on state means bypassed and is drawn dim and still, while the off state has the bright text
// and the pulsing lamp. The lamp occupies a square at the left, as wide as the shorter side.
void TolvaLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto b = button.getLocalBounds().toFloat();
    const float s = std::min (b.getWidth(), b.getHeight());
    const bool on = button.getToggleState();

    // An 80 by 24 switch has s = 24 and a lamp 14 px across.
    const juce::Rectangle<float> lamp (b.getX() + 5.0f, b.getY() + 5.0f, std::max (s - 10.0f, 0.0f),
                                       std::max (b.getHeight() - 10.0f, 0.0f));
    if (on)
        g.setColour (juce::Colour (Palette::textDim));
    else
    {
        // A slow pulse (about 2.1 s) while the audio is live; the editor's
        // timer repaints the switch so it moves.
        const double t = juce::Time::getMillisecondCounterHiRes();
        // The sine moves the opacity between 0.1 and 1, so the lamp dims but never disappears.
        const float alpha = 0.55f + 0.45f * static_cast<float> (std::sin (0.003 * t));
        g.setColour (juce::Colour (Palette::alert).withAlpha (alpha));
    }
    g.fillEllipse (lamp);

    g.setColour (juce::Colour (on ? Palette::textDim : Palette::text));
    // Starts 4 px after the lamp's square and stops 4 px before the right edge: 28 to 76 in an 80
    // px wide switch.
    const juce::Rectangle<float> textArea (b.getX() + s + 4.0f, b.getY(), std::max (b.getWidth() - s - 8.0f, 0.0f),
                                           b.getHeight());
    const juce::String text = on ? "BYPASS" : "REC";
    g.setFont (fitted (monoFont (switchTextHeight), text, textArea.getWidth()));
    g.drawText (text, textArea, juce::Justification::centredLeft, false);
}

void TolvaLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
    g.setColour (juce::Colour (Palette::panel));
    g.fillRect (area);
    g.setColour (box.isMouseOver (false) ? accentHover : juce::Colour (Palette::textDim));
    g.drawRect (area, 1.0f);

    const float a = static_cast<float> (std::min (width, 18));
    // The arrow is centred in a strip of at most 18 px at the right edge, so in a 100 px box its
    // centre is at 91. The button rectangle passed by the framework is not used.
    const float cx = static_cast<float> (width) - a + a / 2.0f;
    const float cy = static_cast<float> (height) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 3.0f, cx + 4.0f, cy - 3.0f, cx, cy + 4.0f);
    g.setColour (accent);
    g.fillPath (arrow);
}

juce::Font TolvaLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return monoFont (20.0f);
}

juce::Font TolvaLookAndFeel::getLabelFont (juce::Label& label)
{
    // A slider's value box is a label whose parent is the slider. A label without a parent gives
    // null here and keeps its own font, like any other label.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        return regularFont (valueFontHeight);
    return label.getFont();
}

void TolvaLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // While a label is being edited its text editor shows the text, so painting it here as well
    // would show it twice.
    if (! label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto text = label.getText();
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        // The fit uses the area inside the label's border, the same one the text is drawn into.
        g.setFont (fitted (getLabelFont (label), text, static_cast<float> (area.getWidth()),
                           static_cast<float> (area.getHeight())));
        g.drawText (text, area, label.getJustificationType(), false);
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
        g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds());
}

// Draws a vertical fader whatever style is passed. Positions are pixels with y growing downwards,
// so a higher level has a smaller y.
void TolvaLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                         juce::Slider& slider)
{
    const float fx = static_cast<float> (x), fy = static_cast<float> (y);
    const float fw = static_cast<float> (width), fh = static_cast<float> (height);

    // The track is 6 px wide and centred: in a 30 px wide slider it starts 12 px in.
    const juce::Rectangle<float> trackArea (fx + (fw - 6.0f) / 2.0f, fy, 6.0f, fh);
    g.setColour (juce::Colour (Palette::track));
    g.fillRect (trackArea);
    g.setColour (juce::Colour (Palette::textDim).withAlpha (0.5f));
    g.drawRect (trackArea, 1.0f);

    // Sorting the two ends makes lo the top and hi the bottom in whichever order they arrive. With
    // lo = 10, hi = 110 and a position of 40, the fill starts at 40 and is 70 px tall.
    const float lo = std::min (minSliderPos, maxSliderPos);
    const float hi = std::max (minSliderPos, maxSliderPos);
    const float p = juce::jlimit (lo, hi, sliderPos);
    // The gradient spans the whole travel, not just the filled part, so a given height keeps its
    // colour as the thumb moves.
    g.setGradientFill (juce::ColourGradient (accentDeep, 0.0f, hi, accent, 0.0f, lo, false));
    g.fillRect (juce::Rectangle<float> (trackArea.getX(), p, trackArea.getWidth(), std::max (hi - p, 0.0f)));

    // A range that merely starts or ends at zero gets no mark, since the mark would sit at the end
    // of the track.
    if (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0)
    {
        const float q = static_cast<float> (slider.valueToProportionOfLength (0.0));
        // Measures up from the bottom: an evenly spread range of -12 to 12 gives q = 0.5, which is
        // y = 60 between 10 and 110.
        const float y0 = hi + q * (lo - hi);
        g.setColour (juce::Colour (Palette::textDim).withAlpha (0.8f));
        g.drawLine (fx, y0, fx + fw, y0, 1.0f);
    }

    juce::Path thumb;
    thumb.addRoundedRectangle (fx, sliderPos - 5.5f, fw, 11.0f, 2.0f);
    // Drawn before the thumb is filled, so the thumb covers the middle and just the soft rim
    // shows.
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 5, { 0, 2 }).drawForPath (g, thumb);

    const auto bottom = slider.isMouseOverOrDragging (false) ? accentHover : juce::Colour (0xff5a6280);
    // The end points follow the thumb's top and bottom edges, so its shading travels with it.
    juce::ColourGradient fill (juce::Colours::white, 0.0f, sliderPos - 5.5f, bottom, 0.0f, sliderPos + 5.5f, false);
    fill.addColour (0.18, juce::Colour (0xffd7dce6));
    fill.addColour (0.46, juce::Colour (0xff98a3ba));
    fill.addColour (0.58, juce::Colour (0xffb7c0d4));
    g.setGradientFill (fill);
    g.fillPath (thumb);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (thumb, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colour (Palette::background).withAlpha (0.6f));
    g.drawLine (fx + 2.0f, sliderPos, fx + fw - 2.0f, sliderPos, 1.5f);
}

// Layers are painted from back to front: ticks, value arc, shadow, cap, pointer. All radii are
// shares of R, so the knob keeps its proportions at any size; the line widths are fixed in pixels.
void TolvaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider&)
{
    const float w = static_cast<float> (std::max (width - 6, 0));
    const float h = static_cast<float> (std::max (height - 6, 0));
    // The 3 px margin comes off every side first, so a 66 px square gives R = 30. In an oblong
    // area the knob stays round and centred.
    const float R = std::min (w, h) / 2.0f;
    const float cx = static_cast<float> (x) + 3.0f + w / 2.0f;
    const float cy = static_cast<float> (y) + 3.0f + h / 2.0f;
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    g.setColour (juce::Colour (Palette::textDim).withAlpha (0.5f));
    // 21 ticks make 20 equal gaps and include both ends. They divide the travel, not the values,
    // so they do not follow a skewed range.
    for (int i = 0; i <= 20; ++i)
    {
        const float a = rotaryStartAngle + (static_cast<float> (i) / 20.0f) * (rotaryEndAngle - rotaryStartAngle);
        g.drawLine (juce::Line<float> (pointAt (cx, cy, 0.86f * R, a), pointAt (cx, cy, 0.98f * R, a)), 1.0f);
    }

    juce::Path arc;
    // At 0.78 R the arc runs between the cap, which ends at 0.66 R, and the ticks, which begin at
    // 0.86 R.
    arc.addCentredArc (cx, cy, 0.78f * R, 0.78f * R, 0.0f, rotaryStartAngle, angle, true);
    g.setGradientFill (juce::ColourGradient (accentDeep, cx - R, cy, accent, cx + R, cy, false));
    g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The cap's diameter, twice 0.66 R: with R = 30 it is 39.6 px.
    const float D = 1.32f * R;
    const float kx = cx - 0.66f * R, ky = cy - 0.66f * R;
    juce::Path body;
    body.addEllipse (kx, ky, D, D);
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 8, { 0, 3 }).drawForPath (g, body);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff454b60), kx, ky, juce::Colour (0xff1a1c26), kx + D, ky + D, false));
    g.fillPath (body);
    // A radial highlight, centred above and to the left of the cap's middle. The second point lies
    // straight below the first, so the white fades out at a distance of 0.49 D.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), kx + 0.32f * D, ky + 0.26f * D,
                                             juce::Colours::white.withAlpha (0.0f), kx + 0.32f * D, ky + 0.75f * D,
                                             true));
    g.fillPath (body);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (body, juce::PathStrokeType (1.0f));

    // The pointer stops at 0.6 R, just inside the cap's edge. It is drawn twice: a wide,
    // translucent line as a glow, then the narrow, solid one on top.
    const auto tip = pointAt (cx, cy, 0.6f * R, angle);
    g.setColour (accent.withAlpha (0.4f));
    g.drawLine (cx, cy, tip.x, tip.y, 4.0f);
    g.setGradientFill (juce::ColourGradient (accent, cx, cy, accentHover, tip.x, tip.y, false));
    g.drawLine (cx, cy, tip.x, tip.y, 2.0f);
}

juce::Rectangle<int> TolvaLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, juce::Colour (Palette::text), textScale);
    // The size is rounded up and padded by 20 and 14 px, while drawTooltip takes off 18 and 12, so
    // the text keeps 2 px to spare. Text 101.3 px wide gives a 122 px box with 104 px for the
    // text. Change both places together.
    const int w = static_cast<int> (std::ceil (layout.getWidth())) + 20;
    const int h = static_cast<int> (std::ceil (layout.getHeight())) + 14;
    // The tip opens towards the roomier side of the pointer. In a parent 1000 px wide starting at
    // 0, a pointer at 700 puts a 122 px tip at 566, to its left.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6 : screenPos.y + 8;
    // Moves a tip that would still stick out back inside, and shrinks one that is larger than the
    // parent.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void TolvaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const float w = static_cast<float> (width), h = static_cast<float> (height);
    g.setColour (juce::Colour (Palette::background).withAlpha (0.98f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (accent.withAlpha (0.75f));
    // The half pixel puts the centre of the 1 px outline in the middle of a pixel, so the straight
    // edges stay sharp.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 5.0f, 1.0f);
    layoutTooltipText (text, juce::Colour (Palette::text), textScale)
        .draw (g, { 9.0f, 6.0f, std::max (w - 18.0f, 0.0f), std::max (h - 12.0f, 0.0f) });
}

// Fills the rounded shape twice, first with the body and then with a faint sheen, before drawing
// the edges on top. c is the corner radius.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float c)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::ColourGradient body (juce::Colour (0xff1c1f2b), 0.0f, y, juce::Colour (0xff14161f), 0.0f, y + h, false);
    // The lower colour is already reached at 60 % of the height, so the rest of the panel is flat.
    body.addColour (0.6, juce::Colour (0xff14161f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (area, c);

    // A diagonal band of light: fully transparent up to 42 %, 5 % white at the middle, and
    // transparent again from 58 %. The clear stops are white as well, so just the opacity changes
    // across the band.
    juce::ColourGradient sheen (juce::Colour (0x00ffffff), x, y, juce::Colour (0x00ffffff), x + w, y + h, false);
    sheen.addColour (0.42, juce::Colour (0x00ffffff));
    sheen.addColour (0.5, juce::Colours::white.withAlpha (0.05f));
    sheen.addColour (0.58, juce::Colour (0x00ffffff));
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (area, c);

    g.setColour (juce::Colour (panelEdge));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), c, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // Starts and ends one corner radius in, so the highlight does not run across the rounded
    // corners.
    g.drawLine (x + c, y + 1.0f, x + w - c, y + 1.0f, 1.0f);
}

void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area, bool active, float c)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (active ? TolvaLookAndFeel::accentDeep.withAlpha (0.1f) : juce::Colours::white.withAlpha (0.015f));
    g.fillRoundedRectangle (area, c);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // This dark outline sits 1 px lower than the edge drawn next, which leaves a shadow under the
    // top edge and makes the panel look sunken. It reaches 1.5 px below the area.
    g.drawRoundedRectangle (x + 0.5f, y + 1.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), c, 2.0f);
    g.setColour (active ? TolvaLookAndFeel::accentDeep.withAlpha (0.3f) : juce::Colour (panelEdge));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), c, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawLine (x + c, y + 1.0f, x + w - c, y + 1.0f, 1.0f);
}

void drawScrews (juce::Graphics& g, juce::Rectangle<float> area, float inset)
{
    constexpr float d = 13.0f;
    constexpr float slot = 4.16f; // half the cross slot's diagonal extent
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // These are the top left points of the heads, so the right and lower ones also subtract the
    // diameter. In an area 200 px wide with an inset of 6, the right heads run from 181 to 194.
    const juce::Point<float> corners[] = { { x + inset, y + inset },
                                           { x + w - inset - d, y + inset },
                                           { x + inset, y + h - inset - d },
                                           { x + w - inset - d, y + h - inset - d } };
    for (const auto& corner : corners)
    {
        // The highlight's offsets of 4.16 and 3.64 are 0.32 and 0.28 of the 13 px diameter,
        // written out as numbers, so they have to be changed along with d.
        const float sx = corner.x, sy = corner.y;
        juce::ColourGradient head (juce::Colour (0xff6a7186), sx + 4.16f, sy + 3.64f, juce::Colour (0xff0e0f14), sx + d,
                                   sy + d, true);
        head.addColour (0.55, juce::Colour (0xff363b4a));
        g.setGradientFill (head);
        g.fillEllipse (sx, sy, d, d);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawEllipse (sx, sy, d, d, 1.0f);
        const float cx = sx + d / 2.0f, cy = sy + d / 2.0f;
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawLine (cx - slot, cy - slot, cx + slot, cy + slot, 1.0f);
        g.drawLine (cx - slot, cy + slot, cx + slot, cy - slot, 1.0f);
    }
}

void drawLed (juce::Graphics& g, juce::Rectangle<float> b, juce::Colour colour)
{
    // The white spot sits up and to the left of the centre, turns into the lamp's colour at 45 %
    // and darkens towards the lower right corner.
    juce::ColourGradient glow (juce::Colours::white, b.getX() + 0.35f * b.getWidth(), b.getY() + 0.3f * b.getHeight(),
                               colour.darker (0.4f), b.getRight(), b.getBottom(), true);
    glow.addColour (0.45, colour);
    g.setGradientFill (glow);
    g.fillEllipse (b);
    g.setColour (colour);
    // The ring lies outside b; with half its stroke it needs 2 px of free space on each side to be
    // seen whole.
    g.drawEllipse (b.getX() - 1.5f, b.getY() - 1.5f, std::max (b.getWidth() + 3.0f, 0.0f),
                   std::max (b.getHeight() + 3.0f, 0.0f), 1.0f);
}

void drawVentStrips (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Each strip is centred on a side edge, so half of its 16 px lies outside the area and needs
    // room there. It stops 10 px short of the top and bottom.
    for (const auto& v : { juce::Rectangle<float> (x - 8.0f, y + 10.0f, 16.0f, h - 20.0f),
                           juce::Rectangle<float> (x + w - 8.0f, y + 10.0f, 16.0f, h - 20.0f) })
    {
        g.setColour (juce::Colour (0xff0a0b10));
        g.fillRoundedRectangle (v, 5.0f);
        g.setColour (juce::Colour (0xff1c1f2b));
        // Slats are 3 px tall with 3 px gaps. With y = 0 and a height of 100 the strip runs from
        // 10 to 90 and gets 13 slats, the first at 13 and the last at 85.
        for (float sy = v.getY() + 3.0f; sy < v.getY() + v.getHeight(); sy += 6.0f)
            g.fillRect (v.getX() + 1.0f, sy, v.getWidth() - 2.0f, 3.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (v, 5.0f, 1.0f);
    }
}

juce::Label* TolvaLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Keeps the value box from appearing to a screen reader as a separate element beside its
    // slider.
    box->setAccessible (false);
    // A click on it leaves the keyboard focus where it was, as a click on
    // the slider does.
    box->setMouseClickGrabsKeyboardFocus (false);
    return box;
}
