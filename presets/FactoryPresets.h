#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// One factory sound: a name, the menu category it is listed under and the
// parameters it moves away from their defaults, written as a user would type
// them (plain units, item texts, on/off). Everything it does not list is at
// its default when the preset loads.
struct FactoryPreset
{
    const char* name;
    const char* category;
    const char* alias;                                          // an older short name that still finds it, or nullptr
    std::vector<std::pair<juce::String, const char*>> settings; // parameter ID, value
};

// The factory presets in program order. Hosts store a program by its index
// and LV2 preset addresses are made from it, so the order is frozen: new
// sounds are appended, never inserted or reordered. Index 0 is "Default".
const std::vector<FactoryPreset>& factoryPresets();

// The index of the preset whose name or alias matches (case-insensitive), or
// -1.
int findFactoryPreset (const juce::String& nameOrAlias);
