/*
 * Shows the current preset's name between two arrows and lets the user step through, load, save,
 * rename and delete presets. step() and buildMenu() read the folder into userPresets; menu ids and
 * the pointers from currentUserPreset() refer to places in that list, so they hold only until it
 * is read again. A menu choice goes through handleMenuChoice(), which acts at once or opens a
 * dialog that answers later through a callback. Failures reach the user through report() and
 * onMessage, and refresh() brings the name button into line with the processor.
 */
#include "editor/PresetPicker.h"

#include "editor/FooterPill.h"
#include "editor/TipTexts.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryPresets.h"
#include "widgets/JuceCompat.h"
#include "widgets/TolvaLookAndFeel.h"

namespace
{
constexpr float arrowShare = 0.22f; // of the height: half the arrow's height
constexpr float arrowSlant = 1.2f;  // its half-width to half-height
constexpr int nameGap = 3;          // between the arrows and the name
constexpr int namePadding = 6;      // inside the name's pill, each side
constexpr const char* modifiedMark = " *";

// The reasons are put in brackets after a file's name in the menu, so they start in lower case.
juce::String problemText (UserPreset::Problem problem, bool spanish)
{
    using Problem = UserPreset::Problem;
    switch (problem)
    {
        case Problem::unreadable:
            return spanish ? "no se puede leer" : "cannot be read";
        case Problem::notXml:
            return spanish ? "no es un archivo de preset" : "not a preset file";
        case Problem::badName:
            // The accented text goes through fromUTF8() because juce::String expects plain ASCII
            // from an ordinary character literal.
            return spanish ? juce::String::fromUTF8 ("su nombre no es válido") : "its name is not valid";
        case Problem::notOurs:
            return spanish ? "no es de este plug-in" : "not this plug-in's";
        // Without a default label the compiler can warn when a new problem has no text here.
        case Problem::none:
            break;
    }
    return {};
}
} // namespace

// A small triangle pointing left or right, drawn like the footer's pills.
class PresetPicker::ArrowButton : public juce::Button
{
public:
    ArrowButton (const juce::String& name, bool pointsLeft) : juce::Button (name), left (pointsLeft) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        paintFooterPill (g, area, highlighted || down);
        const auto c = area.getCentre();
        // The distance from the centre to the tip and to the base. On an area 20 high it is 4.4,
        // which makes the arrow 8.8 wide and 10.56 high once the slant is applied.
        const float half = area.getHeight() * arrowShare;
        juce::Path arrow;
        if (left)
            arrow.addTriangle (c.x - half, c.y, c.x + half, c.y - half * arrowSlant, c.x + half,
                               c.y + half * arrowSlant);
        else
            arrow.addTriangle (c.x + half, c.y, c.x - half, c.y - half * arrowSlant, c.x - half,
                               c.y + half * arrowSlant);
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
        paintFooterPill (g, area, highlighted || down);
        const auto textArea = getLocalBounds().reduced (namePadding, 0).toFloat();
        const auto name = getButtonText();
        // The font is fitted to the padded area, so a long name is first made smaller.
        g.setFont (TolvaLookAndFeel::fitted (footerFont (*this), name, textArea.getWidth(), textArea.getHeight()));
        g.setColour (TolvaLookAndFeel::accent);
        // A user's name can be longer than any factory one: past what
        // fitting allows it ends in an ellipsis.
        g.drawText (name, textArea, juce::Justification::centred, true);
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
    // The titles are what screen readers announce; the names given to the constructors identify
    // the components.
    previousButton->setTitle ("Previous preset");
    nextButton->setTitle ("Next preset");
    previousButton->onClick = [this] { step (-1); };
    nextButton->onClick = [this] { step (1); };
    nameButton->onClick = [this] { showMenu(); };

    // The default way to show a failure. report() tests the function before calling it, so it may
    // also be replaced or left empty.
    onMessage = [this] (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text,
                                                tooltips.inLanguage ("OK", "Aceptar"), this);
    };
    // Needs the name button to exist, and fills in its first text.
    refresh();
}

