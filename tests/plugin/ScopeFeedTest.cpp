/*
 * Checks what a scope frame holds and how the queue fills, overflows and drains. Blocks go in
 * through the fixture, each chunk of up to 128 samples leaves one frame, and popScopeFrames hands
 * them out in order.
 */
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
// The feed as an open editor sees it: without one, nothing is fed.
struct FeedingAnEditor : ProcessorFixture
{
    // The base constructor has run by now, so the processor is already prepared.
    FeedingAnEditor() { processor.editorShowing (true); }
};
} // namespace

TEST (ScopeFeed, SilentChunkWithModulesOffGivesTheIdleFrame)
{
    FeedingAnEditor fixture;
    fixture.allModulesOff();
    auto block = ProcessorFixture::constantBuffer (2, 128, 0.0f);
    fixture.process (block);
    ScopeFrame frames[256];
    ASSERT_EQ (fixture.processor.popScopeFrames (frames), 1);
    const auto& f = frames[0];
    EXPECT_EQ (f.outMin, 0.0f);
    EXPECT_EQ (f.outMax, 0.0f);
    EXPECT_EQ (f.probe.noiseMin, 0.0f);
    EXPECT_EQ (f.probe.noiseMax, 0.0f);
    EXPECT_EQ (f.probe.wobbleDelayMs, 0.0f);
    // A gain rests at 1, not 0.
    EXPECT_EQ (f.probe.magGainMin, 1.0f);
}

TEST (ScopeFeed, FrameExtremesStartAtZero)
{
    FeedingAnEditor fixture;
    fixture.allModulesOff();
    auto positive = ProcessorFixture::constantBuffer (2, 128, 0.25f);
    // Each block has one sign only, so the opposite extreme must stay at 0 rather than follow the
    // level.
    auto negative = ProcessorFixture::constantBuffer (2, 44, -0.5f);
    fixture.process (positive);
    fixture.process (negative);
    ScopeFrame frames[256];
    ASSERT_EQ (fixture.processor.popScopeFrames (frames), 2);
    EXPECT_EQ (frames[0].outMin, 0.0f);
    EXPECT_FLOAT_EQ (frames[0].outMax, 0.25f);
    EXPECT_FLOAT_EQ (frames[1].outMin, -0.5f);
    EXPECT_EQ (frames[1].outMax, 0.0f);
}

TEST (ScopeFeed, QueueFillsTo4095AndDrainsOldestFirst256AtATime)
{
    FeedingAnEditor fixture;
    fixture.allModulesOff();
    // Each chunk carries its index in its level so the order can be checked.
    for (int chunk = 0; chunk < 4200; ++chunk)
    {
        auto block = ProcessorFixture::constantBuffer (2, 128, static_cast<float> (chunk + 1) * 1e-4f);
        fixture.process (block);
    }

    ScopeFrame frames[256];
    int total = 0, calls = 0, count = 0;
    do
    {
        count = fixture.processor.popScopeFrames (frames);
        if (count > 0)
        {
            // The total so far is the index of this batch's first chunk: the second batch starts
            // at chunk 256, level 0.0257.
            EXPECT_NEAR (frames[0].outMax, static_cast<float> (total + 1) * 1e-4f, 1e-6f);
        }
        total += count;
        ++calls;
    } while (count == 256);
    // 4200 frames were offered and the first 4095 kept, so the newest 105 were dropped. 15 full
    // calls take 3840 and the 16th takes the last 255.
    EXPECT_EQ (total, 4095);
    EXPECT_EQ (count, 4095 - 15 * 256);
    EXPECT_EQ (calls, 16);
    EXPECT_EQ (fixture.processor.popScopeFrames (frames), 0);

    // prepareToPlay empties the queue.
    auto block = ProcessorFixture::constantBuffer (2, 256, 0.1f);
    fixture.process (block);
    fixture.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (fixture.processor.popScopeFrames (frames), 0);
}
