// The Standalone application: the framework's own window, audio setup and
// settings, plus what the framework's default application lacks.
//
// 1. When no audio device can be opened (no sound card, no JACK server) the
//    framework opens the window anyway and stays silent without a word. Here
//    the user is told on stderr, and once (until a device has worked again)
//    in a line across the editor's header that the button beside it puts
//    away: never a box that stops the window at every start. The Options
//    button still leads to the audio settings once a device turns up, and
//    the pictures of the live sound say that no audio arrives.
// 2. The framework mutes the input (a laptop's speakers would feed back into
//    its microphone) and says only "Audio input is muted to avoid feedback
//    loop". Its line says here why and how to unmute.
// 3. The keyboard: keys pressed while the window, not a control, has the
//    keyboard (at the start, or after a click on Options) go to the editor,
//    which takes them as in a host: Tab enters the controls.
// 4. SIGTERM (a session logging out, `kill`, a service manager) would end the
//    process on the spot and lose the settings. Here it quits the way closing
//    the window does, saving the plug-in state first.

// The framework's own helper headers, as its default application includes
// them; JUCE 8 keeps them in detail/ instead of utility/.
#if __has_include(<juce_audio_plugin_client/detail/juce_IncludeModuleHeaders.h>)
#include <juce_audio_plugin_client/detail/juce_CheckSettingMacros.h>

#include <juce_audio_plugin_client/detail/juce_IncludeSystemHeaders.h>

#include <juce_audio_plugin_client/detail/juce_IncludeModuleHeaders.h>
#else
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>

#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>

#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#endif

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <iostream>

namespace
{
std::atomic<bool> terminateRequested{ false };

extern "C" void onTerminateSignal (int)
{
    // Only an atomic store is safe in a signal handler; a timer on the
    // message thread acts on it.
    terminateRequested.store (true);
}

void installTerminateHandler()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    struct sigaction action = {};
    action.sa_handler = onTerminateSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
#endif
}

// The framework's own words on its muted-input line, and ours.
const char* const frameworkMutedText = "Audio input is muted to avoid feedback loop";
const char* const mutedText = "Input muted, so speakers cannot feed back into a microphone. To play an instrument "
                              "through it, use headphones: Settings... > untick \"Mute audio input\".";

// The settings key that says the no-device notice has been shown.
const char* const noDeviceNoticeShownKey = "noDeviceNoticeShown";

// Hands keys the window gets, while no control of the editor has the
// keyboard, to the editor: it then takes them as it does in a host.
struct KeysToTheEditor : juce::KeyListener
{
    explicit KeysToTheEditor (juce::DocumentWindow& windowToServe) : window (windowToServe) {}

    juce::AudioProcessorEditor* editor() const
    {
        if (auto* standalone = dynamic_cast<juce::StandaloneFilterWindow*> (&window))
            if (auto* processor = standalone->getAudioProcessor())
                return processor->getActiveEditor();
        return nullptr;
    }

    // (The framework's header above defines Component as juce::Component.)
    bool keyPressed (const juce::KeyPress& key, Component*) override
    {
        auto* target = editor();
        auto* focused = Component::getCurrentlyFocusedComponent();
        if (target == nullptr || target->getPeer() == nullptr ||
            (focused != nullptr && (focused == target || target->isParentOf (focused))))
            return false;
        target->grabKeyboardFocus();
        return target->getPeer()->handleKeyPress (key);
    }

    juce::DocumentWindow& window;
};

// Names the kinds of audio system that were tried, e.g. "ALSA, JACK".
juce::String describeDeviceTypes (juce::AudioDeviceManager& devices)
{
    juce::StringArray names;
    for (auto* type : devices.getAvailableDeviceTypes())
        names.add (type->getTypeName());
    return names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ");
}
} // namespace

class GrishStandaloneApp final : public juce::JUCEApplication, private juce::Timer
{
public:
    GrishStandaloneApp()
    {
        // Same settings file as the framework's default application, so
        // nothing saved by an earlier version is lost.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return JucePlugin_Name;
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        installTerminateHandler();
        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);
        window->setVisible (true);
        keys = std::make_unique<KeysToTheEditor> (*window);
        window->addKeyListener (keys.get());
        if (auto* editor = keys->editor())
            editor->grabKeyboardFocus();
        reportMissingAudioDevice();
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        if (window != nullptr)
            window->removeKeyListener (keys.get());
        window = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // An open dialog (the audio settings, the notice below) is closed
        // first; quitting from under it would leave it dangling.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        else
            quit();
    }

private:
    void timerCallback() override
    {
        if (terminateRequested.exchange (false))
            systemRequestedQuit();
        explainMutedInput();
    }

    // The framework builds its line anew when the window is reset to its
    // defaults, so it is looked for on every tick (a short walk).
    void explainMutedInput()
    {
        if (window == nullptr)
            return;
        std::function<void (Component&)> visit = [&] (Component& component)
        {
            for (auto* child : component.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child);
                    label != nullptr && label->getText() == frameworkMutedText)
                {
                    label->setText (mutedText, juce::dontSendNotification);
                    label->setTooltip (mutedText);
                    label->setMinimumHorizontalScale (1.0f);
                }
                visit (*child);
            }
        };
        visit (*window);
    }

    void reportMissingAudioDevice()
    {
        auto& devices = window->getDeviceManager();
        auto* settings = appProperties.getUserSettings();
        if (devices.getCurrentAudioDevice() != nullptr)
        {
            // Told again once, should the device go missing later.
            settings->removeValue (noDeviceNoticeShownKey);
            return;
        }

        const auto message = "No audio device could be opened (audio systems tried: " + describeDeviceTypes (devices) +
                             "), so " + getApplicationName() +
                             " makes no sound for now. Connect a sound card or start a JACK server, then choose it "
                             "under Options > Audio/MIDI Settings.";
        std::cerr << getApplicationName() << ": " << message << std::endl;
        if (settings->getBoolValue (noDeviceNoticeShownKey, false))
            return;
        settings->setValue (noDeviceNoticeShownKey, true);
        if (auto* processor = dynamic_cast<TolvanGrishProcessor*> (window->getAudioProcessor()))
            processor->setAppNotice (message);
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<KeysToTheEditor> keys;
};

START_JUCE_APPLICATION (GrishStandaloneApp)
