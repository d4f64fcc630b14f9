#include "editor/TolvanGrishEditor.h"
#include "presets/FactoryPresets.h"
#include "tests/plugin/WindowedEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace
{
juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// A folder of its own for each test's user presets, removed afterwards.
struct PresetFolderFixture : ProcessorFixture
{
    // The folder member is already constructed when this body runs. A TemporaryFile only picks an
    // unused path and creates nothing, so the folder does not exist until a save or the test
    // itself makes it.
    PresetFolderFixture() { processor.getPresets().setUserFolder (folder.getFile()); }
    PresetManager& presets() { return processor.getPresets(); }
    juce::TemporaryFile folder;
};
} // namespace

// Hosts keep a program by its number and LV2 preset addresses are made from
// it: the table may grow at its end, nothing else. The old short names of
// the render tool still find their sounds.
TEST (FactoryPresets, OrderIsFrozenAndNamesAreSafeEverywhere)
{
    // The position in this list is the program number, counted from 0: "Telephone" is 14 and "VHS
    // Memory" 16. Other tests here use those numbers directly, so a changed order would break them
    // as well.
    const char* shipped[] = { "Default",          "Clean",
                              "Worn Cassette",    "Tape Warble Chorus",
                              "Stretched Reel",   "Fourth Generation Dub",
                              "Dusty Record",     "Old 78",
                              "Crackle Bed",      "Lo-Fi Beat",
                              "Broken Sampler",   "8-Bit Game",
                              "Bitcrushed Drums", "Aliased Keys",
                              "Telephone",        "AM Radio",
                              "VHS Memory",       "Walkie-Talkie",
                              "Small Room Haze",  "Faded Hall",
                              "Underwater Dream", "Distant Memory",
                              "Mix Bus Glue",     "Warm Saturation",
                              "Light Tape Touch" };
    const auto& table = factoryPresets();
    // Fewer entries than this would mean a shipped program was dropped; more are fine. The added
    // ones have no fixed name to compare with, but still go through the character and duplicate
    // checks below.
    ASSERT_GE (table.size(), std::size (shipped));
    juce::StringArray names;
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (i < std::size (shipped))
        {
            EXPECT_STREQ (table[i].name, shipped[i]) << "program " << i;
        }
        const juce::String name (table[i].name);
        EXPECT_TRUE (name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -"))
            << name << " would need escaping in a preset description";
        // Compared without regard to case, because the lookup ignores it too: "CLEAN" finds
        // "Clean" below, so two names differing only in case could not be told apart.
        EXPECT_FALSE (names.contains (name, true)) << name;
        names.add (name);
    }
    // Short names map to a program whose name may be quite different: "vinyl" is 6, "Dusty
    // Record", and "crushed" is 10, "Broken Sampler". Full names work in any case, and an unknown
    // name gives -1 rather than falling back to program 0.
    for (auto [alias, index] : { std::pair{ "default", 0 },
                                 { "CLEAN", 1 },
                                 { "tape", 2 },
                                 { "vinyl", 6 },
                                 { "crushed", 10 },
                                 { "worn cassette", 2 },
                                 { "no such sound", -1 } })
        EXPECT_EQ (findFactoryPreset (alias), index) << alias;
}

// Every preset loads completely over any earlier sound (no leftovers) and
// never touches bypass. (Their levels are held in PresetLoudnessTest.cpp.)
TEST (FactoryPresets, SetEveryValueAndLeaveBypassAlone)
{
    for (int program = 0; program < static_cast<int> (factoryPresets().size()); ++program)
    {
        SCOPED_TRACE (factoryPresets()[static_cast<size_t> (program)].name);
        ProcessorFixture f;
        // An unrelated sound with bypass on.
        for (auto* parameter : f.processor.getParameters())
            parameter->setValueNotifyingHost (0.37f);
        f.set (ParamIDs::bypass, 1.0f);

        PresetValues expected;
        ASSERT_TRUE (PresetValuesIO::fromFactory (f.processor.apvts, program, expected)) << "every setting fits";
        f.processor.setCurrentProgram (program);
        EXPECT_TRUE (PresetValuesIO::matches (f.processor.apvts, expected));
        EXPECT_EQ (f.processor.apvts.getRawParameterValue (ParamIDs::bypass)->load(), 1.0f) << "bypass untouched";
        EXPECT_EQ (f.processor.getCurrentProgram(), program);
        EXPECT_EQ (f.processor.getPresets().getCurrentName(), f.processor.getProgramName (program));
        EXPECT_FALSE (f.processor.getPresets().isModified());
    }
}

