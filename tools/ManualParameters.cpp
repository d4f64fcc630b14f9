// grish-manual-parameters: every parameter of the table with the section of
// the plug-in it belongs to, one tab-separated line each, for the manual's
// check that each parameter is described in its own chapter:
//   section  id  display name  kind  minimum  maximum  default  unit  choices (|-separated)
// The section is a module's panel name ("NOISE", ...) or "MASTER".
//
// A module's parameters are those its panel shows (the editor's table of
// the panels: its type, knobs and switches, with the on switch, amount and
// flux every module has); whatever belongs to no module is the master
// section's.
#include "editor/ModulePanels.h"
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
} // namespace

int main()
{
    const auto& table = parameterTable();
    std::map<juce::String, juce::String> sectionOf;
    for (const auto& module : moduleDescriptions)
    {
        const auto& panel = modulePanel (module.id);
        const auto ids = moduleParameterIds (module.id);
        for (const auto* id : { &ids.on, &ids.amount, &ids.flux })
            sectionOf[*id] = module.name;
        if (panel.typeParamId != nullptr)
            sectionOf[*panel.typeParamId] = module.name;
        for (const auto& knob : panel.knobs)
            sectionOf[knob.paramId] = module.name;
        for (const auto& panelSwitch : panel.switches)
            sectionOf[panelSwitch.paramId] = module.name;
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
