/*
 * Builds the parameter rows once, on first use, and answers look-ups from them. Small factory
 * functions fill in a row for each kind; the wrappers instance, notAutomatable and later take a
 * finished row and change one member each, so they nest in any order. The order of the rows is the
 * order in which the layout creates the host's parameters. A module's IDs are found by matching
 * member pointers, not strings.
 */
#include "parameters/ParameterTable.h"

namespace
{
using Kind = ParameterKind;
using P = ParamSnapshot;

// Converting the float member pointer to a SnapshotField sets its number pointer and leaves the
// other two null, which is how SnapshotReader knows to store the value without a conversion. A
// range from -100 to 100 with skewCentre 0 stays linear and has 0 in its middle anyway.
ParameterSpec number (const juce::String& id, const char* name, float minimum, float maximum, float step,
                      float skewCentre, float defaultValue, const char* unit, float P::*field)
{
    // The list is positional and must follow ParameterSpec's member order; the empty braces are
    // the choices. Members after field keep their defaults. The id is bound by reference, so
    // callers must pass a string that outlives the row, not a literal, which would make a
    // temporary.
    return { id, name, Kind::number, minimum, maximum, step, skewCentre, defaultValue, unit, {}, field };
}

// 0 … 100 % in tenths.
ParameterSpec percent (const juce::String& id, const char* name, float defaultValue, float P::*field)
{
    return number (id, name, 0.0f, 100.0f, 0.1f, 0.0f, defaultValue, "%", field);
}

// Takes a SnapshotField instead of a bool member pointer, which lets Bypass pass {} and stay out
// of the snapshot. The default becomes 1 or 0 because rows hold floats; makeParameter turns it
// back into a bool by comparing it with 0.5.
ParameterSpec toggle (const juce::String& id, const char* name, bool defaultValue, SnapshotField field)
{
    return { id, name, Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, defaultValue ? 1.0f : 0.0f, "", {}, field };
}

// The first item is the default.
ParameterSpec choice (const juce::String& id, const char* name, juce::StringArray items, int P::*field)
{
    // The highest index: the six noise types give a range of 0 to 5. An empty list would give -1,
    // so a choice needs at least one item.
    const auto last = static_cast<float> (items.size() - 1);
    // Saved states hold an index into this list, so inserting or reordering items changes what
    // older projects load. Appending keeps the indices but moves the normalised values above 0:
    // index 5 is 1.0 among six items and 5/6 among seven.
    return { id, name, Kind::choice, 0.0f, last, 1.0f, 0.0f, 0.0f, "", std::move (items), field };
}

// Works on a copy and returns it, so wrappers can nest, as they do three deep for variation. The
// copy's id still refers to the same string in ParamIDs.
ParameterSpec instance (ParameterSpec spec)
{
    spec.instanceSetting = true;
    return spec;
}

ParameterSpec notAutomatable (ParameterSpec spec)
{
    spec.automatable = false;
    return spec;
}

// A parameter added in the second release.
ParameterSpec later (ParameterSpec spec)
{
    spec.versionHint = 2;
    return spec;
}

// Each row needs an ID and a snapshot field of its own: findParameterSpec stops at the first
// match, and two rows with one field would overwrite each other in the snapshot. Adding a row is
// enough for the layout to create the parameter and for SnapshotReader to bind it.
std::vector<ParameterSpec> makeTable()
{
    using namespace ParamIDs;
    // clang-format off
    return {
        //       ID           name                     min     max      step   centre  default  unit  snapshot field
        number  (inGain,      "Input",                 -24.0f, 12.0f,   0.1f,  0.0f,   0.0f,    "dB", &P::inGain),
        number  (outGain,     "Output",                -24.0f, 12.0f,   0.1f,  0.0f,   0.0f,    "dB", &P::outGain),
        percent (magnitude,   "Magnitude",                                             100.0f,        &P::magnitude),
        percent (mix,         "Mix",                                                   100.0f,        &P::mix),
        number  (width,       "Width",                 0.0f,   200.0f,  1.0f,  0.0f,   100.0f,  "%",  &P::width),
        instance (toggle (bypass, "Bypass",                                            false,         {})),
        toggle  (eqOn,        "EQ On",                                                 true,          &P::eqOn),
        number  (eqLow,       "Low Cut",               20.0f,  1000.0f, 1.0f,  150.0f, 20.0f,   "Hz", &P::eqLow),
        number  (eqHigh,      "High Cut",              1000.0f,20000.0f,1.0f,  6000.0f,20000.0f,"Hz", &P::eqHigh),
        number  (eqTone,      "Tone",                  -100.0f,100.0f,  1.0f,  0.0f,   0.0f,    "",   &P::eqTone),

        toggle  (noiseOn,     "Noise On",                                              true,          &P::noiseOn),
        percent (noiseAmt,    "Noise Amount",                                          25.0f,         &P::noiseAmt),
        choice  (noiseType,   "Noise Type",  { "Vinyl", "Tape", "Hum", "Static", "VHS", "Dust" },     &P::noiseType),
        percent (noiseTone,   "Noise Tone",                                            60.0f,         &P::noiseTone),
        percent (noiseFollow, "Noise Follow",                                          0.0f,          &P::noiseFollow),
        percent (noiseDuck,   "Noise Duck",                                            0.0f,          &P::noiseDuck),
        toggle  (noisePost,   "Noise Post",                                            false,         &P::noisePost),
        percent (noiseFlux,   "Noise Flux",                                            0.0f,          &P::noiseFlux),

        toggle  (wobOn,       "Wobble On",                                             true,          &P::wobOn),
        percent (wobAmt,      "Wobble Amount",                                         30.0f,         &P::wobAmt),
        percent (wobBalance,  "Wobble Wow-Flutter",                                    50.0f,         &P::wobBalance),
        number  (wowRate,     "Wow Rate",              0.1f,   3.0f,    0.01f, 0.6f,   0.6f,    "Hz", &P::wowRate),
        number  (flutRate,    "Flutter Rate",          3.0f,   20.0f,   0.1f,  9.0f,   9.0f,    "Hz", &P::flutRate),
        percent (wobStereo,   "Wobble Stereo",                                         30.0f,         &P::wobStereo),
        percent (wobMix,      "Wobble Mix",                                            100.0f,        &P::wobMix),
        percent (wobFlux,     "Wobble Flux",                                           0.0f,          &P::wobFlux),

        toggle  (disOn,       "Distort On",                                            true,          &P::disOn),
        percent (disAmt,      "Distort Amount",                                        25.0f,         &P::disAmt),
        choice  (disType,     "Distort Type",  { "Tube", "Tape", "Diode", "Fold" },                   &P::disType),
        number  (disFocus,    "Distort Focus",         20.0f,  6000.0f, 1.0f,  400.0f, 20.0f,   "Hz", &P::disFocus),
        percent (disMix,      "Distort Mix",                                           100.0f,        &P::disMix),
        percent (disFlux,     "Distort Flux",                                          0.0f,          &P::disFlux),

        toggle  (digOn,       "Digital On",                                            true,          &P::digOn),
        percent (digAmt,      "Digital Amount",                                        20.0f,         &P::digAmt),
        percent (digBalance,  "Digital Rate-Bits",                                     50.0f,         &P::digBalance),
        number  (digFocus,    "Digital Focus",         20.0f,  6000.0f, 1.0f,  400.0f, 20.0f,   "Hz", &P::digFocus),
        percent (digSmooth,   "Digital Smooth",                                        30.0f,         &P::digSmooth),
        percent (digMix,      "Digital Mix",                                           100.0f,        &P::digMix),
        percent (digFlux,     "Digital Flux",                                          0.0f,          &P::digFlux),

        toggle  (spaceOn,     "Space On",                                              true,          &P::spaceOn),
        percent (spaceAmt,    "Space Amount",                                          25.0f,         &P::spaceAmt),
        percent (spaceDecay,  "Space Decay",                                           40.0f,         &P::spaceDecay),
        number  (spacePre,    "Space Predelay",        0.0f,   200.0f,  1.0f,  40.0f,  20.0f,   "ms", &P::spacePre),
        number  (spaceFocus,  "Space Focus",           -100.0f,100.0f,  1.0f,  0.0f,   0.0f,    "",   &P::spaceFocus),
        percent (spaceStereo, "Space Stereo",                                          70.0f,         &P::spaceStereo),
        percent (spaceFlux,   "Space Flux",                                            0.0f,          &P::spaceFlux),

        toggle  (magOn,       "Magnetic On",                                           true,          &P::magOn),
        percent (magAmt,      "Magnetic Amount",                                       30.0f,         &P::magAmt),
        percent (magBalance,  "Magnetic Wear-Flutter",                                 50.0f,         &P::magBalance),
        number  (magRate,     "Magnetic Rate",         0.5f,   20.0f,   0.1f,  6.0f,   6.0f,    "Hz", &P::magRate),
        percent (magDropouts, "Magnetic Dropouts",                                     20.0f,         &P::magDropouts),
        percent (magStereo,   "Magnetic Stereo",                                       50.0f,         &P::magStereo),
        percent (magFlux,     "Magnetic Flux",                                         0.0f,          &P::magFlux),

        // Added after the first release. HQ belongs to the instance, yet a
        // host reaches it as it reaches any other control (LV2 hosts make
        // every property automatable whatever it says): a switch, even by
        // automation, happens at a silent point and the host is told the
        // new latency.
        later (instance (
        toggle  (disHq,       "Distort HQ",                                            false,         &P::disHq))),
        // The master's lows kept in the middle, after WIDTH, before OUTPUT.
        later (toggle (lowMonoOn, "Low Mono",                                          false,         &P::lowMonoOn)),
        later (number (lowMonoHz, "Low Mono Freq",     60.0f,  300.0f,  1.0f,  150.0f, 150.0f,  "Hz", &P::lowMonoHz)),
        // The instance's variation of its random sources (0: as every
        // instance once was). Drawn when an instance is made, kept in its
        // state, never moved by presets, A/B or automation.
        later (instance (notAutomatable (
        number  (variation,   "Variation",             0.0f,   999999.0f, 1.0f, 0.0f,  0.0f,    "",   &P::variation)))),
    };
    // clang-format on
}
} // namespace

