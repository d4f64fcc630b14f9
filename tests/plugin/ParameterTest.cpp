/*
 * Compares the plugin's parameters with a hand-written list and follows their values into the
 * ParamSnapshot the engine reads. The first tests take the host's side: order, names, ranges,
 * defaults, item texts and the curve of skewed controls. The later ones walk parameterTable() and
 * use the member pointers in each entry's field to show that parameters and snapshot fields pair
 * up one to one. Tests that move parameters build a processor of their own, so no value carries
 * over from one to the next.
 */
#include "engine/ExactlyEqual.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ParameterTable.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>

namespace
{
// Says which JUCE parameter class an entry must have. Percent is checked just like floating; it
// keeps the two sorts of entry apart in the table.
enum class Kind
{
    floating,
    percent,
    toggle,
    choice
};

// One row of the expected table. The helpers below fill it by position, so a field moved or
// inserted here must be moved in each of them too.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    // All in plain units, not 0 to 1: a switch's default is 0 or 1, a choice's is an index. The
    // range is compared for floating and percent entries only.
    float minimum, maximum, step, skew, defaultValue;
    const char* label;
    // In index order, and empty for everything but a choice.
    std::vector<const char*> items;
    // This and the next field come last with defaults, so that the helpers can leave them out and
    // the wrappers change them afterwards.
    int versionHint = 1;
    bool automatable = true;
};

// A skew of 1 is a straight line; below 1 the low values get more of the control's travel.
Expected flt (const char* id, const char* name, float lo, float hi, float step, float skew, float def,
              const char* label)
{
    return { id, name, Kind::floating, lo, hi, step, skew, def, label, {} };
}
Expected pct (const char* id, const char* name, float def)
{
    return { id, name, Kind::percent, 0, 100, 0.1f, 1, def, "%", {} };
}
Expected sw (const char* id, const char* name, bool def)
{
    return { id, name, Kind::toggle, 0, 1, 1, 1, def ? 1.0f : 0.0f, "", {} };
}
Expected chc (const char* id, const char* name, std::vector<const char*> items)
{
    // The highest index is one less than the number of items, so six noise types give 0 to 5. The
    // list must not be empty: size() is unsigned, and 0 - 1 would wrap to a huge maximum. The
    // default is the first item.
    return { id, name, Kind::choice, 0, static_cast<float> (items.size() - 1), 1, 1, 0, "", items };
}
// Added in the second release.
Expected added (Expected e)
{
    // The entry came in by value, so this changes a copy, and the wrappers can be nested as for
    // "variation".
    e.versionHint = 2;
    return e;
}
// Hosts do not automate it.
Expected unautomated (Expected e)
{
    e.automatable = false;
    return e;
}

