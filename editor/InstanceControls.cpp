/*
 * Shows and redraws the instance's variation number, opens the manual in the browser, and puts up
 * a notice that can be dismissed. VariationButton reads the parameter on every refresh and
 * remembers the last number shown only to skip needless updates. HelpButton gets its folders and
 * page from ManualLocation and falls back to a message when nothing could be opened. NoticeBanner
 * stays hidden until show, and dismiss hides it again before telling its owner.
 */
#include "editor/InstanceControls.h"

#include "editor/ManualLocation.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "widgets/JuceCompat.h"
#include "widgets/TolvaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr const char* variationPrefix = "VARY ";
constexpr const char* widestVariation = "VARY 999999";
constexpr const char* helpText = "?";
constexpr const char* dismissText = "x";
constexpr float bannerCorner = 6.0f;
constexpr float bannerFillAlpha = 0.94f;
constexpr int bannerPadding = 8;
constexpr int bannerLines = 2;
} // namespace

VariationButton::VariationButton (TolvanGrishProcessor& processorToUse)
    : FooterPillButton ("variation")
    , processor (processorToUse)
    , parameter (processorToUse.apvts.getParameter (ParamIDs::variation))
{
    setTitle ("Vary");
    // Readers get the bare number, without the prefix that the button's text carries.
    valueForReaders = [this] { return juce::String (currentVariation()); };
    onClick = [this]
    {
        // The refresh straight after the draw lets the new number appear without waiting for the
        // editor's timer.
        processor.drawVariation();
        refresh();
    };
    refresh();
}

int VariationButton::currentVariation() const
{
    // The parameter holds a 0 to 1 value that is converted back to its own range. Rounding matters
    // because the conversion may land just below a whole number: 482912.97 gives 482913, where a
    // cast would give 482912. Without a parameter the variation reads as 0.
    return parameter != nullptr ? juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())) : 0;
}

juce::String VariationButton::textFor (int variation)
{
    return variationPrefix + juce::String (variation);
}

int VariationButton::widthFor (int height) const
{
    // Measures a six-digit sample instead of the current text, so the button keeps its width as
    // the number changes. Adding the height leaves half of it free on each side: a text 92.3 wide
    // at height 26 gives 93 + 26 = 119.
    return static_cast<int> (std::ceil (compat::stringWidth (footerFont (*this), widestVariation))) + height;
}

void VariationButton::refresh()
{
    const int variation = currentVariation();
    // The timer calls this repeatedly, so an unchanged number must end here; otherwise readers
    // would be told of a change each time. shown starts at -1, which lets the first call set the
    // text even for variation 0.
    if (variation == shown)
        return;
    shown = variation;
    setButtonText (textFor (variation));
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

HelpButton::HelpButton (TolvaTooltips& tooltipsToUse) : FooterPillButton ("help"), tooltips (tooltipsToUse)
{
    setButtonText (helpText);
    setTitle ("Manual");
    // openPage and onMessage are defaults that may be replaced after construction, since
    // openManual looks them up when it runs. openPage must stay callable, while onMessage may be
    // empty.
    openPage = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
    onMessage = [this] (const juce::String& title, const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, "OK", this); };
    onClick = [this] { openManual(); };
}

void HelpButton::openManual()
{
    const bool spanish = tooltips.getLanguage() == TipLanguage::spanish;
    const auto folders = ManualLocation::candidates();
    const auto index = ManualLocation::findIndex (folders);
    // The page is only tried when an index was found. A false result from openPage falls through
    // to the message below.
    if (index != juce::File() && openPage (juce::URL (ManualLocation::pageInLanguage (index, spanish))))
        return;

    juce::StringArray places;
    for (const auto& folder : folders)
        places.add (folder.getFullPathName());
    const auto title = tooltips.inLanguage ("The manual is not there", "No se encuentra el manual");
    // Reaching this point with an index means that opening the page failed, so the message names
    // the file; without one it lists each folder that was searched.
    const auto message =
        index != juce::File()
            ? tooltips.inLanguage ("No browser could be opened for ", "No se pudo abrir el navegador para ") +
                  index.getFullPathName()
            : tooltips.inLanguage ("The manual is installed with the plug-in (the .deb package, the tarball or the "
                                   "Windows zip). It was looked for in:\n",
                                   "El manual se instala con el plug-in (el paquete .deb, el archivo tar o el zip de "
                                   "Windows). Se buscó en:\n") +
                  places.joinIntoString ("\n");
    if (onMessage)
        onMessage (title, message);
}

NoticeBanner::NoticeBanner()
{
    dismissButton.setButtonText (dismissText);
    dismissButton.setTitle ("Dismiss notice");
    dismissButton.onClick = [this] { dismiss(); };
    addAndMakeVisible (dismissButton);
    // The banner starts hidden and show makes it visible. An owner that adds it with
    // addAndMakeVisible would bring it up empty.
    setVisible (false);
}

std::unique_ptr<juce::AccessibilityHandler> NoticeBanner::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

void NoticeBanner::show (const juce::String& notice)
{
    text = notice;
    // The title is what a reader speaks, so it has to be set before the titleChanged event below.
    setTitle (notice);
    setVisible (true);
    // false brings the banner forward without taking the keyboard focus.
    toFront (false);
    // Needed when a second notice arrives while the first is still up, because setVisible then
    // changes nothing.
    repaint();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

void NoticeBanner::dismiss()
{
    // Hiding comes first, so an onDismiss that shows another notice is not undone.
    setVisible (false);
    if (onDismiss)
        onDismiss();
}

void NoticeBanner::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (Palette::panel).withAlpha (bannerFillAlpha));
    g.fillRoundedRectangle (area, bannerCorner);
    g.setColour (TolvaLookAndFeel::accent);
    g.drawRoundedRectangle (area.reduced (0.5f), bannerCorner, 1.0f);

    const auto font = TolvaLookAndFeel::regularFontFor (*this, textHeight);
    g.setFont (font);
    g.setColour (juce::Colour (Palette::text));
    // Up to three lines, the font made smaller where a long notice needs it.
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, maxLines, 1.0f);
}

void NoticeBanner::resized()
{
    auto area = getLocalBounds().reduced (bannerPadding);
    // The button is a square of at most two text heights, 30. In a 400 x 56 banner the padded area
    // is 384 x 40: the button's slot takes 38, the gap 8, and 338 is left for the text that paint
    // draws.
    const int buttonHeight = std::min (area.getHeight(), juce::roundToInt (textHeight * bannerLines));
    dismissButton.setBounds (
        area.removeFromRight (buttonHeight + bannerPadding).withSizeKeepingCentre (buttonHeight, buttonHeight));
    area.removeFromRight (bannerPadding);
    textArea = area;
}
