/*
 * Turns the render tool's command line into a RenderOptions value and carries out the parts of it
 * that concern presets and parameters. Parsing only checks and records; nothing touches the
 * processor until loadNamedPreset and applySettings are called with the parsed result. Functions
 * that can fail share one convention: they return false or an empty optional and leave a message
 * in error for the caller to print. The describe functions and renderUsage only build text.
 */
#include "tools/RenderOptions.h"

#include "engine/ExactlyEqual.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetManager.h"

namespace
{
// The limit is also written out in the --block error message and in the usage text, so change them
// together.
constexpr int maxBlockSize = 8192;
} // namespace

// Looks the name up among the factory presets, then the user presets, and finally as a file path
// relative to the working directory. A factory preset therefore hides a user preset or file that
// matches the same name.
bool loadNamedPreset (PresetManager& presets, const juce::String& nameOrFile, juce::String& error)
{
    if (const int index = findFactoryPreset (nameOrFile); index >= 0)
    {
        presets.loadFactory (index);
        return true;
    }
    const auto& folder = presets.getUserFolder();
    const auto userPresets = folder.list();
    const auto* user = folder.find (userPresets, nameOrFile);
    const auto file = user != nullptr ? user->file : juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
    // Only the path fallback is tested for existence here, so that a mistyped name gets a hint at
    // --list-presets rather than a file error.
    if (user == nullptr && ! file.existsAsFile())
    {
        error = "unknown preset " + nameOrFile + " (see --list-presets)";
        return false;
    }
    const auto result = presets.loadFile (file);
    // A successful Result has an empty message, so this also clears error on success.
    error = result.getErrorMessage();
    return result.wasOk();
}

// The category is padded to 12 characters so that the names line up; user presets come last, all
// under the category User.
juce::String describePresets (const PresetManager& presets)
{
    juce::String text;
    for (const auto& preset : factoryPresets())
        text << juce::String (preset.category).paddedRight (' ', 12) << preset.name << "\n";
    for (const auto& preset : presets.getUserFolder().list())
        text << juce::String ("User").paddedRight (' ', 12) << preset.name << "\n";
    return text;
}

// Written by hand, so a new option, limit or default has to be changed here as well as in the
// parser.
juce::String renderUsage()
{
    return "Usage: grish-render [options] [input.wav]\n"
           "Runs Tolvane Grish over a WAV file (or a built-in demo when no input is given)\n"
           "and writes the result as a WAV file.\n"
           "\n"
           "  -o, --output FILE     where to write (default: <input>-grish.wav, or grish-demo.wav)\n"
           "  --preset NAME|FILE    start from a factory or user preset (see --list-presets),\n"
           "                        or from a preset file\n"
           "  --set ID=VALUE        set a parameter, in its own units or by item text\n"
           "                        (e.g. --set disType=Fold --set inGain=-6 --set noiseOn=off)\n"
           "  --rate HZ             sample rate of the demo signal (8000 to 384000, default 48000)\n"
           "  --seconds S           length of the demo signal (default 8)\n"
           "  --tail S              seconds of silence to run after the input, for reverb tails\n"
           "  --block N             processing block size, 1 to 8192 (default 512)\n"
           "  --bits N              bit depth of the output: 16, 24 (default) or 32 (float)\n"
           "  --state FILE          start from a saved plug-in state (applied before --set)\n"
           "  --setup A|B           render setup A or B of the --state file (default: the active one)\n"
           "  --save-state FILE     write the settings used as a plug-in state file\n"
           "  -q, --quiet           no summary at the end\n"
           "  --list                list every parameter with its range and default\n"
           "  --list-presets        list the factory and user presets with their categories\n"
           "  --version             show the version (that of the plug-in it runs)\n"
           "  -h, --help            show this help\n";
}

