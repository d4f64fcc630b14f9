#include "RenderOptions.h"

namespace
{
constexpr int maxBlockSize = 8192;

bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;
    value = trimmed.getDoubleValue();
    return std::isfinite (value);
}

juce::String formatValue (float value)
{
    return juce::String (value, value == std::floor (value) ? 0 : 2);
}

struct Preset
{
    const char* name;
    RenderSettings settings;
};

const std::vector<Preset>& presets()
{
    static const std::vector<Preset> table{
        { "default", {} },
        { "clean", { { "magnitude", "0" } } },
        { "tape",
          { { "noiseType", "Tape" },
            { "noiseAmt", "30" },
            { "disType", "Tape" },
            { "disAmt", "35" },
            { "digOn", "off" },
            { "wobAmt", "45" },
            { "wobBalance", "35" },
            { "magAmt", "55" },
            { "magDropouts", "25" },
            { "spaceAmt", "15" } } },
        { "vinyl",
          { { "noiseType", "Vinyl" },
            { "noiseAmt", "45" },
            { "disAmt", "20" },
            { "digOn", "off" },
            { "wobAmt", "20" },
            { "magOn", "off" },
            { "eqLow", "80" },
            { "eqHigh", "9000" },
            { "spaceAmt", "10" } } },
        { "crushed",
          { { "digAmt", "75" },
            { "disType", "Fold" },
            { "disAmt", "45" },
            { "noiseType", "Static" },
            { "noiseAmt", "20" },
            { "wobOn", "off" },
            { "spaceAmt", "20" },
            { "magAmt", "20" } } },
    };
    return table;
}
} // namespace

std::optional<RenderSettings> presetSettings (const juce::String& name)
{
    for (const auto& preset : presets())
        if (name.equalsIgnoreCase (preset.name))
            return preset.settings;
    return std::nullopt;
}

juce::StringArray presetNames()
{
    juce::StringArray names;
    for (const auto& preset : presets())
        names.add (preset.name);
    return names;
}

juce::String renderUsage()
{
    return "Usage: grish-render [options] [input.wav]\n"
           "Runs Tolvane Grish over a WAV file (or a built-in demo when no input is given)\n"
           "and writes the result as a WAV file.\n"
           "\n"
           "  -o, --output FILE     where to write (default: <input>-grish.wav, or grish-demo.wav)\n"
           "  --preset NAME         start from default, clean, tape, vinyl or crushed\n"
           "  --set ID=VALUE        set a parameter, in its own units or by item text\n"
           "                        (e.g. --set disType=Fold --set inGain=-6 --set noiseOn=off)\n"
           "  --rate HZ             sample rate of the demo signal (8000 to 384000, default 48000)\n"
           "  --seconds S           length of the demo signal (default 8)\n"
           "  --tail S              seconds of silence to run after the input, for reverb tails\n"
           "  --block N             processing block size, 1 to 8192 (default 512)\n"
           "  --bits N              bit depth of the output: 16, 24 (default) or 32 (float)\n"
           "  --state FILE          start from a saved plug-in state (applied before --set)\n"
           "  --save-state FILE     write the settings used as a plug-in state file\n"
           "  -q, --quiet           no summary at the end\n"
           "  --list                list every parameter with its range and default\n"
           "  --version             show the version (that of the plug-in it runs)\n"
           "  -h, --help            show this help\n";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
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
        const auto& arg = args[i];
        juce::String value;
        double number = 0.0;
        if (arg == "-h" || arg == "--help")
            options.showHelp = true;
        else if (arg == "--version")
            options.showVersion = true;
        else if (arg == "--list")
            options.listParameters = true;
        else if (arg == "-q" || arg == "--quiet")
            options.quiet = true;
        else if (arg == "--preset")
        {
            if (! needValue (i, value))
                return std::nullopt;
            if (! presetSettings (value))
            {
                error = "unknown preset " + value + " (one of: " + presetNames().joinIntoString (", ") + ")";
                return std::nullopt;
            }
            options.preset = value;
        }
        else if (arg == "--state" || arg == "--save-state")
        {
            if (! needValue (i, value))
                return std::nullopt;
            (arg == "--state" ? options.stateIn : options.stateOut) =
                juce::File::getCurrentWorkingDirectory().getChildFile (value);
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
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "--set wants ID=VALUE, got \"" + value + "\"";
                return std::nullopt;
            }
            options.settings.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           value.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--rate" || arg == "--seconds" || arg == "--tail" || arg == "--block" || arg == "--bits")
        {
            if (! needValue (i, value))
                return std::nullopt;
            if (! parseNumber (value, number))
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
                if (number != 16 && number != 24 && number != 32)
                {
                    error = "--bits must be 16, 24 or 32";
                    return std::nullopt;
                }
                options.bitDepth = static_cast<int> (number);
            }
            else if (arg == "--block")
            {
                if (number < 1 || number > maxBlockSize || number != std::floor (number))
                {
                    error = "--block must be a whole number from 1 to 8192";
                    return std::nullopt;
                }
                options.blockSize = static_cast<int> (number);
            }
            else
            {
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

std::optional<float> parseParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                          juce::String& error)
{
    const auto id = parameter.getParameterID();
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        for (int k = 0; k < choice->choices.size(); ++k)
            if (choice->choices[k].equalsIgnoreCase (text.trim()))
                return static_cast<float> (k);
        error = id + " takes one of: " + choice->choices.joinIntoString (", ");
        return std::nullopt;
    }
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        const auto word = text.trim().toLowerCase();
        if (word == "on" || word == "true" || word == "1")
            return 1.0f;
        if (word == "off" || word == "false" || word == "0")
            return 0.0f;
        error = id + " takes on or off";
        return std::nullopt;
    }

    double number = 0.0;
    const auto& range = parameter.getNormalisableRange();
    if (! parseNumber (text, number))
    {
        error = id + " wants a number, got \"" + text + "\"";
        return std::nullopt;
    }
    if (number < range.start || number > range.end)
    {
        error = id + " must be between " + formatValue (range.start) + " and " + formatValue (range.end) + " " +
                parameter.getLabel();
        error = error.trimEnd();
        return std::nullopt;
    }
    return static_cast<float> (number);
}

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
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
    }
    return true;
}

juce::String describeParameters (juce::AudioProcessor& processor)
{
    juce::String text;
    for (auto* param : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
            continue;
        juce::String values;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            values = choice->choices.joinIntoString ("|");
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            values = "on|off";
        else
        {
            const auto& range = ranged->getNormalisableRange();
            values = formatValue (range.start) + " .. " + formatValue (range.end) + " " + ranged->getLabel();
        }
        const auto defaultText = ranged->getText (ranged->getDefaultValue(), 64);
        text << ranged->getParameterID().paddedRight (' ', 13) << ranged->getName (64).paddedRight (' ', 24)
             << values.trimEnd().paddedRight (' ', 40) << "default " << defaultText << "\n";
    }
    return text;
}
