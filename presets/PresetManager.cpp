/*
 * Tracks which preset the parameters came from and moves whole sets of values in from factory
 * presets, files and the waiting one of two setups. Each load builds a complete set of values
 * first and then goes through makeCurrent, which runs the hooks around the change and records name
 * and reference afterwards. Restoring a project is different: readState expects the parameters to
 * be in place already and rebuilds only the bookkeeping around them. The lock covers name,
 * reference and setups, while the program number is atomic and can be read without it.
 */
#include "presets/PresetManager.h"
#include "parameters/StateFormat.h"

#include "presets/FactoryPresets.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, SwitchHooks hooks)
    : state (stateToUse), switchHooks (std::move (hooks))
{
    // Both setups start as factory program 0 with its defaults as reference, so a switch made
    // before anything is loaded still arrives at a complete setup.
    currentName = factoryPresets().front().name;
    reference = PresetValuesIO::defaults (state);
    waitingSetup = { reference, 0, currentName, reference };
}

int PresetManager::getNumPrograms() const
{
    return static_cast<int> (factoryPresets().size());
}

juce::String PresetManager::getProgramName (int index) const
{
    if (index < 0 || index >= getNumPrograms())
        return {};
    return factoryPresets()[static_cast<size_t> (index)].name;
}

void PresetManager::loadFactory (int index)
{
    PresetValues values;
    // A bad index ends here, before any hook has run or any parameter has moved.
    if (! PresetValuesIO::fromFactory (state, index, values))
        return;
    // The same values are both set and compared with, so a freshly loaded preset counts as
    // unmodified.
    makeCurrent (index, getProgramName (index), values, values);
}

juce::Result PresetManager::loadFile (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String name;
    if (auto result = UserPresetFolder::read (file, xml, name); ! result)
        return result;
    PresetValues values;
    if (auto result = PresetValuesIO::fromXml (state, *xml, values); ! result)
        return juce::Result::fail (file.getFullPathName() + ": " + result.getErrorMessage());
    // A user preset is not in the host's program list, which keeps showing
    // the last factory program.
    makeCurrent (currentProgram.load(), name, values, values);
    return juce::Result::ok();
}

void PresetManager::makeCurrent (int program, const juce::String& name, const PresetValues& values,
                                 const PresetValues& compareWith)
{
    // Either hook may be empty, and calling an empty std::function throws, hence the tests.
    if (switchHooks.begin)
        switchHooks.begin (values);
    currentProgram.store (program);
    PresetValuesIO::apply (state, values);
    if (switchHooks.end)
        switchHooks.end();
    // Taken only once the parameters are set and the hooks have run, so whatever reacts to a
    // parameter change on another thread can ask for the name without waiting for the whole
    // switch. Until this point it gets the old name.
    const juce::ScopedLock scoped (lock);
    currentName = name;
    reference = compareWith;
}

Setup PresetManager::captureActive() const
{
    auto values = PresetValuesIO::current (state);
    const juce::ScopedLock scoped (lock);
    return { std::move (values), currentProgram.load(), currentName, reference };
}

int PresetManager::getActiveSetup() const
{
    const juce::ScopedLock scoped (lock);
    return activeSetup;
}

void PresetManager::switchSetup (int setup)
{
    if (setup != SetupPairIO::setupA && setup != SetupPairIO::setupB)
        return;
    // Captured before the lock and dropped again if the setup turns out to be active already. Say
    // A is active with program 2, edited, and B waits with program 5: afterwards A's edited values
    // wait with program 2, and B's are applied.
    auto leaving = captureActive();
    Setup arriving;
    {
        const juce::ScopedLock scoped (lock);
        if (setup == activeSetup)
            return;
        // The swap and the new index change under one lock, so no other thread sees the index of
        // one setup beside the waiting data of the other.
        arriving = std::move (waitingSetup);
        waitingSetup = std::move (leaving);
        activeSetup = setup;
    }
    // The reference is passed apart from the values, because a setup left in an edited state must
    // still show as modified on return.
    makeCurrent (arriving.program, arriving.presetName, arriving.values, arriving.reference);
}

void PresetManager::copyActiveSetup()
{
    auto copy = captureActive();
    const juce::ScopedLock scoped (lock);
    waitingSetup = std::move (copy);
}

namespace
{
// The factory names stay the factory's, so a name always finds one preset.
juce::Result checkUserName (const juce::String& name)
{
    // The name is trimmed and matched without regard to case, so " default " is refused just as
    // "Default" is. Aliases are refused too.
    if (findFactoryPreset (name.trim()) >= 0)
        return juce::Result::fail ("\"" + name.trim() + "\" is the name of a factory preset");
    return juce::Result::ok();
}
} // namespace

bool PresetManager::holdsOurSettings (const juce::XmlElement& xml) const
{
    PresetValues values;
    return PresetValuesIO::fromXml (state, xml, values).wasOk();
}

UserPresetFolder::Check PresetManager::oursCheck() const
{
    // The check holds a pointer to this manager, so it must not be kept beyond the manager's life.
    return [this] (const juce::XmlElement& xml) { return holdsOurSettings (xml); };
}

std::vector<UserPreset> PresetManager::listUserPresets() const
{
    return userFolder.list (oursCheck());
}

