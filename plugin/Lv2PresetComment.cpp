#include "presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
// The LV2 wrapper, as mended in cmake/juce-patches/, writes this beside each
// factory preset's name in the bundle: hosts show it, and list a preset that
// has one as the plug-in's own. The programs are the factory presets in
// their order.
String lv2FactoryPresetComment (AudioProcessor&, int programIndex);

String lv2FactoryPresetComment (AudioProcessor&, int programIndex)
{
    const auto& table = factoryPresets();
    if (programIndex < 0 || programIndex >= static_cast<int> (table.size()))
        return "Factory preset";
    return String (table[static_cast<size_t> (programIndex)].category) + " (factory preset)";
}
} // namespace juce
