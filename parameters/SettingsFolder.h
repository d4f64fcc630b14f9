#pragma once

#include <juce_core/juce_core.h>

// The folder every instance keeps its settings and the user's presets in:
// "<application data>/tolvane" (~/.config/tolvane, %APPDATA%\tolvane). An
// empty File when the system names no application data folder.
inline juce::File tolvaneSettingsFolder()
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    if (appData.getFullPathName().isEmpty())
        return {};
    return appData.getChildFile ("tolvane");
}
