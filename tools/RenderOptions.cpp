/*
 * Turns the words of a command line into a RenderOptions value and applies the preset and
 * parameter choices among them to a processor. The parser makes one pass over the arguments,
 * checks each value as it meets it and stops at the first bad one. Parameter settings stay as text
 * at that stage, because reading them needs the live parameter with its type, unit and range; they
 * are resolved when they are applied. The remaining functions build the help and listing texts.
 * Nothing here prints: failures come back as a message in `error`, next to a false or empty
 * result.
 */
#include "tools/RenderOptions.h"

#include "engine/ExactlyEqual.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetManager.h"

namespace
{
// Upper bounds for --block and -j. The help text spells out 8192 as a literal, so change both
// together.
constexpr int maxBlockSize = 8192;
constexpr int maxJobs = 1024;
} // namespace

// Tries the factory presets first, then the user presets, then a path relative to the working
// directory. A name that exists in more than one place therefore resolves to the earliest of
// these.
bool loadNamedPreset (PresetManager& presets, const juce::String& nameOrFile, juce::String& error)
{
    if (const int index = findFactoryPreset (nameOrFile); index >= 0)
    {
        presets.loadFactory (index);
        return true;
    }
    const auto userPresets = presets.listUserPresets();
    // The pointer refers to an entry of `userPresets`, so that list has to outlive the last use of
    // `user`.
    const auto* user = UserPresetFolder::find (userPresets, nameOrFile);
    const auto file = user != nullptr ? user->file : juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
    // Only a name that matched no user preset is tested as a file. The file of a listed user
    // preset goes straight to loadFile, whose own message is reported if it cannot be read.
    if (user == nullptr && ! file.existsAsFile())
    {
        error = "unknown preset " + nameOrFile + " (see --list-presets)";
        return false;
    }
    const auto result = presets.loadFile (file);
    // A successful juce::Result has an empty message, so this also clears `error` when the load
    // worked.
    error = result.getErrorMessage();
    return result.wasOk();
}

// Pads the category to 12 columns, the same width for factory and user presets, so that the names
// line up in one column.
juce::String describePresets (const PresetManager& presets)
{
    juce::String text;
    for (const auto& preset : factoryPresets())
        text << juce::String (preset.category).paddedRight (' ', 12) << preset.name << "\n";
    // The user list can hold entries that are not presets; isPreset() keeps those out of the
    // listing.
    for (const auto& preset : presets.listUserPresets())
        if (preset.isPreset())
            text << juce::String ("User").paddedRight (' ', 12) << preset.name << "\n";
    return text;
}

