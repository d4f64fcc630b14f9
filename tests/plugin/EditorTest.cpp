#include "editor/TolvanGrishEditor.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <iostream>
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

void writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

void savePng (const juce::Image& image, const juce::String& name)
{
    writePng (image, artefactFolder().getChildFile (name));
}

// The pictures in docs/ are these tests' own: the native build writes them
// into <build>/docs-pictures, to be copied into docs/ when the window changes
// (the Windows and checked builds draw the same, with other fonts or more
// slowly, and write none).
void saveDocsPng ([[maybe_unused]] const juce::Image& image, [[maybe_unused]] const juce::String& path)
{
#ifdef GRISH_DOCS_DIR
    writePng (image, juce::File (GRISH_DOCS_DIR).getChildFile (path));
#endif
}

// A few seconds of a tone with bursts through the processor, so that the
// pictures and the scope show something.
void play (ProcessorFixture& f)
{
    for (int chunk = 0; chunk < 600; ++chunk)
    {
        auto block = ProcessorFixture::sineBuffer (2, 128, 0.011, chunk % 40 < 20 ? 0.5f : 0.1f);
        f.process (block);
    }
}

// The tallest vertical stretch of `area` that no child of `parent` inside it covers.
int largestEmptyBand (const juce::Component& parent, juce::Rectangle<int> area)
{
    std::vector<juce::Range<int>> covered;
    for (auto* child : parent.getChildren())
        if (child->isVisible() && child->getBounds().intersects (area))
            covered.push_back (child->getBounds().getIntersection (area).getVerticalRange());
    std::sort (covered.begin(), covered.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });
    int largest = 0, reached = area.getY();
    for (auto range : covered)
    {
        largest = std::max (largest, range.getStart() - reached);
        reached = std::max (reached, range.getEnd());
    }
    return std::max (largest, area.getBottom() - reached);
}
} // namespace

