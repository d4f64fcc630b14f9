/*
 * Declares the editor window and the structs that tie its widgets to the processor's parameters. A
 * KnobSpec describes one knob, the build methods take such descriptions and fill the KnobUi and
 * ModuleUi structs, and the layout methods place the results. Declaration order matters
 * throughout: C++ destroys members in reverse, so an attachment is gone before the widget it
 * refers to, while the attachment group and the look-and-feel outlast both. Moving a member can
 * break this without any compile error.
 */
#pragma once

#include "editor/ModuleViz.h"
#include "editor/PresetPicker.h"
#include "editor/SetupSwitch.h"
#include "editor/TipTexts.h"
#include "editor/TolvaTooltips.h"
#include "widgets/GrishScope.h"
#include "widgets/TolvaAttachments.h"
#include "widgets/TolvaLedButton.h"
#include "widgets/TolvaLedStackSelector.h"
#include "widgets/TolvaLookAndFeel.h"
#include "widgets/TolvaMeters.h"
#include "widgets/TolvaSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class TolvanGrishProcessor;
class TolvaEditorAccessibility;

// The plug-in window: six module panels between the input and master
// columns, a header with the scope, MAGNITUDE, the VU arc and bypass, an EQ
// strip and a footer. Everything runs on the message thread; a 33 ms timer
// brings the live data in.
class TolvanGrishEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit TolvanGrishEditor (TolvanGrishProcessor& owner);
    // Has to be defined where TolvaEditorAccessibility is a complete type, because destroying the
    // unique_ptr to it needs the full class and this header only declares the name.
    ~TolvanGrishEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The three sizes have different proportions (1260 / 750 = 1.68, 1100 / 690 is about 1.59,
    // 1800 / 1050 about 1.71), so a layout can't count on one fixed ratio.
    static constexpr int defaultWidth = 1260, defaultHeight = 750;
    static constexpr int minWidth = 1100, minHeight = 690;
    static constexpr int maxWidth = 1800, maxHeight = 1050;
    // Gives about 30 refreshes a second (1000 / 33 is roughly 30.3).
    static constexpr int refreshIntervalMs = 33;

    using SliderAttachment = TolvaSliderAttachment;
    using ButtonAttachment = TolvaButtonAttachment;

    struct KnobSpec
    {
        // A reference, not a copy: the string has to live at least as long as the spec. A spec
        // kept after being built from a temporary string would dangle.
        const juce::String& paramId;
        const char* label; // the caption; the value's unit comes from the parameter
        TipText tip;
    };

    struct KnobUi
    {
        TolvaSlider slider;
        juce::Label label;
        // Declared after the slider so that it is destroyed first, while the slider still exists.
        std::unique_ptr<SliderAttachment> attachment;
    };

    struct ModuleUi
    {
        TolvaLedButton onButton;
        std::unique_ptr<ButtonAttachment> onAttachment;
        juce::Label title;
        std::unique_ptr<ModuleViz> viz;
        TolvaLedStackSelector typeSelector;
        bool hasTypeSelector = false;
        int typeCount = 0;
        // Borrowed, like typeParameter below: neither is deleted here, and both are null until a
        // selector is bound, so test before dereferencing. The value is atomic, which lets the
        // message thread read it without a lock while another thread writes it.
        std::atomic<float>* typeValue = nullptr; // the selector's parameter, read on every refresh
        juce::RangedAudioParameter* typeParameter = nullptr;
        // Held by pointer because a KnobUi contains JUCE components, which can't be copied or
        // moved. It also keeps each knob's address stable when the vector grows, so references to
        // a knob survive later additions.
        std::vector<std::unique_ptr<KnobUi>> knobs;
        KnobUi mainKnob;
        TolvaPillButton routeButton;
        std::unique_ptr<ButtonAttachment> routeAttachment;
        bool hasRoute = false;
        // A switch in the free cell after the last small knob (DISTORT's HQ).
        TolvaPillButton cellSwitch;
        std::unique_ptr<ButtonAttachment> cellSwitchAttachment;
        bool hasCellSwitch = false;
        juce::Rectangle<int> bounds;
    };

    // Read access for tests and screenshots.
    const ModuleUi& getModule (int index) const { return modules[static_cast<size_t> (index)]; }
    // The index is not checked and must be 0 to 5. A negative one turns into a huge size_t and
    // reads outside the array.
    ModuleUi& getModule (int index) { return modules[static_cast<size_t> (index)]; }
    GrishScope& getScope() { return scope; }
    TolvaTooltips& getTooltips() { return tooltips; }
    PresetPicker& getPresetPicker() { return presetPicker; }
    SetupSwitch& getSetupSwitch() { return setupSwitch; }
    const KnobUi& getMagnitudeKnob() const { return magnitudeKnob; }
    const KnobUi& getWidthKnob() const { return widthKnob; }
    const KnobUi& getMixKnob() const { return mixKnob; }
    const KnobUi& getLowCutKnob() const { return lowCutKnob; }
    const KnobUi& getHighCutKnob() const { return highCutKnob; }
    const KnobUi& getToneKnob() const { return toneKnob; }
    juce::Rectangle<int> getHeaderArea() const { return headerArea; }
    juce::Rectangle<int> getInputArea() const { return inputArea; }
    juce::Rectangle<int> getMasterArea() const { return masterArea; }
    juce::Rectangle<int> getEqArea() const { return eqArea; }
    juce::Rectangle<int> getTitleArea() const { return titleArea; }
    // Unlike the neighbouring areas, the footer has no rectangle member of its own, so this can't
    // simply return a stored value.
    juce::Rectangle<int> getFooterArea() const;
    const juce::Component& getBypassButton() const { return bypassButton; }
    const juce::Component& getVuArc() const { return vuArc; }
    const juce::Component& getEqOnButton() const { return eqOnButton; }
    const juce::Component& getEqLabel() const { return eqLabel; }
    const juce::Component& getInputSlider() const { return inputSlider; }
    const juce::Component& getOutputSlider() const { return outputSlider; }
    const juce::Component& getInputLabel() const { return inputLabel; }
    const juce::Component& getOutputLabel() const { return outputLabel; }
    const TolvaLadderMeter& getInputMeter() const { return inputMeter; }
    const TolvaLadderMeter& getOutputMeter() const { return outputMeter; }
    const TolvaVuArc& getVu() const { return vuArc; }
    // Dereferences the pointer unchecked, so it is valid only once the accessibility object has
    // been created.
    const TolvaEditorAccessibility& getAccessibility() const { return *accessibility; }

    // One refresh: drains the feed and updates the live widgets.
    void refresh() { timerCallback(); }

private:
    void timerCallback() override;
    void paintChassis (juce::Graphics&);

    void buildModule (ModuleUi& module, const juce::String& title, const juce::String& onParamId,
                      const KnobSpec& mainKnob, const juce::String& typeParamId, TipText typeTip,
                      const std::vector<KnobSpec>& knobs, TipText onTip);
    void buildKnob (KnobUi& knob, const juce::String& paramId, const juce::String& caption, bool large, TipText tip);
    // A pill switch in a module panel (NOISE's PRE/POST, DISTORT's HQ).
    void buildPanelSwitch (TolvaPillButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                           const juce::String& paramId, const char* text, TipText tip);
    void buildGainSlider (juce::Slider& slider, juce::Label& label, const juce::String& name);
    void layoutKnob (KnobUi& knob, juce::Rectangle<int> cell, int maxSize, bool large);
    void layoutModule (ModuleUi& module);

    // A template so that tooltips.add receives the widget's concrete type instead of a
    // juce::Component base.
    template <typename ComponentType>
    void addTip (ComponentType& component, TipText tip)
    {
        tooltips.add (component, tip);
    }

    // Not owned: the processor has to outlive the editor.
    TolvanGrishProcessor& proc;
    // Comes before the widgets so that it is destroyed after them; JUCE components keep only a
    // weak reference to their look-and-feel and don't own it.
    TolvaLookAndFeel lookAndFeel;
    TolvaAttachmentGroup attachments; // outlives every attachment below
    juce::Image wordmarkImage;
    juce::Image logoImage;
    juce::Rectangle<int> headerArea, inputArea, masterArea, eqArea, titleArea;
    juce::Image backgroundCache; // the painted chassis at the current size and scale
    GrishScope scope;
    // The panels are constructed in place and stay there for the editor's lifetime, so pointers
    // into them remain valid until it is destroyed.
    std::array<ModuleUi, 6> modules;
    KnobUi magnitudeKnob, widthKnob, mixKnob, lowCutKnob, highCutKnob, toneKnob;
    TolvaLedButton eqOnButton;
    std::unique_ptr<ButtonAttachment> eqOnAttachment;
    juce::Label eqLabel;
    TolvaSlider inputSlider, outputSlider;
    juce::Label inputLabel, outputLabel;
    juce::ToggleButton bypassButton;
    TolvaLadderMeter inputMeter, outputMeter;
    TolvaVuArc vuArc;
    std::unique_ptr<SliderAttachment> inputAttachment, outputAttachment;
    std::unique_ptr<ButtonAttachment> bypassAttachment;
    // Sits between two groups on purpose: it goes before the widgets above, and after the picker
    // and the switch below, which registered tips with it.
    TolvaTooltips tooltips;
    PresetPicker presetPicker; // registers its tips with `tooltips`
    SetupSwitch setupSwitch;   // likewise
    // Titles, reading order and keys for every widget above (accessibility/).
    friend class TolvaEditorAccessibility;
    // Declared last and so destroyed first, while the widgets it works on are still alive.
    std::unique_ptr<TolvaEditorAccessibility> accessibility;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvanGrishEditor)
};
