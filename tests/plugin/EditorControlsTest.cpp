// The controls as a DAW user handles them, with the mouse as the window gets
// it from the system: fine drags, resets, the parameter's menu (the host's
// or ours), switched-off modules, the signal's order, VARY, the manual and
// the notice about a project that did not load whole.
#include "editor/ManualLocation.h"
#include "tests/plugin/WindowedEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace
{
using Mods = juce::ModifierKeys;

// A host's menu for a parameter, as a VST3 host hands one over; it records
// where the plug-in asked it to show.
struct HostMenu : juce::HostProvidedContextMenu
{
    explicit HostMenu (std::vector<juce::Point<int>>& shownAtList) : shownAt (shownAtList) {}
    juce::PopupMenu getEquivalentPopupMenu() const override
    {
        juce::PopupMenu menu;
        menu.addItem ("Show automation", [] {});
        return menu;
    }
    void showNativeMenu (juce::Point<int> where) const override { shownAt.push_back (where); }
    std::vector<juce::Point<int>>& shownAt;
};

// The host's side: a menu for every parameter, or none (a host that offers
// none, or returns none for this one).
struct HostContext : juce::AudioProcessorEditorHostContext
{
    std::unique_ptr<juce::HostProvidedContextMenu>
    getContextMenuForParameter (const juce::AudioProcessorParameter* parameter) const override
    {
        asked.push_back (parameter);
        return offersMenus ? std::make_unique<HostMenu> (shownAt) : nullptr;
    }
    bool offersMenus = true;
    mutable std::vector<const juce::AudioProcessorParameter*> asked;
    mutable std::vector<juce::Point<int>> shownAt;
};

void setEnvironment (const char* name, const juce::String& value)
{
#if JUCE_WINDOWS
    _putenv_s (name, value.toRawUTF8());
#else
    if (value.isEmpty())
        unsetenv (name);
    else
        setenv (name, value.toRawUTF8(), 1);
#endif
}
} // namespace