// The whole parameter table, in the order hosts must list it.
const std::vector<Expected> table = {
    flt ("inGain", "Input", -24, 12, 0.1f, 1, 0, "dB"),
    flt ("outGain", "Output", -24, 12, 0.1f, 1, 0, "dB"),
    pct ("magnitude", "Magnitude", 100),
    pct ("mix", "Mix", 100),
    flt ("width", "Width", 0, 200, 1, 1, 100, "%"),
    sw ("bypass", "Bypass", false),
    sw ("eqOn", "EQ On", true),
    flt ("eqLow", "Low Cut", 20, 1000, 1, 0.343139f, 20, "Hz"),
    flt ("eqHigh", "High Cut", 1000, 20000, 1, 0.519211f, 20000, "Hz"),
    flt ("eqTone", "Tone", -100, 100, 1, 1, 0, ""),
    sw ("noiseOn", "Noise On", true),
    pct ("noiseAmt", "Noise Amount", 25),
    chc ("noiseType", "Noise Type", { "Vinyl", "Tape", "Hum", "Static", "VHS", "Dust" }),
    pct ("noiseTone", "Noise Tone", 60),
    pct ("noiseFollow", "Noise Follow", 0),
    pct ("noiseDuck", "Noise Duck", 0),
    sw ("noisePost", "Noise Post", false),
    pct ("noiseFlux", "Noise Flux", 0),
    sw ("wobOn", "Wobble On", true),
    pct ("wobAmt", "Wobble Amount", 30),
    pct ("wobBalance", "Wobble Wow-Flutter", 50),
    flt ("wowRate", "Wow Rate", 0.1f, 3, 0.01f, 0.394314f, 0.6f, "Hz"),
    flt ("flutRate", "Flutter Rate", 3, 20, 0.1f, 0.665557f, 9, "Hz"),
    pct ("wobStereo", "Wobble Stereo", 30),
    pct ("wobMix", "Wobble Mix", 100),
    pct ("wobFlux", "Wobble Flux", 0),
    sw ("disOn", "Distort On", true),
    pct ("disAmt", "Distort Amount", 25),
    chc ("disType", "Distort Type", { "Tube", "Tape", "Diode", "Fold" }),
    flt ("disFocus", "Distort Focus", 20, 6000, 1, 0.251504f, 20, "Hz"),
    pct ("disMix", "Distort Mix", 100),
    pct ("disFlux", "Distort Flux", 0),
    sw ("digOn", "Digital On", true),
    pct ("digAmt", "Digital Amount", 20),
    pct ("digBalance", "Digital Rate-Bits", 50),
    flt ("digFocus", "Digital Focus", 20, 6000, 1, 0.251504f, 20, "Hz"),
    pct ("digSmooth", "Digital Smooth", 30),
    pct ("digMix", "Digital Mix", 100),
    pct ("digFlux", "Digital Flux", 0),
    sw ("spaceOn", "Space On", true),
    pct ("spaceAmt", "Space Amount", 25),
    pct ("spaceDecay", "Space Decay", 40),
    flt ("spacePre", "Space Predelay", 0, 200, 1, 0.430677f, 20, "ms"),
    flt ("spaceFocus", "Space Focus", -100, 100, 1, 1, 0, ""),
    pct ("spaceStereo", "Space Stereo", 70),
    pct ("spaceFlux", "Space Flux", 0),
    sw ("magOn", "Magnetic On", true),
    pct ("magAmt", "Magnetic Amount", 30),
    pct ("magBalance", "Magnetic Wear-Flutter", 50),
    flt ("magRate", "Magnetic Rate", 0.5f, 20, 0.1f, 0.547654f, 6, "Hz"),
    pct ("magDropouts", "Magnetic Dropouts", 20),
    pct ("magStereo", "Magnetic Stereo", 50),
    pct ("magFlux", "Magnetic Flux", 0),
    added (sw ("disHq", "Distort HQ", false)),
    added (sw ("lowMonoOn", "Low Mono", false)),
    added (flt ("lowMonoHz", "Low Mono Freq", 60, 300, 1, 0.706695f, 150, "Hz")),
    unautomated (added (flt ("variation", "Variation", 0, 999999, 1, 1, 0, ""))),
};
} // namespace

TEST (Parameters, MatchTheTableInOrderWithDefaultsRangesAndLabels)
{
    TolvanGrishProcessor processor;
    const auto& params = processor.getParameters();
    // Both sizes are asserted, not just expected, because the loop below uses the table's index on
    // the processor's list. The same index on both sides is what makes the order part of the
    // check.
    ASSERT_EQ (params.size(), 57);
    ASSERT_EQ (table.size(), 57u);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE (e.id);
        // The processor lists its parameters by a base class that has neither the id nor the
        // range; those come with RangedAudioParameter.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[static_cast<int> (i)]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), e.id);
        // The argument is the longest name wanted. At 100 no name in the table is cut short.
        EXPECT_EQ (param->getName (100), e.name);
        EXPECT_EQ (param->getVersionHint(), e.versionHint);
        EXPECT_FALSE (param->isMetaParameter());
        EXPECT_EQ (param->isAutomatable(), e.automatable);
        EXPECT_EQ (param->getLabel(), e.label);
        // One side has to be a std::string, or this would compare two pointers instead of the
        // text.
        if (e.id != std::string ("variation")) // drawn for every new instance
        {
            // The raw value is in plain units, so it can be held against the table's default
            // without a conversion.
            EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (e.id)->load(), e.defaultValue);
        }

        const auto& range = param->getNormalisableRange();
        switch (e.kind)
        {
            case Kind::floating:
            case Kind::percent:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (param), nullptr);
                EXPECT_FLOAT_EQ (range.start, e.minimum);
                EXPECT_FLOAT_EQ (range.end, e.maximum);
                EXPECT_FLOAT_EQ (range.interval, e.step);
                // The table gives skews to six decimals, so rounding alone can put them off by
                // 0.0000005, more than EXPECT_FLOAT_EQ allows for numbers of this size.
                EXPECT_NEAR (range.skew, e.skew, 1e-6f);
                EXPECT_FALSE (range.symmetricSkew);
                break;
            case Kind::toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (param), nullptr);
                break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param);
                ASSERT_NE (choice, nullptr);
                // Asserted so that the loop below cannot read past the end of the shorter list.
                ASSERT_EQ (choice->choices.size(), static_cast<int> (e.items.size()));
                for (size_t k = 0; k < e.items.size(); ++k)
                    EXPECT_EQ (choice->choices[static_cast<int> (k)], e.items[k]);
                break;
            }
        }
    }
}

