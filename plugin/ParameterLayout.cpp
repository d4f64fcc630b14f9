/*
 * Builds the host's parameter list from one call per parameter. Each helper appends a finished
 * JUCE parameter to a shared list, so the order of the calls is the order of the layout.
 * Continuous parameters all pass through addFloat, which gets the curve of the control from
 * skewForCentre; the list gives up its objects to the layout at the end.
 */
#include "ParameterLayout.h"

#include "ParameterIDs.h"

#include <cmath>

namespace
{
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Every parameter carries version hint 1; a later release that adds
// parameters gives the new ones a higher hint.
constexpr int versionHint = 1;

// The default comes before the label and the step after it, so take care with the order when
// adding a call: swapped floats still compile. Leaving out skewCentre gives a linear range.
void addFloat (ParameterList& params, const juce::String& id, const juce::String& name, float minimum, float maximum,
               float defaultValue, const juce::String& label, float step, float skewCentre = 0.0f)
{
    juce::NormalisableRange<float> range (minimum, maximum, step);
    // The skew changes only how values spread over the control's travel; the ends, the step and
    // the default stay in plain units.
    range.skew = skewForCentre (minimum, maximum, skewCentre);
    range.symmetricSkew = false;
    params.push_back (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, versionHint }, name, range, defaultValue,
                                                     juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addPercent (ParameterList& params, const juce::String& id, const juce::String& name, float defaultValue)
{
    // The step of 0.1 gives 1000 steps over the range, and no centre is passed, so 50 % sits at
    // the middle.
    addFloat (params, id, name, 0.0f, 100.0f, defaultValue, "%", 0.1f);
}

void addSwitch (ParameterList& params, const juce::String& id, const juce::String& name, bool defaultValue)
{
    params.push_back (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id, versionHint }, name, defaultValue));
}

void addChoice (ParameterList& params, const juce::String& id, const juce::String& name, const juce::StringArray& items)
{
    // The 0 is the default index, so the first name in the list is what a new instance starts
    // with.
    params.push_back (
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ id, versionHint }, name, items, 0));
}
} // namespace

