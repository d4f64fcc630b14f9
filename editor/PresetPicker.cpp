/*
 * Shows the current preset and carries out what can be done with it. The arrows step through one
 * ring, factory programs first and the user's files after them, and a click on the name opens a
 * menu over the same two lists. Both routes refill userPresets first and then work with indices or
 * pointers into it. Loading, saving, renaming and deleting go through the processor, and refresh
 * reads back the name that results. Failures travel as juce::Result to report, while the dialogs
 * run without blocking and act only if the picker still exists.
 */
#include "editor/PresetPicker.h"

#include "editor/TipTexts.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryPresets.h"
#include "widgets/TolvaLookAndFeel.h"

namespace
{
// The cast gives null while the component sits under some other look and feel, for instance before
// it has a parent that sets one. The plain font at size 12 then keeps it paintable.
juce::Font pickerFont (juce::Component& component)
{
    if (auto* tolva = dynamic_cast<TolvaLookAndFeel*> (&component.getLookAndFeel()))
        return tolva->monoFont (13.0f);
    return makeFont (nullptr, 12.0f);
}

// Both callers shrink the area by one pixel on each side first: the outline is centred on the edge
// and would otherwise be clipped by the component's bounds.
void paintPill (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted)
{
    g.setColour (highlighted ? juce::Colour (Palette::panel).brighter (0.15f) : juce::Colour (Palette::panel));
    g.fillRoundedRectangle (area, 4.0f);
    // The cast picks the withAlpha that counts from 0 to 255, so 140 is about 55 % opaque; the
    // float version expects 0 to 1.
    g.setColour (juce::Colour (Palette::textDim).withAlpha (static_cast<juce::uint8> (140)));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}
} // namespace

// A small triangle pointing left or right, drawn like the language switch.
class PresetPicker::ArrowButton : public juce::Button
{
public:
    ArrowButton (const juce::String& name, bool pointsLeft) : juce::Button (name), left (pointsLeft) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        paintPill (g, area, highlighted || down);
        const auto c = area.getCentre();
        // Follows the height up to a cap: a 16-pixel area gives 3.52, and from about 18.2 pixels
        // on it stays at 4. The triangle is 2 * half wide and 2.4 * half high, so at most 8 by 9.6
        // pixels.
        const float half = std::min (area.getHeight() * 0.22f, 4.0f);
        juce::Path arrow;
        if (left)
            arrow.addTriangle (c.x - half, c.y, c.x + half, c.y - half * 1.2f, c.x + half, c.y + half * 1.2f);
        else
            arrow.addTriangle (c.x + half, c.y, c.x - half, c.y - half * 1.2f, c.x - half, c.y + half * 1.2f);
        g.setColour (highlighted ? TolvaLookAndFeel::accent : juce::Colour (Palette::text));
        g.fillPath (arrow);
    }

private:
    bool left;
};

// The preset's name; a click opens the menu.
class PresetPicker::NameButton : public juce::Button
{
public:
    NameButton() : juce::Button ("preset") {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        paintPill (g, area, highlighted || down);
        g.setFont (pickerFont (*this));
        g.setColour (TolvaLookAndFeel::accent);
        // Keeps to one line: a long name is squeezed to no less than 80 % of its width and then
        // shortened, with 6 pixels left free at each end for the outline.
        g.drawFittedText (getButtonText(), getLocalBounds().reduced (6, 0), juce::Justification::centred, 1, 0.8f);
    }
};

PresetPicker::PresetPicker (TolvanGrishProcessor& processorToUse, TolvaTooltips& tooltipsToUse)
    : processor (processorToUse)
    , tooltips (tooltipsToUse)
    , previousButton (std::make_unique<ArrowButton> ("previous preset", true))
    , nextButton (std::make_unique<ArrowButton> ("next preset", false))
    , nameButton (std::make_unique<NameButton>())
{
    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nameButton);
    addAndMakeVisible (*nextButton);
    // The arrows draw no text, so these titles are what a screen reader has to go by. The name
    // button gets its title from refresh, since it changes with the preset.
    previousButton->setTitle ("Previous preset");
    nextButton->setTitle ("Next preset");
    // Capturing this needs no guard here: the picker owns the buttons, so their callbacks cannot
    // outlive it.
    previousButton->onClick = [this] { step (-1); };
    nextButton->onClick = [this] { step (1); };
    nameButton->onClick = [this] { showMenu(); };

    // The default way to show a failure, replaceable from outside because onMessage is public. The
    // button's word is looked up when the message appears, so it follows the language chosen by
    // then.
    onMessage = [this] (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text,
                                                word ("OK", "Aceptar"), this);
    };
    // Comes last because it writes to nameButton; it also saves the name from staying blank until
    // the editor's timer first fires.
    refresh();
}