// Shift makes a drag ten times finer, from wherever the knob is, also when
// it is pressed or let go in the middle of the drag; without it 50 px move
// the knob by 20 % of its travel, as before.
TEST (EditorMouse, ShiftDragsTenTimesFinerAndAResetIsOneGesture)
{
    WindowedEditor f;
    const auto& level = f.editor->getModule (ModuleId::noise).mainKnob.slider;
    const auto start = f.centreOf (level);
    HostRecord host (f.parameter (ParamIDs::noiseAmt));

    struct Case
    {
        const char* what;
        float pixelsUp;
        Mods modifiers;
        float expected; // from the default, 25 %
    };
    for (const auto& c : { Case{ "plain", 50.0f, {}, 45.0f }, Case{ "with Shift", 50.0f, Mods::shiftModifier, 27.0f },
                           Case{ "with Shift, down", -50.0f, Mods::shiftModifier, 23.0f } })
    {
        f.parameter (ParamIDs::noiseAmt).setValueNotifyingHost (f.parameter (ParamIDs::noiseAmt).getDefaultValue());
        host.take();
        f.drag (start, { 0.0f, -c.pixelsUp }, c.modifiers);
        EXPECT_NEAR (f.plain (ParamIDs::noiseAmt), c.expected, 0.11f) << c.what;
        const auto events = host.take();
        EXPECT_EQ (events.front(), '[') << c.what;
        EXPECT_EQ (events.back(), ']') << c.what;
        EXPECT_EQ (std::count (events.begin(), events.end(), '['), 1) << c.what << ": one gesture";
    }

    // Shift pressed half-way: 25 px at full speed, then 50 px fine.
    f.parameter (ParamIDs::noiseAmt).setValueNotifyingHost (f.parameter (ParamIDs::noiseAmt).getDefaultValue());
    f.mouseTime += 1000;
    f.mouse (start, Mods::leftButtonModifier);
    f.mouse (start.translated (0.0f, -25.0f), Mods::leftButtonModifier);
    f.mouse (start.translated (0.0f, -50.0f), Mods::leftButtonModifier, Mods::shiftModifier);
    f.mouse (start.translated (0.0f, -75.0f), Mods::leftButtonModifier, Mods::shiftModifier);
    f.mouse (start.translated (0.0f, -75.0f), {}, Mods::shiftModifier);
    EXPECT_NEAR (f.plain (ParamIDs::noiseAmt), 25.0f + 10.0f + 2.0f, 0.11f);

    // Double-click and Alt-click reset, each in one gesture; a click that
    // moves nothing tells the host nothing.
    host.take();
    f.click (start);
    EXPECT_EQ (host.take(), "") << "a plain click";
    for (const bool alt : { false, true })
    {
        f.parameter (ParamIDs::noiseAmt).setValueNotifyingHost (0.8f);
        host.take();
        if (alt)
            f.click (start, Mods::altModifier);
        else
            f.doubleClick (start);
        EXPECT_FLOAT_EQ (f.plain (ParamIDs::noiseAmt), 25.0f) << (alt ? "Alt-click" : "double-click");
        EXPECT_EQ (host.take(), "[v]") << (alt ? "Alt-click" : "double-click");
    }

    // A fader: Shift makes it fine too.
    const auto& input = f.editor->getInputSlider();
    const auto thumb = f.centreOf (input).withY (
        static_cast<float> (f.editor->getLocalPoint (&input, juce::Point<int> (0, input.getHeight() / 3)).y));
    f.click (thumb);
    const float before = f.plain (ParamIDs::inGain);
    f.drag (thumb, { 0.0f, -100.0f }, Mods::shiftModifier);
    const float fine = f.plain (ParamIDs::inGain) - before;
    EXPECT_GT (fine, 0.0f);
    f.drag (thumb, { 0.0f, -100.0f });
    EXPECT_NEAR (f.plain (ParamIDs::inGain) - before, 10.0f * fine, 0.35f);
}

