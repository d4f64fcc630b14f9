#include "editor/TolvaEditorAccessibility.h"

#include "editor/TolvanGrishEditor.h"

#include <functional>

TolvaEditorAccessibility::TolvaEditorAccessibility (TolvanGrishEditor& editorToServe)
    : editor (editorToServe), ring (editorToServe)
{
    // The editor is one group for a reader, and Tab stays inside it. When
    // the host gives the window the keyboard, the editor takes it as a whole
    // (no control turns under the arrow keys yet); the first Tab enters it.
    editor.setTitle ("Tolvane Grish");
    editor.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    editor.setWantsKeyboardFocus (true);

    // A click never moves the keyboard focus: not onto the control clicked
    // (the mouse works as it did), and not from a caption or the background
    // onto the first control, where the arrow keys meant for the host would
    // turn it.
    std::function<void (juce::Component&)> leaveFocusOnClick = [&] (juce::Component& component)
    {
        component.setMouseClickGrabsKeyboardFocus (false);
        for (auto* child : component.getChildren())
            leaveFocusOnClick (*child);
    };
    leaveFocusOnClick (editor);
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            hide (*child);
    hide (editor.scope);
    for (auto* caption : { &editor.eqLabel, &editor.inputLabel, &editor.outputLabel, &editor.lowMonoLabel })
        hide (*caption);
    for (auto* knob : { &editor.magnitudeKnob, &editor.widthKnob, &editor.mixKnob, &editor.lowCutKnob,
                        &editor.highCutKnob, &editor.toneKnob, &editor.lowMonoKnob })
        hide (knob->label);

    // Reading order: a notice about the restored project (while it shows),
    // the header, the input panel, the modules from left to right (each from
    // top to bottom), the EQ strip, the output panel with LOW MONO, and the
    // footer.
    auto& banner = editor.noticeBanner;
    place (banner, {});
    addButton (banner.getDismissButton(), {});

    addKnob (editor.magnitudeKnob, "Magnitude");
    addDisplay (editor.vuArc, "Output VU");
    addSwitch (editor.bypassButton, "Bypass");

    addDisplay (editor.inputMeter, "Input level");
    addKnob (editor.inputSlider, "Input");

    for (auto& module : editor.modules)
    {
        const juce::String name = describe (module.panel->id).name;
        hide (module.title);
        hide (*module.viz);
        addSwitch (module.onButton, name + " On");
        addDisplay (module.order, {}); // its title follows the POST switch
        if (module.hasTypeSelector)
            addSelector (module.typeSelector, module.typeParameter, name + " Type");
        for (auto& knob : module.knobs)
        {
            hide (knob->label);
            addKnob (*knob, name + " " + captionAsWords (knob->label.getText()));
        }
        for (auto& panelSwitch : module.switches)
            addSwitch (panelSwitch->button, name + " " + panelSwitch->spec.readerCaption);
        hide (module.mainKnob.label);
        addKnob (module.mainKnob, name + " " + captionAsWords (module.mainKnob.label.getText()));
    }

    addSwitch (editor.eqOnButton, "EQ On");
    addKnob (editor.lowCutKnob, "EQ Low Cut");
    addKnob (editor.highCutKnob, "EQ High Cut");
    addKnob (editor.toneKnob, "EQ Tone");

    addKnob (editor.widthKnob, "Width");
    addKnob (editor.mixKnob, "Mix");
    addSwitch (editor.lowMonoButton, "Low Mono");
    addKnob (editor.lowMonoKnob, "Low Mono Freq");
    addDisplay (editor.outputMeter, "Output level");
    addKnob (editor.outputSlider, "Output");

    // The footer, left to right: the preset line (its arrows and name read
    // and take the keyboard in place), the language switch, then A/B.
    auto& picker = editor.presetPicker;
    place (picker, {});
    for (auto* button : { &picker.getPreviousButton(), &picker.getNameButton(), &picker.getNextButton() })
    {
        button->setMouseClickGrabsKeyboardFocus (false);
        ring.watch (*button);
    }
    auto& languageSwitch = editor.tooltips.langSwitch;
    place (languageSwitch, {});
    ring.watch (languageSwitch);
    nameLanguageSwitch();
    auto& setups = editor.setupSwitch;
    place (setups, {});
    for (auto* button : { &setups.getSetupButton (0), &setups.getSetupButton (1), &setups.getCopyButton() })
    {
        button->setMouseClickGrabsKeyboardFocus (false);
        ring.watch (*button);
    }
    // Then what belongs to this instance: VARY and the manual.
    addButton (editor.variationButton, {});
    addButton (editor.helpButton, {});
    languageSwitch.onClick = [this, toggle = std::move (languageSwitch.onClick)]
    {
        if (toggle)
            toggle();
        nameLanguageSwitch();
    };
}

TolvaEditorAccessibility::~TolvaEditorAccessibility()
{
    for (auto* control : keyed)
        control->removeKeyListener (&keys);
}

juce::String TolvaEditorAccessibility::captionAsWords (const juce::String& caption)
{
    auto words = caption.toLowerCase();
    bool startOfWord = true;
    juce::String result;
    for (auto c : words)
    {
        result += startOfWord ? juce::CharacterFunctions::toUpperCase (c) : c;
        startOfWord = c == ' ' || c == '-';
    }
    return result;
}

void TolvaEditorAccessibility::place (juce::Component& component, const juce::String& title)
{
    if (title.isNotEmpty())
        component.setTitle (title);
    component.setExplicitFocusOrder (++placedCount);
}

void TolvaEditorAccessibility::addKnob (TolvaSlider& slider, const juce::String& title)
{
    place (slider, title);
    // A text box made before the slider joined the editor comes from the
    // default look and feel, which does not hide it as the editor's does.
    for (auto* child : slider.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
        {
            child->setAccessible (false);
            child->setMouseClickGrabsKeyboardFocus (false);
        }
    slider.setWantsKeyboardFocus (true);
    slider.addKeyListener (&keys);
    keyed.push_back (&slider);
    ring.watch (slider); // after the keys, so it hears every key first
}

void TolvaEditorAccessibility::addSwitch (juce::Button& button, const juce::String& title)
{
    place (button, title);
    button.addKeyListener (&keys);
    keyed.push_back (&button);
    ring.watch (button);
}

void TolvaEditorAccessibility::addButton (juce::Button& button, const juce::String& title)
{
    // Presses on Return by itself (the footer's buttons do).
    place (button, title);
    button.setMouseClickGrabsKeyboardFocus (false);
    ring.watch (button);
}

void TolvaEditorAccessibility::addSelector (TolvaLedStackSelector& selector, juce::RangedAudioParameter* parameter,
                                            const juce::String& title)
{
    place (selector, title);
    if (parameter != nullptr)
        selector.onGesture = [parameter] (bool starting)
        {
            if (starting)
                parameter->beginChangeGesture();
            else
                parameter->endChangeGesture();
        };
    ring.watch (selector);
}

void TolvaEditorAccessibility::addDisplay (juce::Component& display, const juce::String& title)
{
    place (display, title);
}

void TolvaEditorAccessibility::hide (juce::Component& component)
{
    component.setAccessible (false);
}

void TolvaEditorAccessibility::nameLanguageSwitch()
{
    auto& languageSwitch = editor.tooltips.langSwitch;
    languageSwitch.setTitle (languageSwitch.language == TipLanguage::spanish
                                 ? juce::String::fromUTF8 ("Idioma: español")
                                 : "Language: English");
    if (auto* handler = languageSwitch.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}