// The program and the preset's name travel with the project, so a host that
// restores it and then sends the saved program number again finds it current
// and leaves the restored (edited) settings alone. States saved before
// presets existed open on "Default".
TEST (Presets, CurrentProgramAndNameSurviveSaveAndRestore)
{
    ProcessorFixture a;
    a.processor.setCurrentProgram (14);
    // One edit on top of program 14. It has to survive the restore, and it also shows whether the
    // restored values were overwritten by the factory ones.
    a.set (ParamIDs::noiseAmt, 77.0f);
    EXPECT_TRUE (a.processor.getPresets().isModified());
    const auto state = saveState (a.processor);

    ProcessorFixture b;
    b.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (b.processor.getCurrentProgram(), 14);
    EXPECT_EQ (b.processor.getPresets().getCurrentName(), "Telephone");
    // Only the program and name are restored as such; the edited noise amount still differs from
    // the factory "Telephone", so the preset must count as modified again.
    EXPECT_TRUE (b.processor.getPresets().isModified()) << "still an edited Telephone";
    EXPECT_EQ (b.processor.apvts.getRawParameterValue (ParamIDs::noiseAmt)->load(), 77.0f);

    // A state as the previous version wrote it: no program, no name.
    auto xml = a.processor.apvts.copyState().createXml();
    xml->removeAttribute ("presetProgram");
    xml->removeAttribute ("presetName");
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);
    ProcessorFixture c;
    // Moved away from program 0 first. A new processor already stands on "Default", so without
    // this the 0 expected below could simply be left over.
    c.processor.setCurrentProgram (5);
    c.processor.setStateInformation (old.getData(), static_cast<int> (old.getSize()));
    EXPECT_EQ (c.processor.getCurrentProgram(), 0);
    EXPECT_EQ (c.processor.getPresets().getCurrentName(), "Default");
    // Losing the program and name must not cost the sound: the parameter values in the same state
    // are still taken over.
    EXPECT_EQ (c.processor.apvts.getRawParameterValue (ParamIDs::noiseAmt)->load(), 77.0f);

    // Damaged program attributes fall back to "Default" too.
    xml->setAttribute ("presetProgram", 9999);
    // Both attributes are unusable: 9999 lies far beyond the table, and 500 characters is far
    // longer than a preset name may be.
    xml->setAttribute ("presetName", juce::String::repeatedString ("x", 500));
    juce::AudioProcessor::copyXmlToBinary (*xml, old);
    c.processor.setStateInformation (old.getData(), static_cast<int> (old.getSize()));
    EXPECT_EQ (c.processor.getCurrentProgram(), 0);
    EXPECT_EQ (c.processor.getPresets().getCurrentName(), "Default");
}

