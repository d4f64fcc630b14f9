/*
 * Drives the plug-in's editor in a test window and compares what it offers with what the processor
 * and the host receive. Each test opens its own WindowedEditor, so parameters and setups start at
 * their defaults, but steps inside a test build on one another and cannot be reordered freely.
 * Controls are found mostly by their accessible title, then operated by handler action, key or
 * click. The result is read back as the parameter's plain value and as a HostRecord string, where
 * "[v]" is one gesture holding one value change and an empty string means the host was told
 * nothing.
 */
#include "editor/TolvaEditorAccessibility.h"
#include "editor/TolvanGrishEditor.h"
#include "tests/plugin/WindowedEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

// What a screen reader and a keyboard user get of the editor, checked through
// the framework's accessibility handlers (the same objects the platform's
// accessibility layer asks) and through key presses sent to a real window.
namespace
{
using Role = juce::AccessibilityRole;

// Gives the tip a mouse user would see, taken from the component and not from its accessibility
// handler, so the two can be compared. A component that is no tooltip client yields an empty
// string, which cannot match the non-empty description demanded of controls.
juce::String tipOf (const juce::Component& component)
{
    auto* client = dynamic_cast<const juce::TooltipClient*> (&component);
    // The framework declares getTooltip() without const, so the const has to be cast away to ask a
    // const component for its tip.
    return client != nullptr ? const_cast<juce::TooltipClient*> (client)->getTooltip() : juce::String();
}

// Roles that must carry a description and match a component the mouse can reach. The two type
// selectors come up as groups, which is why group is among them. Their rows are radio buttons and
// stay out, because the search for controls counts a selector as a single control.
bool isControlRole (Role role)
{
    return role == Role::slider || role == Role::toggleButton || role == Role::button || role == Role::group ||
           role == Role::comboBox;
}

// The Tab order, which is also the order a reader meets the controls in.
const char* const tabOrder[] = {
    "Magnitude",
    "Bypass",
    "Input",
    "NOISE On",
    "NOISE Type",
    "NOISE Tone",
    "NOISE Follow",
    "NOISE Duck",
    "NOISE Flux",
    "NOISE Post",
    "NOISE Level",
    "WOBBLE On",
    "WOBBLE Wow-Flut",
    "WOBBLE Wow Rate",
    "WOBBLE Flut Rate",
    "WOBBLE Stereo",
    "WOBBLE Mix",
    "WOBBLE Flux",
    "WOBBLE Depth",
    "DISTORT On",
    "DISTORT Type",
    "DISTORT Focus",
    "DISTORT Mix",
    "DISTORT Flux",
    "DISTORT HQ",
    "DISTORT Drive",
    "DIGITAL On",
    "DIGITAL Rate-Bits",
    "DIGITAL Focus",
    "DIGITAL Smooth",
    "DIGITAL Mix",
    "DIGITAL Flux",
    "DIGITAL Amount",
    "SPACE On",
    "SPACE Decay",
    "SPACE Predelay",
    "SPACE Focus",
    "SPACE Stereo",
    "SPACE Flux",
    "SPACE Level",
    "MAGNETIC On",
    "MAGNETIC Wear-Flut",
    "MAGNETIC Rate",
    "MAGNETIC Dropouts",
    "MAGNETIC Stereo",
    "MAGNETIC Flux",
    "MAGNETIC Amount",
    "EQ On",
    "EQ Low Cut",
    "EQ High Cut",
    "EQ Tone",
    "Width",
    "Mix",
    "Low Mono",
    "Low Mono Freq",
    "Output",
    "Previous preset",
    "Preset: Default",
    "Next preset",
    "Language: English",
    "Setup A",
    "Setup B",
    "Copy A to B",
    "Vary",
    "Manual",
};
} // namespace

