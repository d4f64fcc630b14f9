#include "engine/NoiseGenerator.h"
#include "engine/MathConstants.h"

#include "engine/ExactlyEqual.h"
#include "engine/VariationSeed.h"
#include "engine/Xorshift.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t leftSeed = 0x1234567u;
constexpr std::uint32_t rightSeed = 0x7654321u;

// Output level per type, applied after the tone filter, so that the types
// sound about equally loud at the same amount.
constexpr float typeLevels[NoiseGenerator::numTypes] = { 3.42f, 2.88f, 0.75f, 6.83f, 3.51f, 4.84f };

constexpr float defaultTone = 0.6f; // until the first control tick applies the setting
constexpr double lowestToneHz = 700.0;
constexpr double toneRangeRatio = 24.0; // 700 Hz x 24 = 16.8 kHz at full tone

// Vinyl: about 14 clicks per second per channel, one in 25 of them big.
constexpr double vinylClicksPerSecond = 14.0;
constexpr double clickDecaySeconds = 0.0015;
constexpr float bigClickChance = 0.04f;
constexpr float bigClickGain = 3.5f;
constexpr float clickSpread = 0.75f, clickFloor = 0.25f;
constexpr float clickGain = 1.1f;
constexpr float vinylBedGain = 0.12f;

// Static: about 9 bursts per second per channel, 8 to 68 ms long.
constexpr double staticBurstsPerSecond = 9.0;
constexpr double burstSpreadSeconds = 0.06, burstMinSeconds = 0.008;
constexpr float staticIdleGain = 0.03f;

// Hum: 50 Hz mains with three harmonics at fixed phases.
constexpr double mainsHz = 50.0;
constexpr float humWhiteGain = 0.03f;

// VHS: hiss breathing at 0.37 Hz, and the 15734 Hz line whine where the rate can carry it.
constexpr double swellHz = 0.37;
constexpr float swellDepth = 1.6f, swellFloor = 0.15f;
constexpr double lineWhineHz = 15734.0;
constexpr double lineWhineMinRate = 40000.0;
constexpr float lineWhineGain = 0.03f;

// Dust: about 3 specks per second per channel.
constexpr double dustSpecksPerSecond = 3.0;
constexpr double speckDecaySeconds = 0.004;
constexpr float speckSpread = 0.6f, speckFloor = 0.4f;
constexpr float dustBedGain = 0.015f;

void advancePhase (double& phase, double step)
{
    phase += step;
    if (phase >= 1.0)
        phase -= 1.0;
}
} // namespace

void NoiseGenerator::reseed (std::uint32_t variation)
{
    rngA = seedFor (variation, leftSeed);
    rngB = seedFor (variation, rightSeed);
}

void NoiseGenerator::prepare (double newSampleRate, std::uint32_t variation)
{
    sampleRate = newSampleRate;
    reseed (variation);
    for (int ch = 0; ch < 2; ++ch)
    {
        burstEnv[ch] = 0.0f;
        burstCount[ch] = 0;
        // Every filter state is cleared, the 6 kHz bed included, so that a
        // repeated prepare repeats the output exactly.
        for (auto* filter : { &lp5000[ch], &lp5500[ch], &lp800[ch], &lp6000[ch], &tone[ch] })
            filter->state = 0.0f;
        lp5000[ch].setCorner (sampleRate, 5000.0);
        lp5500[ch].setCorner (sampleRate, 5500.0);
        lp800[ch].setCorner (sampleRate, 800.0);
        lp6000[ch].setCorner (sampleRate, 6000.0);
    }
    humPhase = swellPhase = linePhase = 0.0;

    fastDecay = static_cast<float> (std::exp (-1.0 / (clickDecaySeconds * sampleRate)));
    slowDecay = static_cast<float> (std::exp (-1.0 / (speckDecaySeconds * sampleRate)));

    clickChance = vinylClicksPerSecond / sampleRate;
    burstChance = staticBurstsPerSecond / sampleRate;
    speckChance = dustSpecksPerSecond / sampleRate;
    humStep = mainsHz / sampleRate;
    swellStep = swellHz / sampleRate;
    lineStep = lineWhineHz / sampleRate;
    hasLineWhine = sampleRate > lineWhineMinRate;

    toneSetting = -1.0f;
    setTone (defaultTone);
}

void NoiseGenerator::setTone (float tone01)
{
    // Called every control tick; the corners only change with the knob.
    if (exactlyEqual (tone01, toneSetting))
        return;
    toneSetting = tone01;

    const double t = std::clamp (tone01, 0.0f, 1.0f);
    const double corner = lowestToneHz * std::pow (toneRangeRatio, t);
    tone[0].setCorner (sampleRate, corner);
    tone[1].setCorner (sampleRate, corner);
}