// A right-click opens the host's own menu for the parameter where the host
// offers one, at the mouse; ours otherwise. It never turns, toggles or
// selects the control.
TEST (EditorMouse, ARightClickOpensTheHostsMenuOrOurs)
{
    WindowedEditor f;
    auto& e = *f.editor;
    HostContext host;
    e.setHostContext (&host);
    juce::StringArray ownMenus;
    e.getParameterMenu().showOwnMenu = [&] (const juce::PopupMenu& menu, juce::Component&, juce::RangedAudioParameter&)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ownMenus.add (it.getItem().text);
    };

    const auto& noise = e.getModule (ModuleId::noise);
    const juce::Component* const controls[] = { &noise.mainKnob.slider, &noise.onButton, &noise.typeSelector,
                                                &e.getInputSlider(), &e.getBypassButton() };
    const juce::String ids[] = { ParamIDs::noiseAmt, ParamIDs::noiseOn, ParamIDs::noiseType, ParamIDs::inGain,
                                 ParamIDs::bypass };
    const auto before = PresetValuesIO::current (f.processor.apvts);
    for (size_t i = 0; i < std::size (controls); ++i)
    {
        const auto where = f.centreOf (*controls[i]);
        f.rightClick (where);
        ASSERT_EQ (host.asked.size(), i + 1);
        EXPECT_EQ (host.asked.back(), &f.parameter (ids[i])) << ids[i];
        ASSERT_EQ (host.shownAt.size(), i + 1);
        EXPECT_EQ (host.shownAt.back(), where.roundToInt()) << "at the mouse, in the editor";
    }
    EXPECT_TRUE (ownMenus.isEmpty());
    EXPECT_EQ (PresetValuesIO::current (f.processor.apvts), before) << "nothing turned, toggled or selected";

    // No menu from the host: ours, in the tips' language, whose items work
    // in one gesture.
    host.offersMenus = false;
    f.rightClick (f.centreOf (noise.mainKnob.slider));
    EXPECT_EQ (ownMenus.joinIntoString (" | "),
               juce::String::fromUTF8 ("Noise Amount | Default value: 25.0 % | Type a value…"));
    auto& menu = e.getParameterMenu();
    HostRecord record (f.parameter (ParamIDs::noiseAmt));
    f.parameter (ParamIDs::noiseAmt).setValueNotifyingHost (0.7f);
    record.take();
    menu.choose (ParameterMenu::defaultValueId, f.parameter (ParamIDs::noiseAmt));
    EXPECT_FLOAT_EQ (f.plain (ParamIDs::noiseAmt), 25.0f);
    EXPECT_EQ (record.take(), "[v]");

    struct Typed
    {
        const juce::String& id;
        const char* text;
        float expected;
    };
    for (const auto& t : { Typed{ ParamIDs::noiseAmt, "62.5", 62.5f }, Typed{ ParamIDs::noiseAmt, "loud", 62.5f },
                           Typed{ ParamIDs::inGain, "-6 dB", -6.0f }, Typed{ ParamIDs::noiseType, "Dust", 5.0f },
                           Typed{ ParamIDs::noiseType, "Polka", 5.0f } })
    {
        menu.choose (ParameterMenu::typeValueId, f.parameter (t.id));
        auto* dialog = menu.getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_NE (dialog->getTextEditor ("value"), nullptr);
        EXPECT_TRUE (dialog->getTextEditor ("value")->hasKeyboardFocus (false)) << "typing goes to the value";
        dialog->getTextEditor ("value")->setText (t.text);
        menu.answerDialog (true);
        EXPECT_FLOAT_EQ (f.plain (t.id), t.expected) << t.text << ": what cannot be read changes nothing";
    }

    // In Spanish.
    e.getTooltips().toggle();
    ownMenus.clear();
    f.rightClick (f.centreOf (e.getEqOnButton()));
    EXPECT_TRUE (ownMenus.contains ("Valor por defecto: On")) << ownMenus.joinIntoString (" | ");
    e.getTooltips().toggle();
    e.setHostContext (nullptr);
}