// Ties the skews to the centres they produce: half travel gives start + (end - start) * 0.5^(1 /
// skew). For eqLow that is 20 + 980 * 0.5^(1 / 0.343139), about 20 + 980 * 0.1327, or 150 Hz. A
// changed range end moves the centre as well, unless the skew is worked out again.
TEST (Parameters, SkewedControlsSitAtTheirCentreHalfWay)
{
    TolvanGrishProcessor processor;
    const std::pair<const char*, float> centres[] = { { "eqLow", 150 },   { "eqHigh", 6000 },  { "wowRate", 0.6f },
                                                      { "flutRate", 9 },  { "disFocus", 400 }, { "digFocus", 400 },
                                                      { "spacePre", 40 }, { "magRate", 6 } };
    for (const auto& [id, centre] : centres)
    {
        auto* param = processor.apvts.getParameter (id);
        // The tolerance is 0.2 % of the centre, so 0.3 Hz at 150 Hz and 12 Hz at 6000 Hz.
        EXPECT_NEAR (param->convertFrom0to1 (0.5f), centre, centre * 0.002f) << id;
    }
}

TEST (Parameters, ChoicesShowItemTextToTheHostAndIndicesToTheAudio)
{
    TolvanGrishProcessor processor;
    auto* noiseType = processor.apvts.getParameter (ParamIDs::noiseType);
    // Hosts set values from 0 to 1, so the index is converted first: 4 on a range of 0 to 5 is
    // 0.8.
    noiseType->setValueNotifyingHost (noiseType->convertTo0to1 (4.0f));
    EXPECT_EQ (noiseType->getCurrentValueAsText(), "VHS");
    auto* disType = processor.apvts.getParameter (ParamIDs::disType);
    // The top of the travel is the last of the four items, which the snapshot must give as index
    // 3.
    disType->setValueNotifyingHost (1.0f);
    EXPECT_EQ (disType->getCurrentValueAsText(), "Fold");

    ParamSnapshot snapshot;
    processor.readSnapshot (snapshot);
    EXPECT_EQ (snapshot.noiseType, 4);
    EXPECT_EQ (snapshot.disType, 3);
}

TEST (Parameters, SnapshotCarriesEveryParameterInPlainUnits)
{
    TolvanGrishProcessor processor;
    // Move every parameter to 3/4 of its travel and check the snapshot sees it.
    for (auto* param : processor.getParameters())
        param->setValueNotifyingHost (0.75f);
    ParamSnapshot snapshot;
    processor.readSnapshot (snapshot);

    // Reads the value the parameter tree holds in plain units, the reference for the snapshot's
    // copy.
    auto plain = [&] (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); };
    EXPECT_FLOAT_EQ (snapshot.inGain, plain (ParamIDs::inGain));
    EXPECT_FLOAT_EQ (snapshot.eqHigh, plain (ParamIDs::eqHigh));
    EXPECT_FLOAT_EQ (snapshot.spacePre, plain (ParamIDs::spacePre));
    EXPECT_FLOAT_EQ (snapshot.magFlux, plain (ParamIDs::magFlux));
    // Three quarters of the travel is past the middle, so a switch is on.
    EXPECT_TRUE (snapshot.noisePost);
    EXPECT_EQ (snapshot.noiseType, static_cast<int> (plain (ParamIDs::noiseType)));
    // Shows that the move took effect: a snapshot still at its initial values would fail here.
    EXPECT_NE (snapshot.wowRate, ParamSnapshot{}.wowRate);
}

