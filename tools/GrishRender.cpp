// grish-render: runs Tolvane Grish over audio files, folders of them, or a
// built-in demo, with the plug-in's processor linked in (no host needed).
#include "plugin/PluginProcessor.h"
#include "tools/RenderBatch.h"
#include "tools/RenderOptions.h"
#include "tools/SafeOutput.h"

#include <cstdio>
#include <unistd.h>

namespace
{
// Returns the exit code 1, so main can print and leave in one statement. Callers that only want
// the message, such as printResult, drop the value. It prints even with --quiet, unlike warn.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "grish-render: %s\n", message.toRawUTF8());
    return 1;
}

void warn (const RenderOptions& options, const juce::String& message)
{
    if (! options.quiet)
        std::fprintf (stderr, "grish-render: warning: %s\n", message.toRawUTF8());
}

juce::String levelsLine (const LevelReport& levels)
{
    // Anything not finite comes out as -inf, NaN included, so a value where NaN means "not
    // measured" has to be tested before it gets here.
    auto db = [] (double value)
    { return std::isfinite (value) ? juce::String::formatted ("%6.1f", value) : juce::String ("  -inf"); };
    juce::String line = "peak " + db (levels.peakDb) + " dBFS";
    if (loudnessMeasured())
    {
        line << ", true peak " << db (levels.truePeakDb) << " dBTP, ";
        // measureLevels leaves this NaN for sounds under the shortest length and fills
        // shortSoundLufs instead. Minus infinity is not NaN, so a silent but long enough file
        // stays in this branch.
        if (! std::isnan (levels.integratedLufs))
            line << db (levels.integratedLufs) << " LUFS";
        else
            line << db (levels.shortSoundLufs) << " LUFS over the whole sound (shorter than 0.4 s)";
    }
    return line + ", RMS " + db (levels.rmsDb) + " dBFS";
}

// One progress line on a terminal, rewritten in place.
struct ProgressLine
{
    bool shown = false;
    void show (const juce::String& text)
    {
        // The carriage return goes back to the start of the line and the escape sequence erases to
        // its end, so a shorter text leaves nothing of a longer one behind.
        std::fprintf (stderr, "\r%s\033[K", text.toRawUTF8());
        std::fflush (stderr);
        shown = true;
    }
    void clear()
    {
        // Without this test the escape codes would also reach a stderr that is a file or a pipe,
        // where show is never called.
        if (shown)
            std::fprintf (stderr, "\r\033[K");
        shown = false;
    }
};

juce::String bar (double fraction)
{
    const int width = 30;
    // A fraction of 0.5 gives 15 marks and 15 dots. The limits keep both repeat counts from going
    // negative when the fraction strays outside 0 to 1.
    const int filled = juce::jlimit (0, width, static_cast<int> (fraction * width));
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", width - filled) + "]";
}

bool writeReport (const RenderOptions& options, const RenderPlan& plan, const std::vector<RenderResult>& results,
                  double wallSeconds, int workers)
{
    // No report asked for counts as success, so callers can turn the result straight into an exit
    // code. False comes back only after the error has been printed.
    if (options.report == juce::File())
        return true;
    // Any extension other than json gives CSV, which carries neither the wall time nor the worker
    // count.
    const auto text = options.report.hasFileExtension ("json") ? reportAsJson (plan, results, wallSeconds, workers)
                                                               : reportAsCsv (plan, results);
    juce::String error;
    if (writeOutputFile (options.report.getFullPathName(), text.toRawUTF8(), text.getNumBytesAsUTF8(), error))
        return true;
    fail (error);
    return false;
}
} // namespace