// The defaults and limits in this text are literals, apart from the list of formats, which is
// asked for at run time. A changed default in RenderOptions or a changed check in
// parseRenderOptions has to be repeated here by hand.
juce::String renderUsage()
{
    // Also the source of the manual page (help2man, at build time): option
    // lines start with "  -", sections with a word and a colon.
    return "Usage: grish-render [options] [FILE|FOLDER]...\n"
           "Runs Tolvane Grish over audio files, or over a built-in demo when no input is\n"
           "given, and writes the results.\n"
           "\n"
           "Each file is processed at its own sample rate (8000 to 384000 Hz, mono or\n"
           "stereo) through a fresh instance of the effect, several files at once on the\n"
           "cores the process may use; the result does not depend on -j or on the order.\n"
           "Formats read and written: " +
           availableAudioFormats() +
#if ! GRISH_HAVE_SNDFILE
           " (this build has no libsndfile)" +
#endif
           ".\n"
           "\n"
           "Input and output:\n"
           "  -o, --output FILE     where to write one input (default: <input>-grish.<ext>, or\n"
           "                        grish-demo.wav); \"-\" writes the WAV to standard output\n"
           "  -O, --output-dir DIR  write every output under DIR, mirroring the input folders\n"
           "  --name PATTERN        output file names from {stem}, {preset} and {ext} (default:\n"
           "                        {stem}-grish.{ext} beside the input, {stem}.{ext} under -O;\n"
           "                        -{preset} added with several presets)\n"
           "  --format NAME         output format: wav, rf64, aiff, flac, ogg, opus or mp3\n"
           "                        (default: from the -o name, else the input's format)\n"
           "  --bits N|same         16, 24 (default) or 32 (float), or the input's depth\n"
           "  -r, --recursive       read folders with their subfolders\n"
           "  --overwrite           replace existing outputs (a single -o always does)\n"
           "  --dry-run             list what would be written, and write nothing\n"
           "  -j, --jobs N          files at once (default: the cores the process may use)\n"
           "  --shard K/N           render only the K-th of N slices of the file list (for\n"
           "                        spreading a library over machines)\n"
           "\n"
           "Sound:\n"
           "  --preset NAME|FILE    start from a factory or user preset (see --list-presets),\n"
           "                        or from a preset file; several render each file through each\n"
           "  --set ID=VALUE        set a parameter by ID or name, in its own units or by item\n"
           "                        text (e.g. --set disType=Fold --set \"Input=-6dB\"\n"
           "                        --set eqHigh=8k --set noiseOn=off)\n"
           "  --state FILE          start from a saved plug-in state (applied before --set)\n"
           "  --setup A|B           render setup A or B of the --state file (default: the active one)\n"
           "  --seed N              the variation of the random sources (noise, dropouts, drift),\n"
           "                        0 to 999999; 0, the default, is the sound every instance had\n"
           "                        before instances varied (a --state file brings its own)\n"
           "  --save-state FILE     write the settings used as a plug-in state file\n"
           "  --tail S              seconds of silence to run after the input, for reverb tails\n"
           "  --block N             processing block size, 1 to 8192 (default 512)\n"
           "  --rate HZ             sample rate of the demo signal (8000 to 384000, default 48000)\n"
           "  --seconds S           length of the demo signal (default 8)\n"
           "\n"
           "Report:\n"
           "  --report FILE         the figures of every file as CSV (.csv) or JSON (.json)\n"
           "  --no-clip             fail a file whose 16 or 24-bit output would clip\n"
           "  -q, --quiet           print nothing unless something fails\n"
           "\n"
           "Information:\n"
           "  --list                list every parameter with its range and default\n"
           "  --list-presets        list the factory and user presets with their categories\n"
           "  --version             show the version (that of the plug-in it runs)\n"
           "  -h, --help            show this help\n"
           "\n"
           "Every output is reported with its length, rate, peak, true peak and integrated\n"
           "loudness (EBU R128) before and after, and a warning when a 16 or 24-bit output\n"
           "clips. A batch skips outputs that exist unless --overwrite, never overwrites an\n"
           "input, goes on past a file that fails, and exits with 1 if any did.\n";
}

