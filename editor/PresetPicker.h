#pragma once

#include "editor/EditorDialog.h"
#include "editor/TolvaTooltips.h"
#include "presets/UserPresetFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TolvanGrishProcessor;

// The preset line in the footer: previous/next arrows around the current
// preset's name ("*" once its settings were changed). A click on the name
// opens the menu: factory presets by category, the user's presets, and
// Save as / Rename / Delete / Show folder. Message thread only.
class PresetPicker : public juce::Component
{
public:
    PresetPicker (TolvanGrishProcessor& processor, TolvaTooltips& tooltips);
    ~PresetPicker() override;

    void resized() override;
    // The width it needs at a height: the arrows and the longest factory
    // preset's name, edited.
    int widthFor (int height) const;
    // The picker itself is no stop for a screen reader: its arrows and name
    // are read and focused one by one.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Registers the arrows' and the name's hover tips (after the editor's
    // own, which keep their order).
    void addTips();

    // From the editor's timer: follows loads from the host and edits.
    void refresh();

    // The picker's actions, also used by tests.
    void step (int direction);
    juce::PopupMenu buildMenu();
    void handleMenuChoice (int itemId);
    juce::Result saveAs (const juce::String& name, bool replaceExisting);
    juce::Result renameCurrent (const juce::String& newName);
    juce::Result deleteCurrent();

    juce::String getShownText() const { return shownText; }
    // The question or name field open now, or nullptr (for tests).
    juce::AlertWindow* getOpenDialog() const { return dialog.getOpen(); }
    // Answers it as its buttons would (tests).
    void answerDialog (bool accept) { dialog.answer (accept); }
    void startSaveAs();
    juce::Button& getPreviousButton();
    juce::Button& getNextButton();
    juce::Button& getNameButton();

    // Where messages go (a dialog by default; tests collect them).
    std::function<void (const juce::String& title, const juce::String& text)> onMessage;

    enum MenuIds
    {
        factoryBase = 1,
        userBase = 1000,
        saveAsId = 2001,
        renameId,
        deleteId,
        showFolderId
    };

private:
    class ArrowButton;
    class NameButton;

    // The current preset if it is one of the user's, or nullptr.
    const UserPreset* currentUserPreset() const;
    void report (const juce::String& title, const juce::Result& result);
    void askForName (const juce::String& title, const juce::String& initial,
                     std::function<void (const juce::String&)> then);
    void confirm (const juce::String& question, const juce::String& action, std::function<void()> then);
    // Adds the accepting and the Cancel buttons and shows the window;
    // `onAccept` runs if it was accepted.
    void runDialog (juce::AlertWindow* window, const juce::String& action, std::function<void()> onAccept);
    void loadUser (int index); // index into userPresets
    void startRename();
    void startDelete();
    void showMenu();

    TolvanGrishProcessor& processor;
    TolvaTooltips& tooltips;
    std::unique_ptr<ArrowButton> previousButton, nextButton;
    std::unique_ptr<NameButton> nameButton;
    std::vector<UserPreset> userPresets; // as listed when the menu or an arrow last looked
    juce::String shownText;
    EditorDialog dialog;
};
