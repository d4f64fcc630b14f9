/*
 * Drives the plugin editor the way a host window would, with a real processor behind it, and
 * checks where its parts sit, what a refresh moves into its controls and how its tooltips are
 * ordered. A test changes the processor by playing audio or setting parameters, calls refresh()
 * itself, then reads the controls. The reverse path, from a control to its parameter, is tried by
 * calling a selector's callback. Each test builds its own fixture, so window size, levels and
 * parameter values start afresh. The layout tests and the audio test also write PNG snapshots for
 * looking at; no check reads them back.
 */
#include "editor/TolvanGrishEditor.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Rect = juce::Rectangle<int>;

// The base class is built before the members and destroyed after them, so the processor exists
// when the editor is made and outlives it. Keep the processor in the base, because the editor
// holds on to it.
struct EditorFixture : ProcessorFixture
{
    EditorFixture() : editor (std::make_unique<TolvanGrishEditor> (processor)) {}

    // At scale 1.0 the image has one pixel for each layout unit, so the default editor gives a
    // 1260 by 750 picture whatever the display's scaling.
    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    std::unique_ptr<TolvanGrishEditor> editor;
};

juce::File artefactFolder()
{
    // The folder hangs off the working directory, so where the pictures land depends on where the
    // test program was started.
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshots");
    folder.createDirectory();
    return folder;
}

