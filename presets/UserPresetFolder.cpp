/*
 * Keeps presets as XML files in a folder tree and finds them again by the name stored inside, not
 * by the file name. read() is the gate for loading: list() runs it on each file it finds and turns
 * a failure into a Problem, and rename() runs it again before changing anything. save() and
 * rename() both check the name first, then use a fresh list() to see whether it is taken, and
 * write through a temporary file. The object holds nothing but the folder path, so changes made on
 * disk show up at the next call.
 */
#include "presets/UserPresetFolder.h"
#include "parameters/StateFormat.h"

#include "parameters/SettingsFolder.h"

#include <algorithm>

namespace
{

juce::Result writeText (const juce::File& file, const juce::String& text)
{
    // Written beside the target and moved into place, so a full disk or a
    // crash never leaves half a preset behind.
    juce::TemporaryFile temporary (file);
    // The two false flags give UTF-8 without a byte order mark, which is what read() checks for,
    // and "\n" keeps line endings the same on each system.
    if (! temporary.getFile().replaceWithText (text, false, false, "\n") ||
        ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + file.getFullPathName());
    return juce::Result::ok();
}
} // namespace

juce::File UserPresetFolder::defaultLocation()
{
    // An empty File stands for "no such folder" and is passed on: list() then finds nothing and
    // save() fails with a message.
    const auto folder = tolvaneSettingsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("presets");
}

UserPresetFolder::UserPresetFolder (juce::File folderToUse) : folder (std::move (folderToUse)) {}

namespace
{
// On failure the checks of read() are repeated in the same order to learn which one failed; what
// passes them all can only have failed on its name. A new kind of failure in read() needs its own
// test here, or it is reported as badName.
UserPreset::Problem problemOf (const juce::File& file, std::unique_ptr<juce::XmlElement>& xml, juce::String& name)
{
    using Problem = UserPreset::Problem;
    if (UserPresetFolder::read (file, xml, name))
        return Problem::none;
    // read() says why in words for a message; the list keeps the kind.
    if (! file.existsAsFile() || file.getSize() == 0 || file.getSize() > UserPresetFolder::maxFileBytes)
        return Problem::unreadable;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return Problem::unreadable;
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()),
                                                 static_cast<int> (bytes.getSize())) ||
        juce::parseXML (bytes.toString()) == nullptr)
        return Problem::notXml;
    return Problem::badName;
}
} // namespace

std::vector<UserPreset> UserPresetFolder::list (const Check& isOurs) const
{
    std::vector<UserPreset> presets;
    // A folder that does not exist yet, as before the first save, is an empty list and not an
    // error.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return presets;
    const auto pattern = juce::String ("*") + fileExtension;
    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles, true, pattern, juce::File::FollowSymlinks::noCycles))
    {
        UserPreset preset;
        preset.file = file;
        // For a file Drums/Kicks/Deep.xml below the folder this gives "Drums/Kicks", with "/" on
        // Windows too, so groups compare equal across systems.
        preset.group = file.getParentDirectory().getRelativePathFrom (folder).replaceCharacter ('\\', '/');
        if (preset.group == ".")
            preset.group = {};
        std::unique_ptr<juce::XmlElement> xml;
        preset.problem = problemOf (file, xml, preset.name);
        // The order matters: xml is only set when read() succeeded, so isOurs must not be called
        // for a file that already has a problem.
        if (preset.isPreset() && isOurs != nullptr && ! isOurs (*xml))
            preset.problem = UserPreset::Problem::notOurs;
        if (! preset.isPreset())
            preset.name = file.getFileNameWithoutExtension();
        presets.push_back (std::move (preset));
    }
    // Natural order puts "Kick 2" before "Kick 10". The empty group sorts first, so presets at the
    // top of the folder lead the list.
    std::sort (presets.begin(), presets.end(),
               [] (const UserPreset& a, const UserPreset& b)
               {
                   if (a.group != b.group)
                       return a.group.compareNatural (b.group) < 0;
                   return a.name.compareNatural (b.name) < 0;
               });
    return presets;
}

