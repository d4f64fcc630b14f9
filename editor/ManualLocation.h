#pragma once

#include <juce_core/juce_core.h>

// Where the user manual (its index.html) is installed, looked for in this
// order:
//  1. the folder named by the environment variable GRISH_MANUAL (tests, or a
//     manual kept elsewhere);
//  2. Contents/Resources/manual/ of the VST3 bundle the plug-in was loaded
//     from (the Windows zip puts it there);
//  3. share/tolvane-grish/manual/ of the prefix the plug-in or the
//     Standalone is installed under (/usr/bin/tolvane-grish or
//     /usr/lib/vst3/... give /usr/share/tolvane-grish/manual/);
//  4. /usr/share/tolvane-grish/manual/, then
//     ~/.local/share/tolvane-grish/manual/ (not on Windows).
// The plug-in's own file is the framework's currentExecutableFile: inside a
// plug-in that is the plug-in's shared library (on Linux the framework asks
// dladdr about one of its own functions, on Windows it asks for the module
// its own code lives in), in the Standalone the program.
namespace ManualLocation
{
inline constexpr const char* environmentVariable = "GRISH_MANUAL";
inline constexpr const char* indexFileName = "index.html";

// The folders to look in, in order, for the given environment value (empty
// when unset), plug-in or program file and home folder.
juce::Array<juce::File> candidates (const juce::String& environmentValue, const juce::File& moduleFile,
                                    const juce::File& homeFolder);
// The same for this process.
juce::Array<juce::File> candidates();

// The first index.html among the folders, or an empty file.
juce::File findIndex (const juce::Array<juce::File>& folders);

// The page to open for a reader of the given language: the Spanish manual
// (es/index.html beside the English one) where it is installed, otherwise the
// English index itself.
inline constexpr const char* spanishFolderName = "es";
juce::File pageInLanguage (const juce::File& index, bool spanish);
} // namespace ManualLocation
