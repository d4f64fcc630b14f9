/*
 * Expands input files, folders and presets into a list of render jobs, runs each job through a
 * processor made for it, and writes the outcome up as CSV, JSON or a text table. planRender
 * settles every output path and format before any audio is read; runJob then takes one job from
 * reading to writing, and runJobsInParallel spreads the jobs over threads. The results vector runs
 * parallel to plan.jobs: results[i] belongs to plan.jobs[i], and the reports index both with the
 * same i, so neither may be reordered or filtered alone.
 */
#include "tools/RenderBatch.h"

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "tools/DemoSignal.h"
#include "tools/SafeOutput.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_set>

#if JUCE_LINUX
#include <sched.h>
#endif

namespace
{
const juce::String demoStem = "grish-demo";

// The preset as it may stand in a file name. Each space, slash, backslash or colon becomes one
// hyphen, so "Warm Pad: 2" gives "Warm-Pad--2". Two presets can end up with the same label;
// planRender then finds the clash between their output paths.
juce::String presetLabel (const juce::String& preset)
{
    if (preset.isEmpty())
        return "default";
    auto label = preset;
    if (label.endsWithIgnoreCase (".xml"))
        label = juce::File::createFileWithoutCheckingPath (label).getFileNameWithoutExtension();
    return label.trim().replaceCharacters (" /\\:", "----");
}

// As the table shows it: the name given, or a preset file's name.
juce::String presetShown (const juce::String& preset)
{
    if (preset.isEmpty())
        return "default";
    return preset.endsWithIgnoreCase (".xml") ? juce::File::createFileWithoutCheckingPath (preset).getFileName()
                                              : preset;
}

// Applied only to files found inside a folder, where dot files are passed over too. A file named
// directly on the command line skips this test.
bool isAudioFileName (const juce::File& file)
{
    return ! file.getFileName().startsWithChar ('.') && audioFormatFromName (file.getFileExtension()).has_value();
}

// The label, not the raw preset name, goes into the pattern: "{stem}-{preset}.{ext}" with the stem
// kick, the preset "Warm Pad" and the extension wav gives "kick-Warm-Pad.wav".
juce::String expandName (const juce::String& pattern, const juce::String& stem, const juce::String& preset,
                         const juce::String& extension)
{
    return pattern.replace ("{stem}", stem).replace ("{preset}", presetLabel (preset)).replace ("{ext}", extension);
}

// One input on its way to becoming jobs. A default Entry, with an empty file, stands for the demo
// signal.
struct Entry
{
    juce::File file;
    juce::String folder; // the file's folder relative to the folder it was found in ("" when given directly)
};

// Rounds the input's depth up to 16, 24 or 32: 8 bits give 16, 20 give 24, and float samples give
// 32. Zero bits, the mark of a lossy input, gives 24. For FLAC output 32 is lowered to 24.
int sameBitsAs (const AudioFileContents& input, AudioFileFormat output)
{
    // The nearest depth the tool writes; lossy inputs have none.
    const int bits = input.floatSamples || input.bits > 24 ? 32 : input.bits > 16 ? 24 : input.bits > 0 ? 16 : 24;
    return output == AudioFileFormat::flac && bits == 32 ? 24 : bits;
}

// The plug-in's processing of a whole buffer, as the tool has always done it:
// a tail of silence, the latency rendered past the end and cut from the start.
void renderThrough (TolvanGrishProcessor& processor, juce::AudioBuffer<float>& audio, double rate,
                    const RenderOptions& options, RenderResult& result, const std::function<void (double)>& progress)
{
    const int channels = audio.getNumChannels();
    // The tail lets sound that rings on after the input be heard: 2 s at 48000 Hz add 96000 silent
    // samples. It stays in the output, unlike the latency padding further down.
    const int tail = static_cast<int> (options.tailSeconds * rate);
    if (tail > 0)
    {
        const int length = audio.getNumSamples();
        audio.setSize (channels, length + tail, true, true);
        audio.clear (length, tail);
    }
    // A mono file needs a mono layout, since processBlock is handed buffers with only the file's
    // channels. The layout has to be set before prepareToPlay.
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (mono);
    }
    processor.setRateAndBufferSizeDetails (rate, options.blockSize);
    processor.prepareToPlay (rate, options.blockSize);
    // Measured with the tail but before the latency padding, so the figures for input and output
    // cover the same number of samples. It also has to come before the loop, which overwrites the
    // audio in place.
    result.in = measureLevels (audio, rate);
    const int latency = processor.getEngine().latencySamples();
    const int length = audio.getNumSamples();
    // The output comes out late by the latency, so that much extra silence is fed in to push the
    // last samples through. With 48000 samples and a latency of 512, 48512 are rendered, and
    // samples 512 to 48511 become the result.
    if (latency > 0)
    {
        audio.setSize (channels, length + latency, true, true);
        audio.clear (length, latency);
    }
    const double started = juce::Time::getMillisecondCounterHiRes();
    juce::MidiBuffer midi;
    const int total = audio.getNumSamples();
    for (int start = 0; start < total; start += options.blockSize)
    {
        // The last block may be shorter than blockSize: 48512 samples in blocks of 512 leave 384
        // for it.
        const int n = std::min (options.blockSize, total - start);
        // This buffer only refers to a stretch of audio's own memory, so processBlock changes the
        // samples in place and nothing is copied back.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), channels, start, n);
        processor.processBlock (block, midi);
        // Reported on the first block and then on every 64th. The value is where the block starts,
        // so it stays below 1; the call after the loop reports the end.
        if (progress && (start / options.blockSize) % 64 == 0)
            progress (static_cast<double> (start) / total);
    }
    result.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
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
    if (progress)
        progress (1.0);
    result.out = measureLevels (audio, rate);
}