// Builds two lists independently, one from the component tree and one from the accessibility tree,
// and requires them to agree. A control missing from the reader's view therefore fails as surely
// as a decoration that slipped into it.
TEST (EditorAccessibility, EveryControlAppearsOnceNamedWithItsRoleAndItsTipInBothLanguages)
{
    WindowedEditor f;
    auto& e = *f.editor;
    const auto tree = f.tree();

    // Every control the mouse can reach, found without the accessibility
    // layer: the editor's sliders, buttons, selectors and combo boxes, at
    // any depth, but not the parts the framework builds inside a slider.
    std::set<const juce::Component*> controls;
    // A std::function because the lambda calls itself by name, which a lambda held in a plain auto
    // variable cannot do from its own body.
    std::function<void (juce::Component&)> gather = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // A hidden child is skipped with everything below it, since the mouse cannot reach its
            // children either.
            if (! child->isVisible())
                continue;
            if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::Button*> (child) != nullptr ||
                dynamic_cast<juce::ComboBox*> (child) != nullptr ||
                dynamic_cast<TolvaLedStackSelector*> (child) != nullptr)
                controls.insert (child);
            else
                gather (*child);
        }
    };
    gather (e);

    // What must stay hidden: the captions (part of the titles), the scope
    // and the module pictures (they show what a listener hears).
    std::set<const juce::Component*> hidden{ &e.getScope(),
                                             &e.getEqLabel(),
                                             &e.getInputLabel(),
                                             &e.getOutputLabel(),
                                             &e.getMagnitudeKnob().label,
                                             &e.getWidthKnob().label,
                                             &e.getMixKnob().label,
                                             &e.getLowCutKnob().label,
                                             &e.getHighCutKnob().label,
                                             &e.getToneKnob().label,
                                             &e.getLowMonoKnob().label,
                                             &e.getLowMonoLabel() };
    // Each module adds its title, its picture and the captions of its main and smaller knobs. The
    // order label is left out of this set on purpose of the count below: it must be readable, as
    // static text.
    for (const auto& description : moduleDescriptions)
    {
        const auto& module = e.getModule (description.id);
        hidden.insert ({ &module.title, module.viz.get(), &module.mainKnob.label });
        for (const auto& knob : module.knobs)
            hidden.insert (&knob->label);
    }

    // Counts how often each component turns up with a control role. The expected count is exactly
    // one, so both a lost control and a doubled one show.
    std::map<const juce::Component*, int> seen;
    std::set<juce::String> titles;
    std::map<Role, int> roles;
    for (auto* handler : tree)
    {
        const auto role = handler->getRole();
        ++roles[role];
        EXPECT_EQ (hidden.count (&handler->getComponent()), 0u) << handler->getTitle();
        EXPECT_TRUE (role != Role::unspecified && role != Role::editableText && role != Role::image)
            << "role " << static_cast<int> (role) << " of '" << handler->getTitle()
            << "': no unnamed parts, no sliders' text boxes, no pictures";
        // The insertion stands first so that it runs for rows too. Two selectors may then share a
        // row name, but a control that comes later with the title of something already met still
        // fails.
        EXPECT_TRUE (titles.insert (handler->getTitle()).second || role == Role::radioButton)
            << "title '" << handler->getTitle() << "' twice";
        EXPECT_TRUE (handler->getTitle().isNotEmpty());
        if (isControlRole (role))
        {
            ++seen[&handler->getComponent()];
            EXPECT_TRUE (handler->getDescription().isNotEmpty()) << handler->getTitle();
            EXPECT_EQ (handler->getDescription(), tipOf (handler->getComponent())) << handler->getTitle();
        }
    }
    // Looking up a control that was never met inserts it with a count of 0, which fails here.
    // After this loop the map holds every expected control, so the size check that follows can
    // only fail through a component that the mouse search did not find.
    for (const auto* control : controls)
        EXPECT_EQ (seen[control], 1) << control->getTitle();
    EXPECT_EQ (seen.size(), controls.size());
    // The module knobs are 5 for NOISE, 7 for WOBBLE, 4 for DISTORT and 6 each for DIGITAL, SPACE
    // and MAGNETIC, which makes 34. Adding or removing a control means changing these totals along
    // with the Tab order above.
    EXPECT_EQ (roles[Role::slider], 43) << "34 module knobs, 7 master and EQ knobs, 2 faders";
    EXPECT_EQ (roles[Role::toggleButton], 11) << "6 module switches, DISTORT's HQ, PRE/POST, EQ, LOW MONO, bypass";
    EXPECT_EQ (roles[Role::staticText], 6) << "where the signal meets each module";
    EXPECT_EQ (roles[Role::group], 2);
    EXPECT_EQ (roles[Role::radioButton], 6 + 4) << "one per choice of the two selectors";
    EXPECT_EQ (roles[Role::progressBar], 3) << "two meters and the VU";

    // Titles are the module and the caption as shown.
    const std::pair<const juce::Component*, const char*> named[] = {
        { &e.getModule (ModuleId::noise).mainKnob.slider, "NOISE Level" },
        { &e.getModule (ModuleId::wobble).knobs[2]->slider, "WOBBLE Flut Rate" },
        { &e.getModule (ModuleId::noise).typeSelector, "NOISE Type" },
        { &e.getModule (ModuleId::noise).switches[0]->button, "NOISE Post" },
        { &e.getInputSlider(), "Input" },
        { &e.getMagnitudeKnob().slider, "Magnitude" },
        { &e.getBypassButton(), "Bypass" },
        { &e.getEqOnButton(), "EQ On" },
        { &e.getInputMeter(), "Input level" },
        { &e.getLowMonoButton(), "Low Mono" },
        { &e.getLowMonoKnob().slider, "Low Mono Freq" },
        { &e.getVariationButton(), "Vary" },
        { &e.getHelpButton(), "Manual" },
        { &e.getModule (ModuleId::noise).order, "NOISE: 1st of 6 in the signal" },
        { &e.getModule (ModuleId::wobble).order, "WOBBLE: 4th of 6 in the signal" },
        { &e.getModule (ModuleId::space).order, "SPACE: 6th of 6 in the signal" },
    };
    for (const auto& [component, title] : named)
    {
        auto* handler = f.find (title);
        ASSERT_NE (handler, nullptr) << title;
        // Comparing addresses catches a correct title that sits on the wrong component, which a
        // search by title alone would let through.
        EXPECT_EQ (&handler->getComponent(), component) << title;
    }
    EXPECT_EQ (f.find ("NOISE Type")->getChildren().size(), 6u) << "the rows belong to their selector";

    // The descriptions follow the language switch.
    auto& tips = e.getTooltips();
    EXPECT_EQ (f.find ("NOISE Level")->getDescription(), Tips::Noise::mainKnob.en);
    // Runs the language button's click handler directly, without a mouse event. The assertion
    // after it ends the test if the language did not change, as the Spanish comparisons would then
    // mean nothing.
    tips.langSwitch.onClick();
    ASSERT_EQ (tips.getLanguage(), TipLanguage::spanish);
    // The Spanish texts hold accented letters as UTF-8 bytes, and juce::String expects plain ASCII
    // from an ordinary char pointer, so they have to be converted explicitly. The English ones can
    // be compared as they are.
    EXPECT_EQ (f.find ("NOISE Level")->getDescription(), juce::String::fromUTF8 (Tips::Noise::mainKnob.es));
    EXPECT_EQ (f.find ("DISTORT Type")->getDescription(), juce::String::fromUTF8 (Tips::Distort::typeSelector.es));
    EXPECT_NE (f.find (juce::String::fromUTF8 ("Idioma: español")), nullptr) << "the switch names its language";
    // Goes through the whole tree again, so that a control whose tip changes language while its
    // description stays behind is found, beyond the two named above.
    for (auto* handler : f.tree())
    {
        if (isControlRole (handler->getRole()))
        {
            EXPECT_EQ (handler->getDescription(), tipOf (handler->getComponent())) << handler->getTitle();
        }
    }
    // The switch has two positions: a second click brings English back, and the description must
    // follow in this direction too.
    tips.langSwitch.onClick();
    EXPECT_EQ (f.find ("NOISE Level")->getDescription(), Tips::Noise::mainKnob.en);
}