// When an option that holds one value is repeated, the last one wins, while --preset, --set and
// plain inputs add up in the order given. Flags such as --help do not end the pass, so a bad
// argument after them still makes the parse fail.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    // Takes the argument after the option and moves the loop index onto it, so the loop does not
    // read the value again as an option. The value may begin with a dash, which is what lets "-o
    // -" and "--set Input=-6dB" through. Fails when the option is the last argument.
    auto needValue = [&] (int& i, juce::String& value) -> bool
    {
        if (i + 1 >= args.size())
        {
            error = args[i] + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    // Relative paths are resolved against the working directory while parsing; getChildFile leaves
    // an absolute path as it is.
    const auto here = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < args.size(); ++i)
    {
        // Bound before needValue moves `i`, so `arg` still names the option in the messages and
        // comparisons that follow.
        const auto& arg = args[i];
        juce::String value;
        double number = 0.0;
        if (arg == "-h" || arg == "--help")
            options.showHelp = true;
        else if (arg == "--version")
            options.showVersion = true;
        else if (arg == "--list")
            options.listParameters = true;
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "-q" || arg == "--quiet")
            options.quiet = true;
        else if (arg == "-r" || arg == "--recursive")
            options.recursive = true;
        else if (arg == "--overwrite")
            options.overwrite = true;
        else if (arg == "--dry-run")
            options.dryRun = true;
        else if (arg == "--no-clip")
            options.noClip = true;
        else if (arg == "--preset")
        {
            if (! needValue (i, value))
                return std::nullopt;
            options.presets.add (value);
        }
        else if (arg == "--state" || arg == "--save-state")
        {
            if (! needValue (i, value))
                return std::nullopt;
            (arg == "--state" ? options.stateIn : options.stateOut) = here.getChildFile (value);
        }
        else if (arg == "--seed")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // Digits only, which rules out signs and fractions, and at most six of them, so the
            // largest value is 999999 and fits an int. The test for empty text is needed because
            // containsOnly is true for an empty string.
            if (! value.containsOnly ("0123456789") || value.isEmpty() || value.length() > 6)
            {
                error = "--seed wants a whole number from 0 to 999999, got \"" + value + "\"";
                return std::nullopt;
            }
            options.seed = value.getIntValue();
        }
        else if (arg == "--setup")
        {
            if (! needValue (i, value))
                return std::nullopt;
            if (! value.equalsIgnoreCase ("A") && ! value.equalsIgnoreCase ("B"))
            {
                error = "--setup wants A or B, got \"" + value + "\"";
                return std::nullopt;
            }
            options.setup = value.equalsIgnoreCase ("B") ? SetupPairIO::setupB : SetupPairIO::setupA;
        }
        else if (arg == "-o" || arg == "--output")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // Both fields are set each time, so the last -o decides alone: "-o - -o a.wav" ends
            // with the file and with outputToStdout false again.
            options.outputToStdout = value == "-";
            options.output = options.outputToStdout ? juce::File() : here.getChildFile (value);
        }
        else if (arg == "--set")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // Only the ID must be non-blank here. Whether the ID exists and the value fits is
            // found out in applySettings.
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "--set wants ID=VALUE, got \"" + value + "\"";
                return std::nullopt;
            }
            // Splits at the first "=", so any further one stays in the value. "Input = -6dB"
            // becomes the pair "Input" and "-6dB".
            options.settings.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           value.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "-O" || arg == "--output-dir")
        {
            if (! needValue (i, value))
                return std::nullopt;
            options.outputFolder = here.getChildFile (value);
        }
        else if (arg == "--name")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // The pattern names a file and not a path, so both kinds of separator are refused on
            // every platform.
            if (value.isEmpty() || value.containsChar ('/') || value.containsChar ('\\'))
            {
                error = "--name wants a file name pattern such as \"{stem}-{preset}.{ext}\"";
                return std::nullopt;
            }
            options.namePattern = value;
        }
        else if (arg == "--format")
        {
            if (! needValue (i, value))
                return std::nullopt;
            options.format = audioFormatFromName (value);
            // An empty optional means the name was not recognised; the message lists what this
            // build can write.
            if (! options.format)
            {
                error = "unknown format " + value + " (this build writes " + availableAudioFormats() + ")";
                return std::nullopt;
            }
        }
        else if (arg == "--report")
        {
            if (! needValue (i, value))
                return std::nullopt;
            options.report = here.getChildFile (value);
            // The extension has to be one of the two report forms. Checking it here makes a wrong
            // name fail before any rendering is done.
            if (! options.report.hasFileExtension ("csv;json"))
            {
                error = "--report writes a .csv or a .json file, got \"" + value + "\"";
                return std::nullopt;
            }
        }
        else if (arg == "--shard")
        {
            if (! needValue (i, value))
                return std::nullopt;
            const auto k = value.upToFirstOccurrenceOf ("/", false, false);
            const auto n = value.fromFirstOccurrenceOf ("/", false, false);
            // Without a slash upToFirstOccurrenceOf returns the whole text, hence the separate
            // test for one. The digit tests come before getIntValue, which would otherwise accept
            // "2x" as 2. Since 1 <= K <= N, N cannot be zero.
            if (! value.containsChar ('/') || ! k.containsOnly ("0123456789") || ! n.containsOnly ("0123456789") ||
                k.isEmpty() || n.isEmpty() || k.getIntValue() < 1 || k.getIntValue() > n.getIntValue())
            {
                error = "--shard wants K/N with 1 <= K <= N, got \"" + value + "\"";
                return std::nullopt;
            }
            // The user counts slices from 1 and the options from 0: "2/4" gives index 1 of 4.
            options.shardIndex = k.getIntValue() - 1;
            options.shardCount = n.getIntValue();
        }
        else if (arg == "--bits" && i + 1 < args.size() && args[i + 1].equalsIgnoreCase ("same"))
        {
            // This case has to stand before the numeric options below, where "same" would be
            // refused as not being a number. It takes the value itself instead of through
            // needValue, so it steps over it here.
            options.bitsSameAsInput = true;
            ++i;
        }
        else if (arg == "--rate" || arg == "--seconds" || arg == "--tail" || arg == "--block" || arg == "--bits" ||
                 arg == "-j" || arg == "--jobs")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // The options in this branch share the number check; each then applies its own range
            // to `number`.
            if (! parsePlainNumber (value, number))
            {
                error = arg + " wants a number, got \"" + value + "\"";
                return std::nullopt;
            }
            if (arg == "--rate")
            {
                if (number < minRenderRate || number > maxRenderRate)
                {
                    error = "--rate must be between 8000 and 384000 Hz";
                    return std::nullopt;
                }
                options.demoRate = number;
                // Remembers that the user shaped the demo signal, which the values alone cannot
                // tell: "--rate 48000" equals the default.
                options.demoShapeGiven = true;
            }
            else if (arg == "--bits")
            {
                // An exact comparison is enough because 16, 24 and 32 have exact double values;
                // 24.5 is refused and not rounded.
                if (! exactlyEqual (number, 16.0) && ! exactlyEqual (number, 24.0) && ! exactlyEqual (number, 32.0))
                {
                    error = "--bits must be 16, 24, 32 or same";
                    return std::nullopt;
                }
                options.bitDepth = static_cast<int> (number);
                // Undoes an earlier "--bits same", so the last --bits counts.
                options.bitsSameAsInput = false;
            }
            else if (arg == "--block" || arg == "-j" || arg == "--jobs")
            {
                const int most = arg == "--block" ? maxBlockSize : maxJobs;
                // The range is checked before the cast below, so the value fits an int by then.
                // Comparing with the floor refuses fractions such as 2.5. Zero is refused too,
                // although jobs = 0 is the internal default for "not given".
                if (number < 1 || number > most || ! exactlyEqual (number, std::floor (number)))
                {
                    error = arg + " must be a whole number from 1 to " + juce::String (most);
                    return std::nullopt;
                }
                (arg == "--block" ? options.blockSize : options.jobs) = static_cast<int> (number);
            }
            else
            {
                // Both lengths may be zero and may have fractions; the limit is one hour.
                if (number < 0.0 || number > 3600.0)
                {
                    error = arg + " must be between 0 and 3600 seconds";
                    return std::nullopt;
                }
                (arg == "--seconds" ? options.demoSeconds : options.tailSeconds) = number;
                // Keeps a flag set by an earlier --rate: a plain assignment would clear it when
                // --tail follows.
                options.demoShapeGiven = options.demoShapeGiven || arg == "--seconds";
            }
        }
        else if (arg.startsWith ("-") && arg != "-")
        {
            // A lone "-" does not come here; it is added to the inputs like any other word without
            // an option's dash.
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
        else
            options.inputs.add (arg);
    }
    // Tested after the loop because the two options can come in either order. Standard output
    // counts as an output file here, although `output` is empty then.
    if ((options.output != juce::File() || options.outputToStdout) && options.outputFolder != juce::File())
    {
        error = "-o names one output file and -O an output folder: give one of them";
        return std::nullopt;
    }
    return options;
}