juce::String figure (double value, int decimals = 1)
{
    if (std::isnan (value))
        return "-";
    if (std::isinf (value))
        return value < 0 ? "-inf" : "inf";
    return juce::String (value, decimals);
}

// JSON has no NaN or infinity, so a figure that was not measured and the -infinity of silence both
// become null.
juce::String jsonNumber (double value, int decimals = 2)
{
    return std::isfinite (value) ? juce::String (value, decimals) : juce::String ("null");
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside, so that file names and messages can't shift the columns.
juce::String csvField (const juce::String& text)
{
    if (! text.containsAnyOf (",\"\n\r"))
        return text;
    return "\"" + text.replace ("\"", "\"\"") + "\"";
}

const char* statusName (RenderResult::Status status)
{
    switch (status)
    {
        case RenderResult::Status::planned:
            return "planned";
        case RenderResult::Status::written:
            return "written";
        case RenderResult::Status::skipped:
            return "skipped";
        case RenderResult::Status::failed:
            return "failed";
    }
    return "";
}

// Paths below the working directory are shown relative to it, others in full. The path must be
// absolute or "-", as planRender makes them.
juce::String shownPath (const juce::String& path)
{
    if (path == "-")
        return "(standard output)";
    const auto here = juce::File::getCurrentWorkingDirectory();
    const juce::File file (path);
    return file.isAChildOf (here) ? file.getRelativePathFrom (here) : path;
}

} // namespace

// Applies the setup in layers, each able to override the one before: state, seed, setup, preset,
// then single settings. The order is what lets a setting given by hand win over the preset, so
// keep it. Returns false with the error filled in when the preset or a setting can't be applied;
// the processor is then partly configured and must not be used for rendering.
bool configureProcessor (TolvanGrishProcessor& processor, const RenderSetup& setup, const juce::String& preset,
                         juce::String& error)
{
    // Files render the same samples every time: the variation is the one
    // given, else the state's, else 0 (never the one a new instance draws).
    auto* variation = processor.apvts.getParameter (ParamIDs::variation);
    variation->setValueNotifyingHost (variation->convertTo0to1 (0.0f));
    if (! setup.state.isEmpty())
        processor.setStateInformation (setup.state.getData(), static_cast<int> (setup.state.getSize()));
    // Comes after the state so that a given seed replaces the variation stored there. The seed is
    // optional, so a seed of 0 still counts as given.
    if (setup.seed)
        variation->setValueNotifyingHost (variation->convertTo0to1 (static_cast<float> (*setup.seed)));
    if (setup.setup >= 0)
        processor.getPresets().switchSetup (setup.setup);
    if (preset.isNotEmpty() && ! loadNamedPreset (processor.getPresets(), preset, error))
        return false;
    return applySettings (processor.apvts, setup.settings, error);
}

juce::String describeEncoding (AudioFileFormat format, int bits)
{
    if (audioFormatIsLossy (format))
        return audioFormatName (format);
    const auto depth = juce::String (bits) + "-bit";
    return format == AudioFileFormat::wav ? depth : depth + " " + audioFormatName (format);
}