PresetPicker::~PresetPicker()
{
    // A question left open would act on a closed editor's plug-in.
    if (dialog != nullptr)
        dialog->exitModalState (0);
}

std::unique_ptr<juce::AccessibilityHandler> PresetPicker::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

void PresetPicker::addTips()
{
    tooltips.add (*previousButton, Tips::Presets::previous);
    tooltips.add (*nameButton, Tips::Presets::name);
    tooltips.add (*nextButton, Tips::Presets::next);
}

juce::Button& PresetPicker::getPreviousButton()
{
    return *previousButton;
}
juce::Button& PresetPicker::getNextButton()
{
    return *nextButton;
}
juce::Button& PresetPicker::getNameButton()
{
    return *nameButton;
}

void PresetPicker::resized()
{
    auto area = getLocalBounds();
    // Caps each arrow at a quarter of the line so the name keeps about half. At 200 by 24 an arrow
    // gets min (32, 50) = 32 and the name 136, or 130 after the two 3-pixel gaps; at 100 by 24 the
    // cap of 25 applies.
    const int arrowWidth = std::min (area.getHeight() + 8, area.getWidth() / 4);
    previousButton->setBounds (area.removeFromLeft (arrowWidth));
    nextButton->setBounds (area.removeFromRight (arrowWidth));
    area.reduce (3, 0);
    nameButton->setBounds (area);
}

// Runs on every timer tick, so the work hangs on a changed text. Without that test the button
// would repaint and a screen reader would be told of a new title each time. Going from "Warm" to
// "Warm *" counts as a change.
void PresetPicker::refresh()
{
    auto& presets = processor.getPresets();
    auto text = presets.getCurrentName();
    if (presets.isModified())
        text << " *";
    if (text != shownText)
    {
        shownText = text;
        nameButton->setButtonText (text);
        nameButton->setTitle ("Preset: " + text);
        if (auto* handler = nameButton->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
        nameButton->repaint();
    }
}

// Takes the language at the moment of the call, and any language other than Spanish gives the
// English text. The literals must be UTF-8, because accented letters and the ellipsis are decoded
// by fromUTF8.
juce::String PresetPicker::word (const char* english, const char* spanish) const
{
    return juce::String::fromUTF8 (tooltips.getLanguage() == TipLanguage::spanish ? spanish : english);
}

// The result has to point into userPresets: step subtracts data() from it and buildMenu compares
// it with element addresses. It is void as soon as userPresets is refilled, so callers fill the
// list first and look up afterwards.
const UserPreset* PresetPicker::currentUserPreset() const
{
    auto& presets = processor.getPresets();
    if (presets.isFactoryCurrent())
        return nullptr;
    return presets.getUserFolder().find (userPresets, presets.getCurrentName());
}

void PresetPicker::step (int direction)
{
    auto& presets = processor.getPresets();
    userPresets = presets.getUserFolder().list();
    const int factoryCount = presets.getNumPrograms();
    const int count = factoryCount + static_cast<int> (userPresets.size());

    // The factory index is the starting point unless the lookup finds a user preset, whose place
    // comes after all the factory programs.
    int position = presets.getCurrentProgram();
    if (const auto* user = currentUserPreset())
        position = factoryCount + static_cast<int> (user - userPresets.data());

    // % keeps the sign in C++, hence the second round. With 10 factory and 3 user presets, a step
    // back from 0 gives (-1 + 13) % 13 = 12, user index 2; a step forward from 12 gives 0. It
    // relies on count being above 0.
    const int target = ((position + direction) % count + count) % count;
    if (target < factoryCount)
        processor.selectProgramFromEditor (target);
    else
        loadUser (target - factoryCount);
    refresh();
}

juce::PopupMenu PresetPicker::buildMenu()
{
    auto& presets = processor.getPresets();
    // The user ids below are positions in this listing, and handleMenuChoice resolves them against
    // the same vector. They lose their meaning once it is refilled.
    userPresets = presets.getUserFolder().list();
    const auto* currentUser = currentUserPreset();
    const bool factoryIsCurrent = presets.isFactoryCurrent();

    juce::PopupMenu menu;
    // Factory presets grouped by category, categories in table order.
    juce::StringArray categories;
    for (const auto& preset : factoryPresets())
        categories.addIfNotAlreadyThere (preset.category);
    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        const auto& table = factoryPresets();
        // Walks the whole table for each category so that an id carries the table index, not the
        // place in the submenu: index 7 is id 8 in whichever submenu it lands. Ids start at 1
        // because the menu returns 0 when it is dismissed.
        for (size_t i = 0; i < table.size(); ++i)
        {
            if (category != table[i].category)
                continue;
            // getCurrentProgram gives a number even while a user preset is loaded, so the index
            // alone must not tick an item.
            const bool current = factoryIsCurrent && static_cast<int> (i) == presets.getCurrentProgram();
            holdsCurrent = holdsCurrent || current;
            sub.addItem (factoryBase + static_cast<int> (i), table[i].name, true, current);
        }
        // Ticks the category as well, so the current preset can be found without opening every
        // submenu.
        menu.addSubMenu (category, sub, true, nullptr, holdsCurrent);
    }

    menu.addSectionHeader (word ("Your presets", "Tus presets"));
    if (userPresets.empty())
        menu.addItem (userBase - 1, word ("(none yet)", "(ninguno todavía)"), false);
    // User ids run from 1000 and the fixed actions start at 2001, which leaves room for 1001
    // entries before the two ranges meet.
    for (size_t i = 0; i < userPresets.size(); ++i)
        menu.addItem (userBase + static_cast<int> (i), userPresets[i].name, true, currentUser == &userPresets[i]);

    menu.addSeparator();
    menu.addItem (saveAsId, word ("Save as…", "Guardar como…"));
    menu.addItem (renameId, word ("Rename…", "Renombrar…"), currentUser != nullptr);
    menu.addItem (deleteId, word ("Delete", "Borrar"), currentUser != nullptr);
    menu.addItem (showFolderId, word ("Show folder", "Mostrar carpeta"));
    return menu;
}