// Sets values the way a screen reader does, through the handler's value interface, and checks the
// parameter and the host's record after each one. The later parts rely on the values that the
// earlier ones left behind.
TEST (EditorAccessibility, ValuesReadAsTheHostShowsThemAndSetThroughTheReaderInOneGesture)
{
    WindowedEditor f;
    using namespace ParamIDs;
    struct Case
    {
        const char* title;
        const juce::String& id;
        const char* shown;
        const char* typed; // set as text when given, else as a number
        // Read only when there is no typed text; the rows that give a text leave it at 0.0.
        double number;
        // In the parameter's own unit. For a selector this is the row's index from 0, so typing
        // "Tape" must give 1 and "Fold" 3.
        float expected;
    };
    const Case cases[] = {
        { "NOISE Level", noiseAmt, "25.0 %", nullptr, 40.0, 40.0f },
        { "Input", inGain, "0.0 dB", "-6.0", 0.0, -6.0f },
        { "EQ High Cut", eqHigh, "20000 Hz", nullptr, 1200.0, 1200.0f },
        { "WOBBLE Wow Rate", wowRate, "0.60 Hz", nullptr, 1.25, 1.25f },
        { "NOISE Type", noiseType, "Vinyl", "Tape", 0.0, 1.0f },
        { "DISTORT Type", disType, "Tube", "Fold", 0.0, 3.0f },
    };
    // For NOISE Level the reader first hears "25.0 %", the default; setValue (40.0) then has to
    // leave the parameter at 40 and the host with a single gesture. The number is in the unit
    // shown and not in the host's 0 to 1 range.
    for (const auto& c : cases)
    {
        auto* handler = f.find (c.title);
        ASSERT_NE (handler, nullptr) << c.title;
        auto* value = handler->getValueInterface();
        ASSERT_NE (value, nullptr) << c.title;
        EXPECT_FALSE (value->isReadOnly());
        EXPECT_EQ (value->getCurrentValueAsString(), c.shown) << c.title;

        // Created after the reading and just before the change, so that the record holds this one
        // edit and nothing else.
        HostRecord host (f.parameter (c.id));
        if (c.typed != nullptr)
            value->setValueAsString (c.typed);
        else
            value->setValue (c.number);
        EXPECT_NEAR (f.plain (c.id), c.expected, 1.0e-4f) << c.title;
        EXPECT_EQ (host.take(), "[v]") << c.title;
    }

    // A selector's rows: radio buttons, the chosen one checked; pressing one
    // picks it. Pressing the chosen one changes nothing.
    auto* type = f.find ("NOISE Type");
    // The table above left NOISE Type at 1, so "Tape" is the row expected to be checked here, not
    // the default "Vinyl".
    auto rows = type->getChildren();
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_EQ (rows[1]->getTitle(), "Tape");
    EXPECT_TRUE (rows[1]->getCurrentState().isChecked());
    EXPECT_FALSE (rows[5]->getCurrentState().isChecked());
    HostRecord typeHost (f.parameter (noiseType));
    rows[5]->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_FLOAT_EQ (f.plain (noiseType), 5.0f);
    EXPECT_TRUE (rows[5]->getCurrentState().isChecked());
    EXPECT_EQ (type->getValueInterface()->getCurrentValueAsString(), "Dust");
    rows[5]->getActions().invoke (juce::AccessibilityActionType::press);
    // Two presses of the same row were recorded, yet only one gesture is there: the second press
    // found the row already chosen and sent nothing.
    EXPECT_EQ (typeHost.take(), "[v]");

    // A switch: a toggle button with its state; toggling it is one gesture.
    auto* noiseOnSwitch = f.find ("NOISE On");
    ASSERT_EQ (noiseOnSwitch->getRole(), Role::toggleButton);
    EXPECT_TRUE (noiseOnSwitch->getCurrentState().isChecked());
    HostRecord switchHost (f.parameter (noiseOn));
    noiseOnSwitch->getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_EQ (f.plain (noiseOn), 0.0f);
    EXPECT_FALSE (noiseOnSwitch->getCurrentState().isChecked());
    EXPECT_EQ (switchHost.take(), "[v]");

    // The level displays report the levels the last refresh showed.
    f.processor.inputPeakDb = -12.34f;
    // The processor's value for silence has to be read out as "-inf dB" and not as a number.
    f.processor.outputPeakDb = TolvanGrishProcessor::silenceDb;
    // The displays take over the processor's peaks on refresh, so it has to run between setting a
    // level and reading it.
    f.editor->refresh();
    // The input's -12.34 is read with one decimal, as "-12.3 dB". The output meter and the VU both
    // take their reading from outputPeakDb, so one silent value must show in both.
    const std::pair<const char*, const char*> levels[] = { { "Input level", "-12.3 dB" },
                                                           { "Output level", "-inf dB" },
                                                           { "Output VU", "-inf dB" } };
    for (const auto& [title, shown] : levels)
    {
        auto* display = f.find (title);
        ASSERT_NE (display, nullptr) << title;
        EXPECT_TRUE (display->getValueInterface()->isReadOnly());
        EXPECT_EQ (display->getValueInterface()->getCurrentValueAsString(), shown) << title;
    }
    f.processor.outputPeakDb = 1.5f;
    f.editor->refresh();
    // At 1.5 dB the two output displays are asked different things: the VU's text gives the true
    // level above zero, while the meter's numeric value stops at 0.0, the top of its scale.
    EXPECT_EQ (f.find ("Output VU")->getValueInterface()->getCurrentValueAsString(), "1.5 dB");
    EXPECT_EQ (f.find ("Output level")->getValueInterface()->getCurrentValue(), 0.0) << "pinned to its scale";
}