// A switched-off module's controls are dimmed and still work; the signal's
// order shows by each module's name and follows NOISE's POST switch.
TEST (EditorRefresh, SwitchedOffModulesAreDimmedAndTheOrderFollowsPost)
{
    WindowedEditor f;
    auto& e = *f.editor;
    const auto& wobble = e.getModule (ModuleId::wobble);
    EXPECT_EQ (wobble.mainKnob.slider.getAlpha(), 1.0f);
    f.parameter (ParamIDs::wobOn).setValueNotifyingHost (0.0f);
    e.refresh();
    EXPECT_NEAR (wobble.mainKnob.slider.getAlpha(), TolvanGrishEditor::switchedOffAlpha, 0.01f);
    EXPECT_NEAR (wobble.knobs[0]->label.getAlpha(), TolvanGrishEditor::switchedOffAlpha, 0.01f);
    EXPECT_EQ (wobble.onButton.getAlpha(), 1.0f) << "the switch itself stays bright";
    EXPECT_EQ (e.getModule (ModuleId::noise).mainKnob.slider.getAlpha(), 1.0f);
    f.control ("WOBBLE Depth").grabKeyboardFocus();
    EXPECT_TRUE (f.press (juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ (f.plain (ParamIDs::wobAmt), 31.0f) << "still editable";
    f.parameter (ParamIDs::wobOn).setValueNotifyingHost (1.0f);
    e.refresh();
    EXPECT_EQ (wobble.mainKnob.slider.getAlpha(), 1.0f);

    auto orders = [&]
    {
        juce::StringArray shown;
        for (const auto id : signalOrder)
            shown.add (juce::String (describe (id).name) + " " + e.getModule (id).order.getText());
        return shown.joinIntoString (", ");
    };
    EXPECT_EQ (orders(), "NOISE 1, DISTORT 2, DIGITAL 3, WOBBLE 4, MAGNETIC 5, SPACE 6");
    f.parameter (ParamIDs::noisePost).setValueNotifyingHost (1.0f);
    e.refresh();
    EXPECT_EQ (orders(), "NOISE 6, DISTORT 1, DIGITAL 2, WOBBLE 3, MAGNETIC 4, SPACE 5");
    EXPECT_NE (f.find ("NOISE: 6th of 6 in the signal"), nullptr);
    EXPECT_EQ (f.find ("NOISE: 6th of 6 in the signal")->getDescription(), Tips::Modules::signalOrder.en);
}

// VARY shows the instance's variation; a click, Return or a reader's press
// draws a new one, which the host hears of as a change of the parameter.
TEST (EditorInstance, VaryDrawsANewVariationTheHostHearsOf)
{
    WindowedEditor f;
    auto& vary = f.editor->getVariationButton();
    EXPECT_EQ (vary.getButtonText(), "VARY 0");
    auto* reader = f.find ("Vary");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getValueInterface()->getCurrentValueAsString(), "0");
    EXPECT_EQ (reader->getDescription(), Tips::Instance::variation.en);

    HostRecord host (f.parameter (ParamIDs::variation));
    std::set<float> drawn;
    f.click (f.centreOf (vary));
    vary.grabKeyboardFocus();
    EXPECT_TRUE (f.press (juce::KeyPress::returnKey));
    reader->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (host.take(), "[v][v][v]");
    EXPECT_GE (f.plain (ParamIDs::variation), 1.0f);
    EXPECT_EQ (vary.getButtonText(), VariationButton::textFor (juce::roundToInt (f.plain (ParamIDs::variation))));

    // A variation set from elsewhere (a restored project) shows.
    f.set (ParamIDs::variation, 0.0f);
    f.editor->refresh();
    EXPECT_EQ (vary.getButtonText(), "VARY 0");
}

// The manual: where it is looked for, and the "?" button opening it or
// saying where it was looked for.
TEST (EditorInstance, TheHelpButtonOpensTheInstalledManual)
{
    auto names = [] (const juce::Array<juce::File>& folders)
    {
        juce::StringArray paths;
        for (const auto& folder : folders)
            paths.add (folder.getFullPathName().replaceCharacter ('\\', '/'));
        return paths;
    };
#if JUCE_WINDOWS
    // Where the Windows zip puts it: inside the bundle.
    const juce::File bundled ("C:\\Program Files\\Common Files\\VST3\\Tolvane Grish.vst3\\Contents\\x86_64-win\\"
                              "Tolvane Grish.vst3");
    EXPECT_EQ (names (ManualLocation::candidates ({}, bundled, {}))[0],
               "C:/Program Files/Common Files/VST3/Tolvane Grish.vst3/Contents/Resources/manual");
#else
    const juce::File home ("/home/someone");
    const auto bundled = juce::File ("/opt/x/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so");
    const auto fromBundle = names (ManualLocation::candidates ({}, bundled, home));
    EXPECT_EQ (fromBundle[0], "/opt/x/Tolvane Grish.vst3/Contents/Resources/manual");
    EXPECT_TRUE (fromBundle.contains ("/usr/share/tolvane-grish/manual"));
    EXPECT_EQ (fromBundle[fromBundle.size() - 1], "/home/someone/.local/share/tolvane-grish/manual");
    const auto prefixed = names (ManualLocation::candidates (
        "/tmp/manual", juce::File ("/usr/local/lib/vst3/Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so"),
        home));
    EXPECT_EQ (prefixed[0], "/tmp/manual") << "the environment first";
    EXPECT_EQ (prefixed[1], "/usr/local/lib/vst3/Tolvane Grish.vst3/Contents/Resources/manual");
    EXPECT_EQ (prefixed[2], "/usr/local/share/tolvane-grish/manual") << "the prefix it is installed under";
    EXPECT_EQ (names (ManualLocation::candidates ({}, juce::File ("/usr/bin/tolvane-grish"), home))[0],
               "/usr/share/tolvane-grish/manual")
        << "the Standalone's";
#endif

    WindowedEditor f;
    auto& help = f.editor->getHelpButton();
    EXPECT_NE (f.find ("Manual"), nullptr);
    juce::Array<juce::URL> opened;
    juce::StringArray messages;
    help.openPage = [&] (const juce::URL& url)
    {
        opened.add (url);
        return true;
    };
    help.onMessage = [&] (const juce::String&, const juce::String& text) { messages.add (text); };

    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    folder.getFile().getChildFile (ManualLocation::indexFileName).replaceWithText ("<html></html>");
    setEnvironment (ManualLocation::environmentVariable, folder.getFile().getFullPathName());
    f.click (f.centreOf (help));
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].getLocalFile(), folder.getFile().getChildFile (ManualLocation::indexFileName));
    EXPECT_TRUE (messages.isEmpty());

    // Spanish tips open the Spanish manual where it is installed, and the
    // English one where it is not.
    f.editor->getTooltips().toggle();
    help.openManual();
    const auto spanishPage =
        folder.getFile().getChildFile (ManualLocation::spanishFolderName).getChildFile (ManualLocation::indexFileName);
    spanishPage.create();
    spanishPage.replaceWithText ("<html></html>");
    help.openManual();
    f.editor->getTooltips().toggle();
    ASSERT_EQ (opened.size(), 3);
    EXPECT_EQ (opened[1].getLocalFile(), folder.getFile().getChildFile (ManualLocation::indexFileName));
    EXPECT_EQ (opened[2].getLocalFile(), spanishPage);
    opened.removeRange (1, 2);

    // Not there: a message that says where it was looked for, in the tips'
    // language; no crash, no silence.
    folder.getFile().deleteRecursively();
    f.editor->getTooltips().toggle();
    help.openManual();
    f.editor->getTooltips().toggle();
    setEnvironment (ManualLocation::environmentVariable, {});
    EXPECT_EQ (opened.size(), 1);
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].contains (folder.getFile().getFullPathName())) << messages[0];
    EXPECT_TRUE (messages[0].contains ("Se buscó")) << messages[0];
}