// The default size as designed. What moved from the first design, and why:
// - the footer is a band of 28 px (it was 16) with buttons 24 px high, easy
//   to hit; it stands clear of the corner screws, 30 px from the sides. The
//   main row ends 12 px higher for it, so the module panels are 520 px high
//   (532) and everything in them, the columns and the EQ strip sit higher;
// - the footer holds VARY and the manual's "?" after A/B, and the preset
//   line is as wide as the longest factory name, so the line moved left;
// - a panel's knob rows share the grid's height (they were capped at
//   84 px, which left a band under the last row), and a small knob sits with
//   its caption in the middle of its cell;
// - each panel's title row ends in the signal's order (18 px), so the title
//   is 18 px narrower;
// - LOW MONO (its caption, switch and FREQ) sits between MIX and the output
//   fader, where it acts, so the output fader is 86 px shorter;
// - the faders' value boxes are as wide as the faders, for "-24.0 dB".
TEST (Editor, DefaultLayoutMatchesTheDesign)
{
    EditorFixture f;
    auto& e = *f.editor;
    ASSERT_EQ (e.getWidth(), 1260);
    ASSERT_EQ (e.getHeight(), 750);
    const auto& noise = e.getModule (ModuleId::noise);
    const auto& wobble = e.getModule (ModuleId::wobble);
    const auto& distort = e.getModule (ModuleId::distort);

    const std::pair<Rect, Rect> expected[] = {
        { e.getTooltips().langSwitch.getBounds(), { 579, 720, 64, 24 } },
        { e.getHeaderArea(), { 22, 18, 1216, 66 } },
        { e.getBypassButton().getBounds(), { 1118, 26, 110, 50 } },
        { e.getVuArc().getBounds(), { 1024, 28, 92, 46 } },
        { e.getMagnitudeKnob().slider.getBounds(), { 926, 32, 64, 54 } },
        { e.getMagnitudeKnob().label.getBounds(), { 902, 26, 112, 16 } },
        { e.getScope().getBounds(), { 420, 28, 474, 46 } },
        { e.getTitleArea(), { 32, 26, 378, 50 } },
        { e.getInputArea(), { 22, 92, 104, 620 } },
        { e.getMasterArea(), { 1088, 92, 150, 620 } },
        { e.getEqArea(), { 134, 620, 946, 92 } },
        { noise.onButton.getBounds(), { 144, 100, 20, 20 } },
        { noise.title.getBounds(), { 168, 98, 91, 24 } },
        { noise.order.getBounds(), { 259, 101, 18, 18 } },
        { noise.viz->getBounds(), { 142, 122, 135, 60 } },
        { noise.typeSelector.getBounds(), { 144, 186, 131, 108 } },
        { noise.knobs[0]->slider.getBounds(), { 146, 300, 58, 58 } },
        { noise.knobs[1]->slider.getBounds(), { 213, 300, 58, 58 } },
        { noise.knobs[2]->slider.getBounds(), { 146, 381, 58, 58 } },
        { noise.knobs[3]->slider.getBounds(), { 213, 381, 58, 58 } },
        { noise.knobs[3]->label.getBounds(), { 210, 440, 65, 14 } },
        { noise.switches[0]->button.getBounds(), { 156, 460, 107, 26 } },
        { noise.mainKnob.slider.getBounds(), { 167, 504, 84, 102 } },
        { noise.mainKnob.label.getBounds(), { 142, 488, 135, 16 } },
        { wobble.knobs[0]->slider.getBounds(), { 305, 199, 58, 58 } },
        { wobble.knobs[2]->slider.getBounds(), { 305, 298, 58, 58 } },
        { wobble.knobs[5]->slider.getBounds(), { 372, 397, 58, 58 } },
        { wobble.mainKnob.slider.getBounds(), { 325, 501, 87, 105 } },
        { distort.typeSelector.getBounds(), { 462, 186, 131, 74 } },
        { distort.switches[0]->button.getBounds(), { 532, 411, 56, 26 } },
        { distort.mainKnob.slider.getBounds(), { 485, 504, 84, 102 } },
        { e.getEqOnButton().getBounds(), { 145, 655, 22, 22 } },
        { e.getEqLabel().getBounds(), { 172, 626, 82, 80 } },
        { e.getLowCutKnob().slider.getBounds(), { 364, 633, 52, 52 } },
        { e.getHighCutKnob().slider.getBounds(), { 636, 633, 52, 52 } },
        { e.getToneKnob().slider.getBounds(), { 908, 633, 52, 52 } },
        { e.getToneKnob().label.getBounds(), { 798, 686, 272, 14 } },
        { e.getInputLabel().getBounds(), { 30, 682, 88, 20 } },
        { e.getInputMeter().getBounds(), { 30, 102, 16, 580 } },
        { e.getInputSlider().getBounds(), { 48, 102, 70, 580 } },
        { e.getWidthKnob().slider.getBounds(), { 1131, 133, 64, 78 } },
        { e.getWidthKnob().label.getBounds(), { 1096, 102, 134, 16 } },
        { e.getMixKnob().slider.getBounds(), { 1131, 258, 64, 78 } },
        { e.getMixKnob().label.getBounds(), { 1096, 227, 134, 16 } },
        { e.getLowMonoLabel().getBounds(), { 1096, 358, 134, 16 } },
        { e.getLowMonoButton().getBounds(), { 1118, 382, 22, 22 } },
        { e.getLowMonoKnob().slider.getBounds(), { 1178, 375, 36, 36 } },
        { e.getOutputLabel().getBounds(), { 1096, 682, 134, 20 } },
        { e.getOutputMeter().getBounds(), { 1096, 432, 16, 250 } },
        { e.getOutputSlider().getBounds(), { 1114, 432, 116, 250 } },
        { e.getFooterArea(), { 30, 718, 1200, 28 } },
        { e.getPresetPicker().getBounds(), { 344, 720, 225, 24 } },
        { e.getSetupSwitch().getBounds(), { 653, 720, 117, 24 } },
        { e.getVariationButton().getBounds(), { 780, 720, 99, 24 } },
        { e.getHelpButton().getBounds(), { 889, 720, 28, 24 } },
    };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (expected[i].first, expected[i].second) << "item " << i << ": " << expected[i].first.toString();

    const int panelX[] = { 134, 293, 452, 611, 770, 929 };
    for (const auto& module : moduleDescriptions)
        EXPECT_EQ (e.getModule (module.id).bounds, Rect (panelX[indexOf (module.id)], 92, 151, 520)) << module.name;
    EXPECT_FALSE (wobble.hasTypeSelector);
    EXPECT_EQ (e.getModule (ModuleId::digital).knobs.size(), 5u);
    savePng (f.snapshot(), "editor-1260x750.png");
}