float NoiseGenerator::vinylSample (int channel, std::uint32_t& rng)
{
    const float bed = lp6000[channel].process (whiteFromBits (stepRandom (rng)));
    if (clickChance > uniformFromBits (stepRandom (rng)))
    {
        const float big = uniformFromBits (stepRandom (rng)) < bigClickChance ? bigClickGain : 1.0f;
        const float u1 = uniformFromBits (stepRandom (rng));
        const float u2 = uniformFromBits (stepRandom (rng));
        burstEnv[channel] = (clickSpread * u1 * u2 + clickFloor) * big;
    }
    burstEnv[channel] *= fastDecay;
    return whiteFromBits (stepRandom (rng)) * burstEnv[channel] * clickGain + vinylBedGain * bed;
}

float NoiseGenerator::tapeSample (int channel, std::uint32_t& rng)
{
    // White noise above 800 Hz.
    const float white = whiteFromBits (stepRandom (rng));
    return white - lp800[channel].process (white);
}

float NoiseGenerator::staticSample (int channel, std::uint32_t& rng)
{
    if (burstCount[channel] <= 0 && burstChance > uniformFromBits (stepRandom (rng)))
    {
        const float u = uniformFromBits (stepRandom (rng));
        burstCount[channel] = static_cast<int> ((burstSpreadSeconds * u + burstMinSeconds) * sampleRate);
    }

    const float white = whiteFromBits (stepRandom (rng));
    // The 5 kHz low-pass runs every sample so a burst starts from a settled state.
    const float lowPart = lp5000[channel].process (white);
    if (burstCount[channel] > 0)
    {
        --burstCount[channel];
        return white - lowPart; // full-scale white noise above 5 kHz
    }
    return staticIdleGain * white;
}

float NoiseGenerator::dustSample (int channel, std::uint32_t& rng)
{
    if (speckChance > uniformFromBits (stepRandom (rng)))
        burstEnv[channel] = speckSpread * uniformFromBits (stepRandom (rng)) + speckFloor;
    burstEnv[channel] *= slowDecay;
    const float bed = lp6000[channel].process (whiteFromBits (stepRandom (rng)));
    return whiteFromBits (stepRandom (rng)) * burstEnv[channel] + dustBedGain * bed;
}

void NoiseGenerator::generate (int typeIndex, float& outLeft, float& outRight)
{
    float rawLeft = 0.0f, rawRight = 0.0f;
    switch (typeIndex)
    {
        case vinyl:
            rawLeft = vinylSample (0, rngA);
            rawRight = vinylSample (1, rngB);
            break;
        case tape:
            rawLeft = tapeSample (0, rngA);
            rawRight = tapeSample (1, rngB);
            break;
        case hum:
        {
            advancePhase (humPhase, humStep);
            const float theta = twoPiFloat * static_cast<float> (humPhase);
            const float mains = std::sin (theta) + 0.55f * std::sin (2.0f * theta + 0.7f) +
                                0.3f * std::sin (3.0f * theta + 1.9f) + 0.15f * std::sin (4.0f * theta + 0.3f);
            rawLeft = mains + humWhiteGain * whiteFromBits (stepRandom (rngA));
            rawRight = mains + humWhiteGain * whiteFromBits (stepRandom (rngB));
            break;
        }
        case staticBursts:
            rawLeft = staticSample (0, rngA);
            rawRight = staticSample (1, rngB);
            break;
        case vhs:
        {
            advancePhase (swellPhase, swellStep);
            const float g = 0.5f + 0.5f * std::sin (twoPiFloat * static_cast<float> (swellPhase));
            const float swell = swellDepth * g * g * g + swellFloor;

            // Hiss between 800 Hz and 5.5 kHz.
            const float bandLeft = lp5500[0].process (whiteFromBits (stepRandom (rngA)));
            rawLeft = (bandLeft - lp800[0].process (bandLeft)) * swell;
            const float bandRight = lp5500[1].process (whiteFromBits (stepRandom (rngB)));
            rawRight = (bandRight - lp800[1].process (bandRight)) * swell;

            if (hasLineWhine)
            {
                advancePhase (linePhase, lineStep);
                const float whine = lineWhineGain * std::sin (twoPiFloat * static_cast<float> (linePhase));
                rawLeft += whine;
                rawRight += whine;
            }
            break;
        }
        default:
            rawLeft = dustSample (0, rngA);
            rawRight = dustSample (1, rngB);
            break;
    }

    const float level = typeLevels[std::clamp (typeIndex, 0, numTypes - 1)];
    outLeft = tone[0].process (rawLeft) * level;
    outRight = tone[1].process (rawRight) * level;
}
