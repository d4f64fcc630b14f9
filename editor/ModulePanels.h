#pragma once

#include "editor/ModuleViz.h"
#include "editor/TipTexts.h"
#include "engine/ModuleDescription.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// What each module's panel shows, keyed by the module's id: everything the
// module description (engine/ModuleDescription.h) leaves to the editor. The
// switch, the amount knob and FLUX every module has; their parameters come
// from the parameter table (moduleParameterIds), their captions and tips
// from here. The editor builds the six panels, lays them out, names them for
// screen readers and refreshes them from this table alone.

// A knob of the panel's own, in the grid above the amount knob.
struct PanelKnob
{
    const juce::String& paramId;
    const char* caption; // as shown; screen readers hear "<MODULE> <Caption>"
    TipText tip;
};

// A pill switch of the panel's own.
struct PanelSwitch
{
    enum class Place
    {
        freeCell,  // in the grid's first free cell, after the last knob
        aboveMain, // a row of its own above the amount knob
    };

    const juce::String& paramId;
    const char* offText; // shown while off
    const char* onText;  // shown while on
    const char* readerCaption;
    Place place;
    TipText tip;
};

struct ModulePanel
{
    ModuleId id;
    TipText onTip;
    const char* amountCaption;
    TipText amountTip;
    // The type selector's choice parameter, or nullptr for none.
    const juce::String* typeParamId;
    TipText typeTip;
    std::vector<PanelKnob> knobs; // in the grid's order; FLUX follows them
    TipText fluxTip;
    std::vector<PanelSwitch> switches;
    ModuleViz::Picture picture;
    TipText pictureTip;
};

// In the modules' order (the screen's).
const std::array<ModulePanel, numModules>& modulePanels();
const ModulePanel& modulePanel (ModuleId id);

// The caption every module's drift knob has.
inline constexpr const char* fluxCaption = "FLUX";