// A switch while audio plays dips the processed sound: the old sound fades
// out over 5 ms with its old settings, the new one fades in. Bypassed, the
// dry signal passes untouched. With no switch nothing changes at all.
TEST (Presets, SwitchingWhileAudioPlaysFadesInsteadOfJumping)
{
    for (const bool bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "processing");
        ProcessorFixture f;
        // This must be a program that passes its input unchanged, because the fade values below
        // are worked out from the plain 0.25 input.
        f.processor.setCurrentProgram (1); // Clean: the input as it is
        f.set (ParamIDs::bypass, bypassed ? 1.0f : 0.0f);
        f.processor.prepareToPlay (48000.0, 512);
        auto warmUp = ProcessorFixture::constantBuffer (2, 512, 0.25f);
        // Audio has to be running on the old sound before the switch; this block gives the fade
        // something to fade out from.
        f.process (warmUp);

        // Called between two blocks, so the whole fade is expected to begin with the first sample
        // of the next one.
        f.processor.setCurrentProgram (23); // Warm Saturation: a different sound
        auto block = ProcessorFixture::constantBuffer (2, 512, 0.25f);
        f.process (block);
        auto next = ProcessorFixture::constantBuffer (2, 512, 0.25f);
        f.process (next);
        // Exact equality, not a tolerance: even a fade that multiplied the dry signal by almost 1
        // would show up here. The fade checks below do not apply to this case, hence the continue.
        if (bypassed)
        {
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (0, i), 0.25f) << i;
            continue;
        }
        // 240 steps down: half-way at 120, silent at 240, where the new
        // setting takes over inside the same block and fades in.
        EXPECT_NEAR (block.getSample (0, 0), 0.25f * (1.0f - 1.0f / 240.0f), 1e-3f);
        // 5 ms at 48000 Hz is 240 samples, and sample i has already taken i + 1 steps. Sample 0 is
        // at 239/240 of 0.25, sample 119 at 120/240, which is 0.125, and sample 239 has reached
        // zero.
        EXPECT_NEAR (block.getSample (0, 119), 0.125f, 2e-3f) << "the old (clean) sound, half faded";
        EXPECT_LT (std::abs (block.getSample (0, 239)), 1e-3f) << "silent where the settings change";
        // The last sample of the block comes 272 samples after the silent point. If the new
        // settings waited for the next block, this would still be silent. The other channel is
        // read here so that both are covered.
        EXPECT_GT (std::abs (block.getSample (1, 511)), 0.05f) << "the new sound is back within the same block";
        // Down and up again without a step.
        float largestStep = 0.0f;
        for (int i = 1; i < 512; ++i)
            for (const auto* buffer : { &block, &next })
                largestStep =
                    std::max (largestStep, std::abs (buffer->getSample (0, i) - buffer->getSample (0, i - 1)));
        // An even fade of 0.25 over 240 samples moves only about 0.001 per sample. The limit
        // leaves room for the new sound's own movement, yet a cut straight from 0.25 to silence
        // would exceed it many times over.
        EXPECT_LT (largestStep, 0.03f);
        EXPECT_GT (std::abs (next.getSample (0, 400)), 0.05f);
    }
}

// Follows one user preset through its whole life. The entries in "listed" are a snapshot from
// before the rename, which is why they can later prove that the old file is gone, while deleting
// needs the fresh list.
TEST (UserPresets, SaveListLoadRenameAndDeleteRoundTrip)
{
    PresetFolderFixture f;
    f.set (ParamIDs::noiseType, 4.0f);
    f.set (ParamIDs::spaceAmt, 61.0f);
    // On while saving and off while loading: if the file carried bypass into the sound, the check
    // after the load would read 1 instead of 0.
    f.set (ParamIDs::bypass, 1.0f);
    ASSERT_TRUE (f.presets().saveUser ("My Room: take 2?"));
    EXPECT_EQ (f.presets().getCurrentName(), "My Room: take 2?");
    EXPECT_FALSE (f.presets().isModified());

    const auto listed = f.presets().getUserFolder().list();
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].name, "My Room: take 2?");
    EXPECT_EQ (listed[0].file.getFileName(), "My Room_ take 2_.xml") << "unsafe characters replaced";
    // The closing quote is left out of the search on purpose, so "61" and "61.0" both match.
    EXPECT_TRUE (listed[0].file.loadFileAsString().contains ("<PARAM id=\"spaceAmt\" value=\"61")) << "readable";

    // Loads a different sound in between, so the values checked after loadFile must have come from
    // the file.
    f.processor.setCurrentProgram (3);
    f.set (ParamIDs::bypass, 0.0f);
    ASSERT_TRUE (f.presets().loadFile (listed[0].file));
    EXPECT_EQ (f.processor.apvts.getRawParameterValue (ParamIDs::noiseType)->load(), 4.0f);
    EXPECT_EQ (f.processor.apvts.getRawParameterValue (ParamIDs::spaceAmt)->load(), 61.0f);
    EXPECT_EQ (f.processor.apvts.getRawParameterValue (ParamIDs::bypass)->load(), 0.0f) << "never from a preset";
    EXPECT_EQ (f.processor.getCurrentProgram(), 3) << "the host's program list only holds the factory sounds";

    ASSERT_TRUE (f.presets().renameUser (listed[0], "Hall B"));
    EXPECT_EQ (f.presets().getCurrentName(), "Hall B");
    const auto renamed = f.presets().getUserFolder().list();
    ASSERT_EQ (renamed.size(), 1u);
    EXPECT_EQ (renamed[0].name, "Hall B");
    EXPECT_FALSE (listed[0].file.exists());

    // Names that cannot be a user preset's.
    for (const auto* bad : { "", "   ", "Telephone", "tab\there" })
        EXPECT_FALSE (f.presets().saveUser (bad)) << bad;
    EXPECT_FALSE (f.presets().saveUser (juce::String::repeatedString ("n", 65)));

    ASSERT_TRUE (f.presets().deleteUser (renamed[0]));
    EXPECT_TRUE (f.presets().getUserFolder().list().empty());
    // Deleting a missing file reports failure, so a caller can tell that nothing was removed.
    EXPECT_FALSE (f.presets().deleteUser (renamed[0])) << "already gone";
}

