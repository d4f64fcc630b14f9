#include "plugin/PluginProcessor.h"

#include "editor/TolvanGrishEditor.h"
#include "engine/VariationSeed.h"
#include "parameters/ExactRestore.h"
#include "parameters/ParameterGesture.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterLayout.h"
#include "parameters/StateFormat.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
constexpr double bypassFadeSeconds = 0.02;
constexpr double tailSeconds = 6.0;

bool switchIsOn (float value)
{
    return value > 0.5f;
}
} // namespace

TolvanGrishProcessor::TolvanGrishProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, StateFormat::rootTag, createParameterLayout())
    , snapshotReader (apvts)
    , presets (apvts, { [this] (const PresetValues& values) { settingSwitch.begin (values); },
                        [this] { settingSwitch.end(); } })
{
    bypassParameter = apvts.getParameter (ParamIDs::bypass);
    // Every new instance varies its random sources its own way, so that ten
    // tracks of vinyl crackle do not crackle in step. A project restores the
    // variation it saved; one saved before there were variations has none,
    // and so keeps the sound it always had.
    drawVariation();
    latencyReport.start();
    scopeFrames.fill (ScopeFrame{});
    readSnapshot (engine.params);
}

// A host may destroy the instance on a thread other than the message thread,
// where the parameter state's timer runs. The members are destroyed while
// that thread waits; teardownHold, declared first, lets it go last.
TolvanGrishProcessor::~TolvanGrishProcessor()
{
    latencyReport.stop();
    teardownHold.engage();
}

const juce::String TolvanGrishProcessor::getName() const
{
    return "Tolvane Grish";
}

void TolvanGrishProcessor::readSnapshot (ParamSnapshot& snapshot) const
{
    snapshotReader.read (snapshot);
}

void TolvanGrishProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    engine.prepare (sampleRate);
    bypassRamp.reset (sampleRate, bypassFadeSeconds);
    bypassRamp.setCurrentAndTargetValue (switchIsOn (bypassParameter->getValue()) ? 1.0f : 0.0f);
    scopeFifo.reset();
    settingSwitch.prepare (sampleRate);
    latencyReport.prepared (sampleRate);
}

void TolvanGrishProcessor::releaseResources() {}

float TolvanGrishProcessor::peakToDb (float peak)
{
    if (! (peak > 0.0f))
        return silenceDb;
    return std::max (silenceDb, 20.0f * std::log10 (peak));
}

void TolvanGrishProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels < 1)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    // Mono in, stereo out: the one input feeds both sides of the chain.
    if (right != nullptr && getTotalNumInputChannels() == 1)
        std::copy (left, left + numSamples, right);

    sanitiseInput (left, numSamples);
    if (right != nullptr)
        sanitiseInput (right, numSamples);

    settingSwitch.beforeBlock();
    bypassRamp.setTargetValue (switchIsOn (bypassParameter->getValue()) ? 1.0f : 0.0f);

    feedingEditor = editorsShowing.load (std::memory_order_relaxed) > 0;
    float inputPeak = 0.0f;
    if (feedingEditor)
        for (int ch = 0; ch < numChannels; ++ch)
            inputPeak = std::max (inputPeak, buffer.getMagnitude (ch, 0, numSamples));

    for (int offset = 0; offset < numSamples; offset += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - offset);
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, n);
    }

    settingSwitch.afterBlock();
    if (! feedingEditor)
        return;
    float outputPeak = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        outputPeak = std::max (outputPeak, buffer.getMagnitude (ch, 0, numSamples));

    inputPeakDb.store (peakToDb (inputPeak));
    outputPeakDb.store (peakToDb (outputPeak));
}

void TolvanGrishProcessor::editorShowing (bool showing)
{
    editorsShowing.fetch_add (showing ? 1 : -1);
}

void TolvanGrishProcessor::sanitiseInput (float* samples, int n)
{
    // One NaN or infinity from upstream would live on in the delay lines and
    // the reverb long after the input is clean again, so such a sample is
    // taken as silence. Absurdly loud samples are held where no arithmetic
    // in the chain can overflow.
    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        samples[i] = std::isfinite (x) ? juce::jlimit (-maxInputMagnitude, maxInputMagnitude, x) : 0.0f;
    }
}