void savePng (const juce::Image& image, const juce::String& name)
{
    auto file = artefactFolder().getChildFile (name);
    // A juce::FileOutputStream on an existing file starts writing at its end. Without the delete,
    // a second run would add its PNG behind the old one and viewers would go on showing the first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (Editor, DefaultLayoutMatchesTheDesign)
{
    EditorFixture f;
    auto& e = *f.editor;
    // These two stop the test on failure, since the rectangles below hold for this window size
    // alone.
    ASSERT_EQ (e.getWidth(), 1260);
    ASSERT_EQ (e.getHeight(), 750);

    // Each pair is the actual rectangle, then the expected x, y, width and height. Module knobs
    // run row by row in two columns, 67 across and 84 down. In module 1, knob 0 is at (305, 192),
    // so knob 5, in the second column and third row, is at 305 + 67 = 372 and 192 + 2 * 84 = 360.
    const std::pair<Rect, Rect> expected[] = {
        { e.getTooltips().langSwitch.getBounds(), { 600, 730, 60, 17 } },
        { e.getHeaderArea(), { 22, 18, 1216, 66 } },
        { e.getBypassButton().getBounds(), { 1118, 26, 110, 50 } },
        { e.getVuArc().getBounds(), { 1024, 28, 92, 46 } },
        { e.getMagnitudeKnob().slider.getBounds(), { 926, 32, 64, 54 } },
        { e.getMagnitudeKnob().label.getBounds(), { 902, 26, 112, 16 } },
        { e.getScope().getBounds(), { 420, 28, 474, 46 } },
        { e.getTitleArea(), { 32, 26, 378, 50 } },
        { e.getInputArea(), { 22, 92, 104, 632 } },
        { e.getMasterArea(), { 1088, 92, 150, 632 } },
        { e.getEqArea(), { 134, 632, 946, 92 } },
        { e.getModule (0).onButton.getBounds(), { 144, 100, 20, 20 } },
        { e.getModule (0).title.getBounds(), { 168, 98, 109, 24 } },
        { e.getModule (0).viz->getBounds(), { 142, 122, 135, 60 } },
        { e.getModule (0).typeSelector.getBounds(), { 144, 186, 131, 108 } },
        { e.getModule (0).knobs[0]->slider.getBounds(), { 146, 302, 58, 58 } },
        { e.getModule (0).knobs[1]->slider.getBounds(), { 213, 302, 58, 58 } },
        { e.getModule (0).knobs[2]->slider.getBounds(), { 146, 386, 58, 58 } },
        { e.getModule (0).knobs[3]->slider.getBounds(), { 213, 386, 58, 58 } },
        { e.getModule (0).knobs[3]->label.getBounds(), { 210, 449, 65, 14 } },
        { e.getModule (0).routeButton.getBounds(), { 156, 472, 107, 26 } },
        { e.getModule (0).mainKnob.slider.getBounds(), { 167, 516, 84, 102 } },
        { e.getModule (0).mainKnob.label.getBounds(), { 142, 500, 135, 16 } },
        { e.getModule (1).knobs[0]->slider.getBounds(), { 305, 192, 58, 58 } },
        { e.getModule (1).knobs[2]->slider.getBounds(), { 305, 276, 58, 58 } },
        { e.getModule (1).knobs[5]->slider.getBounds(), { 372, 360, 58, 58 } },
        { e.getModule (1).mainKnob.slider.getBounds(), { 323, 509, 91, 109 } },
        { e.getModule (2).typeSelector.getBounds(), { 462, 186, 131, 74 } },
        { e.getModule (2).mainKnob.slider.getBounds(), { 485, 516, 84, 102 } },
        { e.getEqOnButton().getBounds(), { 145, 667, 22, 22 } },
        { e.getEqLabel().getBounds(), { 172, 638, 82, 80 } },
        { e.getLowCutKnob().slider.getBounds(), { 364, 645, 52, 52 } },
        { e.getHighCutKnob().slider.getBounds(), { 636, 645, 52, 52 } },
        { e.getToneKnob().slider.getBounds(), { 908, 645, 52, 52 } },
        { e.getToneKnob().label.getBounds(), { 798, 704, 272, 14 } },
        { e.getInputLabel().getBounds(), { 30, 694, 88, 20 } },
        { e.getInputMeter().getBounds(), { 30, 102, 16, 592 } },
        { e.getInputSlider().getBounds(), { 48, 102, 70, 592 } },
        { e.getWidthKnob().slider.getBounds(), { 1131, 133, 64, 78 } },
        { e.getWidthKnob().label.getBounds(), { 1096, 102, 134, 16 } },
        { e.getMixKnob().slider.getBounds(), { 1131, 258, 64, 78 } },
        { e.getMixKnob().label.getBounds(), { 1096, 227, 134, 16 } },
        { e.getOutputLabel().getBounds(), { 1096, 694, 134, 20 } },
        { e.getOutputMeter().getBounds(), { 1096, 358, 16, 336 } },
        { e.getOutputSlider().getBounds(), { 1114, 358, 116, 336 } },
        { e.getFooterArea(), { 16, 731, 1228, 16 } },
    };
    // EXPECT rather than ASSERT lets one run list all the misplaced items. The number printed is
    // the position in the table above, counted from 0.
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (expected[i].first, expected[i].second) << "item " << i << ": " << expected[i].first.toString();

    // Panels are 151 wide with gaps of 8, so the left edges step by 159. The last one ends at 929
    // + 151 = 1080, again 8 short of the master area at 1088, and the bottom edge, 92 + 532 = 624,
    // is 8 above the EQ area.
    const int panelX[] = { 134, 293, 452, 611, 770, 929 };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (e.getModule (k).bounds, Rect (panelX[k], 92, 151, 532)) << k;
    // With no type selector to make room for, module 1's knobs start at y 192 in the table above,
    // where module 0's start at 302.
    EXPECT_FALSE (e.getModule (1).hasTypeSelector);
    EXPECT_EQ (e.getModule (3).knobs.size(), 5u);

    savePng (f.snapshot(), "editor-1260x750.png");
}

TEST (Editor, PanelsAndScopeFollowTheWindowSize)
{
    // The widths follow from the default layout: six panels with their gaps take what is left
    // after 306 fixed pixels. At 1800 that is (1800 - 306) / 6 - 8 = 241, and at 1100 it is
    // 124.33, cut to 124. The footer starts 19 above the bottom edge, so 690 gives 671. The scope
    // does not grow in step with the window: 540 pixels more than the default bring it only 46.
    struct Case
    {
        int w, h, panelWidth, scopeWidth, footerY;
    };
    EditorFixture f;
    for (const auto& c : { Case{ 1100, 690, 124, 386, 671 }, Case{ 1800, 1050, 241, 520, 1031 } })
    {
        // setSize lays the children out before it returns, so the new bounds can be read straight
        // away.
        f.editor->setSize (c.w, c.h);
        // The first and the last panel are both measured, so pixels left over from the division,
        // as at 1100, may not be handed to the end one.
        EXPECT_EQ (f.editor->getModule (0).bounds.getWidth(), c.panelWidth) << c.w;
        EXPECT_EQ (f.editor->getModule (5).bounds.getWidth(), c.panelWidth) << c.w;
        EXPECT_EQ (f.editor->getScope().getWidth(), c.scopeWidth) << c.w;
        EXPECT_EQ (f.editor->getFooterArea().getY(), c.footerY) << c.w;
        savePng (f.snapshot(), "editor-" + juce::String (c.w) + "x" + juce::String (c.h) + ".png");
    }
}

TEST (EditorRefresh, DrainsEveryWaitingFrameInBatchesOf256)
{
    EditorFixture f;
    for (int chunk = 0; chunk < 600; ++chunk)
    {
        // The buffer is made anew in each round because process() writes its output over the
        // input. Reusing it would feed the processed sound back in. Each block of 128 samples
        // yields one scope frame, 600 in all.
        auto block = ProcessorFixture::sineBuffer (2, 128, 0.01);
        f.process (block);
    }
    f.editor->refresh();
    EXPECT_EQ (f.editor->getScope().getFillCount(), 600);
    // After 600 pushes the write position is back at 0, so the ring has come round exactly once.
    EXPECT_EQ (f.editor->getScope().getWriteIndex(), 0);
    ScopeFrame rest[256];
    // Batches of 256, 256 and 88 make up the 600. A refresh that took one batch a tick would leave
    // 344 waiting here.
    EXPECT_EQ (f.processor.popScopeFrames (rest), 0) << "all 600 drained in one tick";
    EXPECT_EQ (f.editor->getModule (0).viz->getFillCount(), 200);
    EXPECT_EQ (f.editor->getModule (1).viz->getFillCount(), 600 / 8);
    EXPECT_GT (f.editor->getInputMeter().levelDb, -10.0f);
    // Compared exactly, because the output meter and the VU arc must show one and the same level.
    EXPECT_EQ (f.editor->getOutputMeter().levelDb, f.editor->getVu().levelDb);

    // Nothing waiting: no push, the ring stays as it is.
    f.editor->refresh();
    // A push of even one empty frame would have moved the position on to 1.
    EXPECT_EQ (f.editor->getScope().getWriteIndex(), 0);
    savePng (f.snapshot(), "editor-with-audio.png");
}

TEST (EditorRefresh, ControlsFollowParametersSetFromOutside)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.getModule (0).routeButton.getButtonText(), "PRE");
    // set() takes plain values, so a choice is given as its index: 4 here must come back as
    // selection 4.
    f.set (ParamIDs::noisePost, 1.0f);
    f.set (ParamIDs::noiseType, 4.0f);
    f.set (ParamIDs::disType, 3.0f);
    e.refresh();
    EXPECT_EQ (e.getModule (0).routeButton.getButtonText(), "POST");
    EXPECT_EQ (e.getModule (0).typeSelector.getSelected(), 4);
    EXPECT_EQ (e.getModule (2).typeSelector.getSelected(), 3);
    f.set (ParamIDs::noisePost, 0.0f);
    e.refresh();
    EXPECT_EQ (e.getModule (0).routeButton.getButtonText(), "PRE");
}

