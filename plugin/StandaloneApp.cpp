// The Standalone application: the framework's own window, audio setup and
// settings, plus two things the framework's default application lacks.
//
// 1. When no audio device can be opened (no sound card, no JACK server) the
//    framework opens the window anyway and stays silent without a word. Here
//    the user is told, on stderr and in a message box, and the Options button
//    still leads to the audio settings once a device turns up.
// 2. SIGTERM (a session logging out, `kill`, a service manager) would end the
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

#include <atomic>
#include <csignal>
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
        reportMissingAudioDevice();
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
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
    }

    void reportMissingAudioDevice()
    {
        auto& devices = window->getDeviceManager();
        if (devices.getCurrentAudioDevice() != nullptr)
            return;

        const auto message = "No audio device could be opened (audio systems tried: " + describeDeviceTypes (devices) +
                             "), so " + getApplicationName() +
                             " makes no sound for now.\n"
                             "Connect a sound card or start a JACK server, then choose it under "
                             "Options > Audio/MIDI Settings.";
        std::cerr << getApplicationName() << ": " << message << std::endl;
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "No audio device", message);
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

START_JUCE_APPLICATION (GrishStandaloneApp)
