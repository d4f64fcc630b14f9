#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

struct UserPreset
{
    // Why a file in the folder is not a preset that can be loaded.
    enum class Problem
    {
        none,
        unreadable, // cannot be read, empty or too large
        notXml,     // not text, or not readable XML
        badName,    // the name it holds cannot be a preset's
        notOurs     // XML, but not this plug-in's settings
    };

    juce::String name; // the preset's; for a file that is not one, its file name
    juce::File file;
    juce::String group; // the subfolder it lies in ("Drums/Kicks"), empty at the top
    Problem problem = Problem::none;

    bool isPreset() const { return problem == Problem::none; }
};

// The user's own presets: one readable XML file per preset (the plug-in
// state's XML with the preset's name on its root) in a folder beside the
// language setting. Everything here runs on the message thread or in the
// render tool, never on the audio thread, and reports every failure as a
// message instead of throwing or crashing.
class UserPresetFolder
{
public:
    static constexpr int maxNameLength = 64;
    static constexpr juce::int64 maxFileBytes = 1 << 20;

    // "<application data>/tolvane/presets" (on Linux ~/.config/tolvane/presets).
    static juce::File defaultLocation();

    explicit UserPresetFolder (juce::File folderToUse = defaultLocation());
    const juce::File& getFolder() const { return folder; }

    // Whether a file's XML holds this plug-in's settings (the caller knows).
    using Check = std::function<bool (const juce::XmlElement&)>;

    // Every preset file in the folder and its subfolders, by group and then
    // by name. A file that is not a preset is listed under its file name
    // with the reason, so that the menu can show it greyed out.
    std::vector<UserPreset> list (const Check& isOurs = {}) const;
    // The preset of that name, whatever its case, or nullptr.
    static const UserPreset* find (const std::vector<UserPreset>& presets, const juce::String& name);

    // Empty when `name` can be a preset name, otherwise why not.
    static juce::String checkName (const juce::String& name);
    // The file a preset of that name is saved to: the file of the preset of
    // that name if there is one (whatever its case), otherwise a new file
    // named after it (unsafe characters replaced) that no other file in the
    // folder shares in any case: "a/b" and "a_b" never share a file.
    juce::File fileFor (const juce::String& name, const Check& isOurs = {}) const;
    static juce::String safeFileName (const juce::String& name);

    // Writes (or replaces) the preset file for `name` from a state's XML.
    juce::Result save (const juce::String& name, const juce::XmlElement& stateXml, const Check& isOurs = {}) const;
    juce::Result rename (const UserPreset& preset, const juce::String& newName, const Check& isOurs = {}) const;
    juce::Result remove (const UserPreset& preset) const;

    // The state XML inside a preset file, and the preset's name.
    static juce::Result read (const juce::File& file, std::unique_ptr<juce::XmlElement>& xml, juce::String& name);

    static constexpr const char* fileExtension = ".xml";

private:
    // A file in `inFolder` for a new preset of that name.
    static juce::File newFileFor (const juce::File& inFolder, const juce::String& name);

    juce::File folder;
};
