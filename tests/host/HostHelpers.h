#pragma once

#include "engine/MathConstants.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The bundles under test are the build's own, unless GRISH_TEST_VST3_BUNDLE or
// GRISH_TEST_LV2_BUNDLE names another folder (the package tests point them at
// the installed copies). The Windows tests run under Wine, which sees this
// machine's root as drive Z:, so a path from the Linux side is taken there.
inline juce::File bundleUnderTest (const char* variable, const char* builtBundle)
{
    auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (path.isEmpty())
        path = builtBundle;
#if JUCE_WINDOWS
    if (path.startsWithChar ('/'))
        path = "Z:" + path;
#endif
    return juce::File (path);
}

inline juce::File vst3BundleUnderTest()
{
    return bundleUnderTest ("GRISH_TEST_VST3_BUNDLE", GRISH_VST3_BUNDLE);
}

// The plug-in's binary inside a VST3 bundle.
#if JUCE_WINDOWS
inline constexpr const char* vst3Binary = "Contents/x86_64-win/Tolvane Grish.vst3";
#else
inline constexpr const char* vst3Binary = "Contents/x86_64-linux/Tolvane Grish.so";
#endif

// What the framework's VST3 hosting is given: the bundle folder on Linux, the
// DLL inside it on Windows.
inline juce::String vst3ModuleToLoad()
{
#if JUCE_WINDOWS
    return vst3BundleUnderTest().getChildFile (vst3Binary).getFullPathName();
#else
    return vst3BundleUnderTest().getFullPathName();
#endif
}

// The real paths of every mapped copy of a shared object with this file name.
// A host finds an LV2 plug-in by its URI in every standard folder, and a
// second copy with the same name may be mapped already; the copy actually
// running is the one the kernel mapped. Linux only (empty elsewhere).
inline juce::StringArray mappedCopiesOf (const juce::String& fileName)
{
    juce::StringArray copies;
#if JUCE_LINUX
    juce::StringArray lines;
    juce::File ("/proc/self/maps").readLines (lines);
    for (const auto& line : lines)
    {
        // address perms offset device inode path (the path may hold spaces)
        const auto path = line.fromFirstOccurrenceOf ("/", true, false);
        if (line.contains (" /") && path.endsWith ("/" + fileName))
            copies.addIfNotAlreadyThere (path);
    }
#else
    juce::ignoreUnused (fileName);
#endif
    return copies;
}

// Fails the running test unless the only copy of `binary` mapped in this
// process is the one in the bundle under test, and says once which it is.
inline bool loadedFromBundleUnderTest (const char* format, const juce::File& bundle, const juce::String& binary)
{
    static std::atomic<int> told{ 0 };
    const auto expected = bundle.getChildFile (binary);
#if JUCE_LINUX
    const auto copies = mappedCopiesOf (expected.getFileName());
    char* resolved = realpath (expected.getFullPathName().toRawUTF8(), nullptr);
    const auto want = resolved != nullptr ? juce::String (resolved) : expected.getFullPathName();
    std::free (resolved);
    if (copies != juce::StringArray (want))
    {
        ADD_FAILURE() << format << ": expected only " << want << " to be loaded, found: ["
                      << copies.joinIntoString (", ") << "]";
        return false;
    }
    const auto loaded = want;
#else
    const auto loaded = expected.getFullPathName(); // as asked for: Windows loads the DLL by that path
#endif
    const int bit = format[0] == 'V' ? 1 : 2;
    if ((told.fetch_or (bit) & bit) == 0)
        std::printf ("[ host     ] %s loaded from %s\n", format, loaded.toRawUTF8());
    return true;
}

// Loading the bundle under test through the framework's VST3 hosting, by its
// path (no search of the standard folders is involved).
inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 48000.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3ModuleToLoad());
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], rate, block, error);
    if (plugin != nullptr && ! loadedFromBundleUnderTest ("VST3", vst3BundleUnderTest(), vst3Binary))
        return nullptr;
    return plugin;
}

// Lets the test host's message loop run, as a host's does between callbacks.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A stereo test signal that keeps its phase across blocks: chords and clicks.
struct Signal
{
    double phase = 0.0;
    double rate = 48000.0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 1.0 / rate)
        {
            const float tone =
                0.25f * static_cast<float> (std::sin (twoPi * 220.0 * phase) + std::sin (twoPi * 330.0 * phase));
            const float click = std::fmod (phase, 0.5) < 0.001 ? 0.5f : 0.0f;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, tone + (ch == 0 ? click : -click));
        }
    }
};

// A VST3 host sees numeric parameter IDs (hashed from ours), so parameters
// are found by their display names.
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* param : plugin.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

// Switches `bypass` (a host's bypass control or the plug-in's own) to `on`
// while a tone plays, and returns the input and output from the first block
// after the switch, 0.1 s of each channel 0.
struct BypassRun
{
    std::vector<float> input, output;
};