void TolvanGrishProcessor::processChunk (float* left, float* right, int n)
{
    float dryL[chunkSize];
    float dryR[chunkSize];
    float monoScratch[chunkSize];

    std::copy (left, left + n, dryL);
    if (right != nullptr)
        std::copy (right, right + n, dryR);
    else
        std::copy (left, left + n, monoScratch);

    ScopeFrame frame;
    // A mono instance runs the stereo engine on a pair of identical signals.
    float* engineRight = right != nullptr ? right : monoScratch;
    for (int start = 0; start < n;)
    {
        const int piece = settingSwitch.pieceLength (std::min (EffectEngine::maxBlockSize, n - start));
        engine.process (left + start, engineRight + start, piece);

        // The engine runs on while bypassed, so tails and delay lines stay
        // alive; its output is crossfaded with the untouched input.
        for (int i = start; i < start + piece; ++i)
        {
            if (right == nullptr)
                left[i] = 0.5f * (left[i] + monoScratch[i]);
            // The dry signal waits for the engine's latency (HQ); a mono
            // instance has no right one.
            float noRight = 0.0f;
            dryDelay.exchange (dryL[i], right != nullptr ? dryR[i] : noRight);
            const float b = bypassRamp.getNextValue();
            const float wetGain = settingSwitch.nextWetGain();
            const float dryGain = settingSwitch.fadesDry() ? wetGain : 1.0f;
            left[i] = b * dryGain * dryL[i] + (1.0f - b) * (wetGain * left[i]);
            if (right != nullptr)
                right[i] = (1.0f - b) * (wetGain * right[i]) + b * dryGain * dryR[i];
            frame.outMin = std::min (frame.outMin, left[i]);
            frame.outMax = std::max (frame.outMax, left[i]);
        }
        start += piece;

        settingSwitch.afterPiece();
    }

    // The engine's picture values are taken either way, so that an editor
    // opening later starts from fresh extremes.
    frame.probe = engine.takeProbe();
    if (feedingEditor)
        postScopeFrame (frame);
}

void TolvanGrishProcessor::postScopeFrame (const ScopeFrame& frame)
{
    // A closed or slow editor only lets the queue fill up; new frames are
    // then dropped, never waited for.
    if (scopeFifo.getFreeSpace() < 1)
        return;
    const auto scope = scopeFifo.write (1);
    scopeFrames[static_cast<size_t> (scope.startIndex1)] = frame;
}

int TolvanGrishProcessor::popScopeFrames (ScopeFrame* destination)
{
    const int count = std::min (maxFramesPerPop, scopeFifo.getNumReady());
    if (count <= 0)
        return 0;
    const auto scope = scopeFifo.read (count);
    std::copy_n (scopeFrames.begin() + scope.startIndex1, scope.blockSize1, destination);
    std::copy_n (scopeFrames.begin() + scope.startIndex2, scope.blockSize2, destination + scope.blockSize1);
    return count;
}

double TolvanGrishProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}
bool TolvanGrishProcessor::acceptsMidi() const
{
    return false;
}
bool TolvanGrishProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* TolvanGrishProcessor::createEditor()
{
    return new TolvanGrishEditor (*this);
}
bool TolvanGrishProcessor::hasEditor() const
{
    return true;
}

int TolvanGrishProcessor::getNumPrograms()
{
    return presets.getNumPrograms();
}
int TolvanGrishProcessor::getCurrentProgram()
{
    return presets.getCurrentProgram();
}
void TolvanGrishProcessor::setCurrentProgram (int index)
{
    presets.loadFactory (index);
}
const juce::String TolvanGrishProcessor::getProgramName (int index)
{
    return presets.getProgramName (index);
}
// Factory programs keep their names.
void TolvanGrishProcessor::changeProgramName (int, const juce::String&) {}

void TolvanGrishProcessor::selectProgramFromEditor (int index)
{
    presets.loadFactory (index);
    updateHostDisplay (ChangeDetails{}.withProgramChanged (true));
}