void PresetPicker::showMenu()
{
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (nameButton.get()),
                               [safeThis = juce::Component::SafePointer<PresetPicker> (this)] (int choice)
                               {
                                   // The menu outlives this call, and the editor may close
                                   // meanwhile, so the picker is checked first. A choice of 0
                                   // means nothing was picked.
                                   if (safeThis != nullptr && choice != 0)
                                       safeThis->handleMenuChoice (choice);
                               });
}

// Turns an id back into an index by subtracting its base: with five user presets, 1003 loads index
// 3. Save, rename and delete only open a dialog here and finish later in its callback.
void PresetPicker::handleMenuChoice (int itemId)
{
    auto& presets = processor.getPresets();
    const int factoryCount = presets.getNumPrograms();
    if (itemId >= factoryBase && itemId < factoryBase + factoryCount)
        processor.selectProgramFromEditor (itemId - factoryBase);
    else if (itemId >= userBase && itemId < userBase + static_cast<int> (userPresets.size()))
        loadUser (itemId - userBase);
    else if (itemId == saveAsId)
        startSaveAs();
    else if (itemId == renameId)
        startRename();
    else if (itemId == deleteId)
        startDelete();
    else if (itemId == showFolderId)
    {
        const auto& folder = presets.getUserFolder().getFolder();
        // Creates the folder on demand, so it can be shown before anything was saved; a folder
        // that already exists counts as success.
        if (folder.getFullPathName().isEmpty() || ! folder.createDirectory())
            report (word ("The preset folder could not be opened", "No se pudo abrir la carpeta de presets"),
                    juce::Result::fail ("cannot create " + folder.getFullPathName()));
        else
            folder.startAsProcess();
    }
    refresh();
}

juce::Result PresetPicker::saveAs (const juce::String& name, bool replaceExisting)
{
    auto& presets = processor.getPresets();
    // Refuses before anything is written. startSaveAs asks the user first and passes true once
    // replacing was agreed; this test covers callers that do not ask.
    if (! replaceExisting && presets.getUserFolder().fileFor (name).exists())
        return juce::Result::fail ("a preset named \"" + name.trim() + "\" already exists");
    auto result = presets.saveUser (name);
    refresh();
    return result;
}

