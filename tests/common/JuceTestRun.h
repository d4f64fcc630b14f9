#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Runs every test with the framework up and settings files going to a
// throw-away home, never the user's own. Windows asks the shell for that
// folder, not the environment; under Wine it lies in the test prefix inside
// the build folder.
inline int runJuceTests (int argc, char** argv)
{
    const auto home = juce::File::createTempFile ("grish-test-home");
#if JUCE_LINUX
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
#endif

    // Parameters and the value tree expect the framework (and a message
    // manager) to be up, as they are in any host.
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
