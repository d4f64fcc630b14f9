#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

struct UserPreset
{
    juce::String name;
    juce::File file;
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

    // Every preset file, sorted by name. A file that cannot be read is still
    // listed under its file name, so that it can be chosen (and refused with
    // a message) or deleted.
    std::vector<UserPreset> list() const;
    const UserPreset* find (const std::vector<UserPreset>& presets, const juce::String& name) const;

    // Empty when `name` can be a preset name, otherwise why not.
    static juce::String checkName (const juce::String& name);
    // The file a preset of that name is saved to: unsafe characters replaced.
    juce::File fileFor (const juce::String& name) const;
    static juce::String safeFileName (const juce::String& name);

    // Writes (or replaces) the preset file for `name` from a state's XML.
    juce::Result save (const juce::String& name, const juce::XmlElement& stateXml) const;
    juce::Result rename (const UserPreset& preset, const juce::String& newName) const;
    juce::Result remove (const UserPreset& preset) const;

    // The state XML inside a preset file, and the preset's name.
    static juce::Result read (const juce::File& file, std::unique_ptr<juce::XmlElement>& xml, juce::String& name);

    static constexpr const char* fileExtension = ".xml";

private:
    juce::File folder;
};