namespace
{
// The plain value a parameter gives the engine: a switch 0 or 1, a choice its index.
float snapshotValue (const ParamSnapshot& snapshot, const SnapshotField& field)
{
    if (field.number != nullptr)
        return snapshot.*(field.number);
    if (field.toggle != nullptr)
        return snapshot.*(field.toggle) ? 1.0f : 0.0f;
    // What is left is taken to be a choice, so callers must skip empty fields first; reading
    // through a null member pointer is undefined.
    return static_cast<float> (snapshot.*(field.choice));
}

// Where a bound field lies in ParamSnapshot, in bytes from its start.
struct FieldPlace
{
    size_t offset, size, alignment;
};

// offsetof needs a member's name, and here there is only a pointer to member, so the offset is
// measured as the distance between two addresses in a real object. As in snapshotValue, the field
// must not be empty.
FieldPlace placeOf (const SnapshotField& field)
{
    static const ParamSnapshot probe{};
    const auto* base = reinterpret_cast<const char*> (&probe);
    if (field.number != nullptr)
        return { static_cast<size_t> (reinterpret_cast<const char*> (&(probe.*(field.number))) - base), sizeof (float),
                 alignof (float) };
    if (field.toggle != nullptr)
        return { static_cast<size_t> (reinterpret_cast<const char*> (&(probe.*(field.toggle))) - base), sizeof (bool),
                 alignof (bool) };
    return { static_cast<size_t> (reinterpret_cast<const char*> (&(probe.*(field.choice))) - base), sizeof (int),
             alignof (int) };
}
} // namespace

TEST (ParameterTable, TheEngineStartsOnTheDeclaredDefaults)
{
    TolvanGrishProcessor processor;
    ParamSnapshot fromParameters;
    processor.readSnapshot (fromParameters);
    // Holds just the struct's own initialisers, which have to repeat the table's defaults by hand;
    // this is where the two would be seen to drift apart.
    const ParamSnapshot engineDefaults{};
    for (const auto& spec : parameterTable())
    {
        // The bypass has no field in the snapshot, so there is nothing to compare.
        if (spec.field.isEmpty())
            continue;
        SCOPED_TRACE (spec.id);
        EXPECT_FLOAT_EQ (snapshotValue (engineDefaults, spec.field), spec.defaultValue);
        // A new instance draws a variation of its own.
        if (spec.id != ParamIDs::variation)
        {
            EXPECT_FLOAT_EQ (snapshotValue (fromParameters, spec.field), spec.defaultValue);
        }
    }
}