namespace
{
// Returns null when nothing matches. When several parameters match regardless of case, the first
// in the processor's order is taken.
juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& name)
{
    // An exact ID is tried first, so it cannot lose to another parameter whose display name
    // happens to read the same.
    if (auto* exact = state.getParameter (name))
        return exact;
    for (auto* candidate : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate))
            if (ranged->getParameterID().equalsIgnoreCase (name) || ranged->getName (64).equalsIgnoreCase (name))
                return ranged;
    return nullptr;
}

// "-6dB", "8k", "120ms", "1.5s", "40%": the number in the parameter's own
// unit, for the units that say one thing for it. Other text passes as it is.
juce::String withoutUnit (const juce::RangedAudioParameter& parameter, const juce::String& text, juce::String& error)
{
    // Splits the text at the first character that cannot belong to a number: "-6dB" gives "-6" and
    // "db". The letter e counts as part of the number, for exponents such as "1e3".
    const auto trimmed = text.trim();
    int split = 0;
    while (split < trimmed.length() && juce::String ("0123456789.-+eE").containsChar (trimmed[split]))
        ++split;
    const auto number = trimmed.substring (0, split);
    const auto unit = trimmed.substring (split).trim().toLowerCase();
    double value = 0.0;
    // Text with no unit, or with no readable number in front, is not judged here: it goes on to
    // parseParameterValue, which accepts or refuses it.
    if (unit.isEmpty() || ! parsePlainNumber (number, value))
        return trimmed;
    // Label and unit are both in lower case for the comparison, so "-6DB" and "-6db" fit a
    // parameter labelled "dB".
    const auto label = parameter.getLabel().toLowerCase();
    std::optional<double> scale;
    if (unit == label)
        scale = 1.0;
    else if ((label == "hz" && (unit == "k" || unit == "khz")) || (label == "ms" && unit == "s"))
        scale = 1000.0;
    // A unit the parameter does not use is an error and is not dropped: "5ms" for a parameter in
    // Hz must not become 5 Hz. The returned text is empty then, so the caller has to look at
    // `error`.
    if (! scale)
    {
        error = parameter.getParameterID() + " takes " +
                (label.isEmpty() ? juce::String ("a plain number") : "a number in " + parameter.getLabel()) +
                ", got \"" + text + "\"";
        return {};
    }
    // Written with six decimals and without an exponent: "8k" for a parameter in Hz becomes
    // "8000.000000", and "1.5s" for one in ms "1500.000000".
    return juce::String (value * *scale, 6, false);
}
} // namespace

