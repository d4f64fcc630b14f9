#pragma once

#include "editor/TipTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

enum class TipLanguage : juce::int32
{
    english = 0,
    spanish = 1
};

// The small EN/ES switch at the bottom of the window.
class TolvaLangSwitch : public juce::Button
{
public:
    TolvaLangSwitch();
    ~TolvaLangSwitch() override;

    TipLanguage language = TipLanguage::english;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

struct TipEntry
{
    std::function<void (const juce::String&)> apply;
    juce::String en;
    juce::String es;
};

// Holds the English and Spanish hover tip of every registered component,
// shows them through a tooltip window and remembers the chosen language in
// a small settings file shared by every instance.
class TolvaTooltips
{
public:
    explicit TolvaTooltips (juce::Component& parent);

    template <typename ComponentType>
    void add (ComponentType& component, const juce::String& english, const juce::String& spanish)
    {
        // A screen reader reads the tip as the component's description.
        TipEntry entry{ [&component] (const juce::String& text)
                        {
                            component.setTooltip (text);
                            component.setDescription (text);
                        },
                        english, spanish.isEmpty() ? english : spanish };
        entry.apply (language == TipLanguage::spanish ? entry.es : entry.en);
        entries.push_back (std::move (entry));
    }

    template <typename ComponentType>
    void add (ComponentType& component, TipText tip)
    {
        add (component, juce::String::fromUTF8 (tip.en), juce::String::fromUTF8 (tip.es));
    }

    // A component whose tip changes with what it shows (a notice): `tipNow`
    // gives the tip, applied now, at every switch of the language and at
    // every reapply().
    template <typename ComponentType>
    void addChanging (ComponentType& component, std::function<TipText()> tipNow)
    {
        TipEntry entry{ [this, &component, tipNow] (const juce::String&)
                        {
                            const auto tip = tipNow();
                            const auto text = juce::String::fromUTF8 (
                                language == TipLanguage::spanish && *tip.es != 0 ? tip.es : tip.en);
                            component.setTooltip (text);
                            component.setDescription (text);
                        },
                        {},
                        {} };
        entry.apply ({});
        entries.push_back (std::move (entry));
    }
    // Applies every tip again in the current language.
    void reapply() const;

    // "<application data>/tolvane/suite-settings.txt"; an empty path when
    // the application data folder cannot be found.
    static juce::File settingsFile();
    static TipLanguage loadLanguage();
    static void saveLanguage (TipLanguage newLanguage);

    void toggle();
    TipLanguage getLanguage() const { return language; }
    // The current language's of a text given in both (UTF-8): for what is
    // no hover tip, such as menus, dialogs and the pictures' notices.
    juce::String inLanguage (const char* english, const char* spanish) const;
    juce::String inLanguage (TipText text) const { return inLanguage (text.en, text.es); }
    const std::vector<TipEntry>& getEntries() const { return entries; }

private:
    juce::TooltipWindow window;
    TipLanguage language = TipLanguage::english;

public:
    TolvaLangSwitch langSwitch;

private:
    std::vector<TipEntry> entries;
};