// Stops at the first bad argument. A repeated option overwrites its earlier value, except that
// --set entries accumulate in order and a second input file is an error.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    // Moves i on to the value, so the loop's own increment then steps past it. The next argument
    // is taken whatever it looks like: "--tail -q" reads "-q" as the value and then fails as a
    // number.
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

    for (int i = 0; i < args.size(); ++i)
    {
        // Bound to the option's own element, so after needValue has moved i the messages and
        // comparisons below still use the option and not its value.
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
        else if (arg == "--preset")
        {
            if (! needValue (i, value))
                return std::nullopt;
            options.preset = value;
        }
        else if (arg == "--state" || arg == "--save-state")
        {
            // getChildFile resolves a relative path against the working directory and takes an
            // absolute one as it is.
            if (! needValue (i, value))
                return std::nullopt;
            (arg == "--state" ? options.stateIn : options.stateOut) =
                juce::File::getCurrentWorkingDirectory().getChildFile (value);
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
            // The check above leaves only A or B in either case, so anything that is not B is A.
            options.setup = value.equalsIgnoreCase ("B") ? SetupPairIO::setupB : SetupPairIO::setupA;
        }
        else if (arg == "-o" || arg == "--output")
        {
            if (! needValue (i, value))
                return std::nullopt;
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--set")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // Requires a name before the first equals sign but allows an empty value: "=5" is
            // refused here, while "x=" passes and is left for applySettings to judge.
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "--set wants ID=VALUE, got \"" + value + "\"";
                return std::nullopt;
            }
            // Splits at the first equals sign only, so "a=b=c" sets a to "b=c".
            options.settings.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           value.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--rate" || arg == "--seconds" || arg == "--tail" || arg == "--block" || arg == "--bits")
        {
            if (! needValue (i, value))
                return std::nullopt;
            // The five numeric options share this conversion; their ranges are checked separately
            // below.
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
            }
            else if (arg == "--bits")
            {
                // These whole numbers are exact in a double, so comparing without a tolerance is
                // enough, and 24.5 is refused rather than truncated by the cast.
                if (! exactlyEqual (number, 16.0) && ! exactlyEqual (number, 24.0) && ! exactlyEqual (number, 32.0))
                {
                    error = "--bits must be 16, 24 or 32";
                    return std::nullopt;
                }
                options.bitDepth = static_cast<int> (number);
            }
            else if (arg == "--block")
            {
                // The range and whole-number tests come before the cast, which then loses nothing;
                // 512.5 is refused.
                if (number < 1 || number > maxBlockSize || ! exactlyEqual (number, std::floor (number)))
                {
                    error = "--block must be a whole number from 1 to 8192";
                    return std::nullopt;
                }
                options.blockSize = static_cast<int> (number);
            }
            else
            {
                // Zero is allowed for both: no tail, or a demo that makeDemoSignal raises to a
                // single sample.
                if (number < 0.0 || number > 3600.0)
                {
                    error = arg + " must be between 0 and 3600 seconds";
                    return std::nullopt;
                }
                (arg == "--seconds" ? options.demoSeconds : options.tailSeconds) = number;
            }
        }
        else if (arg.startsWith ("-") && arg != "-")
        {
            // A lone "-" does not end up here; it is treated as a file name like any other
            // argument without a dash.
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
        else if (options.input == juce::File())
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
        {
            error = "only one input file, got a second: " + arg;
            return std::nullopt;
        }
    }
    return options;
}

// Applies the settings in the order given, so the later of two for the same parameter wins. It
// stops at the first failure without undoing those already applied.
bool applySettings (juce::AudioProcessorValueTreeState& state, const RenderSettings& settings, juce::String& error)
{
    for (const auto& [id, text] : settings)
    {
        auto* parameter = state.getParameter (id);
        if (parameter == nullptr)
        {
            error = "unknown parameter " + id + " (see --list)";
            return false;
        }
        const auto value = parseParameterValue (*parameter, text, error);
        if (! value)
            return false;
        // The parsed value is in the parameter's own units, while the host side works from 0 to 1.
        // On a linear range of 0 to 100, for example, 25 is passed on as 0.25.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
    }
    return true;
}

juce::String describeParameters (juce::AudioProcessor& processor)
{
    juce::String text;
    for (auto* param : processor.getParameters())
    {
        // Parameters that are not ranged have no ID or range to print and are left out.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
            continue;
        juce::String values;
        // Choice and bool parameters are ranged as well, so they have to be tested first;
        // otherwise they would be listed as numeric ranges instead of by their item texts.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            values = choice->choices.joinIntoString ("|");
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            values = "on|off";
        else
        {
            const auto& range = ranged->getNormalisableRange();
            values = formatPlainValue (range.start) + " .. " + formatPlainValue (range.end) + " " + ranged->getLabel();
        }
        // getDefaultValue returns the 0 to 1 form, which is what getText expects, so no conversion
        // is needed.
        const auto defaultText = ranged->getText (ranged->getDefaultValue(), 64);
        // Padding sets a minimum width and does not cut longer text. trimEnd removes the space
        // left behind by an empty unit label.
        text << ranged->getParameterID().paddedRight (' ', 13) << ranged->getName (64).paddedRight (' ', 24)
             << values.trimEnd().paddedRight (' ', 40) << "default " << defaultText << "\n";
    }
    return text;
}