// A question left open closes unanswered with the picker (EditorDialog).
PresetPicker::~PresetPicker() = default;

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

int PresetPicker::widthFor (int height) const
{
    // Room for the longest factory name with its edited mark.
    float longest = 0.0f;
    const auto font = footerFont (*this);
    for (const auto& preset : factoryPresets())
        longest = std::max (longest, compat::stringWidth (font, juce::String (preset.name) + modifiedMark));
    // Two square arrows with their gaps, the padding on both sides, the text rounded up and 2
    // pixels to spare. At a height of 20 with a longest name of 100.3 pixels this is 46 + 12 + 101
    // + 2 = 161.
    return 2 * (height + nameGap) + 2 * namePadding + static_cast<int> (std::ceil (longest)) + 2;
}

void PresetPicker::resized()
{
    auto area = getLocalBounds();
    // The arrows are square until the picker gets narrow; then each takes at most a quarter of the
    // width. At 60 by 20 they are 15 wide, which leaves 30 for the name, or 24 after the gaps.
    const int arrowWidth = std::min (area.getHeight(), area.getWidth() / 4);
    previousButton->setBounds (area.removeFromLeft (arrowWidth));
    nextButton->setBounds (area.removeFromRight (arrowWidth));
    area.reduce (nameGap, 0);
    nameButton->setBounds (area);
}