// Makes one job for each pairing of input and preset. Options that contradict each other fail the
// whole plan, with false and an error; a bad output path only marks its own job through planError,
// so the other jobs still run. Jobs and warnings are appended to the plan, so it should come in
// empty.
bool planRender (const RenderOptions& options, RenderPlan& plan, juce::String& error)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    std::vector<Entry> entries;
    bool anyFolder = false;
    for (const auto& argument : options.inputs)
    {
        const auto given = here.getChildFile (argument);
        // Whatever is not a folder is taken as a file, even when it doesn't exist; reading it in
        // runJob then fails that job alone.
        if (! given.isDirectory())
        {
            entries.push_back ({ given, {} });
            continue;
        }
        anyFolder = true;
        auto found =
            given.findChildFiles (juce::File::findFiles, options.recursive, "*", juce::File::FollowSymlinks::noCycles);
        // Folder listings come in no fixed order. Shards run as separate processes must see the
        // same order, or a file could be rendered twice or not at all.
        found.sort();
        const auto before = entries.size();
        for (const auto& file : found)
            if (isAudioFileName (file))
            {
                // Kept so that the output folder can mirror the input tree: with drums given,
                // drums/909/kick.wav has the folder "909" and by default goes to 909/kick.wav
                // below the output folder.
                const auto folder = file.getParentDirectory();
                entries.push_back ({ file, folder == given ? juce::String() : folder.getRelativePathFrom (given) });
            }
        if (entries.size() == before)
            plan.warnings.add (shownPath (given.getFullPathName()) + " holds no audio files" +
                               (options.recursive ? "" : " (--recursive reads its subfolders)"));
    }
    // Depends on the arguments, not on what was found: a folder without audio gives no jobs rather
    // than the demo.
    const bool demo = options.inputs.isEmpty();
    if (demo)
        entries.push_back ({});
    // Takes every shardCount-th entry, counting from zero: of 7 files in 3 shards, shard 1 gets
    // entries 1 and 4. Files are dealt out before presets are paired with them, so all presets of
    // a file stay in one shard. A shard can come out empty.
    if (options.shardCount > 1)
    {
        std::vector<Entry> slice;
        for (size_t i = static_cast<size_t> (options.shardIndex); i < entries.size();
             i += static_cast<size_t> (options.shardCount))
            slice.push_back (entries[i]);
        entries.swap (slice);
    }

    const auto presets = presetsToRender (options);
    const bool several = presets.size() > 1;
    // Decided by the options rather than the number of jobs, so a folder holding a single file is
    // still a batch. In a batch, existing outputs are skipped unless overwriting is on, and output
    // folders are created.
    plan.batch = options.inputs.size() > 1 || anyFolder || options.outputFolder != juce::File() || several;
    const bool singleOutput = options.output != juce::File() || options.outputToStdout;
    if (singleOutput && plan.batch)
    {
        error = "-o names one output file: for several files or presets, give an output folder with -O";
        return false;
    }
    auto pattern = options.namePattern;
    if (pattern.isEmpty())
    {
        // Outputs written next to their inputs get "-grish" so that they don't take the input's
        // name: kick.wav becomes kick-grish.wav, while an output folder gets plain kick.wav.
        const bool beside = options.outputFolder == juce::File() && ! demo;
        pattern = juce::String ("{stem}") + (beside ? "-grish" : "") + (several ? "-{preset}" : "") + ".{ext}";
    }
    // Once the known placeholders are removed, any brace left over is a mistake, such as the one
    // in "{stem}-{foo}". The pattern is tested before it is filled in, so file names may hold
    // braces themselves.
    const auto placeholders = pattern.replace ("{stem}", "").replace ("{preset}", "").replace ("{ext}", "");
    if (placeholders.containsChar ('{') || placeholders.containsChar ('}'))
    {
        error = "--name knows {stem}, {preset} and {ext}, got \"" + pattern + "\"";
        return false;
    }
    if (several && ! pattern.contains ("{preset}"))
    {
        error = "with several presets, --name needs {preset} so that the outputs differ";
        return false;
    }

    std::unordered_set<std::string> inputPaths;
    for (const auto& entry : entries)
        inputPaths.insert (entry.file.getFullPathName().toStdString());
    std::set<std::string> outputs;
    for (const auto& entry : entries)
        for (const auto& preset : presets)
        {
            RenderJob job;
            job.input = entry.file;
            job.preset = preset;
            const auto inputFormat =
                demo ? std::optional<AudioFileFormat>() : audioFormatFromName (entry.file.getFileExtension());
            if (options.outputToStdout)
            {
                job.output = "-";
                job.format = options.format.value_or (AudioFileFormat::wav);
            }
            else if (options.output != juce::File())
            {
                job.output = options.output.getFullPathName();
                job.format =
                    options.format
                        ? *options.format
                        : audioFormatFromName (options.output.getFileExtension()).value_or (AudioFileFormat::wav);
            }
            else
            {
                // The format asked for comes first, then the input's own, then WAV, which is also
                // what the demo gets.
                job.format = options.format ? *options.format : inputFormat.value_or (AudioFileFormat::wav);
                const auto stem = demo ? demoStem : entry.file.getFileNameWithoutExtension();
                const auto name = expandName (pattern, stem, preset, audioFormatExtension (job.format));
                const auto folder = options.outputFolder != juce::File()
                                        ? (entry.folder.isEmpty() ? options.outputFolder
                                                                  : options.outputFolder.getChildFile (entry.folder))
                                    : demo ? here
                                           : entry.file.getParentDirectory();
                job.output = folder.getChildFile (name).getFullPathName();
            }
            if (job.output != "-")
            {
                const juce::File output (job.output);
                // The job's own input is checked first, then the other inputs, then the outputs
                // claimed so far. insert reports false for a path already in the set, so the first
                // job keeps the path and later ones fail: a.wav and a.flac in one folder, both
                // written as WAV, would each become a-grish.wav.
                if (! demo && (output == entry.file || sameExistingFile (output, entry.file)))
                    job.planError = "the output would overwrite the input file " + entry.file.getFullPathName();
                else if (inputPaths.count (job.output.toStdString()) > 0)
                    job.planError = "the output " + job.output + " is an input of this run";
                else if (! outputs.insert (job.output.toStdString()).second)
                    job.planError = "another file of this run writes " + job.output + " too";
            }
            plan.jobs.push_back (std::move (job));
        }
    return true;
}