int main (int argc, char* argv[])
{
    // Declared first so that it is destroyed last: the processor below needs JUCE running for its
    // whole life.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto parsed = parseRenderOptions (args, error);
    if (! parsed)
        return fail (error);
    // A reference into parsed, which therefore has to stay alive until main ends; the lambdas
    // below use it too.
    const auto& options = *parsed;

    if (options.showVersion)
    {
        // The plug-in's own version: the tool runs exactly that code.
        std::printf ("grish-render %s\n", JucePlugin_VersionString);
        return 0;
    }
    if (options.showHelp)
    {
        std::printf ("%s", renderUsage().toRawUTF8());
        return 0;
    }
    prepareSafeOutput();
    // Checks the settings once before any file, and answers --list,
    // --list-presets and --save-state.
    TolvanGrishProcessor processor;
    if (options.listParameters)
    {
        std::printf ("%s", describeParameters (processor).toRawUTF8());
        return 0;
    }
    if (options.listPresets)
    {
        std::printf ("%s", describePresets (processor.getPresets()).toRawUTF8());
        return 0;
    }
    // The settings shared by all jobs. They are tried on the processor here first, then handed to
    // runJob or runJobsInParallel.
    RenderSetup setup;
    setup.setup = options.setup;
    setup.seed = options.seed;
    setup.settings = options.settings;
    if (options.stateIn != juce::File())
    {
        if (! options.stateIn.existsAsFile() || ! options.stateIn.loadFileAsData (setup.state))
            return fail ("cannot read the state file " + options.stateIn.getFullPathName());
        // The processor ignores anything that is not a saved state; say so
        // instead of rendering with the defaults unnoticed.
        if (TolvanGrishProcessor::readStateXml (setup.state.getData(), static_cast<int> (setup.state.getSize())) ==
            nullptr)
            return fail (options.stateIn.getFullPathName() + " is not a Tolvane Grish state file");
    }
    // A negative number means that no setup was asked for; 0 is already a valid choice.
    if (options.setup >= 0 && options.stateIn == juce::File())
        return fail ("--setup picks a setup of a --state file");
    // Every preset is tried on the one processor before any audio is written, so a bad setting
    // stops the run here and not halfway through a batch.
    const auto presets = presetsToRender (options);
    for (const auto& preset : presets)
        if (! configureProcessor (processor, setup, preset, error))
            return fail (error);
    // A state from a later version renders with what this one can load.
    if (const auto notice = processor.restoreNotice(); notice.isNotEmpty() && ! options.quiet)
        std::fprintf (stderr, "grish-render: warning: %s: %s\n", options.stateIn.getFullPathName().toRawUTF8(),
                      notice.toRawUTF8());
    if (options.stateOut != juce::File())
    {
        // After the loop above the processor holds what the last preset left in it, so with
        // several presets the saved state would stand for just one of them.
        if (presets.size() > 1)
            return fail ("--save-state saves one setting: give one --preset with it");
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // Written as the audio is: a link, a device or a file's mode kept.
        juce::String writeError;
        if (options.stateOut.isDirectory() ||
            ! writeOutputFile (options.stateOut.getFullPathName(), state.getData(), state.getSize(), writeError))
            return fail ("cannot write the state file " + options.stateOut.getFullPathName());
    }

    RenderPlan plan;
    if (! planRender (options, plan, error))
        return fail (error);
    for (const auto& warning : plan.warnings)
        warn (options, warning);
    if (options.demoShapeGiven && ! options.inputs.isEmpty())
        warn (options, "--rate and --seconds shape the demo signal only: files are processed at their own rate "
                       "and length");
    if (plan.jobs.empty())
        return fail ("no audio files to render");

    // With the audio on standard output, everything else goes to stderr.
    FILE* text = options.outputToStdout ? stderr : stdout;
    // One slot per job, at the same index as in plan.jobs. The size is fixed before any work
    // starts, so results can be filled in any order while printResult and the reports still match
    // them to their jobs.
    std::vector<RenderResult> results (plan.jobs.size());
    if (options.dryRun)
    {
        for (size_t i = 0; i < plan.jobs.size(); ++i)
        {
            const auto& job = plan.jobs[i];
            auto& r = results[i];
            juce::String line;
            // A value here means that the job would end before rendering, either failed or
            // skipped. Otherwise the slot keeps its default result.
            if (auto ended = precheckJob (job, options, plan.batch))
            {
                r = *ended;
                line = r.status == RenderResult::Status::failed ? "would fail: " + r.message
                                                                : "would skip " + job.output + ": it exists";
            }
            else
                line = "would write " + job.output + " from " +
                       (job.input == juce::File() ? juce::String ("the demo") : job.input.getFullPathName()) +
                       (job.preset.isNotEmpty() ? " through " + job.preset : juce::String());
            if (! options.quiet)
                std::fprintf (text, "%s\n", line.toRawUTF8());
        }
        // No time was spent and no workers ran, hence the zeros. The exit code follows the report
        // alone: jobs that would fail are listed but do not change it.
        return writeReport (options, plan, results, 0.0, 0) ? 0 : 1;
    }

    const double started = juce::Time::getMillisecondCounterHiRes();
    // The test is on stderr because the progress line goes there; it still shows when standard
    // output is sent to a file.
    const bool toTerminal = isatty (fileno (stderr)) != 0 && ! options.quiet;
    ProgressLine progress;
    int workers = 1;
    auto printResult = [&] (size_t i)
    {
        const auto& job = plan.jobs[i];
        const auto& r = results[i];
        // The progress line has no newline at its end, so it must be wiped first or the message
        // would be appended to it.
        progress.clear();
        if (r.status == RenderResult::Status::failed)
        {
            // A batch names the file a message is about, unless it does.
            const auto path = job.input.getFullPathName();
            // In a batch, "cannot read" would get the input's path in front, while a message
            // already holding that full path is left alone. The demo has no input file to name.
            const bool named = ! plan.batch || job.input == juce::File() || r.message.contains (path);
            fail ((named ? juce::String() : path + ": ") + r.message);
        }
        if (r.warning.isNotEmpty())
            warn (options, (job.output == "-" ? juce::String ("standard output") : job.output) + ": " + r.warning);
        // Placed after the failure and the warning: failures must show even with --quiet, and warn
        // checks the option itself.
        if (options.quiet)
            return;
        if (r.status == RenderResult::Status::written)
            std::fprintf (text, "Wrote %s (%.1f s, %d ch, %.0f Hz, %s)\n",
                          (job.output == "-" ? juce::String ("standard output") : job.output).toRawUTF8(), r.seconds,
                          r.encoding.channels, r.encoding.rate,
                          describeEncoding (r.encoding.format, r.encoding.bits).toRawUTF8());
        else if (r.status == RenderResult::Status::skipped)
            std::fprintf (text, "Skipped %s: %s\n", job.output.toRawUTF8(), r.message.toRawUTF8());
        // Output to a pipe or a file is usually held back in a buffer; flushing lets each finished
        // file show up at once.
        std::fflush (text);
    };

    if (! plan.batch)
    {
        // One file, on this thread, as the tool has always done it.
        std::unique_ptr<TolvanGrishProcessor> fresh;
        auto showFraction = [&] (double fraction)
        {
            if (toTerminal)
                progress.show (bar (fraction) + juce::String::formatted (" %3d%%", static_cast<int> (fraction * 100)));
        };
        // Starts from an empty pointer, so the processor used for the checks above, with its
        // presets already applied, is not the one passed in to render.
        results[0] = runJob (plan.jobs[0], options, setup, false, fresh, showFraction);
        printResult (0);
        const auto& r = results[0];
        if (r.status == RenderResult::Status::written && ! options.quiet)
            std::fprintf (text, "  in:  %s\n  out: %s\n  rendered %.1f s of audio in %.2f s (%.0fx real time)\n",
                          levelsLine (r.in).toRawUTF8(), levelsLine (r.out).toRawUTF8(), r.seconds, r.renderSeconds,
                          r.renderSeconds > 0.0 ? r.seconds / r.renderSeconds : 0.0);
    }
    else
    {
        // More workers than files would have nothing to do: 8 cores and 3 files give 3 workers. A
        // --jobs value of 0 or less falls back to the usable cores.
        workers = std::min (options.jobs > 0 ? options.jobs : usableCores(), static_cast<int> (plan.jobs.size()));
        auto showProgress = [&] (size_t done, double audioSeconds)
        {
            // Nothing is drawn once the last file is done, since the summary follows.
            if (! toTerminal || done == plan.jobs.size())
                return;
            const double elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
            juce::String line = bar (static_cast<double> (done) / static_cast<double> (plan.jobs.size())) + " " +
                                juce::String (done) + "/" + juce::String (plan.jobs.size()) + " files";
            if (done > 0 && elapsed > 0.0)
            {
                // Assumes the remaining files take as long on average as the finished ones: 3 of
                // 12 done after 30 s gives 30 * 9 / 3 = 90 s, shown as 1:30. The test for done > 0
                // keeps this from dividing by zero.
                const auto left = static_cast<int> (elapsed * static_cast<double> (plan.jobs.size() - done) /
                                                    static_cast<double> (done));
                line << juce::String::formatted (", %.0fx real time, %d:%02d left", audioSeconds / elapsed, left / 60,
                                                 left % 60);
            }
            progress.show (line);
        };
        runJobsInParallel (plan, options, setup, workers, results, printResult, showProgress);
        progress.clear();
    }
    // Counted from just before the first job, so planning and the settings check are left out, and
    // taken before the tables are printed.
    const double wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

    int failed = 0, written = 0, skipped = 0;
    double audioSeconds = 0.0;
    for (const auto& r : results)
    {
        failed += r.status == RenderResult::Status::failed ? 1 : 0;
        written += r.status == RenderResult::Status::written ? 1 : 0;
        skipped += r.status == RenderResult::Status::skipped ? 1 : 0;
        audioSeconds += r.seconds;
    }
    if (plan.batch && ! options.quiet)
    {
        std::fprintf (text, "\n%s", reportAsTable (plan, results).toRawUTF8());
        std::fprintf (text, "%d outputs: %d written, %d skipped, %d failed", static_cast<int> (plan.jobs.size()),
                      written, skipped, failed);
        // With 600 s of audio in 60 s on 4 workers this prints 10x real time and 2.5x per worker.
        // Both totals must be above zero, which also guards the divisions.
        if (audioSeconds > 0.0 && wallSeconds > 0.0)
            std::fprintf (text, "; %.1f s of audio in %.2f s on %d workers (%.0fx real time, %.0fx per worker)",
                          audioSeconds, wallSeconds, workers, audioSeconds / wallSeconds,
                          audioSeconds / wallSeconds / workers);
        std::fprintf (text, "\n");
    }
    // Comes after the summary, so a report that cannot be written does not hide the results on
    // screen, but it does make the exit code 1.
    if (! writeReport (options, plan, results, wallSeconds, workers))
        return 1;
    // Skipped files do not count as failures; a single failed job is enough for 1.
    return failed > 0 ? 1 : 0;
}
