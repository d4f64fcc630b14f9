#pragma once

#include "engine/ModuleDescription.h"
#include "engine/ParamSnapshot.h"
#include "parameters/ParameterIDs.h"

#include <juce_core/juce_core.h>

#include <vector>

// The one declaration of every parameter: what hosts see (ID, name, range,
// default, unit, choice names) and the engine field it drives. The plug-in's
// parameter layout and its snapshot bindings are both made from it.

enum class ParameterKind
{
    number, // a continuous value in its unit
    toggle, // off or on
    choice  // one of a list of names, an index to the engine
};

// Which ParamSnapshot field a parameter drives; empty for a parameter the
// engine does not see (the bypass, handled by the processor).
struct SnapshotField
{
    float ParamSnapshot::*number = nullptr;
    bool ParamSnapshot::*toggle = nullptr;
    int ParamSnapshot::*choice = nullptr;

    SnapshotField() = default;
    SnapshotField (float ParamSnapshot::*field) : number (field) {}
    SnapshotField (bool ParamSnapshot::*field) : toggle (field) {}
    SnapshotField (int ParamSnapshot::*field) : choice (field) {}

    bool isEmpty() const { return number == nullptr && toggle == nullptr && choice == nullptr; }
};

struct ParameterSpec
{
    const juce::String& id;
    const char* name;
    ParameterKind kind;
    float minimum = 0.0f, maximum = 1.0f;
    float step = 1.0f;
    float skewCentre = 0.0f;   // the value at half the control's travel; 0 for a linear range
    float defaultValue = 0.0f; // plain units; a switch 0 or 1, a choice its index
    const char* unit = "";
    juce::StringArray choices;
    SnapshotField field;
    // Saved projects and hosts key parameters by ID and this hint: a
    // parameter added in a later release takes a higher one.
    int versionHint = 1;
    // Hosts may record and play automation of it.
    bool automatable = true;
    // A setting of the instance, not of the sound's design: presets and the
    // A/B setups leave it alone (the bypass; HQ, which sets the latency).
    bool instanceSetting = false;
};

// True for a parameter that presets and A/B setups leave alone.
bool isInstanceSetting (const juce::String& id);

// Every parameter, in the order hosts list them: master, NOISE, WOBBLE,
// DISTORT, DIGITAL, SPACE, MAGNETIC.
const std::vector<ParameterSpec>& parameterTable();

// The row of `id`, or nullptr.
const ParameterSpec* findParameterSpec (const juce::String& id);

// The parameters every module has, found by the snapshot fields its
// description names (so a module's IDs are declared in the table alone).
struct ModuleParameterIds
{
    juce::String on, amount, flux;
};
ModuleParameterIds moduleParameterIds (ModuleId id);