void PresetPicker::refresh()
{
    auto& presets = processor.getPresets();
    auto text = presets.getCurrentName();
    if (presets.isModified())
        text << modifiedMark;
    // An unchanged text does nothing, so refresh() can be called often without repaints or
    // repeated screen reader announcements.
    if (text != shownText)
    {
        shownText = text;
        nameButton->setButtonText (text);
        nameButton->setTitle ("Preset: " + text);
        // A component has no handler in some states, for instance while it is not in a window, so
        // the pointer is tested.
        if (auto* handler = nameButton->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
        nameButton->repaint();
    }
}

// Looks the current name up in userPresets as last read, so callers read the folder first. The
// result is nullptr for a factory preset or a name that is not listed. It points into the vector
// and must not be kept once userPresets is assigned again.
const UserPreset* PresetPicker::currentUserPreset() const
{
    auto& presets = processor.getPresets();
    if (presets.isFactoryCurrent())
        return nullptr;
    return UserPresetFolder::find (userPresets, presets.getCurrentName());
}

void PresetPicker::step (int direction)
{
    auto& presets = processor.getPresets();
    // Has to come before currentUserPreset(), which searches this list, and loadUser() below
    // indexes the same one.
    userPresets = presets.listUserPresets();
    // The arrows pass over files that are not presets.
    std::vector<int> loadable;
    for (size_t i = 0; i < userPresets.size(); ++i)
        if (userPresets[i].isPreset())
            loadable.push_back (static_cast<int> (i));
    const int factoryCount = presets.getNumPrograms();
    const int count = factoryCount + static_cast<int> (loadable.size());

    // The arrows count the factory presets first and the loadable user presets after them. The
    // program number is the starting point when no listed user preset is current.
    int position = presets.getCurrentProgram();
    // The pointer's distance from the start of the vector is its index there, and that index's
    // place in loadable gives the position. With 10 factory presets and loadable holding 0 and 2,
    // user preset 2 is at 10 + 1 = 11.
    if (const auto* user = currentUserPreset())
        position = factoryCount + static_cast<int> (std::find (loadable.begin(), loadable.end(),
                                                               static_cast<int> (user - userPresets.data())) -
                                                    loadable.begin());

    // The second remainder makes stepping back from the first preset wrap to the last, since % can
    // give a negative result in C++: with 12 presets, (0 - 1) % 12 is -1, and (-1 + 12) % 12 is
    // 11. It needs at least one preset, as count is the divisor.
    const int target = ((position + direction) % count + count) % count;
    if (target < factoryCount)
        processor.selectProgramFromEditor (target);
    else
        loadUser (loadable[static_cast<size_t> (target - factoryCount)]);
    refresh();
}

juce::PopupMenu PresetPicker::buildMenu()
{
    auto& presets = processor.getPresets();
    // The ids of the user items below are places in this list, so it has to stay as it is until
    // the choice has been handled.
    userPresets = presets.listUserPresets();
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
        for (size_t i = 0; i < table.size(); ++i)
        {
            if (category != table[i].category)
                continue;
            // Both tests are needed, because getCurrentProgram() gives a number even while a user
            // preset is current.
            const bool current = factoryIsCurrent && static_cast<int> (i) == presets.getCurrentProgram();
            holdsCurrent = holdsCurrent || current;
            // The id carries the place in the whole table, not in the submenu, so
            // handleMenuChoice() gets the program back by subtracting factoryBase.
            sub.addItem (factoryBase + static_cast<int> (i), table[i].name, true, current);
        }
        menu.addSubMenu (category, sub, true, nullptr, holdsCurrent);
    }

    menu.addSectionHeader (tooltips.inLanguage ("Your presets", "Tus presets"));
    // The placeholder is disabled and its id lies just below the user range, so it cannot be taken
    // for a preset.
    if (userPresets.empty())
        menu.addItem (userBase - 1, tooltips.inLanguage ("(none yet)", "(ninguno todavía)"), false);
    // Subfolders are groups (nested as the folders are); a file that is not
    // a preset shows greyed out, with the reason.
    const bool spanish = tooltips.getLanguage() == TipLanguage::spanish;
    // Builds the nested menus in one pass over the list. All levels share the index i: each one
    // takes the entries of its own group and returns at the first that belongs elsewhere. This
    // relies on the entries of a folder standing together in the list; a folder split in two would
    // appear as two submenus. It is a std::function because a plain lambda cannot call itself by
    // name.
    std::function<void (juce::PopupMenu&, const juce::String&, size_t&)> addGroup =
        [&] (juce::PopupMenu& into, const juce::String& group, size_t& i)
    {
        while (i < userPresets.size())
        {
            const auto& preset = userPresets[i];
            // The slash keeps a group "Bass" from claiming the entries of "Bassline". The top
            // level has an empty group and so runs to the end of the list.
            if (group.isNotEmpty() && preset.group != group && ! preset.group.startsWith (group + "/"))
                return;
            if (preset.group != group)
            {
                // Goes down one folder at a time. Inside "A", an entry of group "A/B/C" leaves
                // "B/C", so the child is "A/B", and the call for that child finds "A/B/C" in turn.
                const auto rest = preset.group.substring (group.isEmpty() ? 0 : group.length() + 1);
                const auto child =
                    (group.isEmpty() ? "" : group + "/") + rest.upToFirstOccurrenceOf ("/", false, false);
                juce::PopupMenu sub;
                // Each folder on the way to the current preset is ticked, so the preset can be
                // found from the top level.
                const bool holdsCurrent = currentUser != nullptr &&
                                          (currentUser->group == child || currentUser->group.startsWith (child + "/"));
                // The call moves i past the child's entries, which start with the present one, so
                // the loop goes on with the first entry after that folder.
                addGroup (sub, child, i);
                into.addSubMenu (child.fromLastOccurrenceOf ("/", false, false), sub, true, nullptr, holdsCurrent);
                continue;
            }
            // Files that are not presets use up an id too, so an id minus userBase is always the
            // index in userPresets.
            const int id = userBase + static_cast<int> (i);
            // The tick compares addresses, not names, so of two entries with the same name only
            // the one that was looked up is marked.
            if (preset.isPreset())
                into.addItem (id, preset.name, true, currentUser == &preset);
            else
                into.addItem (id, preset.name + " (" + problemText (preset.problem, spanish) + ")", false);
            ++i;
        }
    };
    size_t next = 0;
    addGroup (menu, {}, next);

    menu.addSeparator();
    menu.addItem (saveAsId, tooltips.inLanguage ("Save as…", "Guardar como…"));
    // Renaming and deleting apply to user presets only, so both items are greyed out while none is
    // current.
    menu.addItem (renameId, tooltips.inLanguage ("Rename…", "Renombrar…"), currentUser != nullptr);
    menu.addItem (deleteId, tooltips.inLanguage ("Delete", "Borrar"), currentUser != nullptr);
    menu.addItem (showFolderId, tooltips.inLanguage ("Show folder", "Mostrar carpeta"));
    return menu;
}