// A project with settings this version could not load: the editor says so
// once, where the musician looks, and a reader reaches the line.
TEST (EditorInstance, ARestoreNoticeShowsOnceAndReadersReachIt)
{
    juce::MemoryBlock state;
    {
        TolvanGrishProcessor saved;
        auto xml = saved.apvts.copyState().createXml();
        xml->setAttribute (StateFormat::versionAttribute, StateFormat::currentVersion + 1);
        auto* unknown = xml->createNewChildElement (StateFormat::parameterTag);
        unknown->setAttribute (StateFormat::idAttribute, "tapeAge");
        unknown->setAttribute (StateFormat::valueAttribute, 3.0);
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
    }
    WindowedEditor f;
    f.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    f.editor->refresh();
    auto& banner = f.editor->getNoticeBanner();
    ASSERT_TRUE (banner.isVisible());
    EXPECT_TRUE (banner.getText().contains ("tapeAge")) << banner.getText();
    EXPECT_TRUE (banner.getBounds().intersects (f.editor->getScope().getBounds())) << "over the header";
    auto* reader = f.find (banner.getText());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getDescription(), Tips::Instance::restoreNotice.en);
    ASSERT_NE (f.find ("Dismiss notice"), nullptr);

    f.click (f.centreOf (banner.getDismissButton()));
    EXPECT_FALSE (banner.isVisible());
    f.editor->refresh();
    EXPECT_FALSE (banner.isVisible()) << "once";
    TolvanGrishEditor reopened (f.processor);
    EXPECT_FALSE (reopened.getNoticeBanner().isVisible()) << "not again in a new window";
}