// A host's automation arrives on its audio thread. The controls show it at
// the editor's next refresh; nothing is done for them on that thread.
TEST (EditorRefresh, AutomationFromTheAudioThreadShowsAtTheNextRefresh)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto* magnitude = f.processor.apvts.getParameter (ParamIDs::magnitude);
    auto* eqOn = f.processor.apvts.getParameter (ParamIDs::eqOn);
    // A cast to a reference throws std::bad_cast if the control is no juce::Button, so the test
    // fails here instead of reading a wrong object.
    const auto& eqOnButton = dynamic_cast<const juce::Button&> (e.getEqOnButton());
    // The switch has to start on, or finding it off at the end would prove nothing.
    ASSERT_TRUE (eqOnButton.getToggleState());

    std::thread audio (
        [&]
        {
            magnitude->setValueNotifyingHost (0.25f);
            eqOn->setValueNotifyingHost (0.0f);
        });
    // Both writes are finished once join() returns, so a slider that still differs below is
    // waiting for the refresh and not for the thread.
    audio.join();
    // The slider works in plain units and the host in 0 to 1. Magnitude runs from 0 to 100, so
    // 0.25 is shown as 25, well away from its default of 100.
    const double shown = magnitude->convertFrom0to1 (0.25f);
    EXPECT_NE (e.getMagnitudeKnob().slider.getValue(), shown) << "not before the refresh";
    e.refresh();
    EXPECT_DOUBLE_EQ (e.getMagnitudeKnob().slider.getValue(), shown);
    EXPECT_FALSE (eqOnButton.getToggleState());
    EXPECT_EQ (magnitude->getValue(), 0.25f) << "showing it does not write it back";
}

