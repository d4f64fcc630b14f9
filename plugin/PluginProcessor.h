#pragma once

#include "engine/EffectEngine.h"
#include "parameters/SnapshotReader.h"
#include "plugin/LatencyReport.h"
#include "plugin/MessageThreadHold.h"
#include "plugin/ScopeFrame.h"
#include "plugin/SettingSwitch.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

// The object the host talks to. Its work per block is framing: the settings
// (switched at silent points by SettingSwitch), the engine over chunks of 128
// samples, the bypass crossfade and the meter/scope feed for the editor.
class TolvanGrishProcessor : public juce::AudioProcessor
{
    // The first member, so the last destroyed: see the destructor.
    MessageThreadHold teardownHold;

public:
    static constexpr int chunkSize = 128;
    static constexpr int scopeQueueSize = 4096;
    static constexpr int maxFramesPerPop = 256;
    static constexpr float silenceDb = -100.0f;
    // 120 dB above full scale: far beyond any real signal, far below overflow.
    static constexpr float maxInputMagnitude = 1.0e6f;

    TolvanGrishProcessor();
    ~TolvanGrishProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // What the last restored state held that this version could not load
    // (a project from a later version), for the user; empty when it loaded
    // whole.
    juce::String restoreNotice() const;

    // The settings inside a block that getStateInformation wrote, or nullptr
    // when the block is not one (damaged, cut short, not text).
    static std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Our crossfaded bypass is the one hosts' bypass buttons drive: the
    // framework's wrappers then add no bypass of their own.
    juce::AudioProcessorParameter* getBypassParameter() const override;

    // Message thread: copies up to 256 waiting frames, oldest first, into
    // `destination` (room for 256) and returns how many.
    int popScopeFrames (ScopeFrame* destination);

    // Message thread: an editor starts or stops showing the meters and the
    // scope. The audio thread feeds them only while one does, so the many
    // instances of a song whose windows are closed spend nothing on them.
    void editorShowing (bool showing);

    // Reads every parameter's current plain value into a snapshot.
    void readSnapshot (ParamSnapshot& snapshot) const;

    // Message thread: tells the host the latency that DISTORT's HQ now
    // gives (0 with it off), as the processor's own timer does every 50 ms.
    void reportLatency() { latencyReport.report(); }

    juce::AudioProcessorValueTreeState apvts;
    std::atomic<float> inputPeakDb{ silenceDb };
    std::atomic<float> outputPeakDb{ silenceDb };

    // Programs (the factory presets) and the user's presets. Message thread,
    // or the host's state thread.
    PresetManager& getPresets() { return presets; }
    // A program chosen in the editor: loads it and tells the host, whose
    // program display then follows.
    void selectProgramFromEditor (int index);
    // A/B switched in the editor: the other setup, told to the host as a
    // program change would be.
    void switchSetupFromEditor (int setup);
    // Message thread: a new variation of the instance's random sources,
    // drawn from the system's entropy (1 … 999999) and told to the host as a
    // change of the parameter. Every new instance draws one as it is made.
    void drawVariation();
    // The editor has shown the restore notice: it is not shown again.
    void restoreNoticeShown();
    // A line for the musician from the program the plug-in runs in (the
    // Standalone without an audio device), shown by the editor like the
    // restore notice; empty when there is none. Message thread.
    void setAppNotice (const juce::String& notice);
    juce::String appNotice() const;
    void appNoticeShown() { setAppNotice ({}); }

    // The editor's size as the user left it, kept with the state; 0 x 0
    // until an editor has had a size. Written on the message thread, read
    // on any.
    void setEditorSize (int width, int height);
    juce::Point<int> getEditorSize() const;

    // Read-only views for tests and tools.
    const EffectEngine& getEngine() const { return engine; }
    double getPreparedSampleRate() const { return sampleRate; }

    static float peakToDb (float peak);

private:
    static void sanitiseInput (float* samples, int n);
    void processChunk (float* left, float* right, int n);
    void postScopeFrame (const ScopeFrame& frame);

    double sampleRate = 48000.0;
    EffectEngine engine;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassRamp;
    juce::AbstractFifo scopeFifo{ scopeQueueSize };
    std::array<ScopeFrame, scopeQueueSize> scopeFrames;
    std::atomic<int> editorsShowing{ 0 };
    bool feedingEditor = false; // audio thread: this block feeds the meters and the scope

    SnapshotReader snapshotReader; // made from apvts, declared above

    // Read from the parameter itself, which every host path sets, the LV2
    // enable port's without notifying anyone (see cmake/juce-patches/).
    juce::RangedAudioParameter* bypassParameter = nullptr;

    // HQ delays the engine's output; the dry copies for the bypass
    // crossfade wait as long.
    SettingSwitch::DryDelay dryDelay;

    // Every change of the whole setting (a preset, a restored state, HQ, a
    // new variation) goes through here.
    SettingSwitch settingSwitch{ snapshotReader, engine, dryDelay };
    LatencyReport latencyReport{ *this, apvts };

    PresetManager presets;

    mutable std::mutex noticeLock;
    juce::String lastRestoreNotice;

    juce::String lastAppNotice; // under noticeLock

    std::atomic<int> editorWidth{ 0 }, editorHeight{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvanGrishProcessor)
};