// Whatever a preset file holds, a bad one changes nothing and says why. A
// good one that leaves parameters out sets them to their defaults.
TEST (UserPresets, BadFilesAreRefusedAndChangeNothing)
{
    PresetFolderFixture f;
    f.processor.setCurrentProgram (16);
    // An edit on top of the factory sound. Were a refused file to reload "VHS Memory" instead of
    // leaving everything alone, the noise amount would change and the comparison would notice.
    f.set (ParamIDs::noiseAmt, 12.0f);
    const auto before = PresetValuesIO::current (f.processor.apvts);

    // Wraps the items in the plug-in's own root element with a valid name, so that each case using
    // it is refused for its items and not for its frame.
    const auto ours = [] (const juce::String& params)
    { return "<?xml version=\"1.0\"?>\n<PARAMETERS presetName=\"x\">" + params + "</PARAMETERS>"; };
    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Each case must be refused for a reason of its own. "cut short" keeps 60 characters: 22 for
    // the XML line, 27 for the root tag and 11 more, so it ends right after the opening quote of
    // the id. "same root" holds no parameter the plug-in knows; an unknown one beside a known one
    // is accepted, as the partial file at the end shows.
    const Case cases[] = {
        { "empty", "" },
        { "cut short", ours ("<PARAM id=\"noiseAmt\" value=\"3\"/>").substring (0, 60) },
        { "not XML", "\x01\x02 this is not a preset" },
        { "not text", juce::String::fromUTF8 ("\xff\xfe\x00", 2) + "abc" },
        { "another plug-in's", "<PLUGINSTATE><PARAM id=\"gain\" value=\"1\"/></PLUGINSTATE>" },
        { "another plug-in's, same root", ours ("<PARAM id=\"cutoff\" value=\"1000\"/>") },
        { "out of range", ours ("<PARAM id=\"noiseAmt\" value=\"250\"/>") },
        { "not a number", ours ("<PARAM id=\"noiseAmt\" value=\"loud\"/>") },
        { "no value", ours ("<PARAM id=\"noiseAmt\"/>") },
        { "half an item", ours ("<PARAM id=\"noiseType\" value=\"2.5\"/>") },
        { "switch at 3", ours ("<PARAM id=\"noiseOn\" value=\"3\"/>") },
        { "infinite", ours ("<PARAM id=\"inGain\" value=\"inf\"/>") },
        { "name too long", "<PARAMETERS presetName=\"" + juce::String::repeatedString ("n", 80) +
                               "\"><PARAM id=\"noiseAmt\" value=\"3\"/></PARAMETERS>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto file = f.folder.getFile().getChildFile ("bad.xml");
        // The temporary folder exists only as a path at first, and the text could not be written
        // without it. On later rounds the call finds the folder and does nothing.
        f.folder.getFile().createDirectory();
        file.replaceWithText (c.text);
        const auto result = f.presets().loadFile (file);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
        // Compared after every case with the snapshot from before the loop, so a single value
        // written before a file was refused would be caught, and named by the trace.
        EXPECT_EQ (PresetValuesIO::current (f.processor.apvts), before);
        EXPECT_EQ (f.presets().getCurrentName(), "VHS Memory");
    }
    EXPECT_TRUE (f.presets().loadFile (f.folder.getFile().getChildFile ("deleted meanwhile.xml")).failed());

    // A folder that cannot be made (its parent is a file): saving fails,
    // nothing is lost.
    juce::TemporaryFile blocker;
    blocker.getFile().replaceWithText ("a file, not a folder");
    f.presets().setUserFolder (blocker.getFile().getChildFile ("presets"));
    const auto saved = f.presets().saveUser ("Nowhere");
    EXPECT_TRUE (saved.failed());
    EXPECT_TRUE (saved.getErrorMessage().contains ("cannot create")) << saved.getErrorMessage();
    // A failed save must not take on the new name, or the picker would show a preset that was
    // never stored.
    EXPECT_EQ (f.presets().getCurrentName(), "VHS Memory");
    // A folder that does not exist counts as an empty list, not as an error.
    EXPECT_TRUE (f.presets().getUserFolder().list().empty());

    // Missing parameters: defaults, whatever was there before.
    f.presets().setUserFolder (f.folder.getFile());
    auto partial = f.folder.getFile().getChildFile ("partial.xml");
    partial.replaceWithText (ours ("<PARAM id=\"noiseAmt\" value=\"3\"/><PARAM id=\"unknownNew\" value=\"1\"/>"));
    ASSERT_TRUE (f.presets().loadFile (partial));
    // Starts from every default and replaces only the noise amount. The sets hold normalised
    // values, so the 3 from the file goes through the parameter's own range first; the unknown id
    // must leave no trace.
    auto expected = PresetValuesIO::defaults (f.processor.apvts);
    expected[ParamIDs::noiseAmt] = f.processor.apvts.getParameter (ParamIDs::noiseAmt)->convertTo0to1 (3.0f);
    EXPECT_TRUE (PresetValuesIO::matches (f.processor.apvts, expected));
}

// The picker in the editor's footer, in a real window: arrows step through
// the programs and then the user's presets, "*" marks edits, the menu holds
// the categories, the user's presets and the actions in the chosen language.
TEST (PresetPicker, ArrowsMenuAndModifiedMarkInARealWindow)
{
    // Declared before the editor and the window, so it is destroyed last: the editor refers to
    // this processor for as long as it lives.
    PresetFolderFixture f;
    TolvanGrishEditor editor (f.processor);
    juce::DocumentWindow window ("Tolvane Grish", juce::Colours::black, 0);
    // The window must not own the editor, which lives on the stack and would otherwise be deleted
    // twice. The second argument makes the window fit the editor's size.
    window.setContentNonOwned (&editor, true);
    window.setVisible (true);
    auto& picker = editor.getPresetPicker();
    juce::StringArray messages;
    // Gathers what the picker would tell the user. The list is never cleared, so the later check
    // for exactly one message also proves that the earlier steps raised none.
    picker.onMessage = [&] (const juce::String&, const juce::String& text) { messages.add (text); };

    EXPECT_EQ (picker.getShownText(), "Default");
    picker.getNextButton().onClick();
    EXPECT_EQ (f.processor.getCurrentProgram(), 1);
    EXPECT_EQ (picker.getShownText(), "Clean");
    picker.getPreviousButton().onClick();
    // From program 1, two steps back go to 0 and then round to the end. No user preset exists yet,
    // so the end is the last factory program.
    picker.getPreviousButton().onClick();
    const int last = f.processor.getNumPrograms() - 1;
    EXPECT_EQ (f.processor.getCurrentProgram(), last) << "wraps around";

    f.set (ParamIDs::mix, 50.0f);
    // The parameter was changed outside the picker, so the shown text is brought up to date by
    // hand before it is read.
    editor.refresh();
    EXPECT_EQ (picker.getShownText(), f.processor.getProgramName (last) + " *");

    ASSERT_TRUE (picker.saveAs ("Half Wet", false));
    EXPECT_EQ (picker.getShownText(), "Half Wet");
    // With false as the second argument an existing name is refused, and the refusal comes back as
    // a result, not through onMessage.
    EXPECT_TRUE (picker.saveAs ("Half Wet", false).failed()) << "asks before replacing";
    picker.step (1);
    EXPECT_EQ (f.processor.getCurrentProgram(), 0) << "after the user's presets comes the first program";
    picker.step (-1);
    EXPECT_EQ (picker.getShownText(), "Half Wet");

    auto menuTexts = [&]
    {
        juce::StringArray texts;
        const auto menu = picker.buildMenu();
        // The true makes the iterator go down into submenus; without it the presets listed under
        // their categories would not be found.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            texts.add (it.getItem().text);
        return texts;
    };
    const auto english = menuTexts();
    for (const auto* expected : { "Tape", "Worn Cassette", "Broadcast", "Telephone", "Half Wet", "Save as…", "Rename…",
                                  "Delete", "Show folder" })
        EXPECT_TRUE (english.contains (juce::String::fromUTF8 (expected))) << expected;
    // Switches the language from English to Spanish. The texts are chosen while the menu is being
    // built, so it has to be built again afterwards.
    editor.getTooltips().toggle();
    const auto spanish = menuTexts();
    for (const auto* expected : { "Guardar como…", "Renombrar…", "Borrar", "Mostrar carpeta", "Tus presets" })
        EXPECT_TRUE (spanish.contains (juce::String::fromUTF8 (expected))) << expected;
    // Back to English, which the message text checked further down relies on.
    editor.getTooltips().toggle();

    // A menu id is a base plus an index: the program number for factory sounds, so 15 is "AM
    // Radio", and the place in the user list for the others, so userBase alone is the first user
    // preset.
    picker.handleMenuChoice (PresetPicker::factoryBase + 15);
    EXPECT_EQ (picker.getShownText(), "AM Radio");
    picker.handleMenuChoice (PresetPicker::userBase);
    EXPECT_EQ (picker.getShownText(), "Half Wet");
    ASSERT_TRUE (picker.renameCurrent ("Half Dry"));
    EXPECT_EQ (picker.getShownText(), "Half Dry");
    ASSERT_TRUE (picker.deleteCurrent());
    EXPECT_TRUE (f.presets().getUserFolder().list().empty());

    // A file deleted while the menu was open: a message, the sound stays.
    ASSERT_TRUE (picker.saveAs ("Short Lived", false));
    // Built while the file still exists, so the choice made below refers to an entry whose file
    // has vanished in the meantime.
    picker.buildMenu();
    f.presets().getUserFolder().list()[0].file.deleteFile();
    const auto before = PresetValuesIO::current (f.processor.apvts);
    picker.handleMenuChoice (PresetPicker::userBase);
    EXPECT_EQ (messages.size(), 1);
    EXPECT_EQ (PresetValuesIO::current (f.processor.apvts), before);
    EXPECT_TRUE (messages.joinIntoString ("").contains ("no longer exists"));

    // The footer at both ends of the editor's sizes, for the eye.
    f.set (ParamIDs::mix, 80.0f);
    editor.refresh();
    for (auto [width, height] : { std::pair{ 1100, 690 }, { 1800, 1050 } })
    {
        editor.setSize (width, height);
        const auto footer = editor.getFooterArea();
        // The two trimmed pixels let the picker stand out a little above and below the footer;
        // sideways it must fit exactly.
        EXPECT_TRUE (footer.contains (picker.getBounds().withTrimmedTop (2).withTrimmedBottom (2)))
            << picker.getBounds().toString();
        EXPECT_FALSE (picker.getBounds().intersects (editor.getTooltips().langSwitch.getBounds()));
        EXPECT_GT (picker.getX(), footer.getX() + 220) << "clear of the credits";
        const auto setups = editor.getSetupSwitch().getBounds();
        EXPECT_TRUE (footer.contains (setups.withTrimmedTop (2).withTrimmedBottom (2))) << setups.toString();
        EXPECT_FALSE (setups.intersects (editor.getTooltips().langSwitch.getBounds()));
        EXPECT_LT (setups.getRight(), footer.getRight() - 150) << "clear of the address";
        // Keeps the footer's height but widens the area to the full editor, so the picture shows
        // everything on that strip. The scale of 1 gives one image pixel per editor pixel.
        auto image = editor.createComponentSnapshot (footer.withLeft (0).withRight (width), true, 1.0f);
        auto file = juce::File::getCurrentWorkingDirectory()
                        .getChildFile ("editor-snapshots")
                        .getChildFile ("footer-" + juce::String (width) + "x" + juce::String (height) + ".png");
        file.getParentDirectory().createDirectory();
        // A FileOutputStream appends to a file that already exists, so without this a second run
        // would add its picture behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    // Detaches the editor while both are still alive, so the window holds no pointer to it when
    // the locals are destroyed.
    window.clearContentComponent();
}

// Names the way a musician types them: any case is the same preset (asked
// before it is replaced), and two names never share a file, whatever the
// file system does with case and unsafe characters.
TEST (UserPresets, NamesNeverShareAFileAndCaseNeverHidesAReplace)
{
    PresetFolderFixture f;
    const auto folder = f.folder.getFile();
    ASSERT_TRUE (f.presets().saveUser ("a/b"));
    ASSERT_TRUE (f.presets().saveUser ("a_b"));
    ASSERT_TRUE (f.presets().saveUser ("A_B ")) << "the same preset as a_b, replaced";
    juce::StringArray files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        files.add (file.getFileName());
    files.sort (true);
    EXPECT_EQ (files.joinIntoString (", "), "a_b 2.xml, a_b.xml");
    const auto listed = f.presets().listUserPresets();
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].name, "a/b");
    EXPECT_EQ (listed[1].name, "A_B") << "saved again under the new spelling";
    EXPECT_EQ (UserPresetFolder::find (listed, "A/B"), &listed[0]);

    // A rename onto another preset's name (any case) is refused; a rename
    // that only changes the case keeps the file.
    EXPECT_TRUE (f.presets().renameUser (listed[0], "a_B").failed());
    ASSERT_TRUE (f.presets().renameUser (listed[0], "A/B"));
    EXPECT_TRUE (listed[0].file.existsAsFile());
    EXPECT_EQ (f.presets().listUserPresets()[0].name, "A/B");
}

