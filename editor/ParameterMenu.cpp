/*
 * Opens the menu for a right-clicked control and carries out what is chosen in it. show() tries
 * the host's menu first and otherwise hands the one from buildOwnMenu() to showOwnMenu, whose
 * callback passes the chosen id to choose(). Both items end in setParameterInOneGesture(), the
 * typed value by way of a dialog. Menu and dialog answer after the calls that opened them have
 * returned, so the parameter they refer to must still exist by then.
 */
#include "editor/ParameterMenu.h"

#include "engine/ExactlyEqual.h"
#include "parameters/ParameterGesture.h"

#include <optional>

namespace
{
constexpr int valueFieldLength = 32;

// The normalised value a typed text stands for, or nothing when the
// parameter cannot read it (a number needs digits, a choice one of its names).
std::optional<float> typedValue (juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return std::nullopt;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        // The whole name has to match, but upper and lower case do not matter.
        const int index = choice->choices.indexOf (text, true);
        return index >= 0 ? std::optional<float> (choice->convertTo0to1 (static_cast<float> (index))) : std::nullopt;
    }
    // Text without a digit, such as "abc", would otherwise be parsed as a number and could move
    // the parameter to an unintended value. Switches are let through because they can be typed as
    // words such as "on".
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) == nullptr && ! text.containsAnyOf ("0123456789"))
        return std::nullopt;
    return parameter.getValueForText (text);
}
} // namespace

ParameterMenu::ParameterMenu (juce::AudioProcessorEditor& editorToUse, TolvaTooltips& tooltipsToUse)
    : editor (editorToUse), tooltips (tooltipsToUse)
{
    showOwnMenu =
        [this] (const juce::PopupMenu& ownMenu, juce::Component& control, juce::RangedAudioParameter& parameter)
    {
        // Showing a menu is not a const operation, so the const menu passed in is copied first.
        auto menu = ownMenu;
        menu.showMenuAsync (
            juce::PopupMenu::Options().withTargetComponent (&control).withMousePosition(),
            [safeEditor = juce::Component::SafePointer<juce::Component> (&editor), this, &parameter] (int choice)
            {
                // The pointer watches the editor because this class is not a component itself; the
                // check therefore relies on this object living as long as the editor does. A
                // choice of 0 means the menu was dismissed.
                if (safeEditor != nullptr && choice != 0)
                    choose (choice, parameter);
            });
    };
}

// A question left open closes unanswered with the menu (EditorDialog).
ParameterMenu::~ParameterMenu() = default;

void ParameterMenu::show (juce::RangedAudioParameter& parameter, juce::Component& control, juce::Point<int> where)
{
    // A host may give no context, no menu or an empty menu; each of these falls through to our
    // own.
    if (auto* host = editor.getHostContext())
        if (auto hostMenu = host->getContextMenuForParameter (&parameter))
            if (hostMenu->getEquivalentPopupMenu().getNumItems() > 0)
            {
                // The host is given a position in the editor's coordinates, while `where` is in
                // the control's.
                hostMenu->showNativeMenu (editor.getLocalPoint (&control, where));
                return;
            }
    if (showOwnMenu)
        showOwnMenu (buildOwnMenu (parameter), control, parameter);
}

juce::PopupMenu ParameterMenu::buildOwnMenu (juce::RangedAudioParameter& parameter)
{
    const auto defaultText = parameter.getText (parameter.getDefaultValue(), 0);
    const auto unit = parameter.getLabel();
    juce::PopupMenu menu;
    menu.addSectionHeader (parameter.getName (64));
    // The item is ticked when the parameter already stands at its default.
    menu.addItem (defaultValueId,
                  tooltips.inLanguage ("Default value: ", "Valor por defecto: ") + defaultText +
                      (unit.isEmpty() ? juce::String() : " " + unit),
                  true, exactlyEqual (parameter.getValue(), parameter.getDefaultValue()));
    menu.addItem (typeValueId, tooltips.inLanguage ("Type a value…", "Escribir un valor…"));
    return menu;
}

void ParameterMenu::choose (int itemId, juce::RangedAudioParameter& parameter)
{
    if (itemId == defaultValueId)
        setParameterInOneGesture (parameter, parameter.getDefaultValue());
    else if (itemId == typeValueId)
        askForValue (parameter);
}

void ParameterMenu::askForValue (juce::RangedAudioParameter& parameter)
{
    const auto unit = parameter.getLabel();
    auto* window = new juce::AlertWindow (parameter.getName (64),
                                          unit.isEmpty() ? juce::String() : tooltips.inLanguage ("In ", "En ") + unit,
                                          juce::MessageBoxIconType::NoIcon, &editor);
    window->addTextEditor ("value", parameter.getCurrentValueAsText(), {});
    auto* field = window->getTextEditor ("value");
    if (field != nullptr)
        field->setInputRestrictions (valueFieldLength);
    // The callback reads the text out of the window, so the window has to last until the callback
    // has run.
    dialog.ask (window, tooltips.inLanguage ("OK", "Aceptar"), tooltips.inLanguage ("Cancel", "Cancelar"),
                [window, &parameter]
                {
                    // A text the parameter cannot read leaves it as it was.
                    if (const auto value = typedValue (parameter, window->getTextEditorContents ("value")))
                        setParameterInOneGesture (parameter, *value);
                });
    // This follows ask() because a component that is not on screen cannot take the focus. With
    // everything selected, typing replaces the old value.
    if (field != nullptr)
    {
        field->grabKeyboardFocus();
        field->selectAll();
    }
}