void TolvanGrishProcessor::switchSetupFromEditor (int setup)
{
    presets.switchSetup (setup);
    // The setups may come from different programs. The host's program
    // display follows; its echo finds that program current and reloads
    // nothing over the setup.
    updateHostDisplay (ChangeDetails{}.withProgramChanged (true));
}

void TolvanGrishProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
    {
        StateFormat::stamp (*xml);
        presets.writeState (*xml);
        StateFormat::writeEditorSize (*xml, getEditorSize());
        copyXmlToBinary (*xml, destData);
    }
}

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"

// The framework's XML parser can step past the end of text that is not valid
// UTF-8, so a damaged project could crash the host; such a block is refused
// before it gets there.
bool holdsValidText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return false;
    const auto count = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (count <= 0)
        return false;
    return juce::CharPointer_UTF8::isValidString (bytes + 8, std::min (sizeInBytes - 8, count));
}
} // namespace

std::unique_ptr<juce::XmlElement> TolvanGrishProcessor::readStateXml (const void* data, int sizeInBytes)
{
    if (! holdsValidText (data, sizeInBytes))
        return nullptr;
    return getXmlFromBinary (data, sizeInBytes);
}

void TolvanGrishProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything that is not a readable state block is ignored and the current
    // settings stay.
    if (auto xml = readStateXml (data, sizeInBytes))
    {
        // Whatever a later version saved that this one cannot hold is told,
        // not silently dropped.
        {
            const std::lock_guard<std::mutex> lock (noticeLock);
            lastRestoreNotice = StateFormat::readingNotice (StateFormat::inspect (*xml, apvts));
        }
        // The waiting A/B setup is the preset manager's; the parameter state
        // (which user presets are saved from) holds the active one only.
        juce::XmlElement parameters (*xml);
        parameters.deleteAllChildElementsWithTagName (SetupPairIO::elementName);
        apvts.replaceState (juce::ValueTree::fromXml (parameters));
        settleParametersOnState (apvts, *xml);
        presets.readState (*xml);
        // A state saved before editors remembered their size leaves the size
        // as it is.
        if (const auto size = StateFormat::readEditorSize (*xml); size.x > 0)
            setEditorSize (size.x, size.y);
        // The restored setting takes over at one silent point, as a preset
        // does, instead of gliding there from what played before: a host
        // that restores a project after it has started the plug-in (LV2
        // hosts do) then hears exactly the sound that was saved.
        settingSwitch.begin ({});
        settingSwitch.end();
    }
}

juce::String TolvanGrishProcessor::restoreNotice() const
{
    const std::lock_guard<std::mutex> lock (noticeLock);
    return lastRestoreNotice;
}

void TolvanGrishProcessor::setAppNotice (const juce::String& notice)
{
    const std::lock_guard<std::mutex> lock (noticeLock);
    lastAppNotice = notice;
}

juce::String TolvanGrishProcessor::appNotice() const
{
    const std::lock_guard<std::mutex> lock (noticeLock);
    return lastAppNotice;
}

void TolvanGrishProcessor::setEditorSize (int width, int height)
{
    editorWidth = width;
    editorHeight = height;
}

juce::Point<int> TolvanGrishProcessor::getEditorSize() const
{
    return { editorWidth.load(), editorHeight.load() };
}

void TolvanGrishProcessor::restoreNoticeShown()
{
    const std::lock_guard<std::mutex> lock (noticeLock);
    lastRestoreNotice.clear();
}

juce::AudioProcessorParameter* TolvanGrishProcessor::getBypassParameter() const
{
    return bypassParameter;
}

bool TolvanGrishProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    // A mono track into the stereo chain keeps the stereo modules' width.
    const bool monoToStereo = input == juce::AudioChannelSet::mono() && output == juce::AudioChannelSet::stereo();
    return input == output || monoToStereo;
}

void TolvanGrishProcessor::drawVariation()
{
    std::random_device entropy;
    const auto drawn = 1u + entropy() % static_cast<unsigned int> (maxVariation);
    if (auto* parameter = apvts.getParameter (ParamIDs::variation))
        setParameterInOneGesture (*parameter, parameter->convertTo0to1 (static_cast<float> (drawn)));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TolvanGrishProcessor();
}
