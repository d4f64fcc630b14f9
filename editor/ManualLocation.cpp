/*
 * Lists the folders where the manual may be installed and picks the page to open from them.
 * candidates only gathers paths and does not check that they exist; findIndex does that and takes
 * the first hit, so the order of adding is the order of preference. pageInLanguage then turns the
 * index found into the page for the reader's language.
 */
#include "editor/ManualLocation.h"

namespace ManualLocation
{
namespace
{
constexpr const char* sharedFolder = "share/tolvane-grish/manual";

// An installed prefix holds bin/ and lib/ (lib64/, lib/x86_64-linux-gnu/,
// ...) beside share/.
bool isPrefixPart (const juce::File& folder)
{
    const auto name = folder.getFileName();
    return name == "bin" || name.startsWith ("lib");
}
} // namespace

juce::Array<juce::File> candidates (const juce::String& environmentValue, const juce::File& moduleFile,
                                    const juce::File& homeFolder)
{
    juce::Array<juce::File> folders;
    // A relative path is ignored, as juce::File expects an absolute one.
    if (environmentValue.isNotEmpty() && juce::File::isAbsolutePath (environmentValue))
        folders.add (juce::File (environmentValue));

    if (moduleFile != juce::File())
    {
        // <bundle>.vst3/Contents/<architecture>/<module>
        const auto contents = moduleFile.getParentDirectory().getParentDirectory();
        // Two levels above the module is Contents only inside a bundle:
        // A.vst3/Contents/x86_64-linux/A.so passes, a plain /usr/bin program does not.
        if (contents.getFileName() == "Contents")
            folders.add (contents.getChildFile ("Resources").getChildFile ("manual"));

        // Climbs from the module towards the root, so the nearest prefix is listed first. From
        // /usr/lib/vst3/ the folder lib matches and its sibling gives
        // /usr/share/tolvane-grish/manual.
        for (auto folder = moduleFile.getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
            if (isPrefixPart (folder))
                folders.addIfNotAlreadyThere (folder.getSiblingFile (sharedFolder));
    }

#if ! JUCE_WINDOWS
    // A module installed under /usr has already added this folder, hence the check for duplicates.
    folders.addIfNotAlreadyThere (juce::File ("/usr").getChildFile (sharedFolder));
    if (homeFolder != juce::File())
        folders.addIfNotAlreadyThere (homeFolder.getChildFile (".local").getChildFile (sharedFolder));
#else
    juce::ignoreUnused (homeFolder);
#endif
    return folders;
}

juce::Array<juce::File> candidates()
{
    return candidates (juce::SystemStats::getEnvironmentVariable (environmentVariable, {}),
                       juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                       juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

juce::File findIndex (const juce::Array<juce::File>& folders)
{
    for (const auto& folder : folders)
        if (const auto index = folder.getChildFile (indexFileName); index.existsAsFile())
            return index;
    return {};
}

juce::File pageInLanguage (const juce::File& index, bool spanish)
{
    // An empty index is handed back unchanged, so the caller can still recognise that nothing was
    // found.
    if (spanish && index != juce::File())
        if (const auto page = index.getSiblingFile (spanishFolderName).getChildFile (indexFileName);
            page.existsAsFile())
            return page;
    return index;
}
} // namespace ManualLocation
