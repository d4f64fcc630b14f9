// grish-editor-snapshot: the plug-in's window as a PNG picture, for the
// manual and the README. It runs the window as a host would: the processor
// makes its editor (createEditor), a few seconds of the demo groove play
// through the processor so the meters, the scope and the module pictures
// show live sound, and then the window is drawn at its own size.
// The tip language comes from the settings file every instance reads, kept in
// a throw-away home so the user's own choice is never touched. Optionally a
// hover tip of one control, found by its accessible name, is shown as well.
// Usage: grish-editor-snapshot OUT.png [--language en|es] [--tip NAME] [--preset NAME] [--seconds S]
// Needs a display (run it under xvfb-run when there is none).
#include "editor/TolvaTooltips.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryPresets.h"
#include "tools/DemoSignal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int settleMs = 1000;

struct Options
{
    juce::File output;
    juce::String language = "en";
    juce::String tipFor;
    juce::String preset;
    double seconds = 2.0;
};

bool parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }
            return args[++i];
        };
        if (arg == "--language")
            options.language = value();
        else if (arg == "--tip")
            options.tipFor = value();
        else if (arg == "--preset")
            options.preset = value();
        else if (arg == "--seconds")
            options.seconds = value().getDoubleValue();
        else if (arg.startsWith ("-"))
            error = "unknown option " + arg;
        else if (options.output == juce::File())
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
            error = "one output file only";
        if (error.isNotEmpty())
            return false;
    }
    if (options.output == juce::File())
        error = "no output file given";
    else if (options.language != "en" && options.language != "es")
        error = "--language is en or es";
    else if (options.seconds <= 0.0 || options.seconds > 60.0)
        error = "--seconds is more than 0 and at most 60";
    return error.isEmpty();
}

// The first component inside `root` whose accessible name is `title`.
juce::Component* findByTitle (juce::Component& root, const juce::String& title)
{
    for (auto* child : root.getChildren())
    {
        if (child->getTitle() == title && child->isVisible())
            return child;
        if (auto* found = findByTitle (*child, title))
            return found;
    }
    return nullptr;
}

// Runs on the message thread, as a host's window does, until the picture is written.
class SnapshotRun final : private juce::Timer
{
public:
    explicit SnapshotRun (Options optionsToUse) : options (std::move (optionsToUse)) {}

    int result = 0;

    void start()
    {

        // Read by the editor as it is made: a home of its own with the language asked for.
        home = juce::File::createTempFile ("grish-snapshot-home");
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        TolvaTooltips::saveLanguage (options.language == "es" ? TipLanguage::spanish : TipLanguage::english);
        if (! TolvaTooltips::settingsFile().existsAsFile())
            return fail ("grish-editor-snapshot: cannot write settings in " + home.getFullPathName());

        processor = std::make_unique<TolvanGrishProcessor>();
        // The variation every instance had before instances varied: the
        // same picture on every run.
        setPlain (ParamIDs::variation, 0.0f);
        if (options.preset.isNotEmpty())
        {
            const int index = findFactoryPreset (options.preset);
            if (index < 0)
                return fail ("grish-editor-snapshot: no factory preset named \"" + options.preset + "\"");
            processor->setCurrentProgram (index);
        }
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        demo = makeDemoSignal (sampleRate, 8.0);

        editor.reset (processor->createEditor());
        if (editor == nullptr)
            return fail ("grish-editor-snapshot: the processor made no editor");
        editor->setVisible (true);
        demoBlocks = static_cast<int> (options.seconds * sampleRate / blockSize);
        startTimer (100); // once the window has come up
    }

    ~SnapshotRun() override
    {
        stopTimer();
        tipWindow = nullptr;
        editor = nullptr;
        processor = nullptr;
        if (home != juce::File())
            home.deleteRecursively();
    }

private:
    void quit()
    {
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    void fail (const juce::String& message)
    {
        std::cerr << message << std::endl;
        result = 1;
        quit();
    }

    void setPlain (const juce::String& id, float value)
    {
        if (auto* parameter = processor->apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The demo plays through at once, all of it queued for the window (its
    // feed holds far more than these seconds), and the window then takes it
    // in at its own pace: the picture does not depend on how the timers fell.
    // While the window settles, the demo goes on at the pace a host would
    // play it, a block per tick: a window whose feed stays quiet says NO
    // AUDIO, as it should in a host that stopped.
    void timerCallback() override
    {
        if (demoPlayed)
        {
            playBlock();
            return;
        }
        demoPlayed = true;
        for (int block = 0; block < demoBlocks; ++block)
            playBlock();
        startTimer (static_cast<int> (1000.0 * blockSize / sampleRate));
        // The window's refresh drains the feed and settles its meters first.
        // The tip goes up right before the picture: with no mouse over it,
        // the tip window takes it down again at its next look.
        juce::Timer::callAfterDelay (settleMs,
                                     [this]
                                     {
                                         if (options.tipFor.isEmpty() || showTip())
                                             writePicture();
                                     });
    }

    void playBlock()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, demo.getSample (ch, (position + i) % demo.getNumSamples()));
        position = (position + blockSize) % demo.getNumSamples();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    bool showTip()
    {
        auto* target = findByTitle (*editor, options.tipFor);
        auto* client = dynamic_cast<juce::TooltipClient*> (target);
        if (client == nullptr || client->getTooltip().isEmpty())
        {
            fail ("grish-editor-snapshot: no control named \"" + options.tipFor + "\" with a tip");
            return false;
        }
        // A tip window inside the editor, so the picture holds it; it takes
        // the editor's look, as the editor's own tips do.
        tipWindow = std::make_unique<juce::TooltipWindow> (editor.get(), 0);
        const auto below = target->getScreenBounds().getBottomLeft() + juce::Point<int> (8, 4);
        tipWindow->displayTip (below, client->getTooltip());
        return true;
    }

    void writePicture()
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        options.output.deleteFile();
        options.output.getParentDirectory().createDirectory();
        bool written = false;
        {
            juce::FileOutputStream out (options.output);
            written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
        }
        if (! written)
            return fail ("grish-editor-snapshot: cannot write " + options.output.getFullPathName());
        std::cout << options.output.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")"
                  << std::endl;
        quit();
    }

    Options options;
    juce::File home;
    std::unique_ptr<TolvanGrishProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::TooltipWindow> tipWindow;
    juce::AudioBuffer<float> demo;
    int position = 0;
    int demoBlocks = 0;
    bool demoPlayed = false;
};
} // namespace

int main (int argc, char** argv)
{
    Options options;
    juce::String error;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (! parse (args, options, error))
    {
        std::cerr << "grish-editor-snapshot: " << error << "\nUsage: grish-editor-snapshot OUT.png [--language en|es] "
                  << "[--tip NAME] [--preset NAME] [--seconds S]" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    int result = 0;
    {
        SnapshotRun run (std::move (options));
        juce::MessageManager::callAsync ([&run] { run.start(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        result = run.result;
    }
    return result;
}