// Walks the whole tabOrder table once with real Tab presses, then crosses its end in both
// directions.
TEST (EditorKeyboard, TabAndShiftTabWalkTheReadingOrderAndWrap)
{
    WindowedEditor f;
    // A host giving its plug-in window the keyboard lands on the editor as a
    // whole: keys pass on to the host until the first Tab enters it.
    f.editor->grabKeyboardFocus();
    ASSERT_EQ (f.focusedTitle(), "Tolvane Grish") << "the window did not get the keyboard";
    // An unused key must come back as not handled, because that is what lets it travel on to the
    // host.
    EXPECT_FALSE (f.press (juce::KeyPress::upKey));

    // The titles are collected first and compared as one list, so a control out of place shows up
    // together with its neighbours instead of as a long run of single mismatches.
    std::vector<juce::String> walked;
    for (size_t i = 0; i < std::size (tabOrder); ++i)
    {
        EXPECT_TRUE (f.press (juce::KeyPress::tabKey));
        walked.push_back (f.focusedTitle());
    }
    EXPECT_EQ (walked, std::vector<juce::String> (std::begin (tabOrder), std::end (tabOrder)));

    f.press (juce::KeyPress::tabKey);
    EXPECT_EQ (f.focusedTitle(), tabOrder[0]) << "Tab wraps to the first control";
    // The focus is on the first control here, so going back lands on "Manual", the last entry, and
    // once more back on "Vary".
    f.press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (f.focusedTitle(), std::end (tabOrder)[-1]) << "Shift+Tab wraps to the last";
    f.press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (f.focusedTitle(), std::end (tabOrder)[-2]);
}