// At the smallest, a middle and the largest size, in both languages: every
// text is measured against its box as it is painted (labels, value boxes,
// switches, the footer with the longest factory preset's name, the name
// beside the wordmark, "no audio" on the pictures) and none is cut or drawn at less than
// 70 % of its height; the panels, pictures and footer grow with the window,
// leaving no band in a panel taller than its knobs; the footer's buttons
// are easy to hit at the smallest size.
TEST (EditorSizes, EveryTextFitsAndEverythingGrowsWithTheWindow)
{
    struct Size
    {
        int w, h;
        const char* name;
    };
    const Size sizes[] = { { 1100, 690, "smallest" }, { 1450, 870, "middle" }, { 1800, 1050, "largest" } };
    TolvaTooltips::saveLanguage (TipLanguage::english);
    EditorFixture f;
    auto& e = *f.editor;
    auto& tips = e.getTooltips();
    int longestPreset = 0;
    for (int i = 0; i < f.processor.getNumPrograms(); ++i)
        if (f.processor.getProgramName (i).length() > f.processor.getProgramName (longestPreset).length())
            longestPreset = i;
    for (const auto language : { TipLanguage::english, TipLanguage::spanish })
    {
        if (tips.getLanguage() != language)
            tips.toggle();
        const juce::String lang = language == TipLanguage::spanish ? "es" : "en";
        int lastPanelWidth = 0, lastPictureHeight = 0, lastFooterHeight = 0;
        for (const auto& size : sizes)
        {
            SCOPED_TRACE (juce::String (size.w) + "x" + juce::String (size.h) + " " + lang);
            e.setSize (size.w, size.h);
            // The longest factory name, edited, in the preset line.
            f.processor.setCurrentProgram (longestPreset);
            f.set (ParamIDs::mix, 90.0f);
            for (int tick = 0; tick < TolvanGrishEditor::ticksUntilNoAudio; ++tick)
                e.refresh(); // no audio: the pictures say so
            EXPECT_TRUE (e.getPresetPicker().getShownText().endsWith (" *"));
            for (const bool withAudio : { false, true })
            {
                if (withAudio)
                {
                    f.processor.setCurrentProgram (0);
                    play (f);
                    e.refresh();
                }
                TolvaLookAndFeel::fitRecord = {};
                const auto image = f.snapshot();
                EXPECT_EQ (TolvaLookAndFeel::fitRecord.cut, 0);
                EXPECT_GE (TolvaLookAndFeel::fitRecord.smallestShare, 0.7f);
                const auto name = "editor-" + juce::String (size.w) + "x" + juce::String (size.h) + "-" + lang;
                savePng (image, name + (withAudio ? ".png" : "-no-audio.png"));
                if (withAudio)
                    saveDocsPng (image, "screenshots/" + name + ".png");
            }

            const auto& noise = e.getModule (ModuleId::noise);
            EXPECT_GT (noise.bounds.getWidth(), lastPanelWidth);
            EXPECT_GE (noise.viz->getHeight(), lastPictureHeight);
            EXPECT_GE (e.getFooterArea().getHeight(), lastFooterHeight);
            lastPanelWidth = noise.bounds.getWidth();
            lastPictureHeight = noise.viz->getHeight();
            lastFooterHeight = e.getFooterArea().getHeight();
            for (const auto& description : moduleDescriptions)
            {
                const auto& module = e.getModule (description.id);
                EXPECT_EQ (module.bounds.getWidth(), noise.bounds.getWidth());
                if (size.w == TolvanGrishEditor::maxWidth)
                {
                    const auto inside = module.bounds.reduced (e.getMetrics().panelPadX, e.getMetrics().panelPadY);
                    EXPECT_LE (largestEmptyBand (e, inside), module.knobs.back()->slider.getHeight())
                        << description.name;
                }
            }

            // The footer's buttons: A and B at least 30 x 24 at the smallest.
            for (auto* button : { &e.getSetupSwitch().getSetupButton (0), &e.getSetupSwitch().getSetupButton (1),
                                  &e.getSetupSwitch().getCopyButton(), &e.getPresetPicker().getNextButton() })
            {
                EXPECT_GE (button->getHeight(), 24);
                EXPECT_GE (button->getWidth(), 24);
            }
            EXPECT_GE (e.getSetupSwitch().getSetupButton (0).getWidth(), 30);
            if (language == TipLanguage::english)
            {
                // The measured sizes, for the record.
                const std::pair<const char*, const juce::Component*> measured[] = {
                    { "A", &e.getSetupSwitch().getSetupButton (0) },
                    { "B", &e.getSetupSwitch().getSetupButton (1) },
                    { "A>B", &e.getSetupSwitch().getCopyButton() },
                    { "next", &e.getPresetPicker().getNextButton() },
                    { "VARY", &e.getVariationButton() },
                    { "?", &e.getHelpButton() },
                    { "EN/ES", &tips.langSwitch }
                };
                std::cout << "footer at " << size.w << " x " << size.h << ":";
                for (const auto& [label, item] : measured)
                    std::cout << " " << label << " " << item->getWidth() << " x " << item->getHeight();
                std::cout << std::endl;
            }
            const juce::Component* const footerItems[] = { &e.getPresetPicker(), &e.getSetupSwitch(),
                                                           &e.getVariationButton(), &e.getHelpButton(),
                                                           &tips.langSwitch };
            for (auto* item : footerItems)
                EXPECT_TRUE (e.getFooterArea().contains (item->getBounds())) << item->getName();
        }
    }
    if (tips.getLanguage() != TipLanguage::english)
        tips.toggle();

    // The default size, in English, for the README.
    e.setSize (TolvanGrishEditor::defaultWidth, TolvanGrishEditor::defaultHeight);
    play (f);
    e.refresh();
    saveDocsPng (f.snapshot(), "screenshot.png");
}

