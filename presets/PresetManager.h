#pragma once

#include "presets/PresetValues.h"
#include "presets/SetupPair.h"
#include "presets/UserPresetFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// Which preset is loaded and whether the sound still matches it. The host's
// program list is the factory presets; the user's own presets live in files
// and are loaded by the editor or the render tool. The current program and
// the preset's name travel with the saved state, so that a host restoring a
// project and then sending its program number again finds that program
// already current and leaves the restored settings alone.
class PresetManager
{
public:
    // What runs around a switch: `begin` with the values the parameters are
    // about to take, before any of them moves, and `end` once all are set.
    // The processor hands the audio the whole new setting at `begin`, so it
    // never plays one that is half written.
    struct SwitchHooks
    {
        std::function<void (const PresetValues&)> begin;
        std::function<void()> end;
    };

    PresetManager (juce::AudioProcessorValueTreeState& state, SwitchHooks switchHooks);

    int getNumPrograms() const;
    int getCurrentProgram() const { return currentProgram.load(); }
    juce::String getProgramName (int index) const;

    // Loads factory preset `index` (out of range: nothing happens).
    void loadFactory (int index);
    // Loads a preset file; on failure nothing changes and the result says why.
    juce::Result loadFile (const juce::File& file);
    // Saves the current settings as a user preset (replacing one of that
    // name: ask first) and makes it the current preset.
    juce::Result saveUser (const juce::String& name);
    juce::Result renameUser (const UserPreset& preset, const juce::String& newName);
    juce::Result deleteUser (const UserPreset& preset);

    juce::String getCurrentName() const;
    // True when some parameter differs from the loaded preset.
    bool isModified() const;
    // True while the current name is the current factory program's, so no
    // user preset is current.
    bool isFactoryCurrent() const;

    const UserPresetFolder& getUserFolder() const { return userFolder; }
    // The user's presets folder as the menu shows it: files that do not hold
    // this plug-in's settings are listed with the reason.
    std::vector<UserPreset> listUserPresets() const;
    // True when the XML holds settings this plug-in can load.
    bool holdsOurSettings (const juce::XmlElement& xml) const;
    // A name Save as can propose: the current user preset's own, or for a
    // factory preset "<name> copy" (then "<name> copy 2", ...), which no
    // preset has yet.
    juce::String proposedSaveName() const;
    void setUserFolder (const juce::File& folder) { userFolder = UserPresetFolder (folder); }

    // A/B: which setup is active (SetupPairIO::setupA or setupB).
    int getActiveSetup() const;
    // Makes the other setup active, switched as a preset is (each parameter
    // it changes in its own gesture); the one left keeps its values, preset
    // name and edited mark for the way back.
    void switchSetup (int setup);
    // Makes the waiting setup a copy of the active one.
    void copyActiveSetup();

    // The current program and preset name as attributes of the state's root,
    // and the waiting setup as its child.
    void writeState (juce::XmlElement& stateXml) const;
    // Called after a state was restored; a state without them (saved by an
    // earlier version) means program 0, "Default", and B the same as A.
    void readState (const juce::XmlElement& stateXml);

private:
    UserPresetFolder::Check oursCheck() const;
    void makeCurrent (int program, const juce::String& name, const PresetValues& values,
                      const PresetValues& compareWith);
    Setup captureActive() const;
    PresetValues referenceFor (int program, const juce::String& name) const;
    // The same for other settings than the current ones, which are their own
    // reference when their preset cannot be found.
    PresetValues referenceFor (int program, const juce::String& name, const PresetValues& settings) const;

    juce::AudioProcessorValueTreeState& state;
    SwitchHooks switchHooks;
    UserPresetFolder userFolder;
    std::atomic<int> currentProgram{ 0 };
    juce::CriticalSection lock; // name, reference and setups: host threads and the message thread
    juce::String currentName;
    PresetValues reference;
    int activeSetup = SetupPairIO::setupA;
    Setup waitingSetup; // the setup that is not active
};