// The result points into `presets` and is valid only as long as that vector is unchanged. If
// several presets share a name, the first in list order wins. Files with a problem are passed
// over, even when their file name matches.
const UserPreset* UserPresetFolder::find (const std::vector<UserPreset>& presets, const juce::String& name)
{
    for (const auto& preset : presets)
        if (preset.isPreset() && preset.name.equalsIgnoreCase (name.trim()))
            return &preset;
    return nullptr;
}

juce::String UserPresetFolder::checkName (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return "a preset needs a name";
    // Counted in characters after trimming, not in bytes, so 64 accented letters still fit.
    if (trimmed.length() > maxNameLength)
        return "a preset name has at most " + juce::String (maxNameLength) + " characters";
    for (auto c : trimmed)
        if (c < 32 || c == 127)
            return "a preset name cannot hold control characters";
    return {};
}

juce::String UserPresetFolder::safeFileName (const juce::String& name)
{
    // Characters that are not allowed in a file name on some system, or that
    // would make the name reach into another folder, become "_".
    juce::String safe;
    for (auto c : name.trim())
        safe << (c < 32 || juce::String ("\\/:*?\"<>|").containsChar (c) ? juce::juce_wchar ('_') : c);
    // Windows drops dots and spaces at the end of a name, and a leading dot hides the file on
    // Unix. A name such as ".." is left empty by this and becomes "_" below.
    safe = safe.trimCharactersAtStart (". ").trimCharactersAtEnd (". ");
    if (safe.isEmpty())
        safe = "_";
    // Names Windows reserves for devices, with any extension.
    static const juce::StringArray reserved{ "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                             "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                             "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    // Only the part before the first dot counts, in any case: "con.take" gives "con", which is
    // reserved, so the file is named "_con.take".
    if (reserved.contains (safe.upToFirstOccurrenceOf (".", false, false), true))
        safe = "_" + safe;
    return safe;
}

juce::File UserPresetFolder::newFileFor (const juce::File& inFolder, const juce::String& name)
{
    // Taken in any case: the folder may be copied to a system whose file
    // names ignore case.
    juce::StringArray taken;
    // Folders are counted as well, since one called "Bass.xml" would block a file of that name.
    for (const auto& file : inFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
        taken.add (file.getFileName().toLowerCase());
    const auto stem = safeFileName (name);
    auto fileName = stem + fileExtension;
    // With "a_b.xml" present, the name "a/b" gives "a_b 2.xml", then "a_b 3.xml" and so on. The
    // name is only looked up, not reserved; the file appears when the caller writes it.
    for (int n = 2; taken.contains (fileName.toLowerCase()); ++n)
        fileName = stem + " " + juce::String (n) + fileExtension;
    return inFolder.getChildFile (fileName);
}

// The search covers subfolders, so saving under the name of a preset in "Drums" replaces it there,
// while a new name goes to the top folder. A file with a problem is not matched by find(), and
// newFileFor() steps around its file name.
juce::File UserPresetFolder::fileFor (const juce::String& name, const Check& isOurs) const
{
    const auto presets = list (isOurs);
    if (const auto* existing = find (presets, name))
        return existing->file;
    return newFileFor (folder, name);
}

juce::Result UserPresetFolder::save (const juce::String& name, const juce::XmlElement& stateXml,
                                     const Check& isOurs) const
{
    if (const auto problem = checkName (name); problem.isNotEmpty())
        return juce::Result::fail (problem);
    if (folder.getFullPathName().isEmpty())
        return juce::Result::fail ("there is no folder for user presets on this system");
    if (! folder.createDirectory())
        return juce::Result::fail ("cannot create the preset folder " + folder.getFullPathName());

    // A copy takes the name and the stamp, so the caller's state XML stays as it was.
    juce::XmlElement xml (stateXml);
    xml.setAttribute (StateFormat::nameAttribute, name.trim());
    StateFormat::stamp (xml);
    return writeText (fileFor (name, isOurs), xml.toString());
}

juce::Result UserPresetFolder::rename (const UserPreset& preset, const juce::String& newName, const Check& isOurs) const
{
    if (const auto problem = checkName (newName); problem.isNotEmpty())
        return juce::Result::fail (problem);
    std::unique_ptr<juce::XmlElement> xml;
    juce::String oldName;
    if (auto result = read (preset.file, xml, oldName); ! result)
        return result;

    const auto presets = list (isOurs);
    // Finding the preset itself is no clash: this is what lets "bass" be renamed to "Bass".
    if (const auto* other = find (presets, newName); other != nullptr && other->file != preset.file)
        return juce::Result::fail ("a preset named \"" + other->name + "\" already exists");
    // The same file when only the case of the name changes; a file of its
    // own beside the old one otherwise.
    const bool sameFile = safeFileName (newName).equalsIgnoreCase (preset.file.getFileNameWithoutExtension());
    // A new file goes into the preset's own subfolder, so renaming does not change its group.
    const auto target = sameFile ? preset.file : newFileFor (preset.file.getParentDirectory(), newName);
    xml->setAttribute (StateFormat::nameAttribute, newName.trim());
    if (auto result = writeText (target, xml->toString()); ! result)
        return result;
    // The old file goes only after the new one is in place, so a failed write loses nothing. If
    // the delete fails, both files remain and the caller gets the failure.
    if (target != preset.file && ! preset.file.deleteFile())
        return juce::Result::fail ("cannot remove the old file " + preset.file.getFullPathName());
    return juce::Result::ok();
}

juce::Result UserPresetFolder::remove (const UserPreset& preset) const
{
    // deleteFile() also reports success for a file that is not there, so a vanished preset has to
    // be caught first.
    if (! preset.file.existsAsFile())
        return juce::Result::fail ("the preset file " + preset.file.getFullPathName() + " no longer exists");
    if (! preset.file.deleteFile())
        return juce::Result::fail ("cannot delete " + preset.file.getFullPathName());
    return juce::Result::ok();
}

// Both outputs are set at the very end, so on failure they keep what the caller passed in.
// problemOf() repeats these checks and must be kept in step.
juce::Result UserPresetFolder::read (const juce::File& file, std::unique_ptr<juce::XmlElement>& xml, juce::String& name)
{
    const auto path = file.getFullPathName();
    if (! file.existsAsFile())
        return juce::Result::fail ("the preset file " + path + " no longer exists");
    if (file.getSize() == 0)
        return juce::Result::fail (path + " is empty");
    // Tested before loading, so a huge file is not pulled into memory. A file of exactly 1048576
    // bytes still passes.
    if (file.getSize() > maxFileBytes)
        return juce::Result::fail (path + " is too large to be a preset");

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return juce::Result::fail ("cannot read " + path);
    // The parser expects valid text; anything else is not a preset.
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()),
                                                 static_cast<int> (bytes.getSize())))
        return juce::Result::fail (path + " is not a preset file (not text)");

    auto parsed = juce::parseXML (bytes.toString());
    if (parsed == nullptr)
        return juce::Result::fail (path + " is not a preset file (not readable XML)");
    // XML without a name attribute goes by its file name, so "Bass.xml" is called "Bass". Either
    // way the name must pass checkName(), since the file may have been edited by hand.
    auto fileName = parsed->getStringAttribute (StateFormat::nameAttribute, file.getFileNameWithoutExtension()).trim();
    if (const auto problem = checkName (fileName); problem.isNotEmpty())
        return juce::Result::fail (path + ": " + problem);
    xml = std::move (parsed);
    name = fileName;
    return juce::Result::ok();
}