inline BypassRun switchBypassWhilePlaying (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& bypass,
                                           bool on, int block = 512)
{
    Signal signal;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i) // settle on the current setting
    {
        signal.fill (buffer);
        plugin.processBlock (buffer, midi);
    }
    bypass.setValue (on ? 1.0f : 0.0f);
    BypassRun run;
    for (int done = 0; done < 4800; done += block)
    {
        signal.fill (buffer);
        run.input.insert (run.input.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        plugin.processBlock (buffer, midi);
        run.output.insert (run.output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return run;
}

// The plug-in's own 20 ms crossfade: the output still differs from the input
// as the switch begins (a pass-through bypass gives the input at once), and
// is the input itself from 20 ms on.
inline void expectCrossfadeToTheInput (const BypassRun& run, double rate = 48000.0)
{
    const auto fadeEnd = static_cast<size_t> (0.02 * rate);
    float differenceAtStart = 0.0f;
    for (size_t i = 0; i < 64; ++i)
        differenceAtStart = std::max (differenceAtStart, std::abs (run.output[i] - run.input[i]));
    EXPECT_GT (differenceAtStart, 1e-4f) << "the bypass took effect at once, with no crossfade";
    for (size_t i = fadeEnd + 64; i < run.output.size(); ++i)
        ASSERT_EQ (run.output[i], run.input[i]) << "not the input " << i << " samples after the switch";
}

// Shows the plug-in's editor in a real window while the test runs, then
// takes it down the way a host does.
class OpenEditor
{
public:
    explicit OpenEditor (juce::AudioPluginInstance& pluginToShow) : plugin (pluginToShow)
    {
        editor.reset (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        pumpMessages (300); // the plug-in's view is attached and painted
    }

    ~OpenEditor()
    {
        window.clearContentComponent();
        pumpMessages (100);
        editor.reset();
        plugin.editorBeingDeleted (nullptr);
        pumpMessages (50);
    }

    bool isOpen() const { return editor != nullptr && window.isOnDesktop(); }
    // The host window's own native handle (the plug-in's window lies inside it).
    void* nativeHandle() const { return window.getWindowHandle(); }

private:
    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window{ "Tolvane Grish", juce::Colours::black, 0 };
};

#if JUCE_PLUGINHOST_LV2
inline juce::File lv2BundleUnderTest()
{
    return bundleUnderTest ("GRISH_TEST_LV2_BUNDLE", GRISH_LV2_BUNDLE);
}

// The framework's LV2 hosting (lilv, as in Ardour or Carla) finds plug-ins by
// URI in ~/.lv2, /usr/lib/lv2 and /usr/local/lib/lv2, read in that order when
// the format is created. Of two bundles declaring one URI it keeps the first,
// but still keeps the second's manifest, whose ui:binary then sends the host
// to the other copy's library: any installed copy would be mixed in. Only a
// copy older than one already seen is dropped whole. So the format is created
// with HOME pointing at a folder whose .lv2 holds the bundle under test as
// links to its files, except the description, copied with a version above
// any release; every installed copy is then dropped (lilv says so on stderr).
// The format owns the LV2 world the instances live in, so it lives as long as
// the tests, and the folder (lilv reads the files later) with it.
class Lv2UnderTest
{
public:
    Lv2UnderTest()
    {
        const auto bundle = lv2BundleUnderTest();
        const auto copy = home.getChildFile (".lv2").getChildFile (bundle.getFileName());
        copy.createDirectory();
        bool versionRaised = false;
        for (const auto& file : bundle.findChildFiles (juce::File::findFiles, false))
        {
            const auto text = file.hasFileExtension ("ttl") ? file.loadFileAsString() : juce::String();
            if (text.contains ("lv2:minorVersion "))
            {
                juce::StringArray lines;
                lines.addLines (text);
                for (auto& line : lines)
                    if (line.trimStart().startsWith ("lv2:minorVersion "))
                        line = "\tlv2:minorVersion 999999 ;";
                copy.getChildFile (file.getFileName()).replaceWithText (lines.joinIntoString ("\n"));
                versionRaised = true;
            }
            else
                file.createSymbolicLink (copy.getChildFile (file.getFileName()), true);
        }
        if (! versionRaised)
            ADD_FAILURE() << "no lv2:minorVersion in " << bundle.getFullPathName();

        const juce::String realHome = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        format = std::make_unique<juce::LV2PluginFormat>();
        if (realHome.isNotEmpty())
            setenv ("HOME", realHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");
    }

    ~Lv2UnderTest()
    {
        format.reset();
        home.deleteRecursively (false); // the links, never what they point to
    }

    juce::LV2PluginFormat& get() { return *format; }

private:
    juce::File home = juce::File::createTempFile ("grish-lv2-home");
    std::unique_ptr<juce::LV2PluginFormat> format;
};

inline std::unique_ptr<juce::AudioPluginInstance> loadLv2Plugin (double rate = 48000.0, int block = 512)
{
    static Lv2UnderTest lv2;
    juce::OwnedArray<juce::PluginDescription> found;
    lv2.get().findAllTypesForFile (found, GRISH_LV2_URI);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto plugin = lv2.get().createInstanceFromDescription (*found[0], rate, block, error);
    if (plugin != nullptr && ! loadedFromBundleUnderTest ("LV2", lv2BundleUnderTest(), "libTolvane Grish.so"))
        return nullptr;
    return plugin;
}
#endif