// Works through the settings in the order given, so a parameter named twice keeps the later value.
// Those before a failing one have already been applied when this returns false.
bool applySettings (juce::AudioProcessorValueTreeState& state, const RenderSettings& settings, juce::String& error)
{
    // Must start empty: a non-empty `error` is the only sign of failure that withoutUnit gives,
    // and an old message would be taken for one.
    error.clear();
    for (const auto& [id, text] : settings)
    {
        auto* parameter = findParameter (state, id);
        if (parameter == nullptr)
        {
            error = "unknown parameter " + id + " (see --list)";
            return false;
        }
        auto valueText = text;
        // Choices and switches are matched by their item text, which may itself look like a number
        // with a unit, so only the other parameters go through withoutUnit.
        const bool numeric = dynamic_cast<juce::AudioParameterChoice*> (parameter) == nullptr &&
                             dynamic_cast<juce::AudioParameterBool*> (parameter) == nullptr;
        if (numeric)
        {
            valueText = withoutUnit (*parameter, text, error);
            if (error.isNotEmpty())
                return false;
        }
        const auto value = parseParameterValue (*parameter, valueText, error);
        if (! value)
            return false;
        // The parsed value is in the parameter's own units, while setValueNotifyingHost takes the
        // 0 to 1 position within its range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
    }
    return true;
}

// Makes columns of 13, 24 and 40 characters. Padding does not cut, so a longer entry pushes the
// rest of its line to the right.
juce::String describeParameters (juce::AudioProcessor& processor)
{
    juce::String text;
    for (auto* param : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
            continue;
        juce::String values;
        // Choice and bool parameters are ranged parameters as well, so they are tested first;
        // otherwise they would be listed with a numeric range in place of their items.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            values = choice->choices.joinIntoString ("|");
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            values = "on|off";
        else
        {
            const auto& range = ranged->getNormalisableRange();
            values = formatPlainValue (range.start) + " .. " + formatPlainValue (range.end) + " " + ranged->getLabel();
        }
        // getDefaultValue returns the 0 to 1 position, and getText turns that into what the user
        // would see.
        const auto defaultText = ranged->getText (ranged->getDefaultValue(), 64);
        // trimEnd removes the space left after the range when the parameter has no label.
        text << ranged->getParameterID().paddedRight (' ', 13) << ranged->getName (64).paddedRight (' ', 24)
             << values.trimEnd().paddedRight (' ', 40) << "default " << defaultText
             << (ranged->isAutomatable() ? "" : "  (not automatable)") << "\n";
    }
    return text;
}

juce::StringArray presetsToRender (const RenderOptions& options)
{
    auto presets = options.presets;
    // An empty name stands for "no preset", so the list has at least one entry and a loop over it
    // still handles each input once.
    if (presets.isEmpty())
        presets.add ({});
    return presets;
}