const std::vector<ParameterSpec>& parameterTable()
{
    // Built by the first call and kept until the program ends; the language makes simultaneous
    // first calls wait for one another. That call allocates memory, so it should not happen on the
    // audio thread. The vector is const, so references and row pointers given out stay valid.
    static const auto table = makeTable();
    return table;
}

// Compares strings row by row. The pointer leads into the static table, so the caller does not own
// it.
const ParameterSpec* findParameterSpec (const juce::String& id)
{
    for (const auto& spec : parameterTable())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

// An unknown ID gives false, just as an ordinary sound parameter does, so a misspelt one goes
// unnoticed here.
bool isInstanceSetting (const juce::String& id)
{
    const auto* spec = findParameterSpec (id);
    return spec != nullptr && spec->instanceSetting;
}

// The module's description names snapshot fields, and the row bound to the same field supplies the
// ID. If a module's amount is the noiseAmt field, the scan stops matching at that row's field and
// ids.amount becomes "noiseAmt". An entry that no row matches stays an empty string.
ModuleParameterIds moduleParameterIds (ModuleId id)
{
    const auto& module = describe (id);
    ModuleParameterIds ids;
    for (const auto& spec : parameterTable())
    {
        // The null tests matter because two null member pointers compare equal: without them, a
        // module field left null would match rows of another kind.
        if (spec.field.toggle != nullptr && spec.field.toggle == module.on)
            ids.on = spec.id;
        else if (spec.field.number != nullptr && spec.field.number == module.amount)
            ids.amount = spec.id;
        else if (spec.field.number != nullptr && spec.field.number == module.flux)
            ids.flux = spec.id;
    }
    return ids;
}