void PresetPicker::showMenu()
{
    // The call returns at once and the choice comes later, when the picker may be gone; hence the
    // pointer that turns null with it. A choice of 0 means the menu was closed without one.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (nameButton.get()),
                               [safeThis = juce::Component::SafePointer<PresetPicker> (this)] (int choice)
                               {
                                   if (safeThis != nullptr && choice != 0)
                                       safeThis->handleMenuChoice (choice);
                               });
}

void PresetPicker::handleMenuChoice (int itemId)
{
    auto& presets = processor.getPresets();
    const int factoryCount = presets.getNumPrograms();
    // Ids are told apart by range. The upper limits keep the results inside the factory table and
    // the list that buildMenu() read.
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
        // Creating a folder that already exists counts as success, so this fails only when there
        // is no usable path or the folder cannot be made. It is then opened with the system's file
        // manager.
        if (folder.getFullPathName().isEmpty() || ! folder.createDirectory())
            report (
                tooltips.inLanguage ("The preset folder could not be opened", "No se pudo abrir la carpeta de presets"),
                juce::Result::fail ("cannot create " + folder.getFullPathName()));
        else
            folder.startAsProcess();
    }
    // Covers the choices that load a preset at once. The dialogs are still open at this point, so
    // saveAs() and renameCurrent() refresh for themselves.
    refresh();
}

juce::Result PresetPicker::saveAs (const juce::String& name, bool replaceExisting)
{
    auto& presets = processor.getPresets();
    // Reading the folder (every file in it) is needed only to refuse a name
    // that is taken.
    if (! replaceExisting)
    {
        // Kept in a variable because find() returns a pointer into the list, and the error text
        // below still reads the name through it.
        const auto listed = presets.listUserPresets();
        if (const auto* existing = UserPresetFolder::find (listed, name))
            return juce::Result::fail ("a preset named \"" + existing->name + "\" already exists");
    }
    auto result = presets.saveUser (name);
    // Runs after a failed save too, so the button shows whatever state the processor is left in.
    // The result goes back to the caller, which chooses the message's title.
    refresh();
    return result;
}

juce::Result PresetPicker::renameCurrent (const juce::String& newName)
{
    // Reads the folder again, as it may have changed while the name was being typed, and looks the
    // current preset up in the new list.
    userPresets = processor.getPresets().listUserPresets();
    const auto* current = currentUserPreset();
    if (current == nullptr)
        return juce::Result::fail ("only your own presets can be renamed");
    auto result = processor.getPresets().renameUser (*current, newName);
    // Comes after the rename because the button takes its text from the current name.
    refresh();
    return result;
}

juce::Result PresetPicker::deleteCurrent()
{
    // The list is read again here as well, so the entry handed to deleteUser() is one that was
    // just found in the folder.
    userPresets = processor.getPresets().listUserPresets();
    const auto* current = currentUserPreset();
    if (current == nullptr)
        return juce::Result::fail ("only your own presets can be deleted");
    return processor.getPresets().deleteUser (*current);
}

// The index must lie within userPresets. step() takes it from the list it has just read, and
// handleMenuChoice() checks the range first.
void PresetPicker::loadUser (int index)
{
    report (tooltips.inLanguage ("The preset could not be loaded", "No se pudo cargar el preset"),
            processor.getPresets().loadFile (userPresets[static_cast<size_t> (index)].file));
}

void PresetPicker::report (const juce::String& title, const juce::Result& result)
{
    // A success passes without a message, so callers can hand over any result untested.
    if (result.failed() && onMessage)
        onMessage (title, result.getErrorMessage());
}