float skewForCentre (float minimum, float maximum, float centre)
{
    // Catches negative centres as well as 0, so a range such as -24 to 12 can't be centred on a
    // value below zero this way.
    if (centre <= 0.0f)
        return 1.0f;
    // JUCE raises the linear proportion to the power of the skew, so this solves proportion ^ skew
    // = 0.5. For 0 to 200 centred on 40 the proportion is 0.2 and the skew ln 0.5 / ln 0.2, about
    // 0.431. The centre has to be above the minimum and below the maximum for the logarithm and
    // the division to work.
    return std::log (0.5f) / std::log ((centre - minimum) / (maximum - minimum));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParamIDs;
    ParameterList p;

    addFloat (p, inGain, "Input", -24.0f, 12.0f, 0.0f, "dB", 0.1f);
    addFloat (p, outGain, "Output", -24.0f, 12.0f, 0.0f, "dB", 0.1f);
    addPercent (p, magnitude, "Magnitude", 100.0f);
    addPercent (p, mix, "Mix", 100.0f);
    addFloat (p, width, "Width", 0.0f, 200.0f, 100.0f, "%", 1.0f);
    addSwitch (p, bypass, "Bypass", false);
    addSwitch (p, eqOn, "EQ On", true);
    addFloat (p, eqLow, "Low Cut", 20.0f, 1000.0f, 20.0f, "Hz", 1.0f, 150.0f);
    addFloat (p, eqHigh, "High Cut", 1000.0f, 20000.0f, 20000.0f, "Hz", 1.0f, 6000.0f);
    addFloat (p, eqTone, "Tone", -100.0f, 100.0f, 0.0f, "", 1.0f);

    addSwitch (p, noiseOn, "Noise On", true);
    addPercent (p, noiseAmt, "Noise Amount", 25.0f);
    addChoice (p, noiseType, "Noise Type", { "Vinyl", "Tape", "Hum", "Static", "VHS", "Dust" });
    addPercent (p, noiseTone, "Noise Tone", 60.0f);
    addPercent (p, noiseFollow, "Noise Follow", 0.0f);
    addPercent (p, noiseDuck, "Noise Duck", 0.0f);
    addSwitch (p, noisePost, "Noise Post", false);
    addPercent (p, noiseFlux, "Noise Flux", 0.0f);

    addSwitch (p, wobOn, "Wobble On", true);
    addPercent (p, wobAmt, "Wobble Amount", 30.0f);
    addPercent (p, wobBalance, "Wobble Wow-Flutter", 50.0f);
    // Here the centre equals the default, so the control starts at half its travel, as Flutter
    // Rate and Magnetic Rate do.
    addFloat (p, wowRate, "Wow Rate", 0.1f, 3.0f, 0.6f, "Hz", 0.01f, 0.6f);
    addFloat (p, flutRate, "Flutter Rate", 3.0f, 20.0f, 9.0f, "Hz", 0.1f, 9.0f);
    addPercent (p, wobStereo, "Wobble Stereo", 30.0f);
    addPercent (p, wobMix, "Wobble Mix", 100.0f);
    addPercent (p, wobFlux, "Wobble Flux", 0.0f);

    addSwitch (p, disOn, "Distort On", true);
    addPercent (p, disAmt, "Distort Amount", 25.0f);
    addChoice (p, disType, "Distort Type", { "Tube", "Tape", "Diode", "Fold" });
    addFloat (p, disFocus, "Distort Focus", 20.0f, 6000.0f, 20.0f, "Hz", 1.0f, 400.0f);
    addPercent (p, disMix, "Distort Mix", 100.0f);
    addPercent (p, disFlux, "Distort Flux", 0.0f);

    addSwitch (p, digOn, "Digital On", true);
    addPercent (p, digAmt, "Digital Amount", 20.0f);
    addPercent (p, digBalance, "Digital Rate-Bits", 50.0f);
    addFloat (p, digFocus, "Digital Focus", 20.0f, 6000.0f, 20.0f, "Hz", 1.0f, 400.0f);
    addPercent (p, digSmooth, "Digital Smooth", 30.0f);
    addPercent (p, digMix, "Digital Mix", 100.0f);
    addPercent (p, digFlux, "Digital Flux", 0.0f);

    addSwitch (p, spaceOn, "Space On", true);
    addPercent (p, spaceAmt, "Space Amount", 25.0f);
    addPercent (p, spaceDecay, "Space Decay", 40.0f);
    // The default lies below the centre: (20 / 200) ^ 0.431 puts it at about 0.37 of the travel.
    addFloat (p, spacePre, "Space Predelay", 0.0f, 200.0f, 20.0f, "ms", 1.0f, 40.0f);
    addFloat (p, spaceFocus, "Space Focus", -100.0f, 100.0f, 0.0f, "", 1.0f);
    addPercent (p, spaceStereo, "Space Stereo", 70.0f);
    addPercent (p, spaceFlux, "Space Flux", 0.0f);

    addSwitch (p, magOn, "Magnetic On", true);
    addPercent (p, magAmt, "Magnetic Amount", 30.0f);
    addPercent (p, magBalance, "Magnetic Wear-Flutter", 50.0f);
    addFloat (p, magRate, "Magnetic Rate", 0.5f, 20.0f, 6.0f, "Hz", 0.1f, 6.0f);
    addPercent (p, magDropouts, "Magnetic Dropouts", 20.0f);
    addPercent (p, magStereo, "Magnetic Stereo", 50.0f);
    addPercent (p, magFlux, "Magnetic Flux", 0.0f);

    // The layout moves the pointers out of the list, which is left holding empty ones, so nothing
    // may use p after this.
    return { p.begin(), p.end() };
}
