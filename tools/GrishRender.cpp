// grish-render: runs Tolvane Grish over a WAV file, or over a built-in demo,
// with the plug-in's processor linked in (no host needed).
#include "plugin/PluginProcessor.h"
#include "tools/DemoSignal.h"
#include "tools/RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <unistd.h>

namespace
{
struct Levels
{
    double peakDb, rmsDb;
};

// Zero has no logarithm, so silence is reported as -120 dB. A gain of 0.5 gives about -6 dB.
double toDb (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -120.0;
}

// Peak and RMS are taken over both channels together, so a stereo file gets one pair of figures.
Levels measureLevels (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0, sumSquares = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double s = audio.getSample (ch, i);
            peak = std::max (peak, std::abs (s));
            sumSquares += s * s;
        }
    // The minimum of 1 avoids dividing by zero for an empty buffer, which then reads as silence.
    const double count = std::max (1, audio.getNumChannels() * audio.getNumSamples());
    return { toDb (peak), toDb (std::sqrt (sumSquares / count)) };
}

// Returns the exit code, so main can report and leave with a single return statement.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "grish-render: %s\n", message.toRawUTF8());
    return 1;
}

// On failure error holds the message and audio and rate are left untouched; they are written only
// once every check has passed.
bool loadWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& rate, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return false;
    }
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the true makes createReaderFor delete it when
    // the data cannot be opened as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        error = file.getFullPathName() + " is not a readable WAV file";
        return false;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = file.getFullPathName() + " has " + juce::String (reader->numChannels) +
                " channels; only mono and stereo are supported";
        return false;
    }
    if (reader->sampleRate < minRenderRate || reader->sampleRate > maxRenderRate)
    {
        error =
            file.getFullPathName() + " has an unsupported sample rate (" + juce::String (reader->sampleRate) + " Hz)";
        return false;
    }
    // Buffer lengths are int while the file's length is 64-bit, so this check has to come before
    // the casts below.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = file.getFullPathName() + " is too long";
        return false;
    }
    audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    rate = reader->sampleRate;
    return true;
}

// The carriage return redraws the bar on the same line: a fraction of 0.5 shows 15 marks, 15 dots
// and 50%. Nothing is printed when stderr is redirected, which keeps the bar out of log files.
void showProgress (double fraction, bool toTerminal)
{
    if (! toTerminal)
        return;
    const int width = 30;
    const int filled = static_cast<int> (fraction * width);
    std::fprintf (stderr, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                  juce::String::repeatedString (".", width - filled).toRawUTF8(), static_cast<int> (fraction * 100));
    std::fflush (stderr);
}

// Processes the buffer in place, block by block, and expects a processor already prepared for this
// block size. The last block may be shorter: 1300 samples in blocks of 512 run as 512, 512 and
// 276.
void render (TolvanGrishProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    const bool toTerminal = isatty (fileno (stderr)) != 0;
    juce::MidiBuffer midi;
    const int total = audio.getNumSamples();
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        // This buffer refers to the samples of audio from start onwards and copies nothing, so
        // what processBlock writes lands directly in audio.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        processor.processBlock (block, midi);
        // Redraws once per 64 blocks, so that terminal output does not slow the render.
        if ((start / blockSize) % 64 == 0)
            showProgress (static_cast<double> (start) / total, toTerminal);
    }
    showProgress (1.0, toTerminal);
    if (toTerminal)
        std::fprintf (stderr, "\n");
}
} // namespace