// Each parameter moved on its own shows in its own field and nowhere else,
// and every parameter but the bypass has a field: a binding left out or
// pointed at the wrong field fails here.
TEST (ParameterTable, EveryParameterDrivesExactlyOneSnapshotField)
{
    TolvanGrishProcessor processor;
    // Taken once, and the reference for every pass of the loop. It already holds this instance's
    // drawn variation, so that counts as unchanged.
    ParamSnapshot atDefaults;
    processor.readSnapshot (atDefaults);
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        SCOPED_TRACE (id);
        const auto* spec = findParameterSpec (id);
        ASSERT_NE (spec, nullptr) << "a parameter outside the declaration table";
        if (id == ParamIDs::bypass)
        {
            EXPECT_TRUE (spec->field.isEmpty()) << "the processor, not the engine, runs the bypass";
            continue;
        }
        ASSERT_FALSE (spec->field.isEmpty()) << "no snapshot field";
        // Together these three demand that the pointer matching the kind is set and the other two
        // are null, which snapshotValue and placeOf rely on when they take the first one set.
        EXPECT_EQ (spec->field.number != nullptr, spec->kind == ParameterKind::number);
        EXPECT_EQ (spec->field.toggle != nullptr, spec->kind == ParameterKind::toggle);
        EXPECT_EQ (spec->field.choice != nullptr, spec->kind == ParameterKind::choice);

        const float before = ranged->getValue();
        // Goes to the end farther away, so the value moves by at least half its travel wherever
        // the default lies: 1.0 goes to 0, and 0.25 goes to 1.
        ranged->setValueNotifyingHost (before > 0.5f ? 0.0f : 1.0f);
        ParamSnapshot moved;
        processor.readSnapshot (moved);
        // Put back before the next pass; otherwise earlier moves would show up as changes in later
        // comparisons.
        ranged->setValueNotifyingHost (before);
        for (const auto& other : parameterTable())
        {
            if (other.field.isEmpty())
                continue;
            const bool changed =
                ! exactlyEqual (snapshotValue (moved, other.field), snapshotValue (atDefaults, other.field));
            // Works in both directions: the parameter's own field must change and the others must
            // not. Entries are told apart by address, so findParameterSpec has to return an
            // element of the table that parameterTable() refers to.
            EXPECT_EQ (changed, &other == spec) << other.id;
        }
    }
}

// A snapshot field that no parameter drives leaves a gap between the bound
// fields larger than the alignment padding can explain.
TEST (ParameterTable, NoSnapshotFieldIsLeftWithoutAParameter)
{
    std::vector<FieldPlace> places;
    for (const auto& spec : parameterTable())
        if (! spec.field.isEmpty())
            places.push_back (placeOf (spec.field));
    // The walk below needs the fields in memory order, which the table's order need not follow.
    std::sort (places.begin(), places.end(), [] (auto& a, auto& b) { return a.offset < b.offset; });
    size_t end = 0;
    for (const auto& place : places)
    {
        EXPECT_GE (place.offset, end) << "two parameters share the field at " << place.offset;
        // A bool ending at byte 5 followed by a float at 8 leaves 3 bytes, less than the float's
        // alignment of 4, and passes. With an unbound float in between, the next one starts at 12,
        // the gap is 7 and this fails. The std::min keeps the unsigned subtraction from wrapping
        // when two fields overlap.
        EXPECT_LT (place.offset - std::min (place.offset, end), place.alignment)
            << "an unbound field before offset " << place.offset;
        end = place.offset + place.size;
    }
    // A struct's size is rounded up to its alignment, so padding at the end is smaller than that
    // alignment.
    EXPECT_LT (sizeof (ParamSnapshot) - end, alignof (ParamSnapshot)) << "an unbound field at the end";
}

// Each module's switch, amount and FLUX are found from its description, and
// are the parameters its panel and the host name after it.
TEST (ParameterTable, EveryModuleFindsItsSwitchAmountAndFlux)
{
    // Each list is in the order switch, amount, FLUX, as the checks below index it.
    const std::map<ModuleId, std::vector<const char*>> expected{
        { ModuleId::noise, { "noiseOn", "noiseAmt", "noiseFlux" } },
        { ModuleId::wobble, { "wobOn", "wobAmt", "wobFlux" } },
        { ModuleId::distort, { "disOn", "disAmt", "disFlux" } },
        { ModuleId::digital, { "digOn", "digAmt", "digFlux" } },
        { ModuleId::space, { "spaceOn", "spaceAmt", "spaceFlux" } },
        { ModuleId::magnetic, { "magOn", "magAmt", "magFlux" } },
    };
    // With equal sizes and at() throwing for an id that is not in the map, a module added to the
    // descriptions fails here until it gets its own row.
    ASSERT_EQ (expected.size(), moduleDescriptions.size());
    for (const auto& module : moduleDescriptions)
    {
        const auto ids = moduleParameterIds (module.id);
        const auto& want = expected.at (module.id);
        EXPECT_EQ (ids.on, want[0]) << module.name;
        EXPECT_EQ (ids.amount, want[1]) << module.name;
        EXPECT_EQ (ids.flux, want[2]) << module.name;
    }
}