// A click on a type selector is one change gesture too, as the keys are.
TEST (EditorMouse, AClickOnATypeSelectorIsOneGesture)
{
    WindowedEditor f;
    const struct
    {
        const char* title;
        const juce::String& id;
        int row;
    } cases[] = { { "DISTORT Type", ParamIDs::disType, 3 },
                  { "DISTORT Type", ParamIDs::disType, 1 },
                  { "NOISE Type", ParamIDs::noiseType, 4 } };
    // Each case clicks a row that is not chosen at that moment: DISTORT Type goes from 0 to 3 and
    // then to 1, NOISE Type from 0 to 4. A click on the chosen row could not show a change.
    for (const auto& c : cases)
    {
        // The cast is to a reference, so a title that belongs to another kind of control throws
        // and fails the test instead of handing on a null pointer.
        auto& selector = dynamic_cast<TolvaLedStackSelector&> (f.control (c.title));
        const auto rows = selector.getItems().size();
        const auto centre = selector.getLocalBounds().toFloat().getCentre();
        // The rows share the height equally, and adding a half aims at the middle of a row. With
        // DISTORT's four rows, row 3 is clicked at 3.5 / 4, or 87.5 %, of the height.
        const float rowHeight = static_cast<float> (selector.getHeight()) / static_cast<float> (rows);
        const juce::Point<float> onRow (centre.x, rowHeight * (static_cast<float> (c.row) + 0.5f));
        HostRecord host (f.parameter (c.id));
        // The point was worked out inside the selector, while click() is given editor coordinates,
        // so it is converted first.
        f.click (f.editor->getLocalPoint (&selector, onRow));
        EXPECT_EQ (f.plain (c.id), static_cast<float> (c.row)) << c.title;
        EXPECT_EQ (host.take(), "[v]") << c.title << " row " << c.row;
    }
}