// The LV2 wrapper's enable port sets the bypass without notifying anyone (a
// listener's lock has no place on the audio thread); the switch shows it all
// the same at the next refresh.
TEST (EditorRefresh, ASilentlySetBypassShowsAtTheNextRefresh)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto& bypassButton = dynamic_cast<const juce::Button&> (e.getBypassButton());
    ASSERT_FALSE (bypassButton.getToggleState());
    f.processor.getBypassParameter()->setValue (1.0f);
    e.refresh();
    EXPECT_TRUE (bypassButton.getToggleState());
}

TEST (EditorRefresh, SelectorClicksSetTheChoiceParameter)
{
    EditorFixture f;
    auto& selector = f.editor->getModule (2).typeSelector;
    // The callback is called directly in place of a mouse click, so it must be set first.
    ASSERT_TRUE (selector.onChange);
    selector.onChange (3);
    // The parameter holds the index scaled to 0 to 1. Index 3 is the last of four distortion
    // types, 3 / 3 = 1. The same index among six noise types is 3 / 5 = 0.6, which a float cannot
    // hold exactly, hence the looser comparison there.
    EXPECT_EQ (f.processor.apvts.getParameter (ParamIDs::disType)->getValue(), 1.0f);
    f.editor->getModule (0).typeSelector.onChange (3);
    EXPECT_FLOAT_EQ (f.processor.apvts.getParameter (ParamIDs::noiseType)->getValue(), 0.6f);
}

TEST (EditorTips, RegisteredInOrderAndSwitchedTogether)
{
    EditorFixture f;
    auto& tips = f.editor->getTooltips();
    const auto& entries = tips.getEntries();
    // The positions below count tips in the order they were registered. Adding or removing one
    // shifts the later indices, so this total and those checks have to be changed together.
    EXPECT_EQ (entries.size(), 68u);
    EXPECT_EQ (entries[0].en, Tips::Language::languageSwitch.en);
    EXPECT_EQ (entries[1].en, Tips::Header::outputScope.en);
    EXPECT_EQ (entries[2].en, Tips::Noise::onSwitch.en);
    EXPECT_EQ (entries[3].en, Tips::Noise::typeSelector.en);
    EXPECT_EQ (entries[8].en, Tips::Noise::mainKnob.en);
    EXPECT_EQ (entries[9].en, Tips::Noise::routeSwitch.en);
    EXPECT_EQ (entries[24].en, Tips::Distort::hq.en) << "after DISTORT's knobs";
    EXPECT_EQ (entries[61].en, Tips::Header::bypassSwitch.en);
    EXPECT_EQ (entries[63].en, Tips::Presets::name.en) << "the preset picker's last";
    EXPECT_EQ (entries[65].en, Tips::Setups::a.en) << "and A/B's after it";
    EXPECT_EQ (entries[67].en, Tips::Setups::copy.en);

    // The starting language is not assumed. This brings the tips to English, so that the next
    // toggle leads to Spanish.
    if (tips.getLanguage() == TipLanguage::spanish)
        tips.toggle();
    tips.toggle();
    // The Spanish text goes through fromUTF8 because juce::String's plain constructor expects
    // ASCII, and accented letters would come out wrong.
    EXPECT_EQ (f.editor->getScope().getTooltip(), juce::String::fromUTF8 (Tips::Header::outputScope.es));
    EXPECT_EQ (f.editor->getModule (5).viz->getTooltip(), juce::String::fromUTF8 (Tips::Magnetic::visualisation.es));
    tips.toggle();
    EXPECT_EQ (f.editor->getScope().getTooltip(), Tips::Header::outputScope.en);
}