// The folder as the menu shows it: subfolders as groups, files that are not
// presets greyed out with the reason (never loaded by the arrows), and the
// Save as… flow: a name that can be saved, typed over at once, and a
// question before a preset of that name, in any case, is replaced.
TEST (PresetPicker, SubfoldersGroupsFilesThatAreNotPresetsAndSaveAs)
{
    PresetFolderFixture f;
    const auto folder = f.folder.getFile();
    ASSERT_TRUE (f.presets().saveUser ("Top"));
    folder.getChildFile ("Drums").createDirectory();
    folder.getChildFile ("Top.xml").copyFileTo (folder.getChildFile ("Drums/Kick.xml"));
    folder.getChildFile ("Drums/Kicks").createDirectory();
    folder.getChildFile ("Top.xml").copyFileTo (folder.getChildFile ("Drums/Kicks/Deep.xml"));
    folder.getChildFile ("broken.xml").replaceWithText ("not a preset at all");
    folder.getChildFile ("other.xml").replaceWithText ("<PLUGINSTATE><PARAM id=\"gain\" value=\"1\"/></PLUGINSTATE>");
    // Presets keep the name they were saved under; these two are copies.
    for (const auto* path : { "Drums/Kick.xml", "Drums/Kicks/Deep.xml" })
    {
        auto file = folder.getChildFile (path);
        auto text = file.loadFileAsString().replace ("presetName=\"Top\"",
                                                     "presetName=\"" + file.getFileNameWithoutExtension() + "\"");
        file.replaceWithText (text);
    }

    WindowedEditor w;
    w.processor.getPresets().setUserFolder (folder);
    auto& picker = w.editor->getPresetPicker();
    juce::StringArray messages;
    picker.onMessage = [&] (const juce::String&, const juce::String& text) { messages.add (text); };

    // The menu: groups nested as the folders are, the others greyed.
    struct Item
    {
        juce::String text;
        bool enabled;
        int depth;
    };
    std::vector<Item> items;
    std::function<void (const juce::PopupMenu&, int)> walk = [&] (const juce::PopupMenu& menu, int depth)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back ({ item.text, item.isEnabled, depth });
            if (item.subMenu != nullptr)
                walk (*item.subMenu, depth + 1);
        }
    };
    walk (picker.buildMenu(), 0);
    auto findItem = [&] (const juce::String& text) -> const Item*
    {
        for (const auto& item : items)
            if (item.text == text)
                return &item;
        return nullptr;
    };
    for (const auto& [text, enabled, depth] :
         { std::tuple ("Drums", true, 0), std::tuple ("Kick", true, 1), std::tuple ("Kicks", true, 1),
           std::tuple ("Deep", true, 2), std::tuple ("Top", true, 0),
           std::tuple ("broken (not a preset file)", false, 0), std::tuple ("other (not this plug-in's)", false, 0) })
    {
        const auto* item = findItem (text);
        ASSERT_NE (item, nullptr) << text;
        EXPECT_EQ (item->enabled, enabled) << text;
        EXPECT_EQ (item->depth, depth) << text;
    }

    // The arrows step over what is not a preset: after the factory's last,
    // the user's, in the menu's order.
    w.processor.setCurrentProgram (w.processor.getNumPrograms() - 1);
    juce::StringArray stepped;
    for (int i = 0; i < 4; ++i)
    {
        picker.step (1);
        stepped.add (picker.getShownText());
    }
    EXPECT_EQ (stepped.joinIntoString (", "), "Top, Kick, Deep, Default");
    EXPECT_TRUE (messages.isEmpty());

    // Save as… from a factory preset proposes a name that can be saved; the
    // name field has the keyboard, its text selected, so typing replaces it.
    w.processor.setCurrentProgram (14);
    picker.startSaveAs();
    auto* dialog = picker.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    auto* name = dialog->getTextEditor ("name");
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->getText(), "Telephone copy");
    EXPECT_TRUE (name->hasKeyboardFocus (false));
    EXPECT_EQ (name->getHighlightedRegion().getLength(), name->getText().length());
    picker.answerDialog (true);
    EXPECT_EQ (picker.getShownText(), "Telephone copy");
    w.processor.setCurrentProgram (14);
    picker.startSaveAs();
    EXPECT_EQ (picker.getOpenDialog()->getTextEditor ("name")->getText(), "Telephone copy 2");
    picker.answerDialog (false);

    // A name that exists in another case asks first; replacing keeps one file.
    w.set (ParamIDs::mix, 40.0f);
    picker.startSaveAs();
    picker.getOpenDialog()->getTextEditor ("name")->setText ("TOP");
    picker.answerDialog (true);
    ASSERT_NE (picker.getOpenDialog(), nullptr) << "a question before replacing \"Top\"";
    EXPECT_TRUE (picker.getOpenDialog()->getName().isEmpty() &&
                 picker.getOpenDialog()->getTextEditor ("name") == nullptr);
    picker.answerDialog (true);
    EXPECT_EQ (picker.getShownText(), "TOP");
    EXPECT_FALSE (folder.getChildFile ("TOP.xml").exists() && folder.getChildFile ("Top.xml").exists());
    EXPECT_TRUE (folder.getChildFile ("Top.xml").loadFileAsString().contains ("<PARAM id=\"mix\" value=\"40"));
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString (" | ");
}