TEST (EditorKeyboard, KeysMoveKnobsSelectorsAndSwitchesEachInOneGesture)
{
    WindowedEditor f;
    using namespace ParamIDs;
    struct Case
    {
        const char* title;
        const juce::String& id;
        int key;
        float expected;
    };
    // High Cut starts at the top of its travel, and Page Down takes off a tenth of that travel,
    // leaving 0.9. Converting 0.9 through the parameter's own range gives the expected hertz,
    // rounded to a whole number.
    const float highCutAtNinetyPercent = std::round (f.parameter (eqHigh).convertFrom0to1 (0.9f));
    // In order, each from where the one before left its control.
    const Case cases[] = {
        { "NOISE Level", noiseAmt, juce::KeyPress::upKey, 26.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::rightKey, 27.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::downKey, 26.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::pageUpKey, 36.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::pageDownKey, 26.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::endKey, 100.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::deleteKey, 25.0f }, // the default
        { "NOISE Level", noiseAmt, juce::KeyPress::homeKey, 0.0f },
        { "NOISE Level", noiseAmt, juce::KeyPress::backspaceKey, 25.0f },
        { "Input", inGain, juce::KeyPress::downKey, -0.4f }, // 1 % of 36 dB on the 0.1 dB grid
        // Where the skewed range is steep, a step still moves one interval.
        { "WOBBLE Wow Rate", wowRate, juce::KeyPress::homeKey, 0.1f },
        { "WOBBLE Wow Rate", wowRate, juce::KeyPress::upKey, 0.11f },
        // Steps follow the travel: on a skewed range, not 10 % of the hertz.
        { "EQ High Cut", eqHigh, juce::KeyPress::pageDownKey, highCutAtNinetyPercent },
        { "NOISE Type", noiseType, juce::KeyPress::downKey, 1.0f },
        { "NOISE Type", noiseType, juce::KeyPress::rightKey, 2.0f },
        { "NOISE Type", noiseType, juce::KeyPress::endKey, 5.0f },
        { "NOISE Type", noiseType, juce::KeyPress::upKey, 4.0f },
        { "NOISE Type", noiseType, juce::KeyPress::homeKey, 0.0f },
        { "NOISE On", noiseOn, juce::KeyPress::returnKey, 0.0f },
        { "NOISE On", noiseOn, juce::KeyPress::returnKey, 1.0f },
        { "NOISE Post", noisePost, juce::KeyPress::returnKey, 1.0f },
    };
    // NOISE Level runs 25, 26, 27, 26, 36, 26, 100, 25, 0, 25, so a changed or moved row shifts
    // those after it. Down lowers a knob but raises a selector's index, since the rows count from
    // the top.
    for (const auto& c : cases)
    {
        f.control (c.title).grabKeyboardFocus();
        // A key goes to whatever holds the focus, so a failed focus change would send it to
        // another control and make the checks below misleading.
        ASSERT_EQ (f.focusedTitle(), c.title);
        HostRecord host (f.parameter (c.id));
        EXPECT_TRUE (f.press (c.key)) << c.title << " key " << c.key;
        EXPECT_NEAR (f.plain (c.id), c.expected, 1.0e-4f) << c.title << " key " << c.key;
        EXPECT_EQ (host.take(), "[v]") << c.title << " key " << c.key;
    }
    f.editor->refresh();
    // The last case switched NOISE Post to 1, and the button has to show that in its text once the
    // editor has refreshed.
    EXPECT_EQ (f.editor->getModule (ModuleId::noise).switches[0]->button.getButtonText(), "POST");

    // Keys that change nothing send nothing: the ends of a selector, Space
    // (the host's transport) and modified keys, which stay with the host.
    struct Unused
    {
        const char* title;
        const juce::String& id;
        juce::KeyPress key;
    };
    // These start from what the table above left: NOISE Type is on its first row, so Up has
    // nowhere to go. NOISE Level is at 25 and could still rise, so it is the modifier alone that
    // must keep Command with Up from moving it.
    const Unused unused[] = {
        { "NOISE Type", noiseType, juce::KeyPress (juce::KeyPress::upKey) },
        { "NOISE Level", noiseAmt, juce::KeyPress (juce::KeyPress::spaceKey) },
        { "NOISE On", noiseOn, juce::KeyPress (juce::KeyPress::spaceKey) },
        { "NOISE Type", noiseType, juce::KeyPress (juce::KeyPress::spaceKey) },
        { "NOISE Level", noiseAmt, juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0) },
    };
    for (const auto& u : unused)
    {
        f.control (u.title).grabKeyboardFocus();
        HostRecord host (f.parameter (u.id));
        const float before = f.plain (u.id);
        const bool used = f.editor->getPeer()->handleKeyPress (u.key);
        // Being handled and changing something are separate matters. Plain Up on the selector's
        // first row is taken by the selector although nothing moves, while Space and the modified
        // Up must be reported as unused so that the host gets them.
        EXPECT_EQ (used, u.key.getKeyCode() == juce::KeyPress::upKey && ! u.key.getModifiers().isAnyModifierKeyDown())
            << u.title << " " << u.key.getTextDescription();
        EXPECT_EQ (f.plain (u.id), before) << u.title << " " << u.key.getTextDescription();
        EXPECT_EQ (host.take(), "") << u.title << " " << u.key.getTextDescription();
    }
}