int main (int argc, char* argv[])
{
    // Sets up JUCE's message handling, which the processor's parameter state relies on. It is
    // declared first so that it is torn down after the processor.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parseRenderOptions (args, error);
    if (! options)
        return fail (error);

    // If several informational options are given, the order of these checks decides: version,
    // help, parameters, presets. Each one exits before any audio is read or written.
    if (options->showVersion)
    {
        // The plug-in's own version: the tool runs exactly that code.
        std::printf ("grish-render %s\n", JucePlugin_VersionString);
        return 0;
    }
    TolvanGrishProcessor processor;
    if (options->showHelp)
    {
        std::printf ("%s", renderUsage().toRawUTF8());
        return 0;
    }
    if (options->listParameters)
    {
        std::printf ("%s", describeParameters (processor).toRawUTF8());
        return 0;
    }
    if (options->listPresets)
    {
        std::printf ("%s", describePresets (processor.getPresets()).toRawUTF8());
        return 0;
    }
    // The order from here on is part of the behaviour: state file, setup, preset, then single
    // settings. Each step works on the result of the one before, so a --set value wins over the
    // preset and the state.
    if (options->stateIn != juce::File())
    {
        juce::MemoryBlock state;
        if (! options->stateIn.existsAsFile() || ! options->stateIn.loadFileAsData (state))
            return fail ("cannot read the state file " + options->stateIn.getFullPathName());
        // The processor ignores anything that is not a saved state; say so
        // instead of rendering with the defaults unnoticed.
        if (TolvanGrishProcessor::readStateXml (state.getData(), static_cast<int> (state.getSize())) == nullptr)
            return fail (options->stateIn.getFullPathName() + " is not a Tolvane Grish state file");
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    // A negative setup means that the option was not given.
    if (options->setup >= 0)
    {
        if (options->stateIn == juce::File())
            return fail ("--setup picks a setup of a --state file");
        processor.getPresets().switchSetup (options->setup);
    }
    if (options->preset.isNotEmpty() && ! loadNamedPreset (processor.getPresets(), options->preset, error))
        return fail (error);
    if (! applySettings (processor.apvts, options->settings, error))
        return fail (error);
    // Saved after the settings are applied and before any audio runs, so the file holds exactly
    // the settings the render starts with.
    if (options->stateOut != juce::File())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (options->stateOut.isDirectory() || ! options->stateOut.replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write the state file " + options->stateOut.getFullPathName());
    }

    juce::AudioBuffer<float> audio;
    // Holds for the demo only; loadWav replaces it with the file's own rate.
    double rate = options->demoRate;
    const bool useDemo = options->input == juce::File();
    if (useDemo)
        audio = makeDemoSignal (rate, options->demoSeconds);
    else if (! loadWav (options->input, audio, rate, error))
        return fail (error);

    auto output = options->output;
    // Without --output, song.wav becomes song-grish.wav in the same folder, and the demo goes to
    // the working directory.
    if (output == juce::File())
        output = useDemo ? juce::File::getCurrentWorkingDirectory().getChildFile ("grish-demo.wav")
                         : options->input.getSiblingFile (options->input.getFileNameWithoutExtension() + "-grish.wav");
    // Links are resolved on both sides, so an output that is a symbolic link to the input is
    // caught too.
    if (! useDemo && output.getLinkedTarget() == options->input.getLinkedTarget())
        return fail ("the output would overwrite the input file " + options->input.getFullPathName());
    if (output.isDirectory())
        return fail ("cannot write " + output.getFullPathName() + ": it is a folder");

    const int channels = audio.getNumChannels();
    // Silence appended here is processed like the rest, giving reverb and similar effects time to
    // ring out. At 48000 Hz a tail of 0.5 s adds 24000 samples.
    const int tail = static_cast<int> (options->tailSeconds * rate);
    if (tail > 0)
    {
        const int length = audio.getNumSamples();
        audio.setSize (channels, length + tail, true, true);
        audio.clear (length, tail);
    }

    // The bus layout has to match the buffer's channel count, and has to be set before
    // prepareToPlay.
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (mono);
    }
    processor.setRateAndBufferSizeDetails (rate, options->blockSize);
    processor.prepareToPlay (rate, options->blockSize);
    // Measured after the tail is added and before latency padding, so the input and output figures
    // cover the same number of samples.
    const auto input = measureLevels (audio);
    // The plug-in's latency (HQ) is rendered past the end and cut from the
    // start, so the output lines up with the input.
    const int latency = processor.getEngine().latencySamples();
    const int length = audio.getNumSamples();
    if (latency > 0)
    {
        // With a latency of 64 and a length of 48000 the buffer grows to 48064; after rendering,
        // samples 64 to 48063 move to 0 to 47999 and the buffer shrinks back.
        audio.setSize (channels, length + latency, true, true);
        audio.clear (length, latency);
    }
    const double started = juce::Time::getMillisecondCounterHiRes();
    render (processor, audio, options->blockSize);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (latency > 0)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* samples = audio.getWritePointer (ch);
            std::copy (samples + latency, samples + latency + length, samples); // forwards: overlap is fine
        }
        audio.setSize (channels, length, true);
    }
    processor.releaseResources();
    const auto outputLevels = measureLevels (audio);

    // Write next to the target and move into place, so a failed run never
    // leaves half a file behind or destroys an earlier result.
    juce::TemporaryFile temporary (output);
    {
        // The inner scope matters: the writer must be destroyed, which finishes the header and
        // closes the file, before the temporary file is moved over the target. On an early return
        // the TemporaryFile's destructor deletes the partial file.
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (stream->failedToOpen())
            return fail ("cannot write " + output.getFullPathName() + ": " + stream->getStatus().getErrorMessage());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), options->bitDepth, {}, 0));
        // createWriterFor takes the stream only when it succeeds. On failure the unique_ptr still
        // owns it and closes it on return.
        if (writer == nullptr)
            return fail ("cannot write a WAV file at " + juce::String (rate) + " Hz");
        stream.release(); // the writer owns it now
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return fail ("writing " + output.getFullPathName() + " failed");
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write " + output.getFullPathName());

    const double lengthSeconds = audio.getNumSamples() / rate;
    std::printf ("Wrote %s (%.1f s, %d ch, %.0f Hz, %d-bit)\n", output.getFullPathName().toRawUTF8(), lengthSeconds,
                 channels, rate, options->bitDepth);
    // --quiet drops only these figures; the line naming the written file is still printed. The
    // last value guards against dividing by an unmeasurably short time.
    if (! options->quiet)
        std::printf ("  in:  peak %6.1f dBFS, RMS %6.1f dBFS\n  out: peak %6.1f dBFS, RMS %6.1f dBFS\n"
                     "  rendered %.1f s of audio in %.2f s (%.0fx real time)\n",
                     input.peakDb, input.rmsDb, outputLevels.peakDb, outputLevels.rmsDb, lengthSeconds, seconds,
                     seconds > 0.0 ? lengthSeconds / seconds : 0.0);
    return 0;
}