void PresetPicker::askForName (const juce::String& title, const juce::String& initial,
                               std::function<void (const juce::String&)> then)
{
    auto* window = new juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", initial, tooltips.inLanguage ("Name:", "Nombre:"));
    auto* nameField = window->getTextEditor ("name");
    if (nameField != nullptr)
        nameField->setInputRestrictions (UserPresetFolder::maxNameLength);
    // The callback holds its own copy of `then`, since this method has returned long before the
    // answer comes. It reads the name from the window, which therefore has to last until the
    // callback has run.
    runDialog (window, tooltips.inLanguage ("OK", "Aceptar"),
               [window, then] { then (window->getTextEditorContents ("name")); });
    // Typing goes to the name at once, and replaces it.
    if (nameField != nullptr)
    {
        nameField->grabKeyboardFocus();
        nameField->selectAll();
    }
}

void PresetPicker::confirm (const juce::String& question, const juce::String& action, std::function<void()> then)
{
    // The question stands in the message with an empty title, and the accept button carries the
    // action's own word, such as "Delete".
    runDialog (new juce::AlertWindow ({}, question, juce::MessageBoxIconType::QuestionIcon, this), action,
               std::move (then));
}

void PresetPicker::runDialog (juce::AlertWindow* window, const juce::String& action, std::function<void()> onAccept)
{
    // The same dialog member serves every question. Saving over an existing preset asks its second
    // question from inside the first one's callback, so a new question has to be possible at that
    // point.
    dialog.ask (window, action, tooltips.inLanguage ("Cancel", "Cancelar"), std::move (onAccept));
}

void PresetPicker::startSaveAs()
{
    askForName (
        tooltips.inLanguage ("Save preset as", "Guardar preset como"), processor.getPresets().proposedSaveName(),
        [this] (const juce::String& name)
        {
            const auto title = tooltips.inLanguage ("The preset could not be saved", "No se pudo guardar el preset");
            // An empty text from checkName() means the name is acceptable; otherwise the text is
            // the reason shown. The name is checked before the folder is read.
            if (const auto problem = UserPresetFolder::checkName (name); problem.isNotEmpty())
                return report (title, juce::Result::fail (problem));
            const auto listed = processor.getPresets().listUserPresets();
            const auto* existing = UserPresetFolder::find (listed, name);
            // No preset has the name, as the folder was just read: there
            // is nothing to replace, and no need to read it again.
            if (existing == nullptr)
                return report (title, saveAs (name, true));
            // The existing entry's name is copied into the question here, because the list it
            // points into is gone when the answer comes. The callback keeps copies of the name and
            // title for the same reason, and passes true because the user has then agreed to the
            // replacement.
            confirm (tooltips.inLanguage ("A preset named \"", "Ya existe un preset llamado \"") + existing->name +
                         tooltips.inLanguage ("\" exists. Replace it?", "\". ¿Reemplazarlo?"),
                     tooltips.inLanguage ("Replace", "Reemplazar"),
                     [this, name, title] { report (title, saveAs (name, true)); });
        });
}

void PresetPicker::startRename()
{
    // The field starts with the current name, so a small change does not mean typing it all again.
    askForName (tooltips.inLanguage ("Rename preset", "Renombrar preset"), processor.getPresets().getCurrentName(),
                [this] (const juce::String& name)
                {
                    report (tooltips.inLanguage ("The preset could not be renamed", "No se pudo renombrar el preset"),
                            renameCurrent (name));
                });
}

void PresetPicker::startDelete()
{
    // Only the name goes into the question. deleteCurrent() finds the entry again once the user
    // agrees, so no pointer into userPresets is held while the dialog is open.
    confirm (tooltips.inLanguage ("Delete the preset \"", "¿Borrar el preset \"") +
                 processor.getPresets().getCurrentName() + tooltips.inLanguage ("\"?", "\"?"),
             tooltips.inLanguage ("Delete", "Borrar"),
             [this] {
                 report (tooltips.inLanguage ("The preset could not be deleted", "No se pudo borrar el preset"),
                         deleteCurrent());
             });
}