// Lists the folder again so the lookup sees the files as they are now. `current` points into that
// list, which must stay unchanged until renameUser returns.
juce::Result PresetPicker::renameCurrent (const juce::String& newName)
{
    userPresets = processor.getPresets().getUserFolder().list();
    const auto* current = currentUserPreset();
    if (current == nullptr)
        return juce::Result::fail ("only your own presets can be renamed");
    auto result = processor.getPresets().renameUser (*current, newName);
    refresh();
    return result;
}

// Leaves the shown name to the next refresh from the editor's timer.
juce::Result PresetPicker::deleteCurrent()
{
    userPresets = processor.getPresets().getUserFolder().list();
    const auto* current = currentUserPreset();
    if (current == nullptr)
        return juce::Result::fail ("only your own presets can be deleted");
    return processor.getPresets().deleteUser (*current);
}

// The index is not checked here; step and handleMenuChoice both keep it within userPresets.
void PresetPicker::loadUser (int index)
{
    report (word ("The preset could not be loaded", "No se pudo cargar el preset"),
            processor.getPresets().loadFile (userPresets[static_cast<size_t> (index)].file));
}

// Success is silent, so callers can pass on each result without looking at it.
void PresetPicker::report (const juce::String& title, const juce::Result& result)
{
    if (result.failed() && onMessage)
        onMessage (title, result.getErrorMessage());
}

void PresetPicker::askForName (const juce::String& title, const juce::String& initial,
                               std::function<void (const juce::String&)> then)
{
    auto* window = new juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", initial, word ("Name:", "Nombre:"));
    if (auto* editor = window->getTextEditor ("name"))
        editor->setInputRestrictions (UserPresetFolder::maxNameLength);
    // The bare window pointer holds because the accepted action runs before the window deletes
    // itself.
    runDialog (window, word ("OK", "Aceptar"), [window, then] { then (window->getTextEditorContents ("name")); });
}

void PresetPicker::confirm (const juce::String& question, const juce::String& action, std::function<void()> then)
{
    runDialog (new juce::AlertWindow ({}, question, juce::MessageBoxIconType::QuestionIcon, this), action,
               std::move (then));
}

void PresetPicker::runDialog (juce::AlertWindow* window, const juce::String& action, std::function<void()> onAccept)
{
    // The buttons' numbers become the modal result, and only 1 runs onAccept.
    window->addButton (action, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (word ("Cancel", "Cancelar"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Kept for the destructor. When startSaveAs asks about replacing, this second window takes the
    // place of the first, which is already closing.
    dialog = window;
    // The window deletes itself once dismissed, after this has run.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeThis = juce::Component::SafePointer<PresetPicker> (this), onAccept] (int r)
                                 {
                                     if (safeThis != nullptr && r == 1)
                                         onAccept();
                                 }),
                             true);
}

void PresetPicker::startSaveAs()
{
    askForName (word ("Save preset as", "Guardar preset como"), processor.getPresets().getCurrentName(),
                [this] (const juce::String& name)
                {
                    const auto title = word ("The preset could not be saved", "No se pudo guardar el preset");
                    // The name is checked before it is turned into a file, so an unusable one gets
                    // its own explanation.
                    if (const auto problem = UserPresetFolder::checkName (name); problem.isNotEmpty())
                        return report (title, juce::Result::fail (problem));
                    if (! processor.getPresets().getUserFolder().fileFor (name).exists())
                        return report (title, saveAs (name, false));
                    // The answer arrives after this callback has returned, so name and title are
                    // copied into the lambda.
                    confirm (word ("A preset with this name exists. Replace it?",
                                   "Ya existe un preset con este nombre. ¿Reemplazarlo?"),
                             word ("Replace", "Reemplazar"),
                             [this, name, title] { report (title, saveAs (name, true)); });
                });
}

void PresetPicker::startRename()
{
    askForName (
        word ("Rename preset", "Renombrar preset"), processor.getPresets().getCurrentName(),
        [this] (const juce::String& name)
        { report (word ("The preset could not be renamed", "No se pudo renombrar el preset"), renameCurrent (name)); });
}

// The menu offers this only for a user preset, and deleteCurrent checks again on its own.
void PresetPicker::startDelete()
{
    confirm (word ("Delete the preset \"", "¿Borrar el preset \"") + processor.getPresets().getCurrentName() +
                 word ("\"?", "\"?"),
             word ("Delete", "Borrar"),
             [this]
             { report (word ("The preset could not be deleted", "No se pudo borrar el preset"), deleteCurrent()); });
}