// A host's display scale comes on top of the editor's own size: the layout
// is the same in logical pixels, and nothing is scaled twice.
TEST (EditorSizes, TheHostsDisplayScaleIsNotCountedTwice)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto before = e.getModule (ModuleId::space).mainKnob.slider.getBounds();
    e.setScaleFactor (1.5f);
    e.setSize (TolvanGrishEditor::defaultWidth, TolvanGrishEditor::defaultHeight);
    EXPECT_EQ (e.getMetrics().scale, 1.0f);
    EXPECT_EQ (e.getModule (ModuleId::space).mainKnob.slider.getBounds(), before);
}

// The size the user left the window at comes back with the project.
TEST (EditorSizes, TheSizeIsKeptInTheState)
{
    juce::MemoryBlock state;
    {
        EditorFixture f;
        f.editor->setSize (1500, 900);
        f.processor.getStateInformation (state);
    }
    TolvanGrishProcessor reopened;
    reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (reopened.restoreNotice().isEmpty()) << reopened.restoreNotice();
    TolvanGrishEditor editor (reopened);
    EXPECT_EQ (editor.getWidth(), 1500);
    EXPECT_EQ (editor.getHeight(), 900);

    // A size out of the allowed ones is brought inside them.
    reopened.setEditorSize (5000, 100);
    TolvanGrishEditor clamped (reopened);
    EXPECT_EQ (clamped.getWidth(), TolvanGrishEditor::maxWidth);
    EXPECT_EQ (clamped.getHeight(), TolvanGrishEditor::minHeight);
}

