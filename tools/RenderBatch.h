#pragma once

#include "tools/AudioFile.h"
#include "tools/Loudness.h"
#include "tools/RenderOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TolvanGrishProcessor;

// What every file's processor starts from, read once: each file gets a fresh
// processor set up the same way, so its result depends on nothing else.
struct RenderSetup
{
    juce::MemoryBlock state; // --state (empty: none)
    int setup = -1;          // --setup
    std::optional<int> seed; // --seed
    RenderSettings settings; // --set
};

bool configureProcessor (TolvanGrishProcessor& processor, const RenderSetup& setup, const juce::String& preset,
                         juce::String& error);

// One output: an input (or the demo) through one preset.
struct RenderJob
{
    juce::File input;    // empty: the demo signal
    juce::String preset; // empty: none given
    juce::String output; // a path, or "-" for standard output
    AudioFileFormat format = AudioFileFormat::wav;
    juce::String planError; // known to fail before any work
};

struct RenderResult
{
    enum class Status
    {
        planned,
        written,
        skipped,
        failed
    } status = Status::planned;
    juce::String message; // why it failed or was skipped
    juce::String warning; // e.g. clipping
    double seconds = 0.0;
    // What was (or would have been) written; zeros until the input is read.
    AudioEncoding encoding{ AudioFileFormat::wav, 0, 0.0, 0 };
    LevelReport in, out;
    double renderSeconds = 0.0;
};

struct RenderPlan
{
    std::vector<RenderJob> jobs;
    // Several outputs, folders or -O: existing outputs are skipped unless
    // --overwrite, and the jobs run in parallel.
    bool batch = false;
    juce::StringArray warnings;
};

// Expands folders, applies --shard and names every output. Fails only on
// options that cannot make sense; a file that will fail fails in its job.
bool planRender (const RenderOptions& options, RenderPlan& plan, juce::String& error);

// What becomes of a job before anything is read: failed (a plan error, an
// output that is a folder) or skipped (its output exists in a batch without
// --overwrite); nothing when it is to be rendered. --dry-run tells the same.
std::optional<RenderResult> precheckJob (const RenderJob& job, const RenderOptions& options, bool batch);

// Renders one job through a fresh processor, left in `processor` for the
// caller to destroy on the message thread (its teardown needs that thread).
RenderResult runJob (const RenderJob& job, const RenderOptions& options, const RenderSetup& setup, bool batch,
                     std::unique_ptr<TolvanGrishProcessor>& processor,
                     const std::function<void (double)>& progress = nullptr);

// The cores this process may run on (its affinity mask), at least 1.
int usableCores();

// Runs a plan's jobs on `workers` threads while the calling (message)
// thread shows progress; `onFinished` runs on the calling thread for each
// job as it ends.
void runJobsInParallel (const RenderPlan& plan, const RenderOptions& options, const RenderSetup& setup, int workers,
                        std::vector<RenderResult>& results, const std::function<void (size_t)>& onFinished,
                        const std::function<void (size_t done, double audioSeconds)>& onProgress);

// The report in machine form.
juce::String reportAsCsv (const RenderPlan& plan, const std::vector<RenderResult>& results);
juce::String reportAsJson (const RenderPlan& plan, const std::vector<RenderResult>& results, double wallSeconds,
                           int workers);
// The summary table printed at the end of a batch.
juce::String reportAsTable (const RenderPlan& plan, const std::vector<RenderResult>& results);

// "24-bit", "24-bit FLAC", "Opus": what a written file holds.
juce::String describeEncoding (AudioFileFormat format, int bits);
