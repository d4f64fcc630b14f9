/*
 * Checks how the tooltip language is chosen, switched and remembered. A TolvaTooltips reads the
 * settings file when it is built, gives the added components their texts, and on each toggle
 * changes the language and replaces the file with a single line. The file is the only link between
 * one object and the next, so the tests prepare it first, then build the object and look at its
 * language and at what the toggle wrote. Without a usable file the language is English.
 */
#include "editor/TipTexts.h"
#include "editor/TolvaTooltips.h"

#include <gtest/gtest.h>

// The settings live in the user's application data folder; every test here
// runs with HOME pointing at a fresh folder of its own (see the test main).
namespace
{
struct TooltipsFixture : ::testing::Test
{
    // Clearing before as well as after also covers a run that was cut short and left its folder
    // behind.
    void SetUp() override { TolvaTooltips::settingsFile().getParentDirectory().deleteRecursively(); }
    void TearDown() override { TolvaTooltips::settingsFile().getParentDirectory().deleteRecursively(); }

    static void writeSettings (const juce::String& text)
    {
        auto file = TolvaTooltips::settingsFile();
        // SetUp has removed the folder, so it has to be made again before the file can be written.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    // A member, so it outlives the TolvaTooltips objects that the test bodies build on it.
    juce::Component parent;
};

struct Tipped : juce::Component, juce::SettableTooltipClient
{
};
} // namespace

TEST_F (TooltipsFixture, SettingsFileSitsInTheApplicationDataFolder)
{
    const auto file = TolvaTooltips::settingsFile();
    EXPECT_EQ (file.getFileName(), "suite-settings.txt");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "tolvane");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

TEST_F (TooltipsFixture, StartsInEnglishAndTheFirstToggleWritesSpanish)
{
    TolvaTooltips tips (parent);
    Tipped a, b;
    tips.add (a, "Level", juce::String::fromUTF8 ("Nivel"));
    tips.add (b, "Only English", "");
    EXPECT_EQ (tips.getLanguage(), TipLanguage::english);
    EXPECT_EQ (a.getTooltip(), "Level");
    EXPECT_EQ (tips.langSwitch.getTooltip(), Tips::Language::languageSwitch.en);

    tips.toggle();
    EXPECT_EQ (tips.getLanguage(), TipLanguage::spanish);
    EXPECT_EQ (tips.langSwitch.language, TipLanguage::spanish);
    EXPECT_EQ (a.getTooltip(), "Nivel");
    EXPECT_EQ (b.getTooltip(), "Only English") << "an empty Spanish text falls back to English";
    EXPECT_EQ (tips.langSwitch.getTooltip(), juce::String::fromUTF8 (Tips::Language::languageSwitch.es));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (TolvaTooltips::settingsFile().loadFileAsData (bytes));
    // The line ends in CR LF: 11 characters and those two bytes make the 13 checked below.
    EXPECT_EQ (bytes.toString(), "tooltips=es\r\n");
    EXPECT_EQ (bytes.getSize(), 13u);

    tips.toggle();
    EXPECT_EQ (a.getTooltip(), "Level");
    // The file holds the new line alone, so a toggle replaces the old choice and does not append
    // to it.
    EXPECT_EQ (TolvaTooltips::settingsFile().loadFileAsString(), "tooltips=en\r\n");
}

TEST_F (TooltipsFixture, ReadsSpanishWheneverTheFileSaysSo)
{
    // The Spanish line comes second, so a reader that stopped at the first match for the key would
    // answer English.
    writeSettings ("tooltips=en\r\ntooltips=es\r\n");
    TolvaTooltips tips (parent);
    EXPECT_EQ (tips.getLanguage(), TipLanguage::spanish);
    EXPECT_EQ (tips.langSwitch.language, TipLanguage::spanish);
    tips.toggle();
    EXPECT_EQ (TolvaTooltips::settingsFile().loadFileAsString(), "tooltips=en\r\n") << "the rest is replaced";
}

TEST_F (TooltipsFixture, BrokenSettingsFallBackToEnglishWithoutHarm)
{
    // A folder where the file should be.
    TolvaTooltips::settingsFile().createDirectory();
    {
        TolvaTooltips tips (parent);
        EXPECT_EQ (tips.getLanguage(), TipLanguage::english);
        tips.toggle(); // cannot be written: the language still changes here
        EXPECT_EQ (tips.getLanguage(), TipLanguage::spanish);
        // The folder in the file's place is left standing and not removed to make room.
        EXPECT_TRUE (TolvaTooltips::settingsFile().isDirectory());
    }
    TolvaTooltips::settingsFile().deleteRecursively();

    // Unreadable (and binary) content.
    writeSettings (juce::String::fromUTF8 ("\xff\xfe garbage"));
    TolvaTooltips::settingsFile().setReadOnly (true);
    TolvaTooltips tips (parent);
    EXPECT_EQ (tips.getLanguage(), TipLanguage::english);

    // A folder that cannot be created: its parent is a plain file.
    TolvaTooltips::settingsFile().getParentDirectory().deleteRecursively();
    // The settings folder's name now belongs to a plain file, so the settings can be neither read
    // nor written below it.
    TolvaTooltips::settingsFile().getParentDirectory().replaceWithText ("not a folder");
    TolvaTooltips blocked (parent);
    EXPECT_EQ (blocked.getLanguage(), TipLanguage::english);
    // As above, a choice that cannot be saved still holds for this object.
    blocked.toggle();
    EXPECT_EQ (blocked.getLanguage(), TipLanguage::spanish);
    TolvaTooltips::settingsFile().getParentDirectory().deleteFile();
}

TEST_F (TooltipsFixture, HugeBinaryAndVanishingFilesKeepTheirMeaning)
{
    // The key counts wherever it stands in the file, whatever surrounds it.
    juce::MemoryBlock noise (16 * 1024 * 1024); // binary, zero bytes included
    // The fixed seed gives the same bytes on every run, so the result for plain noise cannot
    // change by chance.
    juce::Random (3).fillBitsRandomly (noise.getData(), noise.getSize());
    const juce::String line ("tooltips=es\r\n");
    const auto utf16 = line.toUTF16();          // lives as long as `line`
    juce::MemoryBlock wideText ("\xff\xfe", 2); // UTF-16 with a byte-order mark
    // Each character takes two bytes here, so a search for the key as plain bytes would miss it.
    wideText.append (utf16.getAddress(), juce::CharPointer_UTF16::getBytesRequiredFor (utf16));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        TipLanguage expected;
    };
    const Case cases[] = {
        { "16 MB of noise", noise, TipLanguage::english },
        { "16 MB of noise, then the key",
          [&]
          {
              auto b = noise;
              // The key is the very end of the file, with no line ending after it, and must still
              // count.
              b.append ("tooltips=es", 11);
              return b;
          }(),
          TipLanguage::spanish },
        { "UTF-16 text", wideText, TipLanguage::spanish },
    };
    for (const auto& c : cases)
    {
        auto file = TolvaTooltips::settingsFile();
        file.getParentDirectory().createDirectory();
        // Each case replaces the whole file, so the line left by the toggle of the case before
        // does not carry over.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        TolvaTooltips tips (parent);
        EXPECT_EQ (tips.getLanguage(), c.expected) << c.what;
        tips.toggle();
        EXPECT_EQ (file.getSize(), 13) << c.what << ": the toggle leaves just the one line";
    }

    // The file goes away between two editors: English, and the next toggle
    // writes it again.
    ASSERT_TRUE (TolvaTooltips::settingsFile().deleteFile());
    TolvaTooltips tips (parent);
    EXPECT_EQ (tips.getLanguage(), TipLanguage::english);
    tips.toggle();
    EXPECT_EQ (TolvaTooltips::settingsFile().loadFileAsString(), "tooltips=es\r\n");
}