// Workers writing into the same new folders race to make them, and a
// folder another worker made a moment before fails to be made: each try
// gets further down the path, and a folder that is there will do.
static bool makeFolder (const juce::File& folder)
{
    for (int attempt = 0; attempt < 8 && ! folder.isDirectory(); ++attempt)
        folder.createDirectory();
    return folder.isDirectory();
}

// Returns a finished result for a job that must not be rendered, and nullopt for one that should
// go ahead. Outside a batch an existing output doesn't stop the job.
std::optional<RenderResult> precheckJob (const RenderJob& job, const RenderOptions& options, bool batch)
{
    RenderResult result;
    result.encoding.format = job.format;
    auto ended = [&result] (RenderResult::Status status, const juce::String& message)
    {
        result.status = status;
        result.message = message;
        return result;
    };
    if (job.planError.isNotEmpty())
        return ended (RenderResult::Status::failed, job.planError);
    const juce::File output (job.output);
    if (job.output != "-" && output.isDirectory())
        return ended (RenderResult::Status::failed, "cannot write " + job.output + ": it is a folder");
    if (batch && ! options.overwrite && job.output != "-" && output.exists())
        return ended (RenderResult::Status::skipped, "it exists (--overwrite replaces it)");
    return std::nullopt;
}

// Runs one job from reading to writing. The output is encoded in memory first, so a job that fails
// before that point leaves the output file untouched. The processor is handed back through the
// reference so that the caller picks the thread that destroys it; a job that ends before the
// render set-up doesn't assign it.
RenderResult runJob (const RenderJob& job, const RenderOptions& options, const RenderSetup& setup, bool batch,
                     std::unique_ptr<TolvanGrishProcessor>& processor, const std::function<void (double)>& progress)
{
    if (auto ended = precheckJob (job, options, batch))
        return *ended;
    RenderResult result;
    result.encoding.format = job.format;
    auto fail = [&result] (const juce::String& message)
    {
        result.status = RenderResult::Status::failed;
        result.message = message;
        return result;
    };
    const juce::File output (job.output);

    AudioFileContents contents;
    juce::String error;
    if (job.input == juce::File())
    {
        contents.rate = options.demoRate;
        contents.audio = makeDemoSignal (options.demoRate, options.demoSeconds);
    }
    else if (! readAudioFile (job.input, contents, error))
        return fail (error);

    AudioEncoding encoding;
    encoding.format = job.format;
    encoding.rate = contents.rate;
    encoding.channels = contents.audio.getNumChannels();
    encoding.bits =
        options.bitsSameAsInput && job.input != juce::File() ? sameBitsAs (contents, job.format) : options.bitDepth;
    result.encoding = encoding;
    // Checked before the render, so that an encoding which can't be written costs no processing
    // time.
    error = checkEncoding (encoding);
    if (error.isNotEmpty())
        return fail (error);

    processor = std::make_unique<TolvanGrishProcessor>();
    if (! configureProcessor (*processor, setup, job.preset, error))
        return fail (error);
    renderThrough (*processor, contents.audio, contents.rate, options, result, progress);
    // Includes the tail; the latency padding has been cut off again by now.
    result.seconds = contents.audio.getNumSamples() / contents.rate;

    // The count comes from the rendered floats, before encoding clamps them. By default clipping
    // only leaves a warning and the file is written; with noClip the job fails here.
    if (encodingClips (encoding) && result.out.overFullScale > 0)
    {
        const auto clipped = juce::String (result.out.overFullScale) + " samples clipped at full scale (peak " +
                             (result.out.peakDb >= 0 ? "+" : "") + juce::String (result.out.peakDb, 1) + " dBFS)";
        if (options.noClip)
            return fail (clipped + "; not written (--no-clip)");
        result.warning = clipped;
    }
    juce::MemoryBlock bytes;
    if (! encodeAudio (contents.audio, encoding, contents.metadata, bytes, error))
        return fail (error);
    if (const auto folder = output.getParentDirectory(); batch && job.output != "-" && ! makeFolder (folder))
        return fail ("cannot create the folder " + folder.getFullPathName());
    if (! writeOutputFile (job.output, bytes.getData(), bytes.getSize(), error))
        return fail (error);
    result.status = RenderResult::Status::written;
    return result;
}

