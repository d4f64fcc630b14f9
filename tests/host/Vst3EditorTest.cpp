#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The plug-in's editor, opened by a host in a real top-level window while
// audio runs on another thread, as a DAW does.
namespace
{
// Runs the plug-in on its own thread until stopped, checking the output.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& pluginToRun) : plugin (pluginToRun)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int blocks() const { return processed.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        Signal signal;
        while (running)
        {
            signal.fill (buffer);
            plugin.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;
            ++processed;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{ true };
    std::atomic<int> processed{ 0 };
    std::atomic<bool> finite{ true };
    std::thread thread;
};

// Runs the message loop while a user (or the host's automation) moves
// parameters: the editor follows them on its timer, the audio thread reads them.
void pumpWhileMovingParameters (juce::AudioPluginInstance& plugin, juce::Random& random, int milliseconds)
{
    const auto& params = plugin.getParameters();
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 25)
    {
        for (int i = 0; i < 3; ++i)
            params[random.nextInt (params.size())]->setValue (random.nextFloat());
        pumpMessages (25);
    }
}

// Saves what the X server shows, when ImageMagick's `import` is there.
void screenshot ([[maybe_unused]] const juce::String& name)
{
#if JUCE_LINUX
    if (! juce::File ("/usr/bin/import").existsAsFile())
        return;
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshots");
    folder.createDirectory();
    juce::ChildProcess import;
    if (import.start (
            juce::StringArray{ "/usr/bin/import", "-window", "root", folder.getChildFile (name).getFullPathName() }))
        import.waitForProcessToFinish (20000);
#endif
}
} // namespace

TEST (Vst3HostEditor, OpensResizesClosesAndReopensWhileAudioRunsAndParametersMove)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    AudioThread audio (*plugin);
    juce::Random random (7);

    for (int round = 0; round < 6; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1260);
        EXPECT_EQ (editor->getHeight(), 750);

        juce::DocumentWindow window ("Tolvane Grish", juce::Colours::black, 0);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (20, 20);
        window.setVisible (true);
        pumpWhileMovingParameters (*plugin, random, 400);
        EXPECT_TRUE (window.isOnDesktop());

        if (round == 0)
            screenshot ("host-window-1260x750.png");

        for (auto size : { juce::Point<int> (1100, 690), juce::Point<int> (1800, 1050), juce::Point<int> (1260, 750) })
        {
            editor->setSize (size.x, size.y);
            pumpWhileMovingParameters (*plugin, random, 150);
            EXPECT_EQ (editor->getWidth(), size.x);
            EXPECT_EQ (editor->getHeight(), size.y);
        }
        if (round == 0)
            screenshot ("host-window-after-resize.png");

        // JUCE 7's XEmbed host component answers the X events of taking the
        // editor out of the window with a deferred call on its own state; let
        // those run before the editor goes, as a host's message loop would.
        window.clearContentComponent();
        pumpMessages (100);
        editor.reset();
        plugin->editorBeingDeleted (nullptr);
        pumpMessages (100);
    }

    EXPECT_GT (audio.blocks(), 10) << "audio kept running with the editor open";
    EXPECT_TRUE (audio.allFinite());
}

#if JUCE_WINDOWS
#include <windows.h>

namespace
{
// The plug-in's own window inside the host's (the innermost one), where
// Windows delivers keys and clicks; nullptr when there is none.
HWND pluginWindowIn (const OpenEditor& editor)
{
    const auto host = static_cast<HWND> (editor.nativeHandle());
    auto innermost = host;
    while (auto child = GetWindow (innermost, GW_CHILD))
        innermost = child;
    return innermost != host ? innermost : nullptr;
}

// One parameter's changes as the host sees them: '[' a gesture starts, 'v' a
// value, ']' the gesture ends.
struct GestureRecord : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecord() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { events += 'v'; }
    void parameterGestureChanged (int, bool starting) override { events += starting ? '[' : ']'; }

    juce::AudioProcessorParameter& parameter;
    std::string events;
};
} // namespace

// Keys as Windows delivers them to the plug-in's own window inside the host's:
// the first Tab enters the editor, an arrow then turns its first control
// (MAGNITUDE) in one gesture the host sees, and Space, unused, goes on to the
// host. Screen-reader access itself (UI Automation) is not checked here.
TEST (Vst3HostEditor, KeysReachTheEditorThroughItsWindowAndReachTheHostAsGestures)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    OpenEditor window (*plugin);
    const auto pluginWindow = pluginWindowIn (window);
    ASSERT_NE (pluginWindow, nullptr);
    SetFocus (pluginWindow);
    pumpMessages (50);

    auto* magnitude = findParameter (*plugin, "Magnitude");
    ASSERT_NE (magnitude, nullptr);
    GestureRecord record (*magnitude);
    const float before = magnitude->getValue();

    auto key = [&] (WPARAM virtualKey)
    {
        SendMessage (pluginWindow, WM_KEYDOWN, virtualKey, 1);
        SendMessage (pluginWindow, WM_KEYUP, virtualKey, static_cast<LPARAM> (0xc0000001));
        pumpMessages (30);
    };
    key (VK_SPACE);
    EXPECT_EQ (record.events, "") << "Space belongs to the host";
    key (VK_TAB);
    key (VK_DOWN);
    EXPECT_NEAR (magnitude->getValue(), before - 0.01f, 1.0e-4f);
    ASSERT_FALSE (record.events.empty());
    EXPECT_EQ (record.events.front(), '[');
    EXPECT_EQ (record.events.back(), ']');
}

// A/B once, with the mouse, as Windows delivers clicks to the plug-in's own
// window: the host sees the switch as a gesture on each parameter it moves.
// At the editor's default size the B button's middle is at (709, 738), as
// the editor's own A/B test pins.
TEST (Vst3HostEditor, AClickOnBSwitchesSetupsAndTheHostSeesIt)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    {
        OpenEditor window (*plugin);
        const auto pluginWindow = pluginWindowIn (window);
        ASSERT_NE (pluginWindow, nullptr);

        auto* amount = findParameter (*plugin, "Distort Amount");
        ASSERT_NE (amount, nullptr);
        amount->setValueNotifyingHost (amount->getValueForText ("99")); // setup A
        pumpMessages (100);
        GestureRecord record (*amount);

        const auto where = MAKELPARAM (709, 738);
        SendMessage (pluginWindow, WM_MOUSEMOVE, 0, where);
        SendMessage (pluginWindow, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessage (pluginWindow, WM_LBUTTONUP, 0, where);
        pumpMessages (200);
        EXPECT_EQ (amount->getCurrentValueAsText(), "25.0") << "B holds the defaults";
        EXPECT_EQ (record.events, "[v]");
    }
    plugin->releaseResources();
}
#endif