TEST (EditorRefresh, DrainsEveryWaitingFrameInBatchesOf256)
{
    EditorFixture f;
    for (int chunk = 0; chunk < 600; ++chunk)
    {
        auto block = ProcessorFixture::sineBuffer (2, 128, 0.01);
        f.process (block);
    }
    f.editor->refresh();
    EXPECT_EQ (f.editor->getScope().getFillCount(), 600);
    EXPECT_EQ (f.editor->getScope().getWriteIndex(), 0);
    ScopeFrame rest[256];
    EXPECT_EQ (f.processor.popScopeFrames (rest), 0) << "all 600 drained in one tick";
    EXPECT_EQ (f.editor->getModule (ModuleId::noise).viz->getFillCount(), 200);
    EXPECT_EQ (f.editor->getModule (ModuleId::wobble).viz->getFillCount(), 600 / 8);
    EXPECT_GT (f.editor->getInputMeter().levelDb, -10.0f);
    EXPECT_EQ (f.editor->getOutputMeter().levelDb, f.editor->getVu().levelDb);

    // Nothing waiting: no push, the ring stays as it is.
    f.editor->refresh();
    EXPECT_EQ (f.editor->getScope().getWriteIndex(), 0);
    savePng (f.snapshot(), "editor-with-audio.png");
}

TEST (EditorRefresh, ControlsFollowParametersSetFromOutside)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.getModule (ModuleId::noise).switches[0]->button.getButtonText(), "PRE");
    f.set (ParamIDs::noisePost, 1.0f);
    f.set (ParamIDs::noiseType, 4.0f);
    f.set (ParamIDs::disType, 3.0f);
    e.refresh();
    EXPECT_EQ (e.getModule (ModuleId::noise).switches[0]->button.getButtonText(), "POST");
    EXPECT_EQ (e.getModule (ModuleId::noise).typeSelector.getSelected(), 4);
    EXPECT_EQ (e.getModule (ModuleId::distort).typeSelector.getSelected(), 3);
    f.set (ParamIDs::noisePost, 0.0f);
    e.refresh();
    EXPECT_EQ (e.getModule (ModuleId::noise).switches[0]->button.getButtonText(), "PRE");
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
    auto& selector = f.editor->getModule (ModuleId::distort).typeSelector;
    ASSERT_TRUE (selector.onChange);
    selector.onChange (3);
    EXPECT_EQ (f.processor.apvts.getParameter (ParamIDs::disType)->getValue(), 1.0f);
    f.editor->getModule (ModuleId::noise).typeSelector.onChange (3);
    EXPECT_FLOAT_EQ (f.processor.apvts.getParameter (ParamIDs::noiseType)->getValue(), 0.6f);
}

TEST (EditorTips, RegisteredInOrderAndSwitchedTogether)
{
    EditorFixture f;
    auto& tips = f.editor->getTooltips();
    const auto& entries = tips.getEntries();
    EXPECT_EQ (entries.size(), 80u);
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
    // What came later keeps the earlier ones where they were.
    EXPECT_EQ (entries[68].en, Tips::LowMono::onSwitch.en);
    EXPECT_EQ (entries[69].en, Tips::LowMono::frequency.en);
    EXPECT_EQ (entries[70].en, Tips::Modules::signalOrder.en);
    EXPECT_EQ (entries[76].en, Tips::Instance::variation.en);
    EXPECT_EQ (entries[77].en, Tips::Instance::help.en);
    EXPECT_TRUE (entries[79].en.isEmpty()) << "the notice's tip follows the notice it shows";

    if (tips.getLanguage() == TipLanguage::spanish)
        tips.toggle();
    tips.toggle();
    EXPECT_EQ (f.editor->getScope().getTooltip(), juce::String::fromUTF8 (Tips::Header::outputScope.es));
    EXPECT_EQ (f.editor->getModule (ModuleId::magnetic).viz->getTooltip(),
               juce::String::fromUTF8 (Tips::Magnetic::visualisation.es));
    tips.toggle();
    EXPECT_EQ (f.editor->getScope().getTooltip(), Tips::Header::outputScope.en);
}