// On Linux the affinity mask counts, not the machine: a process pinned to 2 of 8 cores gets 2. If
// the call fails, the total core count is used. The result is at least 1.
int usableCores()
{
#if JUCE_LINUX
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
        return std::max (1, CPU_COUNT (&set));
#endif
    return std::max (1, juce::SystemStats::getNumCpus());
}

// The workers only render; the calling thread collects their results, runs both callbacks and
// destroys the processors, so it must be the message thread. The callbacks therefore never run at
// the same time as each other. At least one worker is needed when there are jobs, as the calling
// thread renders none itself.
void runJobsInParallel (const RenderPlan& plan, const RenderOptions& options, const RenderSetup& setup, int workers,
                        std::vector<RenderResult>& results, const std::function<void (size_t)>& onFinished,
                        const std::function<void (size_t, double)>& onProgress)
{
    const auto count = plan.jobs.size();
    // Sized before the threads start, so the vector never moves while workers store into it.
    results.assign (count, {});
    std::atomic<size_t> next{ 0 };
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<size_t> finished;
    // Processors are destroyed here, on the message thread, which their
    // teardown waits for when it happens elsewhere.
    std::vector<std::unique_ptr<TolvanGrishProcessor>> spent;

    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back (
            [&]
            {
                // The atomic counter gives each index to one worker only. With 5 jobs and 3
                // workers the first three take 0, 1 and 2, and whoever is done first takes 3. A
                // worker stops at the first index past the end.
                for (size_t i = next++; i < count; i = next++)
                {
                    std::unique_ptr<TolvanGrishProcessor> processor;
                    auto result = runJob (plan.jobs[i], options, setup, true, processor);
                    // Taken only after the render, so the workers don't hold each other up. The
                    // result, its index and the processor are handed over under one lock; moving
                    // the processor out keeps this thread from destroying it.
                    const std::lock_guard<std::mutex> lock (mutex);
                    results[i] = std::move (result);
                    finished.push_back (i);
                    if (processor != nullptr)
                        spent.push_back (std::move (processor));
                    wake.notify_one();
                }
            });

    size_t done = 0;
    double audioSeconds = 0.0;
    while (done < count)
    {
        std::vector<size_t> ended;
        std::vector<std::unique_ptr<TolvanGrishProcessor>> toDestroy;
        {
            std::unique_lock<std::mutex> lock (mutex);
            // The timeout lets onProgress run about every 250 ms even while no job finishes.
            // Swapping the lists out keeps the lock short: destroying processors and running
            // callbacks happen after it is released.
            wake.wait_for (lock, std::chrono::milliseconds (250), [&] { return ! finished.empty(); });
            ended.swap (finished);
            toDestroy.swap (spent);
        }
        toDestroy.clear();
        for (auto i : ended)
        {
            ++done;
            // Needs no lock: the worker stored this result before publishing its index under the
            // mutex, and doesn't touch it again.
            audioSeconds += results[i].seconds;
            onFinished (i);
        }
        onProgress (done, audioSeconds);
    }
    for (auto& thread : threads)
        thread.join();
    spent.clear();
}

