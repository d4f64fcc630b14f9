/*
 * Checks the distortion at two levels: the bare curve through distortShape, and DistortModule
 * running whole signals. The module tests go through preparedDistort, which fixes sample rate,
 * drive, makeup and focus corner, and then through runDistort, which processes sample by sample
 * and carries filter state on from call to call. Because the module is a plain value, a test can
 * copy it and compare the copy's states later. The last test leaves the module alone and drives
 * the complete engine from a parameter snapshot.
 */
#include "engine/DistortShape.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int tube = 0, tape = 1, diode = 2, fold = 3;

// The order matters: prepare sets the sample rate that updateControl needs for the focus corner.
// runDistort only calls process, so the control values set here serve the whole run, even when a
// test passes process a different amount.
DistortModule preparedDistort (float amount, float focusHz, double sampleRate = 48000.0)
{
    DistortModule module;
    module.prepare (sampleRate);
    module.updateControl (amount, focusHz);
    return module;
}

// Runs a mono signal through both channels; returns the left output.
std::vector<float> runDistort (DistortModule& module, std::vector<float> signal, float amount, int type, float mix)
{
    for (auto& v : signal)
    {
        // process works in place on both channels, so right needs its own copy of the sample
        // before v is overwritten. Its result is dropped.
        float right = v;
        module.process (v, right, amount, type, mix);
    }
    return signal;
}

} // namespace

TEST (DistortShape, ZeroStaysZeroForEveryType)
{
    // -1 and 7 stand for indices outside the four named types.
    for (int type : { tube, tape, diode, fold, -1, 7 })
    {
        SCOPED_TRACE (type);
        EXPECT_EQ (distortShape (type, 0.0f), 0.0f);

        // Through the whole module too, split and DC blocker included.
        auto module = preparedDistort (1.0f, 800.0f);
        // Vector equality is exact, so even a tiny offset left by the curve or the filters fails.
        // A negative zero still passes, as it compares equal to zero.
        const std::vector<float> silence (1000, 0.0f);
        EXPECT_EQ (runDistort (module, silence, 1.0f, type, 1.0f), silence);
    }
}

TEST (DistortShape, EachShaperStaysWithinItsBounds)
{
    struct Case
    {
        const char* name;
        int type;
        float lowest, highest;                // bounds over every input
        float atHugeNegative, atHugePositive; // where it settles for very large input
    };
    // The sine argument is 10.35, a little past three pi, so foldLimit is about -0.80. Fold
    // therefore settles at a negative value for huge positive input, and its row in the table
    // swaps the signs accordingly.
    const float foldLimit = std::sin (1.15f * 9.0f);
    for (const auto& c : { Case{ "Tube", tube, -1.1782905f, 0.8217095f, -1.1782905f, 0.8217095f },
                           Case{ "Tape", tape, -1.1764705f, 1.1764705f, -1.1764705f, 1.1764705f },
                           Case{ "Diode", diode, -1.0f / 1.1f, 1.25f, -1.0f / 1.1f, 1.25f },
                           Case{ "Fold", fold, -1.0f, 1.0f, -foldLimit, foldLimit } })
    {
        SCOPED_TRACE (c.name);
        // Starting both at zero hides nothing, because the sweep includes x = 0, where the curve
        // gives zero.
        float lowest = 0.0f, highest = 0.0f;
        for (int i = -200000; i <= 200000; ++i)
        {
            const float y = distortShape (c.type, static_cast<float> (i) * 0.0005f); // -100 … 100
            lowest = std::min (lowest, y);
            highest = std::max (highest, y);
        }
        // The sweep has to respect the bounds but need not reach them. The small margin absorbs
        // float rounding.
        EXPECT_GE (lowest, c.lowest - 1e-6f);
        EXPECT_LE (highest, c.highest + 1e-6f);
        EXPECT_NEAR (distortShape (c.type, -1e6f), c.atHugeNegative, 1e-5f);
        EXPECT_NEAR (distortShape (c.type, 1e6f), c.atHugePositive, 1e-5f);
    }
    // Exact equality works because the input is held at 9 before the sine, so 9.5 and 400 give the
    // same argument.
    EXPECT_EQ (distortShape (fold, 9.5f), distortShape (fold, 400.0f)) << "Fold holds beyond +-9";
}

// Fold folds: an odd curve that rises to full scale, turns back as the input
// grows further, and rises again. Any index beyond Tube, Tape and Diode (an
// old state's, a damaged one's) is Fold.
TEST (DistortShape, FoldTurnsBackAndEveryOtherIndexFolds)
{
    // With the factor 1.15 the argument is 1.5709, almost exactly half pi. The later points follow
    // the same sine: 2.0 gives about 0.75, 4.1 is close to -1, and 6.0 is back up at about 0.58.
    EXPECT_NEAR (distortShape (fold, 1.366f), 1.0f, 1e-6f) << "the first peak";
    EXPECT_LT (distortShape (fold, 2.0f), distortShape (fold, 1.366f));
    EXPECT_LT (distortShape (fold, 4.1f), 0.0f) << "folded past zero";
    EXPECT_GT (distortShape (fold, 6.0f), distortShape (fold, 4.1f)) << "and up again";
    for (int type : { fold, 4, 7, -1 })
        for (float x : { -2.0f, -0.4f, 0.3f, 1.7f, 3.0f })
        {
            // The comparisons are exact: another index has to take the same path as fold, and
            // mirroring the input may change nothing but the sign.
            EXPECT_EQ (distortShape (type, x), distortShape (fold, x)) << type << " " << x;
            EXPECT_EQ (distortShape (type, -x), -distortShape (type, x)) << type << " " << x;
        }
}

