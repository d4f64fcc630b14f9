#pragma once

#include "widgets/TolvaControlKeys.h"
#include "widgets/TolvaFocusRing.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TolvanGrishEditor;
class TolvaLedStackSelector;
class TolvaSlider;

// What a screen reader and the keyboard get of the editor: every control's
// title (the module and the caption as shown: "NOISE Level", "Input"), the
// reading and Tab order, the keys of the knobs and faders, the gestures of
// the type selectors and the focus ring. The descriptions are the hover tips,
// set with them in the current language (TolvaTooltips). Captions, the
// scope and the module pictures are hidden from readers: the captions are
// part of the titles, and the pictures show what a listener hears.
//
// Built once, after the editor's widgets; nothing here runs on the refresh
// timer or the audio thread.
class TolvaEditorAccessibility
{
public:
    explicit TolvaEditorAccessibility (TolvanGrishEditor&);
    ~TolvaEditorAccessibility();

    const TolvaFocusRing& getFocusRing() const { return ring; }

    // "WOW-FLUT" -> "Wow-Flut": captions as words in titles.
    static juce::String captionAsWords (const juce::String& caption);

private:
    void place (juce::Component&, const juce::String& title);
    void addKnob (TolvaSlider&, const juce::String& title);
    // A knob of the editor: its slider.
    template <typename Knob>
    void addKnob (Knob& knob, const juce::String& title)
    {
        addKnob (knob.slider, title);
    }
    void addSwitch (juce::Button&, const juce::String& title);
    void addButton (juce::Button&, const juce::String& title);
    void addSelector (TolvaLedStackSelector&, juce::RangedAudioParameter*, const juce::String& title);
    void addDisplay (juce::Component&, const juce::String& title);
    void hide (juce::Component&);
    void nameLanguageSwitch();

    TolvanGrishEditor& editor;
    TolvaControlKeys keys;
    TolvaFocusRing ring;
    int placedCount = 0;                 // the reading (and Tab) order of the last control placed
    std::vector<juce::Component*> keyed; // controls that listen to keys
};
