#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Settings files go to a throw-away home, never the user's own.
    const auto home = juce::File::createTempFile ("grish-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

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