// The ring shows only while the keyboard is used, in the accent colour,
// around the focused control, also at the smallest size; a mouse press hides
// it and leaves the keyboard focus where it was.
TEST (EditorKeyboard, FocusRingFollowsTheKeyboardAtTheSmallestSize)
{
    WindowedEditor f (TolvanGrishEditor::minWidth, TolvanGrishEditor::minHeight);
    const auto& ring = f.editor->getAccessibility().getFocusRing();
    f.control ("NOISE Tone").grabKeyboardFocus();
    // Focus given by code is not keyboard use, so the knob has the focus but no ring yet.
    EXPECT_EQ (ring.getTarget(), nullptr) << "no key pressed yet";

    // Draws the editor afresh on each call and counts how many of two points beside the control
    // have the accent colour: 2 means the ring is there, 0 that it is not, and 1 that only one
    // edge was found.
    auto accentAround = [&] (const juce::Component& target)
    {
        // At scale 1.0 one image pixel is one editor unit, so positions in the editor can be used
        // directly to read the image.
        const auto image = f.editor->createComponentSnapshot (f.editor->getLocalBounds(), true, 1.0f);
        const auto bounds = f.editor->getLocalArea (&target, target.getLocalBounds());
        // Halfway along the ring's top and left edges, between the control
        // and the ring's outer edge.
        const int gap = TolvaFocusRing::margin - 1;
        const juce::Point<int> points[] = { { bounds.getCentreX(), bounds.getY() - gap },
                                            { bounds.getX() - gap, bounds.getCentreY() } };
        int hits = 0;
        for (auto p : points)
        {
            const auto c = image.getPixelAt (p.x, p.y);
            // Each colour channel may differ from the accent by up to 23, which leaves room for a
            // ring pixel blended with the background.
            hits += std::abs (c.getRed() - TolvaLookAndFeel::accent.getRed()) < 24 &&
                            std::abs (c.getGreen() - TolvaLookAndFeel::accent.getGreen()) < 24 &&
                            std::abs (c.getBlue() - TolvaLookAndFeel::accent.getBlue()) < 24
                        ? 1
                        : 0;
        }
        return hits;
    };
    const auto& knob = f.control ("NOISE Tone");
    // Shows that the accent colour does not lie at these points anyway, without which a later
    // count of 2 would prove little.
    EXPECT_EQ (accentAround (knob), 0);

    f.press (juce::KeyPress::tabKey);
    const auto& follow = f.control ("NOISE Follow");
    EXPECT_EQ (ring.getTarget(), &follow);
    EXPECT_EQ (accentAround (follow), 2);
    // Two steps back from NOISE Follow, over NOISE Tone to NOISE Type, which tries the ring on a
    // selector as well as on knobs.
    f.press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    f.press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    auto& selector = f.control ("NOISE Type");
    EXPECT_EQ (ring.getTarget(), &selector);
    EXPECT_EQ (accentAround (selector), 2);
    // Keeps a picture of the ring for looking at; no check reads it.
    const auto shot = f.editor->createComponentSnapshot (f.editor->getLocalBounds(), true, 1.0f);
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshots");
    folder.createDirectory();
    auto file = folder.getChildFile ("editor-focus-ring-1100x690.png");
    // A FileOutputStream on an existing file writes after its old content, so the picture of an
    // earlier run has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (shot, out);

    f.click (f.editor->getTitleArea().getCentre().toFloat());
    EXPECT_EQ (ring.getTarget(), nullptr) << "a mouse press ends keyboard use";
    EXPECT_EQ (accentAround (selector), 0);
    EXPECT_EQ (f.focusedTitle(), "NOISE Type") << "the mouse does not take the keyboard focus";
    // The key goes to the selector without a new focus call, which works only because the click
    // left the focus there.
    f.press (juce::KeyPress::downKey);
    EXPECT_EQ (ring.getTarget(), &selector) << "the next key shows it again";
}

