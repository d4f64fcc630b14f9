/*
 * Exercises the processor from outside, as a host does: parameters and state go in, blocks are
 * processed in place, and samples, peak readings, scope frames and saved bytes are compared. Where
 * the exact sound matters, a bare EffectEngine loaded through readSnapshot, or a second processor,
 * runs beside it as the reference. Live meter and scope readings need editorShowing (true) before
 * the block that feeds them. The last test replaces the direct calls with JUCE's own player and a
 * fake sound card.
 */
#include "tests/common/AllocationCounter.h"
#include "tests/plugin/ProcessorFixture.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <limits>
#include <random>

TEST (Processor, Identity)
{
    // Built bare and never prepared, because everything checked here must already hold right after
    // construction.
    TolvanGrishProcessor processor;
    EXPECT_EQ (processor.getName(), "Tolvane Grish");
    EXPECT_EQ (processor.getTailLengthSeconds(), 6.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_GT (processor.getNumPrograms(), 20) << "the factory presets";
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    // Before any block has run the meter already rests at its floor, not at 0 dB.
    EXPECT_EQ (processor.inputPeakDb.load(), -100.0f);
}

TEST (Processor, AcceptsMonoAndStereoAndMonoIntoStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    TolvanGrishProcessor processor;
    // Equal channel counts are not enough, as 5.1 into 5.1 is refused, and widening mono to stereo
    // is allowed while folding stereo to mono is not.
    for (const auto& c : { Case{ Set::mono(), Set::mono(), true }, Case{ Set::stereo(), Set::stereo(), true },
                           Case{ Set::mono(), Set::stereo(), true }, Case{ Set::stereo(), Set::mono(), false },
                           Case{ Set::create5point1(), Set::create5point1(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, ChunksAndEngineCallsFollowTheFramingRule)
{
    // A 300-sample block must equal the engine run directly in calls of
    // 64, 64 | 64, 64 | 44 while a glide is running (the EQ corner moves per
    // 16 samples of each call, so another split would differ).
    ProcessorFixture fixture;
    // Needed for the frame count at the end of the test; without an editor no scope frames are
    // made.
    fixture.processor.editorShowing (true);
    fixture.set (ParamIDs::eqLow, 20.0f);
    auto warm = ProcessorFixture::sineBuffer (2, 64, 0.01);
    fixture.process (warm);

    // The reference gets the same parameters and the same 64-sample warm-up, so that both sides
    // should reach the long block with equal history and the same old EQ corner.
    EffectEngine reference;
    fixture.processor.readSnapshot (reference.params);
    reference.prepare (48000.0);
    auto warmRef = ProcessorFixture::sineBuffer (2, 64, 0.01);
    reference.process (warmRef.getWritePointer (0), warmRef.getWritePointer (1), 64);

    fixture.set (ParamIDs::eqLow, 700.0f);
    fixture.set (ParamIDs::eqTone, 80.0f);
    auto block = ProcessorFixture::sineBuffer (2, 300, 0.003);
    auto expected = block;
    fixture.process (block);

    // The new targets are read before the first of the split calls, so that the reference starts
    // its glide on the same sample as the processor.
    fixture.processor.readSnapshot (reference.params);
    int offset = 0;
    // The block is cut into chunks of at most 128 samples, here 128, 128 and 44, and each chunk
    // into engine calls of at most 64. Changing either limit changes this list.
    for (int n : { 64, 64, 64, 64, 44 })
    {
        reference.process (expected.getWritePointer (0) + offset, expected.getWritePointer (1) + offset, n);
        offset += n;
    }
    // Equality is exact, with no tolerance: both sides must do the same arithmetic in the same
    // order, and a glide stepped at other positions would show here.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (block.getSample (ch, i), expected.getSample (ch, i)) << ch << ":" << i;

    // Frames follow the chunks and not the engine calls: 64 samples give one frame and 300 give
    // three, so four in total although the engine ran six times.
    ScopeFrame frames[256];
    EXPECT_EQ (fixture.processor.popScopeFrames (frames), 4) << "one frame for the warm-up, three for 128+128+44";
}

TEST (Processor, MonoRunsAsAnIdenticalPairAndAverages)
{
    ProcessorFixture mono (48000.0, 1);
    EffectEngine reference;
    mono.processor.readSnapshot (reference.params);
    reference.prepare (48000.0);

    auto block = ProcessorFixture::sineBuffer (1, 1000, 0.005);
    // Both reference sides start as equal copies of the mono input, taken before process
    // overwrites the block with its output.
    std::vector<float> refL (block.getReadPointer (0), block.getReadPointer (0) + 1000);
    std::vector<float> refR = refL;
    mono.process (block);

    // 1000 samples make 15 calls of 64 and one of 40. Chunks of 128 lead to the same split, since
    // the 104 samples left after seven of them become 64 and 40.
    for (int start = 0; start < 1000; start += 64)
        reference.process (refL.data() + start, refR.data() + start, std::min (64, 1000 - start));
    // The engine may turn equal inputs into different sides, so the single output is their mean
    // rather than either side alone.
    for (int i = 0; i < 1000; ++i)
        ASSERT_FLOAT_EQ (block.getSample (0, i), 0.5f * (refL[static_cast<size_t> (i)] + refR[static_cast<size_t> (i)]))
            << i;
}

TEST (Processor, BypassCrossfadesLinearlyOverTwentyMilliseconds)
{
    ProcessorFixture fixture;
    fixture.allModulesOff();
    fixture.set (ParamIDs::inGain, 12.0f); // processed = about 4 x dry
    // 4800 samples are 100 ms at 48 kHz, time for the gain change to settle, so that the last
    // sample can stand for the processed level during the whole fade.
    auto settle = ProcessorFixture::constantBuffer (2, 4800, 0.1f);
    fixture.process (settle);
    const float wet = settle.getSample (0, 4799);
    // 12 dB is a factor of about 3.98, which takes 0.1 to roughly 0.4. The bound makes sure that
    // wet and dry are far enough apart for the fade to be measurable.
    ASSERT_GT (wet, 0.35f);

    fixture.set (ParamIDs::bypass, 1.0f);
    auto block = ProcessorFixture::constantBuffer (2, 2000, 0.1f);
    fixture.process (block);
    // 20 ms at 48 kHz are 960 samples, and sample i carries (i + 1) / 960 of the dry signal. The
    // first is already 1/960 dry, sample 479 is exactly half and half, and 958 is the last with
    // any processed signal in it.
    for (int i : { 0, 479, 958 })
    {
        const float b = static_cast<float> (i + 1) / 960.0f;
        EXPECT_NEAR (block.getSample (0, i), b * 0.1f + (1 - b) * wet, 1e-5f) << i;
        EXPECT_NEAR (block.getSample (1, i), b * 0.1f + (1 - b) * wet, 1e-5f) << i;
    }
    // From sample 959 the weight is 960 / 960 = 1, so the output must be the dry input bit for
    // bit, on both sides.
    EXPECT_EQ (block.getSample (0, 959), 0.1f);
    EXPECT_EQ (block.getSample (1, 1999), 0.1f);
}

TEST (Processor, BypassAppliesAtOnceAfterPrepare)
{
    ProcessorFixture fixture;
    fixture.set (ParamIDs::inGain, 12.0f);
    fixture.set (ParamIDs::bypass, 1.0f);
    // Preparing again after bypass was set is the point of the test. A fade would last 20 ms, or
    // 882 samples at 44.1 kHz, longer than this whole block, so a fade that still ran would break
    // the equality from the first sample.
    fixture.processor.prepareToPlay (44100.0, 256);
    auto block = ProcessorFixture::sineBuffer (2, 256, 0.01);
    const auto dry = block;
    fixture.process (block);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (block.getSample (0, i), dry.getSample (0, i)) << i;
}

// With no editor showing them the meters and the scope cost the audio thread
// nothing; an editor that opens gets them from its first block, and the
// sound is the same either way.
TEST (Processor, MetersAndScopeAreFedOnlyWhileAnEditorShowsThem)
{
    ProcessorFixture watched, unwatched;
    watched.processor.editorShowing (true);
    auto watchedBlock = ProcessorFixture::sineBuffer (2, 300, 0.01);
    auto unwatchedBlock = watchedBlock;
    watched.process (watchedBlock);
    unwatched.process (unwatchedBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (watchedBlock.getSample (ch, i), unwatchedBlock.getSample (ch, i)) << ch << ":" << i;

    ScopeFrame frames[256];
    EXPECT_EQ (unwatched.processor.popScopeFrames (frames), 0);
    EXPECT_EQ (unwatched.processor.inputPeakDb.load(), TolvanGrishProcessor::silenceDb);
    EXPECT_EQ (watched.processor.popScopeFrames (frames), 3);
    // The sine reaches 0.5, which is about -6 dB, so -10 tells a fed meter from one at its floor
    // without fixing the exact reading.
    EXPECT_GT (watched.processor.inputPeakDb.load(), -10.0f);

    unwatched.processor.editorShowing (true);
    auto next = ProcessorFixture::sineBuffer (2, 128, 0.01);
    unwatched.process (next);
    // Just the 128 samples run since the editor opened count, as one chunk; the 300 before it left
    // nothing behind to be read late.
    EXPECT_EQ (unwatched.processor.popScopeFrames (frames), 1);
    EXPECT_GT (unwatched.processor.inputPeakDb.load(), -10.0f);
    unwatched.processor.editorShowing (false);
}

TEST (Processor, PeaksInDecibelsFlooredAtMinusOneHundred)
{
    ProcessorFixture fixture;
    fixture.processor.editorShowing (true);
    fixture.allModulesOff();
    // The logarithm of a zero peak would be minus infinity; the floor keeps the reading finite.
    auto silence = ProcessorFixture::constantBuffer (2, 256, 0.0f);
    fixture.process (silence);
    EXPECT_EQ (fixture.processor.inputPeakDb.load(), -100.0f);
    EXPECT_EQ (fixture.processor.outputPeakDb.load(), -100.0f);

    auto loud = ProcessorFixture::constantBuffer (2, 256, 0.0f);
    // One negative sample on the right side shows that the peak is taken by magnitude and over
    // both channels. It lies in the first 128-sample chunk while the second is silent, so the
    // reading must also cover the whole block and not its last chunk.
    loud.setSample (1, 100, -1.0f);
    fixture.process (loud);
    EXPECT_FLOAT_EQ (fixture.processor.inputPeakDb.load(), 0.0f);
    EXPECT_NEAR (fixture.processor.outputPeakDb.load(), 0.0f, 1e-4f);

    // 1e-7 would be -140 dB and is raised to the floor. The 0 dB of the block before is gone too,
    // so the reading belongs to the latest block and is not held.
    auto tiny = ProcessorFixture::constantBuffer (2, 16, 1e-7f);
    fixture.process (tiny);
    EXPECT_EQ (fixture.processor.inputPeakDb.load(), -100.0f);
    EXPECT_EQ (TolvanGrishProcessor::peakToDb (0.5f), 20.0f * std::log10 (0.5f));
}

TEST (Processor, EmptyBlocksChangeNothing)
{
    ProcessorFixture fixture;
    fixture.processor.editorShowing (true);
    auto loud = ProcessorFixture::constantBuffer (2, 64, 0.5f);
    fixture.process (loud);
    const float inPeak = fixture.processor.inputPeakDb.load();

    // Two kinds of empty: channels without samples, and a length without channels. Neither may
    // count as a silent block, which would drop the peak to its floor, nor add a scope frame to
    // the one from the loud block.
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    fixture.process (noSamples);
    fixture.process (noChannels);
    EXPECT_EQ (fixture.processor.inputPeakDb.load(), inPeak);
    ScopeFrame frames[256];
    EXPECT_EQ (fixture.processor.popScopeFrames (frames), 1);
}

TEST (Processor, ExtraChannelsAreLeftUntouched)
{
    ProcessorFixture fixture;
    fixture.set (ParamIDs::inGain, 6.0f);
    // Four channels are handed to a stereo processor, as a host may pass a buffer wider than the
    // layout. Channels 2 and 3 must come back with their input.
    auto block = ProcessorFixture::constantBuffer (4, 100, 0.25f);
    fixture.process (block);
    EXPECT_EQ (block.getSample (2, 50), 0.25f);
    EXPECT_EQ (block.getSample (3, 99), 0.25f);
    // Shows that processing did take place; otherwise a processor that did nothing would pass the
    // two checks above.
    EXPECT_NE (block.getSample (0, 50), 0.25f);
}

TEST (Processor, StateRoundTripRestoresEveryParameter)
{
    TolvanGrishProcessor source;
    // The fixed seed repeats the same settings from run to run, so that a failure can be
    // reproduced.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* param : source.getParameters())
        param->setValueNotifyingHost (unit (random));

    juce::MemoryBlock state;
    source.getStateInformation (state);
    // Eight bytes is the header alone: four of magic and four for the count. The test goes on only
    // if there is text after it.
    ASSERT_GT (state.getSize(), 8u);
    EXPECT_EQ (std::memcmp (state.getData(), "VC2!", 4), 0);
    // The count field is the XML text length without its terminating zero,
    // followed by the text and one zero byte.
    const auto count = juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
    // A text of 100 bytes, for example, would make a state of 8 + 100 + 1 = 109 bytes.
    EXPECT_EQ (state.getSize(), 8u + count + 1u);
    const auto xml =
        juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int)count));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    int paramCount = 0;
    for ([[maybe_unused]] auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        ++paramCount;
    // One direct child per parameter, so adding or removing a parameter changes this number and
    // the next one, which has one more element. Anything nested deeper is not counted.
    EXPECT_EQ (paramCount, 57);
    EXPECT_EQ (xml->getNumChildElements(), 58) << "and the waiting A/B setup";

    TolvanGrishProcessor restored;
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (auto* param : source.getParameters())
    {
        // getParameters hands out the base class, which has no ID, hence the cast before the two
        // processors can be matched by name.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue (id)->load(),
                         source.apvts.getRawParameterValue (id)->load())
            << id;
    }
}

// A host may leave a switch at an in-between value (0.6 reads as on) and
// restore a state that says on: the restore must still put it at exactly 1,
// or the host's comparison of what it restored fails. A parameter the state
// lacks goes to its default.
TEST (Processor, RestoreSetsEveryParameterExactlyToTheState)
{
    TolvanGrishProcessor processor;
    auto* noiseOn = processor.apvts.getParameter (ParamIDs::noiseOn);
    auto* noisePost = processor.apvts.getParameter (ParamIDs::noisePost);
    auto* mix = processor.apvts.getParameter (ParamIDs::mix);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    noiseOn->setValueNotifyingHost (0.6f);   // on, as the state says
    noisePost->setValueNotifyingHost (0.4f); // off, as the state says
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // getValue gives the normalised value the host sees. A restore that skipped parameters already
    // reading as on or off would leave 0.6 and 0.4 here.
    EXPECT_EQ (noiseOn->getValue(), 1.0f);
    EXPECT_EQ (noisePost->getValue(), 0.0f);

    auto xml = TolvanGrishProcessor::readStateXml (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);
    // Removes one PARAM from an otherwise complete state. Writing the tree back with
    // copyXmlToBinary gives it a matching header again, so the missing entry is the one
    // difference.
    xml->removeChildElement (xml->getChildByAttribute ("id", ParamIDs::mix), true);
    juce::MemoryBlock withoutMix;
    juce::AudioProcessor::copyXmlToBinary (*xml, withoutMix);
    // Moved away from the default first, so that ending at the default must come from the restore
    // and not from what was there before.
    mix->setValueNotifyingHost (0.3f);
    processor.setStateInformation (withoutMix.getData(), static_cast<int> (withoutMix.getSize()));
    EXPECT_EQ (mix->getValue(), mix->getDefaultValue());
}

TEST (Processor, UnreadableStatesAreIgnored)
{
    TolvanGrishProcessor processor;
    // A value away from the default, which each of the blocks below must leave in place.
    processor.apvts.getParameter (ParamIDs::mix)->setValueNotifyingHost (0.3f);
    juce::MemoryBlock good;
    processor.getStateInformation (good);

    // Copies the good state and overwrites only bytes 4 to 7, the count field, so that the header
    // no longer agrees with the text behind it.
    auto withCount = [&] (juce::uint32 count)
    {
        juce::MemoryBlock block (good);
        juce::ByteOrder::littleEndianInt (block.getData());
        std::memcpy (static_cast<char*> (block.getData()) + 4, &count, 4);
        return block;
    };
    juce::MemoryBlock badMagic (good);
    static_cast<char*> (badMagic.getData())[0] = 'X';
    const juce::String notXml ("VC2!\x05\x00\x00\x00hello");
    juce::MemoryBlock invalidText (good);
    // Byte 60 is past the 8-byte header, at offset 52 of the text, so the magic and the count
    // still hold and only the text itself is damaged.
    static_cast<char*> (invalidText.getData())[60] = static_cast<char> (0xf8); // no UTF-8 byte starts with 11111
    // The block cut to 8 bytes has a whole header whose count announces text that is not there,
    // and the last one is empty, so not even the magic can be read from it.
    const std::vector<juce::MemoryBlock> garbage = {
        invalidText,   juce::MemoryBlock (good.getData(), 8),      badMagic,
        withCount (0), juce::MemoryBlock (notXml.toRawUTF8(), 13), juce::MemoryBlock(),
    };
    for (const auto& block : garbage)
    {
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_FLOAT_EQ (processor.apvts.getParameter (ParamIDs::mix)->getValue(), 0.3f);
    }
}

// A number whose exponent runs past what an int holds, in a damaged project or
// typed into a host's parameter field, reads as the limit it stands for; the
// framework's parser used to overflow there (found by fuzzing, and replayed
// from tests/fuzz/regressions/ in the checked builds).
TEST (Processor, NumbersWithHugeExponentsReadAsTheirLimits)
{
    TolvanGrishProcessor processor;
    const juce::String huge ("30.E60002000238418579");
    // The exponent is about 6e16, while a 32-bit int ends at 2147483647. A positive one that large
    // means infinity and a negative one means zero; the minus sign in the next check does not
    // matter, as -0.0 equals 0.0. The ordinary 2.5e3 must still be read exactly.
    EXPECT_EQ (huge.getDoubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_EQ (juce::String ("-1e-99999999999").getDoubleValue(), 0.0);
    EXPECT_EQ (juce::String ("2.5e3").getDoubleValue(), 2500.0);

    auto* smooth = processor.apvts.getParameter (ParamIDs::digSmooth);
    // Infinity is clamped to the top of the range, which is 1 in the normalised form used here and
    // 100 in the plain form checked after the restore below.
    EXPECT_EQ (smooth->getValueForText (huge), 1.0f);

    // The second way in is a state instead of typed text. The smallest one will do: a root and a
    // single PARAM.
    juce::XmlElement state ("PARAMETERS");
    auto* param = state.createNewChildElement ("PARAM");
    param->setAttribute ("id", ParamIDs::digSmooth);
    param->setAttribute ("value", huge);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (processor.apvts.getRawParameterValue (ParamIDs::digSmooth)->load(), 100.0f);
}

// Markup the parser skips (a processing instruction, a comment) followed by
// text inside an element made the framework's XML parser spin forever, so a
// damaged project froze the host (found by fuzzing; replayed from
// tests/fuzz/regressions/). It loads now, text and all.
TEST (Processor, SkippedMarkupBeforeTextInsideTheStateLoads)
{
    for (const char* markup : { "<?x?>", "<!-- x -->" })
    {
        TolvanGrishProcessor processor;
        // The text is put together by hand because a tree of XmlElements would not keep the
        // processing instruction or the comment that the test is about.
        const auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS>") + markup +
                          "stray text<PARAM id=\"mix\" value=\"30.0\"/></PARAMETERS>";
        juce::MemoryBlock block;
        block.append ("VC2!", 4);
        // The count is in bytes, without the terminating zero. The zero is still copied after the
        // text, hence length + 1 below.
        const auto length = static_cast<juce::uint32> (text.getNumBytesAsUTF8());
        block.append (&length, 4);
        block.append (text.toRawUTF8(), length + 1);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        // The value differs from mix's default, so reading 30 shows that the PARAM behind the
        // stray text was reached, not merely that the parser returned.
        EXPECT_EQ (processor.apvts.getRawParameterValue (ParamIDs::mix)->load(), 30.0f) << markup;
    }
}

TEST (Processor, ProcessBlockAllocatesNothing)
{
    ProcessorFixture fixture (44100.0);
    // The buffers are built before counting starts, since making them allocates. Sizes sit on,
    // just below and just above the 64 and 128 limits, and run up to 8192, far beyond the 512
    // samples the fixture prepared for.
    std::vector<juce::AudioBuffer<float>> blocks;
    for (int size : { 1, 7, 16, 63, 64, 65, 127, 128, 129, 300, 512, 1024, 4096, 8192 })
        blocks.push_back (ProcessorFixture::sineBuffer (2, size, 0.01));
    juce::MidiBuffer midi;
    // Set after preparation, so that the crossfade into bypass runs inside the first counted round
    // instead of applying at once.
    fixture.set (ParamIDs::bypass, 1.0f);

    // Each round starts with a preset switch (made outside the count, as the
    // message thread makes it), which the audio takes over, fades and
    // applies inside the counted blocks.
    for (const int program : { 0, 14, 19 })
    {
        fixture.processor.getPresets().loadFactory (program);
        // A new counter per round, created after the preset switch, so that only what processBlock
        // does is counted and a failure names its program.
        AllocationCounter counter;
        for (auto& block : blocks)
            fixture.processor.processBlock (block, midi);
        EXPECT_EQ (counter.count(), 0u) << "program " << program;
    }
}

TEST (Processor, NonFiniteInputIsSilenceAndLeavesNoTrace)
{
    // Every module on, a long reverb: the worst place for a NaN to get stuck.
    ProcessorFixture fixture;
    fixture.processor.editorShowing (true); // the output meter watches too
    fixture.set (ParamIDs::spaceDecay, 100.0f);
    fixture.set (ParamIDs::spaceAmt, 100.0f);
    // 3.0e38 is still finite but close to the float limit of about 3.4e38, so a small gain inside
    // the chain is enough to overflow it.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 3.0e38f };
    // One fixture takes all four values in turn, so whatever an earlier value left stuck would
    // also spoil the later rounds.
    for (float value : bad)
    {
        auto block = ProcessorFixture::sineBuffer (2, 512, 0.01);
        // The two bad samples fall into different 128-sample chunks, the left one in the first and
        // the right one in the third.
        block.setSample (0, 100, value);
        block.setSample (1, 300, value);
        fixture.process (block);
        // 40 blocks of 512 are 20480 samples, or about 0.43 s, in which anything caught in a
        // feedback path has time to come round again. Every sample of each block is checked, not
        // just the end state.
        for (int round = 0; round < 40; ++round)
        {
            auto clean = ProcessorFixture::sineBuffer (2, 512, 0.01);
            fixture.process (clean);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (clean.getSample (ch, i))) << value << " round " << round;
            // Finite output could also be plain silence, so the last block must carry a real
            // level.
            if (round == 39)
            {
                EXPECT_GT (clean.getMagnitude (0, 0, 512), 0.05f) << "the signal is back";
            }
        }
        // Only non-finite input counts as silence. 3.0e38 is a real sample, if a huge one, and may
        // ring on, so finite output and a returning signal are all that is asked of it.
        if (! std::isfinite (value))
        {
            EXPECT_GT (fixture.processor.outputPeakDb.load(), -40.0f);
            EXPECT_LT (fixture.processor.outputPeakDb.load(), 12.0f) << "nothing of the bad sample rings on";
        }
    }
}

namespace
{
// A sound card as the Standalone's player sees one: a fixed number of active
// inputs and outputs, nothing behind them.
struct FakeDevice : juce::AudioIODevice
{
    FakeDevice (int ins, int outs) : juce::AudioIODevice ("fake", "fake"), inputs (ins), outputs (outs) {}
    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return { "in" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }
    // In JUCE an empty string means that the device opened without an error.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    // One set bit per active channel, from the lowest up: two outputs give (1 << 2) - 1 = 3,
    // binary 11, and one input gives 1.
    juce::BigInteger getActiveOutputChannels() const override { return (1 << outputs) - 1; }
    juce::BigInteger getActiveInputChannels() const override { return (1 << inputs) - 1; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    int inputs, outputs;
};
} // namespace

// The Standalone with one microphone input and a stereo output plays the
// mono input into both sides of the chain, rather than one side silent.
TEST (Processor, TheStandaloneFeedsAMonoInputToBothSides)
{
    TolvanGrishProcessor processor;
    juce::AudioProcessorPlayer player;
    player.setProcessor (&processor);
    FakeDevice device (1, 2);
    // Here the player asks the device for its active channels and sets the processor's layout to
    // match, which is why the counts below are 1 and 2 although a new processor is stereo on both
    // ends.
    player.audioDeviceAboutToStart (&device);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    std::vector<float> input (256), left (256), right (256);
    const float* ins[] = { input.data() };
    float* outs[] = { left.data(), right.data() };
    double energyL = 0.0, energyR = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        // The phase counts on across blocks, so the sine has no jump at the block edges.
        for (int i = 0; i < 256; ++i)
            input[static_cast<size_t> (i)] = 0.4f * std::sin (0.02f * static_cast<float> (b * 256 + i));
        player.audioDeviceIOCallbackWithContext (ins, 1, outs, 2, 256, {});
        for (int i = 0; i < 256; ++i)
        {
            energyL += left[static_cast<size_t> (i)] * left[static_cast<size_t> (i)];
            energyR += right[static_cast<size_t> (i)] * right[static_cast<size_t> (i)];
        }
    }
    // The player does not own the processor, so it is stopped and detached before the two go out
    // of scope.
    player.audioDeviceStopped();
    player.setProcessor (nullptr);
    // The sides need not be equal, only within a factor of two in energy each way. A silent side
    // fails one of the checks, and if both were silent 0 > 0 would fail as well.
    EXPECT_GT (energyR, 0.5 * energyL) << "the right side hears the input too";
    EXPECT_GT (energyL, 0.5 * energyR);
}
