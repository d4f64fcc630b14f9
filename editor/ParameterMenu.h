#pragma once

#include "editor/EditorDialog.h"
#include "editor/TolvaTooltips.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// What a right-click on a control opens. Where the host offers a menu for
// the parameter (a VST3 host's: automation, MIDI learn, ...), the host's own,
// at the mouse. Otherwise (the LV2, the Standalone, a host with none) ours:
// back to the default value, or type a value. Message thread.
class ParameterMenu
{
public:
    enum ItemIds
    {
        defaultValueId = 1,
        typeValueId
    };

    ParameterMenu (juce::AudioProcessorEditor& editor, TolvaTooltips& tooltips);
    ~ParameterMenu();

    // The menu for `parameter`, opened by a right-click at `where` in `control`.
    void show (juce::RangedAudioParameter& parameter, juce::Component& control, juce::Point<int> where);

    // Our own menu for a parameter, in the tips' language.
    juce::PopupMenu buildOwnMenu (juce::RangedAudioParameter& parameter);
    // What an item of our menu does.
    void choose (int itemId, juce::RangedAudioParameter& parameter);

    // Where our menu is shown (on screen by default; tests catch it).
    std::function<void (const juce::PopupMenu&, juce::Component& control, juce::RangedAudioParameter&)> showOwnMenu;

    // The question open now ("type a value"), or nullptr (for tests).
    juce::AlertWindow* getOpenDialog() const { return dialog.getOpen(); }
    void answerDialog (bool accept) { dialog.answer (accept); }

private:
    void askForValue (juce::RangedAudioParameter& parameter);

    juce::AudioProcessorEditor& editor;
    TolvaTooltips& tooltips;
    EditorDialog dialog;
};