// A/B from the mouse, the keyboard and a screen reader: the setup heard is
// lit and read as checked, each switch reaches the host as gestures, and the
// copy button names its direction.
TEST (EditorSetups, SwitchedByMouseKeyboardAndReader)
{
    WindowedEditor f;
    // Gives A a value that differs from the default 100, so the two setups can be told apart by
    // this one parameter. The host record starts later and does not include this change.
    f.parameter (ParamIDs::mix).setValueNotifyingHost (0.5f); // A at 50 %
    auto& setups = f.editor->getSetupSwitch();
    auto& buttonA = setups.getSetupButton (0);
    auto& buttonB = setups.getSetupButton (1);
    EXPECT_TRUE (buttonA.getToggleState());
    EXPECT_TRUE (f.find ("Setup A")->getCurrentState().isChecked());
    // The Windows host test clicks B here, at the default size.
    EXPECT_TRUE (f.editor->getLocalArea (&buttonB, buttonB.getLocalBounds()).contains (709, 738));
    EXPECT_FALSE (f.find ("Setup B")->getCurrentState().isChecked());

    HostRecord host (f.parameter (ParamIDs::mix));
    f.click (f.editor->getLocalPoint (&buttonB, buttonB.getLocalBounds().toFloat().getCentre()));
    EXPECT_EQ (f.plain (ParamIDs::mix), 100.0f) << "B, still at the defaults";
    // take() also empties the record, so each later check on it sees only what happened since the
    // one before.
    EXPECT_EQ (host.take(), "[v]");
    EXPECT_TRUE (buttonB.getToggleState());
    EXPECT_FALSE (buttonA.getToggleState());
    // The title puts the setup now heard first, so it turns round with every switch between A and
    // B.
    EXPECT_EQ (setups.getCopyButton().getTitle(), "Copy B to A");

    // The keyboard: focus on A, Return.
    buttonA.grabKeyboardFocus();
    ASSERT_EQ (f.focusedTitle(), "Setup A");
    EXPECT_TRUE (f.press (juce::KeyPress::returnKey));
    // A returns with its 50 %, so leaving it for B had kept its edited value.
    EXPECT_EQ (f.plain (ParamIDs::mix), 50.0f);
    EXPECT_EQ (host.take(), "[v]");

    // A screen reader presses through the handler; copying changes no sound.
    auto* copy = f.find ("Copy A to B");
    ASSERT_NE (copy, nullptr);
    ASSERT_TRUE (copy->getActions().contains (juce::AccessibilityActionType::press));
    copy->getActions().invoke (juce::AccessibilityActionType::press);
    // The copy goes into the setup that is not being heard, so no parameter changes and the host
    // has nothing to learn.
    EXPECT_EQ (host.take(), "");
    f.find ("Setup B")->getActions().invoke (juce::AccessibilityActionType::press);
    // B held 100 % before the copy, so staying at 50 % after the switch proves that the copy
    // arrived.
    EXPECT_EQ (f.plain (ParamIDs::mix), 50.0f) << "B is now a copy of A";
    EXPECT_TRUE (f.find ("Setup B")->getCurrentState().isChecked());

    // Tips in both languages.
    EXPECT_EQ (f.find ("Setup A")->getDescription(), Tips::Setups::a.en);
    f.editor->getTooltips().langSwitch.onClick();
    // B is heard now, hence the turned title. The control is still found by its English title
    // while the tips are Spanish: only its description changes language.
    EXPECT_EQ (f.find ("Copy B to A")->getDescription(), juce::String::fromUTF8 (Tips::Setups::copy.es));
    f.editor->getTooltips().langSwitch.onClick();
}