// Each row has 20 fields, 5 about the job and 15 figures. A job that wasn't written gets 15
// commas, which leave those figures empty, so a new column means changing the header, the written
// row and that count together.
juce::String reportAsCsv (const RenderPlan& plan, const std::vector<RenderResult>& results)
{
    juce::String text = "input,output,preset,status,message,seconds,rate,channels,format,bits,"
                        "in_peak_dbfs,in_true_peak_dbtp,in_integrated_lufs,in_short_sound_lufs,"
                        "out_peak_dbfs,out_true_peak_dbtp,out_integrated_lufs,out_short_sound_lufs,"
                        "clipped_samples,render_seconds\n";
    for (size_t i = 0; i < plan.jobs.size(); ++i)
    {
        const auto& job = plan.jobs[i];
        const auto& r = results[i];
        const auto message = r.message.isNotEmpty() ? r.message : r.warning;
        auto levels = [] (const LevelReport& l)
        {
            // Silence and figures that were not measured both become an empty field.
            auto n = [] (double v) { return std::isfinite (v) ? juce::String (v, 2) : juce::String(); };
            return n (l.peakDb) + "," + n (l.truePeakDb) + "," + n (l.integratedLufs) + "," + n (l.shortSoundLufs);
        };
        text << csvField (job.input.getFullPathName()) << "," << csvField (job.output) << "," << csvField (job.preset)
             << "," << statusName (r.status) << "," << csvField (message);
        if (r.status == RenderResult::Status::written) // the figures of what was written, else none
            text << "," << juce::String (r.seconds, 3) << "," << juce::String (r.encoding.rate, 0) << ","
                 << r.encoding.channels << "," << audioFormatExtension (r.encoding.format) << ","
                 << (audioFormatIsLossy (r.encoding.format) ? 0 : r.encoding.bits) << "," << levels (r.in) << ","
                 << levels (r.out) << "," << (encodingClips (r.encoding) ? r.out.overFullScale : 0) << ","
                 << juce::String (r.renderSeconds, 3);
        else
            text << juce::String::repeatedString (",", 15);
        text << "\n";
    }
    return text;
}

juce::String reportAsJson (const RenderPlan& plan, const std::vector<RenderResult>& results, double wallSeconds,
                           int workers)
{
    // Gives the string with its quotes and escapes, so the text around it adds none.
    auto quoted = [] (const juce::String& s) { return juce::JSON::toString (juce::var (s)); };
    auto levels = [] (const LevelReport& l)
    {
        return "{\"peak_dbfs\": " + jsonNumber (l.peakDb) + ", \"true_peak_dbtp\": " + jsonNumber (l.truePeakDb) +
               ", \"integrated_lufs\": " + jsonNumber (l.integratedLufs) +
               ", \"short_sound_lufs\": " + jsonNumber (l.shortSoundLufs) + "}";
    };
    juce::String text = "{\n  \"files\": [";
    double audioSeconds = 0.0;
    // Indexed by the status value: the summary reads written at 1, skipped at 2 and failed at 3,
    // so it depends on the order of the enumerators.
    int counts[4] = {};
    for (size_t i = 0; i < plan.jobs.size(); ++i)
    {
        const auto& job = plan.jobs[i];
        const auto& r = results[i];
        audioSeconds += r.seconds;
        ++counts[static_cast<int> (r.status)];
        text << (i == 0 ? "\n" : ",\n") << "    {\"input\": " << quoted (job.input.getFullPathName())
             << ", \"output\": " << quoted (job.output) << ", \"preset\": " << quoted (job.preset) << ", \"status\": \""
             << statusName (r.status) << "\"";
        if (r.message.isNotEmpty())
            text << ", \"message\": " << quoted (r.message);
        if (r.warning.isNotEmpty())
            text << ", \"warning\": " << quoted (r.warning);
        if (r.status == RenderResult::Status::written)
            text << ", \"seconds\": " << jsonNumber (r.seconds, 3) << ", \"rate\": " << jsonNumber (r.encoding.rate, 0)
                 << ", \"channels\": " << r.encoding.channels << ", \"format\": \""
                 << audioFormatExtension (r.encoding.format)
                 << "\", \"bits\": " << (audioFormatIsLossy (r.encoding.format) ? 0 : r.encoding.bits)
                 << ", \"in\": " << levels (r.in) << ", \"out\": " << levels (r.out)
                 << ", \"clipped_samples\": " << (encodingClips (r.encoding) ? r.out.overFullScale : 0)
                 << ", \"render_seconds\": " << jsonNumber (r.renderSeconds, 3);
        text << "}";
    }
    text << "\n  ],\n  \"summary\": {\"files\": " << static_cast<int> (plan.jobs.size())
         << ", \"written\": " << counts[1] << ", \"skipped\": " << counts[2] << ", \"failed\": " << counts[3]
         << ", \"audio_seconds\": " << jsonNumber (audioSeconds, 3)
         << ", \"wall_seconds\": " << jsonNumber (wallSeconds, 3) << ", \"workers\": " << workers << "}\n}\n";
    return text;
}

