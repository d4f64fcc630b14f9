// Every instance varies its random sources its own way (NOISE's crackle and
// dust, MAGNETIC's dropouts and wander, WOBBLE's wander, the flux drifts),
// keeps its variation in its state, and variation 0 is the sound every
// instance had before.
#include "tests/plugin/ProcessorFixture.h"

#include "engine/VariationSeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
float variationOf (TolvanGrishProcessor& processor)
{
    auto* parameter = processor.apvts.getParameter (ParamIDs::variation);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Two seconds of a quiet tone (the vinyl crackle stands out) from prepare on.
std::vector<float> play (TolvanGrishProcessor& processor)
{
    processor.prepareToPlay (48000.0, 512);
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int b = 0; b < 188; ++b)
    {
        auto block = ProcessorFixture::sineBuffer (2, 512, 0.004, 0.05f);
        processor.processBlock (block, midi);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }
    return out;
}
} // namespace

TEST (Variation, TwoNewInstancesNeverCrackleAlike)
{
    std::set<float> drawn;
    for (int i = 0; i < 8; ++i)
    {
        TolvanGrishProcessor processor;
        const float variation = variationOf (processor);
        EXPECT_EQ (variation, std::floor (variation)) << "a whole number";
        EXPECT_GE (variation, 1.0f);
        EXPECT_LE (variation, maxVariation);
        drawn.insert (variation);
    }
    EXPECT_EQ (drawn.size(), 8u) << "each instance draws its own";

    TolvanGrishProcessor first, second;
    EXPECT_NE (play (first), play (second));
}

// A project renders the same samples every time: an instance saved and
// restored plays what it played, to the bit.
TEST (Variation, ASavedInstanceRepeatsItself)
{
    TolvanGrishProcessor original;
    juce::MemoryBlock state;
    original.getStateInformation (state);
    TolvanGrishProcessor restored;
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (variationOf (restored), variationOf (original));
    EXPECT_EQ (play (restored), play (original));

    // Presets and A/B leave it alone: it belongs to the instance.
    const float before = variationOf (restored);
    restored.setCurrentProgram (3);
    restored.getPresets().switchSetup (SetupPairIO::setupB);
    EXPECT_EQ (variationOf (restored), before);
}

// Variation 0 is what every instance once was; a new one takes effect at a
// silent point, as a preset does, and starts every random source over.
TEST (Variation, ANewVariationTakesOverAtASilentPoint)
{
    ProcessorFixture classic; // pinned at 0
    EXPECT_EQ (variationOf (classic.processor), 0.0f);
    EXPECT_EQ (seedFor (0, 0x1234567u), 0x1234567u) << "variation 0 keeps the fixed seeds";
    for (std::uint32_t v : { 1u, 2u, 999999u })
        EXPECT_NE (seedFor (v, 0x1234567u), 0u);

    classic.processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 20; ++b)
    {
        auto block = ProcessorFixture::sineBuffer (2, 512, 0.01);
        classic.processor.processBlock (block, midi);
    }
    classic.set (ParamIDs::variation, 4242.0f);
    float quietest = 1.0f;
    for (int b = 0; b < 4; ++b)
    {
        auto block = ProcessorFixture::sineBuffer (2, 512, 0.01);
        classic.processor.processBlock (block, midi);
        for (int i = 64; i < 512; ++i)
            quietest = std::min (quietest, std::abs (block.getSample (0, i)));
    }
    EXPECT_EQ (classic.processor.getEngine().params.variation, 4242.0f);
    EXPECT_EQ (classic.processor.getEngine().seededVariation, 4242.0f);
    EXPECT_LT (quietest, 1.0e-4f) << "the switch passed through silence";
}
