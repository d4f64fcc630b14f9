#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's fixed colours.
namespace Palette
{
constexpr juce::uint32 background = 0xff06070d;
constexpr juce::uint32 panel = 0xff0d0f18;
constexpr juce::uint32 track = 0xff11131a;
constexpr juce::uint32 text = 0xffc9d2e0;
constexpr juce::uint32 textDim = 0xff7a87a3;
constexpr juce::uint32 alert = 0xffff5a36;
// The accent: lit LEDs, arcs and traces; its deep shade (pressed fills,
// gradients' dark ends); its hover shade.
constexpr juce::uint32 accent = 0xffffa66b;
constexpr juce::uint32 accentDeep = 0xffc4551f;
constexpr juce::uint32 accentHover = 0xffe8793f;
} // namespace Palette

// Dark hardware look: palette colour ids, the embedded typefaces and the
// drawing of the standard controls the editor uses. The accent colours are
// process-wide, so every custom widget reads them without a reference to
// the look and feel.
class TolvaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TolvaLookAndFeel();

    static const juce::Colour accent, accentDeep, accentHover;

    // Every text the look and feel and the editor draw grows with the window:
    // the heights below are at the default size and are multiplied by this
    // factor (1 there, more in a larger window). The host's display scale
    // comes on top through the framework, so it is never part of it.
    void setTextScale (float newScale) { textScale = newScale; }
    float getTextScale() const { return textScale; }

    // VT323 (captions of switches, the footer, painted titles) and Chakra
    // Petch (labels, value boxes), at a design height times the text scale.
    juce::Font monoFont (float height) const;
    juce::Font regularFont (float height) const;
    // The same from the look and feel a component draws with, when it is
    // this one; the framework's default font at that height otherwise.
    static juce::Font monoFontFor (const juce::Component&, float height);
    static juce::Font regularFontFor (const juce::Component&, float height);
    // The same font, made smaller where needed so that `text` fits `width`
    // (never below 60 % of its height).
    static juce::Font fitted (juce::Font font, const juce::String& text, float width);
    // ... and no taller than `height`.
    static juce::Font fitted (juce::Font font, const juce::String& text, float width, float height);

    // What fitting has had to do since the last reset: the smallest share of
    // its height a text was drawn at, and how many texts did not fit even at
    // the smallest (so they were cut). Message thread; for tests.
    struct FitRecord
    {
        float smallestShare = 1.0f;
        int cut = 0;
    };
    static FitRecord fitRecord;

    juce::Typeface::Ptr regularTypeface, boldTypeface, monoTypeface;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // A label's own font (the editor sets each one); a slider's value box
    // the value font.
    juce::Font getLabelFont (juce::Label&) override;
    static constexpr float valueFontHeight = 15.0f;
    // One line, in the label's font made smaller where it would not fit:
    // never squashed sideways, never cut with an ellipsis.
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    // The framework's text box, hidden from screen readers (the slider itself
    // reads and takes its value) and leaving the keyboard focus alone.
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    float textScale = 1.0f;
};

// Shared drawing used by the editor's background and by the widgets.
void drawPanel (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius);
void drawInsetPanel (juce::Graphics&, juce::Rectangle<float> area, bool active, float cornerRadius);
void drawScrews (juce::Graphics&, juce::Rectangle<float> area, float inset);
void drawLed (juce::Graphics&, juce::Rectangle<float> bounds, juce::Colour colour);
void drawVentStrips (juce::Graphics&, juce::Rectangle<float> area);
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height);
juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour, float scale = 1.0f);