juce::String reportAsTable (const RenderPlan& plan, const std::vector<RenderResult>& results)
{
    juce::StringArray names;
    int width = 6;
    for (const auto& job : plan.jobs)
    {
        names.add (shownPath (job.output));
        width = std::max (width, names.strings.getLast().length());
    }
    // The column starts at 6, the length of its heading, and stops growing at 48. A longer name
    // keeps its end, which tells files apart best: "..." and the last 45 characters.
    width = std::min (width, 48);
    auto cell = [] (const juce::String& s, int w) { return s.paddedLeft (' ', w); };
    auto loudness = [] (const LevelReport& l)
    {
        return std::isnan (l.integratedLufs) && ! std::isnan (l.shortSoundLufs) ? figure (l.shortSoundLufs) + "*"
                                                                                : figure (l.integratedLufs);
    };
    juce::String text;
    text << juce::String ("output").paddedRight (' ', width) << "  " << juce::String ("preset").paddedRight (' ', 14)
         << cell ("length", 8) << cell ("rate", 7) << cell ("in pk", 7) << cell ("in TP", 7) << cell ("in LU", 7)
         << cell ("out pk", 7) << cell ("out TP", 7) << cell ("out LU", 7) << cell ("clip", 7) << "  status\n";
    bool anyShort = false;
    for (size_t i = 0; i < plan.jobs.size(); ++i)
    {
        const auto& r = results[i];
        auto name = names[static_cast<int> (i)];
        if (name.length() > width)
            name = "..." + name.getLastCharacters (width - 3);
        // Cut to 13 characters in a column of 14, so that a space always follows.
        text << name.paddedRight (' ', width) << "  "
             << presetShown (plan.jobs[i].preset).substring (0, 13).paddedRight (' ', 14);
        // Other jobs get blanks of the same width, 8 for the length and 7 for each of the 8
        // columns after it, 64 in all, which keeps the status column aligned.
        if (r.status == RenderResult::Status::written)
        {
            anyShort = anyShort || (std::isnan (r.out.integratedLufs) && ! std::isnan (r.out.shortSoundLufs));
            const bool clips = encodingClips (r.encoding);
            text << cell (juce::String (r.seconds, 1) + " s", 8) << cell (juce::String (r.encoding.rate, 0), 7)
                 << cell (figure (r.in.peakDb), 7) << cell (figure (r.in.truePeakDb), 7) << cell (loudness (r.in), 7)
                 << cell (figure (r.out.peakDb), 7) << cell (figure (r.out.truePeakDb), 7) << cell (loudness (r.out), 7)
                 << cell (clips ? juce::String (r.out.overFullScale) : "-", 7);
        }
        else
            text << juce::String().paddedRight (' ', 8 + 7 * 8);
        text << "  " << statusName (r.status) << "\n";
    }
    text << "(peaks in dBFS, true peaks in dBTP, loudness in LUFS, EBU R128";
    if (! loudnessMeasured())
        text << "; this build measures no true peak or loudness";
    text << ")\n";
    if (anyShort)
        text << "* shorter than 0.4 s, too short for an integrated loudness: the loudness over the whole sound\n";
    return text;
}