TEST (DistortModule, DriveAndMakeupFollowTheAmount)
{
    struct Case
    {
        float amount, drive, makeup;
    };
    // Makeup is one over the square root of the drive: 2.75 gives 0.603 and 17 gives 0.2425. Drive
    // does not grow linearly, as a quarter of the amount adds only 1.75 of the full 16.
    for (const auto& c :
         { Case{ 0.0f, 1.0f, 1.0f }, Case{ 0.25f, 2.75f, 0.6030227f }, Case{ 1.0f, 17.0f, 0.2425356f } })
    {
        SCOPED_TRACE (c.amount);
        auto module = preparedDistort (c.amount, 20.0f);
        EXPECT_FLOAT_EQ (module.drive, c.drive);
        EXPECT_NEAR (module.makeup, c.makeup, 1e-6f);
    }
}

TEST (DistortModule, FocusAtTwentyFiveHertzOrBelowDrivesEverythingAboveKeepsTheLowBandClean)
{
    expectFocusSplitKeepsTheLowBandClean (
        [] (const FocusSplitCase& c, const std::vector<float>& bass)
        {
            // A new module for each case keeps filter state from one focus setting out of the
            // next.
            auto module = preparedDistort (1.0f, c.focusHz);
            EXPECT_EQ (module.focus.active, c.lowBandClean);
            return runDistort (module, bass, 1.0f, fold, 1.0f);
        },
        0.2f);
}

TEST (FocusSplitFilter, CornerStopsAtFortyFivePercentOfTheRate)
{
    FocusSplitFilter aboveLimit, atLimit;
    aboveLimit.prepare (8000.0);
    atLimit.prepare (8000.0);
    // The limit at 8 kHz is 0.45 * 8000 = 3600 Hz, so a request for 6000 has to end in the same
    // coefficients as 3600.
    aboveLimit.setFrequency (6000.0f);
    atLimit.setFrequency (3600.0f);
    EXPECT_TRUE (aboveLimit.active);
    EXPECT_EQ (aboveLimit.b0, atLimit.b0);
    EXPECT_EQ (aboveLimit.a1, atLimit.a1);
    EXPECT_EQ (aboveLimit.a2, atLimit.a2);
    // Two infinite coefficients would compare equal above, so finiteness needs its own check.
    EXPECT_TRUE (std::isfinite (aboveLimit.b0));
}

TEST (DistortModule, InactiveAmountOrZeroMixPassesThroughWithStatesFrozen)
{
    struct Case
    {
        float amount, mix;
    };
    const auto signal = sine (480, 3000.0, 48000.0, 0.7f);
    for (const auto& c : { Case{ 0.0005f, 1.0f }, Case{ 0.0f, 1.0f }, Case{ 1.0f, 0.0f } })
    {
        SCOPED_TRACE (::testing::Message() << c.amount << " / " << c.mix);
        // 500 Hz lies above the 25 Hz limit, so the split runs and its s1 and s2 take part in the
        // comparison below.
        auto module = preparedDistort (1.0f, 500.0f);
        runDistort (module, signal, 1.0f, tape, 1.0f); // leave every state non-zero
        // A full copy taken after the warm-up, the reference for the frozen states.
        const auto before = module;

        EXPECT_EQ (runDistort (module, signal, c.amount, tape, c.mix), signal);
        for (int ch = 0; ch < 2; ++ch)
        {
            // Exact comparison, since a single further filter step on the signal would already
            // show as a small difference.
            EXPECT_EQ (module.focus.s1[ch], before.focus.s1[ch]);
            EXPECT_EQ (module.focus.s2[ch], before.focus.s2[ch]);
            EXPECT_EQ (module.tapeState[ch], before.tapeState[ch]);
            EXPECT_EQ (module.dcState[ch], before.dcState[ch]);
        }
    }
}

TEST (DistortModule, EveryTypeRepeatsExactlyWithoutAllocating)
{
    for (int type : { tube, tape, diode, fold })
    {
        SCOPED_TRACE (type);
        auto params = framingOnlySnapshot();
        params.disOn = true;
        params.disType = type;
        params.disAmt = 80.0f;
        // Above 25 Hz, so the band split is part of the repeated run, as are the partial mix and
        // the full drift set below.
        params.disFocus = 300.0f;
        params.disMix = 70.0f;
        params.disFlux = 100.0f;
        expectRepeatableWithoutAllocation (params);
    }
}