juce::String PresetManager::proposedSaveName() const
{
    const auto name = getCurrentName();
    if (! isFactoryCurrent())
        return name;
    const auto presets = listUserPresets();
    auto free = [&] (const juce::String& candidate)
    {
        return UserPresetFolder::checkName (candidate).isEmpty() && findFactoryPreset (candidate) < 0 &&
               UserPresetFolder::find (presets, candidate) == nullptr;
    };
    // A long factory name leaves room for the suffix.
    const auto stem = name.substring (0, UserPresetFolder::maxNameLength - 8).trim() + " copy";
    // Of the eight characters held back, " copy" takes five and leaves three for a number, enough
    // for " 99".
    auto candidate = stem;
    // With "X copy" and "X copy 2" taken, the third candidate, "X copy 3", is proposed.
    for (int n = 2; ! free (candidate); ++n)
        candidate = stem + " " + juce::String (n);
    return candidate;
}

juce::Result PresetManager::saveUser (const juce::String& name)
{
    if (auto result = checkUserName (name); ! result)
        return result;
    auto xml = state.copyState().createXml();
    if (xml == nullptr)
        return juce::Result::fail ("the settings could not be read");
    // A restored project leaves its program on the state; a preset file has
    // no place in the host's program list.
    xml->removeAttribute (StateFormat::programAttribute);
    xml->removeAttribute (StateFormat::editorSizeAttribute);
    // A failed save leaves the current name and reference as they were.
    if (auto result = userFolder.save (name, *xml, oursCheck()); ! result)
        return result;
    const juce::ScopedLock scoped (lock);
    currentName = name.trim();
    reference = PresetValuesIO::current (state);
    return juce::Result::ok();
}

juce::Result PresetManager::renameUser (const UserPreset& preset, const juce::String& newName)
{
    if (auto result = checkUserName (newName); ! result)
        return result;
    if (auto result = userFolder.rename (preset, newName, oursCheck()); ! result)
        return result;
    const juce::ScopedLock scoped (lock);
    // Renaming some other preset must not touch the current name. The reference stays, so unsaved
    // edits still show as modified.
    if (currentName.equalsIgnoreCase (preset.name))
        currentName = newName.trim();
    return juce::Result::ok();
}

juce::Result PresetManager::deleteUser (const UserPreset& preset)
{
    // The sound stays as it is; only the file goes.
    return userFolder.remove (preset);
}

juce::String PresetManager::getCurrentName() const
{
    const juce::ScopedLock scoped (lock);
    return currentName;
}

bool PresetManager::isModified() const
{
    const juce::ScopedLock scoped (lock);
    return ! PresetValuesIO::matches (state, reference);
}

void PresetManager::writeState (juce::XmlElement& stateXml) const
{
    stateXml.setAttribute (StateFormat::programAttribute, currentProgram.load());
    stateXml.setAttribute (StateFormat::nameAttribute, getCurrentName());
    const juce::ScopedLock scoped (lock);
    SetupPairIO::write (stateXml, state, activeSetup, waitingSetup);
}

void PresetManager::readState (const juce::XmlElement& stateXml)
{
    int program = stateXml.getIntAttribute (StateFormat::programAttribute, 0);
    // A number outside the factory list, perhaps from a longer one, falls back to program 0
    // instead of being used as an index.
    if (program < 0 || program >= getNumPrograms())
        program = 0;
    auto name = stateXml.getStringAttribute (StateFormat::nameAttribute).trim();
    if (name.isEmpty() || UserPresetFolder::checkName (name).isNotEmpty())
        name = getProgramName (program);

    // This reads the live parameters, so they must hold the restored values by now. It may also
    // read preset files, which is why it runs before the lock is taken.
    auto values = referenceFor (program, name);
    currentProgram.store (program);
    {
        const juce::ScopedLock scoped (lock);
        currentName = name;
        reference = std::move (values);
    }

    // The waiting setup; a state from before A/B (or a damaged one) gives a
    // copy of the active setup.
    int active = SetupPairIO::setupA;
    Setup waiting;
    // Must follow the block above: without a readable waiting setup, captureActive copies the
    // name, program and reference just stored there.
    if (SetupPairIO::read (stateXml, state, active, waiting))
    {
        if (waiting.program < 0 || waiting.program >= getNumPrograms())
            waiting.program = 0;
        if (waiting.presetName.isEmpty() || UserPresetFolder::checkName (waiting.presetName).isNotEmpty())
            waiting.presetName = getProgramName (waiting.program);
        // The waiting setup's own values are the fallback here, since the live parameters belong
        // to the active one.
        waiting.reference = referenceFor (waiting.program, waiting.presetName, waiting.values);
    }
    else
        waiting = captureActive();
    const juce::ScopedLock scoped (lock);
    activeSetup = active;
    waitingSetup = std::move (waiting);
}

bool PresetManager::isFactoryCurrent() const
{
    // Loading a user preset keeps the program number and changes only the name, so the name is
    // what tells the two cases apart.
    return getCurrentName() == getProgramName (getCurrentProgram());
}

PresetValues PresetManager::referenceFor (int program, const juce::String& name) const
{
    return referenceFor (program, name, PresetValuesIO::current (state));
}

PresetValues PresetManager::referenceFor (int program, const juce::String& name, const PresetValues& settings) const
{
    // The restored settings are compared with the preset they came from, so
    // that "modified" survives saving and reopening a project. When that
    // preset cannot be found any more, the restored settings are the
    // reference.
    PresetValues values;
    // The number alone is not enough: after a user preset was loaded over program 3, the state
    // still says 3, and only the differing name sends the search on to the user's folder.
    if (name == getProgramName (program) && PresetValuesIO::fromFactory (state, program, values))
        return values;
    const auto presets = listUserPresets();
    if (const auto* preset = UserPresetFolder::find (presets, name))
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::String fileName;
        if (UserPresetFolder::read (preset->file, xml, fileName) && PresetValuesIO::fromXml (state, *xml, values))
            return values;
    }
    return settings;
}
