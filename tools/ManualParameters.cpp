// grish-manual-parameters: every parameter of the table with the section of
// the plug-in it belongs to, one tab-separated line each, for the manual's
// check that each parameter is described in its own chapter:
//   section  id  display name  kind  minimum  maximum  default  unit  choices (|-separated)
// The section is a module's panel name ("NOISE", ...) or "MASTER".
//
// A module's parameters are found from the table itself: its on switch,
// amount and flux (moduleParameterIds), every parameter whose display name
// starts with the word those three share ("Distort HQ"), and the rows of the
// first release that follow its on switch up to the next module's
// ("Wow Rate"). Whatever belongs to no module is the master section's.
#include "parameters/ParameterTable.h"

#include <cstdio>
#include <map>

namespace
{
const char* kindName (ParameterKind kind)
{
    switch (kind)
    {
        case ParameterKind::number:
            return "number";
        case ParameterKind::toggle:
            return "toggle";
        case ParameterKind::choice:
            return "choice";
    }
    return "?";
}

// "Noise" from "Noise On", "Noise Amount" and "Noise Flux": the words before
// the last one, which the three names share.
juce::String namePrefix (const ModuleParameterIds& ids)
{
    juce::String prefix;
    for (const auto* id : { &ids.on, &ids.amount, &ids.flux })
    {
        const auto* spec = findParameterSpec (*id);
        if (spec == nullptr)
            return {};
        const auto words = juce::String (spec->name).upToLastOccurrenceOf (" ", false, false);
        if (prefix.isEmpty())
            prefix = words;
        else if (prefix != words)
            return {};
    }
    return prefix;
}
} // namespace

int main()
{
    const auto& table = parameterTable();
    std::map<juce::String, juce::String> sectionOf;
    juce::StringArray onSwitches;
    for (const auto& module : moduleDescriptions)
        onSwitches.add (moduleParameterIds (module.id).on);

    for (const auto& module : moduleDescriptions)
    {
        const auto ids = moduleParameterIds (module.id);
        const auto prefix = namePrefix (ids);
        if (prefix.isEmpty())
        {
            std::fprintf (stderr, "grish-manual-parameters: %s's on, amount and flux names share no word\n",
                          module.name);
            return 1;
        }
        bool inBlock = false;
        int blockVersion = 0;
        for (const auto& spec : table)
        {
            if (spec.id == ids.on)
            {
                inBlock = true;
                blockVersion = spec.versionHint;
            }
            else if (inBlock && (spec.versionHint != blockVersion || onSwitches.contains (spec.id)))
                inBlock = false;
            for (const auto* id : { &ids.on, &ids.amount, &ids.flux })
                if (spec.id == *id)
                    sectionOf[spec.id] = module.name;
            if (inBlock || juce::String (spec.name).startsWith (prefix + " "))
                sectionOf[spec.id] = module.name;
        }
    }

    for (const auto& spec : table)
    {
        const auto section = sectionOf.count (spec.id) != 0 ? sectionOf[spec.id] : juce::String ("MASTER");
        std::printf ("%s\t%s\t%s\t%s\t%g\t%g\t%g\t%s\t%s\n", section.toRawUTF8(), spec.id.toRawUTF8(), spec.name,
                     kindName (spec.kind), static_cast<double> (spec.minimum), static_cast<double> (spec.maximum),
                     static_cast<double> (spec.defaultValue), spec.unit, spec.choices.joinIntoString ("|").toRawUTF8());
    }
    return 0;
}
