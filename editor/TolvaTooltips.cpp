/*
 * Keeps one tip language for the window and applies every registered tip in it. The constructor
 * reads the language from the settings file before the first tip is added, so each add() already
 * applies the right text. A click on the switch runs toggle(), which flips the language, saves it
 * and applies all entries again in the order they were registered. The language is held twice,
 * here and in the switch that draws it, and both the constructor and toggle() copy it across. The
 * entries hold references to their components, so those must live as long as the tips are applied.
 */
#include "editor/TolvaTooltips.h"

#include "editor/FooterPill.h"
#include "editor/TipTexts.h"
#include "parameters/SettingsFolder.h"
#include "widgets/TolvaLookAndFeel.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr int tooltipDelayMs = 450;
// Only this text is searched for on loading. A file holding the English setting, or neither, reads
// as English.
const char* const spanishSetting = "tooltips=es";
const char* const englishSetting = "tooltips=en";
} // namespace

TolvaLangSwitch::TolvaLangSwitch() : juce::Button ("language")
{
    // The switch shows its `language` field, not the button's toggle state, so a click must not
    // flip a second state beside it.
    setClickingTogglesState (false);
}

TolvaLangSwitch::~TolvaLangSwitch() = default;

void TolvaLangSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const float w = std::max (static_cast<float> (getWidth()) - 2.0f, 0.0f);
    const float h = std::max (static_cast<float> (getHeight()) - 2.0f, 0.0f);
    const juce::Rectangle<float> pill (1.0f, 1.0f, w, h);
    fillFooterPill (g, pill, highlighted);

    auto font = footerFont (*this);
    // The fitted font of "EN" is the starting font for "ES", so both halves are drawn with the
    // same one.
    for (const auto* caption : { "EN", "ES" })
        font = TolvaLookAndFeel::fitted (font, caption, w / 2.0f - 2.0f, h);
    g.setFont (font);

    const float a = w / 2.0f;
    const float b = w - a;
    auto drawHalf = [&] (const char* caption, bool active, float left, float width)
    {
        if (active)
        {
            g.setColour (TolvaLookAndFeel::accent.withAlpha (static_cast<juce::uint8> (56)));
            // With the 1.5 offset and 3 taken off the size, the highlight keeps 1.5 pixels from
            // each edge of its half. The cast picks the integer alpha, 56 of 255; the float
            // version expects 0 to 1.
            g.fillRoundedRectangle (left + 1.5f, 2.5f, std::max (width - 3.0f, 0.0f), std::max (h - 3.0f, 0.0f), 3.0f);
        }
        g.setColour (active ? TolvaLookAndFeel::accent : juce::Colour (Palette::textDim));
        g.drawText (caption, juce::Rectangle<float> (left, 1.0f, width, h), juce::Justification::centred, false);
    };
    drawHalf ("EN", language == TipLanguage::english, 1.0f, a);
    // The pill starts at x = 1, so the second half starts one pixel after the first half's width.
    drawHalf ("ES", language == TipLanguage::spanish, a + 1.0f, b);

    // The outline goes on top of the halves.
    outlineFooterPill (g, pill);
}

juce::File TolvaTooltips::settingsFile()
{
    const auto folder = tolvaneSettingsFolder();
    // An empty folder is passed on as an empty file, which loading and saving both test for before
    // they touch the disk.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("suite-settings.txt");
}

TipLanguage TolvaTooltips::loadLanguage()
{
    const auto file = settingsFile();
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return TipLanguage::english;

    // The key counts wherever it stands. Decoding the file as text stops at
    // the first zero byte, so the raw bytes are searched too; the decoded text
    // still catches a file saved as UTF-16 with a byte-order mark.
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return TipLanguage::english;
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    const auto keyLength = std::strlen (spanishSetting);
    // std::search gives `end` when nothing matches, which covers an empty file too.
    const bool inBytes = std::search (begin, end, spanishSetting, spanishSetting + keyLength) != end;
    const bool inText = ! inBytes && juce::String::createStringFromData (
                                         begin, static_cast<int> (std::min<size_t> (bytes.getSize(), INT_MAX)))
                                         .contains (spanishSetting);
    return inBytes || inText ? TipLanguage::spanish : TipLanguage::english;
}

void TolvaTooltips::saveLanguage (TipLanguage newLanguage)
{
    // Failures are silent: the language then holds for this window only.
    // A folder standing where the file belongs is left alone.
    const auto file = settingsFile();
    // createDirectory() also succeeds when the folder is already there, so only a folder that
    // cannot be made stops the save.
    if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return;
    // This replaces the whole file with one line; any further setting kept there would have to be
    // written here as well.
    file.replaceWithText (juce::String (newLanguage == TipLanguage::spanish ? spanishSetting : englishSetting) + "\n");
}

TolvaTooltips::TolvaTooltips (juce::Component& parent) : window (&parent, tooltipDelayMs), language (loadLanguage())
{
    if (langSwitch.language != language)
    {
        langSwitch.language = language;
        langSwitch.repaint();
    }
    langSwitch.onClick = [this] { toggle(); };
    add (langSwitch, juce::String::fromUTF8 (Tips::Language::languageSwitch.en),
         juce::String::fromUTF8 (Tips::Language::languageSwitch.es));
}

void TolvaTooltips::reapply() const
{
    for (const auto& entry : entries)
        entry.apply (language == TipLanguage::spanish ? entry.es : entry.en);
}

juce::String TolvaTooltips::inLanguage (const char* english, const char* spanish) const
{
    return juce::String::fromUTF8 (language == TipLanguage::spanish ? spanish : english);
}

void TolvaTooltips::toggle()
{
    language = language == TipLanguage::english ? TipLanguage::spanish : TipLanguage::english;
    // The result of saving is not waited on: the switch and the tips change even when the file
    // cannot be written.
    saveLanguage (language);
    if (langSwitch.language != language)
    {
        langSwitch.language = language;
        langSwitch.repaint();
    }
    // Comes after `language` has changed, because the entries made by addChanging() ignore the
    // text they are handed and read the member themselves.
    reapply();
}
