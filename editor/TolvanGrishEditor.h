#pragma once

#include "editor/EditorLayout.h"
#include "editor/InstanceControls.h"
#include "editor/ModulePanels.h"
#include "editor/ModuleViz.h"
#include "editor/ParameterMenu.h"
#include "editor/PresetPicker.h"
#include "editor/SetupSwitch.h"
#include "editor/TipTexts.h"
#include "editor/TolvaTooltips.h"
#include "widgets/GrishScope.h"
#include "widgets/TolvaAttachments.h"
#include "widgets/TolvaBadge.h"
#include "widgets/TolvaLedButton.h"
#include "widgets/TolvaLedStackSelector.h"
#include "widgets/TolvaLookAndFeel.h"
#include "widgets/TolvaMeters.h"
#include "widgets/TolvaSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TolvanGrishProcessor;
class TolvaEditorAccessibility;

// The plug-in window: the module panels (one per module description, in
// the modules' order) between the input and master columns, a header with
// the scope, MAGNITUDE, the VU arc and bypass, an EQ strip and a footer.
// Everything runs on the message thread; a 33 ms timer brings the live data
// in. The layout is in EditorLayout.cpp, the chassis in EditorChassis.cpp.
class TolvanGrishEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit TolvanGrishEditor (TolvanGrishProcessor& owner);
    // Has to be defined where TolvaEditorAccessibility is a complete type, because destroying the
    // unique_ptr to it needs the full class and this header only declares the name.
    ~TolvanGrishEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int defaultWidth = EditorMetrics::defaultWidth, defaultHeight = EditorMetrics::defaultHeight;
    static constexpr int minWidth = 1100, minHeight = 690;
    static constexpr int maxWidth = 1800, maxHeight = 1050;
    static constexpr int refreshIntervalMs = 33;
    // The painted texts: the name beside the wordmark, the footer's ends.
    static constexpr const char* productNameText = "GRISH";
    static constexpr const char* addressText = "tolvane.audio";
    static juce::String creditsText();
    // The feed counts as stopped after this many ticks without a frame.
    static constexpr int ticksUntilNoAudio = 15;
    // A switched-off module's controls are drawn at this opacity.
    static constexpr float switchedOffAlpha = 0.45f;

    using SliderAttachment = TolvaSliderAttachment;
    using ButtonAttachment = TolvaButtonAttachment;

    struct KnobUi
    {
        TolvaSlider slider;
        juce::Label label;
        std::unique_ptr<SliderAttachment> attachment;
        bool large = false; // caption above and value box below, or caption below and the value on hover
    };

    // A pill switch of a panel's own (NOISE's PRE/POST, DISTORT's HQ).
    struct SwitchUi
    {
        explicit SwitchUi (const PanelSwitch& description) : spec (description) {}
        const PanelSwitch& spec;
        TolvaPillButton button;
        std::unique_ptr<ButtonAttachment> attachment;
        bool shownOn = false; // as its text shows it (built with the off text)
    };

    struct ModuleUi
    {
        const ModulePanel* panel = nullptr;
        TolvaLedButton onButton;
        std::unique_ptr<ButtonAttachment> onAttachment;
        juce::Label title;
        TolvaBadge order; // where the signal meets the module
        std::unique_ptr<ModuleViz> viz;
        TolvaLedStackSelector typeSelector;
        bool hasTypeSelector = false;
        juce::AudioParameterChoice* typeParameter = nullptr; // the selector's, read on every refresh
        std::vector<std::unique_ptr<KnobUi>> knobs;          // the panel's own, then FLUX
        KnobUi mainKnob;
        std::vector<std::unique_ptr<SwitchUi>> switches;
        juce::Rectangle<int> bounds;
        bool shownOn = true; // as the controls are drawn (dimmed while off)
    };

    // Read access for tests and screenshots.
    const ModuleUi& getModule (ModuleId id) const { return modules[indexOf (id)]; }
    ModuleUi& getModule (ModuleId id) { return modules[indexOf (id)]; }
    GrishScope& getScope() { return scope; }
    TolvaTooltips& getTooltips() { return tooltips; }
    PresetPicker& getPresetPicker() { return presetPicker; }
    SetupSwitch& getSetupSwitch() { return setupSwitch; }
    VariationButton& getVariationButton() { return variationButton; }
    HelpButton& getHelpButton() { return helpButton; }
    NoticeBanner& getNoticeBanner() { return noticeBanner; }
    ParameterMenu& getParameterMenu() { return parameterMenu; }
    const KnobUi& getMagnitudeKnob() const { return magnitudeKnob; }
    const KnobUi& getWidthKnob() const { return widthKnob; }
    const KnobUi& getMixKnob() const { return mixKnob; }
    const KnobUi& getLowCutKnob() const { return lowCutKnob; }
    const KnobUi& getHighCutKnob() const { return highCutKnob; }
    const KnobUi& getToneKnob() const { return toneKnob; }
    const KnobUi& getLowMonoKnob() const { return lowMonoKnob; }
    juce::Rectangle<int> getHeaderArea() const { return headerArea; }
    juce::Rectangle<int> getInputArea() const { return inputArea; }
    juce::Rectangle<int> getMasterArea() const { return masterArea; }
    juce::Rectangle<int> getEqArea() const { return eqArea; }
    juce::Rectangle<int> getTitleArea() const { return titleArea; }
    juce::Rectangle<int> getFooterArea() const { return footerArea; }
    const EditorMetrics& getMetrics() const { return metrics; }
    const juce::Component& getBypassButton() const { return bypassButton; }
    const juce::Component& getVuArc() const { return vuArc; }
    const juce::Component& getEqOnButton() const { return eqOnButton; }
    const juce::Component& getEqLabel() const { return eqLabel; }
    const juce::Component& getLowMonoButton() const { return lowMonoButton; }
    const juce::Component& getLowMonoLabel() const { return lowMonoLabel; }
    const juce::Component& getInputSlider() const { return inputSlider; }
    const juce::Component& getOutputSlider() const { return outputSlider; }
    const juce::Component& getInputLabel() const { return inputLabel; }
    const juce::Component& getOutputLabel() const { return outputLabel; }
    const TolvaLadderMeter& getInputMeter() const { return inputMeter; }
    const TolvaLadderMeter& getOutputMeter() const { return outputMeter; }
    const TolvaVuArc& getVu() const { return vuArc; }
    const TolvaEditorAccessibility& getAccessibility() const { return *accessibility; }

    // One refresh: drains the feed and updates the live widgets.
    void refresh() { timerCallback(); }

private:
    void timerCallback() override;
    void paintChassis (juce::Graphics&);

    void buildModule (ModuleUi& module, const ModulePanel& panel);
    void buildKnob (KnobUi& knob, const juce::String& paramId, const juce::String& caption, bool large, TipText tip);
    void buildSwitch (TolvaSwitch& button, std::unique_ptr<ButtonAttachment>& attachment, const juce::String& paramId,
                      TipText tip);
    void buildGainSlider (TolvaSlider& slider, std::unique_ptr<SliderAttachment>& attachment, juce::Label& label,
                          const juce::String& paramId, const juce::String& name);
    // A right-click on the slider opens its parameter's menu.
    void offerMenu (TolvaSlider& slider, const SliderAttachment& attachment);
    void buildCaption (juce::Label& label, const juce::String& text, juce::Justification justification);
    void refreshModules();
    void showSignalOrder (ModuleUi& module, bool noisePost);
    void refreshWaitingText (bool framesArrived);
    void refreshNotices();

    // EditorLayout.cpp.
    void layoutHeader (juce::Rectangle<int> header);
    void layoutModule (ModuleUi& module);
    void layoutKnob (KnobUi& knob, juce::Rectangle<int> cell, int maxSize);
    void layoutInputColumn();
    void layoutMasterColumn();
    void layoutEqStrip();
    void layoutFooter();
    void applyFonts();

    // A template so that tooltips.add receives the widget's concrete type instead of a
    // juce::Component base.
    template <typename ComponentType>
    void addTip (ComponentType& component, TipText tip)
    {
        tooltips.add (component, tip);
    }

    TolvanGrishProcessor& proc;
    TolvaLookAndFeel lookAndFeel;
    TolvaAttachmentGroup attachments; // outlives every attachment below
    EditorMetrics metrics;
    juce::Image wordmarkImage;
    juce::Image logoImage;
    juce::Rectangle<int> headerArea, inputArea, masterArea, eqArea, titleArea, footerArea;
    juce::Image backgroundCache; // the painted chassis at the current size and scale
    GrishScope scope;
    std::array<ModuleUi, numModules> modules;
    KnobUi magnitudeKnob, widthKnob, mixKnob, lowCutKnob, highCutKnob, toneKnob, lowMonoKnob;
    TolvaLedButton eqOnButton;
    std::unique_ptr<ButtonAttachment> eqOnAttachment;
    juce::Label eqLabel;
    TolvaLedButton lowMonoButton;
    std::unique_ptr<ButtonAttachment> lowMonoAttachment;
    juce::Label lowMonoLabel;
    TolvaSlider inputSlider, outputSlider;
    juce::Label inputLabel, outputLabel;
    TolvaSwitch bypassButton;
    TolvaLadderMeter inputMeter, outputMeter;
    TolvaVuArc vuArc;
    std::unique_ptr<SliderAttachment> inputAttachment, outputAttachment;
    std::unique_ptr<ButtonAttachment> bypassAttachment;
    TolvaTooltips tooltips;
    PresetPicker presetPicker; // registers its tips with `tooltips`
    SetupSwitch setupSwitch;   // likewise
    VariationButton variationButton;
    HelpButton helpButton;
    NoticeBanner noticeBanner;
    bool noticeIsRestore = true; // what the banner shows: the restore notice, or the program's
    ParameterMenu parameterMenu;
    int ticksWithoutFrames = 0;
    std::atomic<float>& noisePostValue; // where NOISE sits in the signal, read on every refresh
    std::optional<bool> shownNoisePost; // as the order badges show it; none before the first refresh
    // Titles, reading order and keys for every widget above
    // (editor/TolvaEditorAccessibility.h).
    friend class TolvaEditorAccessibility;
    // Declared last and so destroyed first, while the widgets it works on are still alive.
    std::unique_ptr<TolvaEditorAccessibility> accessibility;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvanGrishEditor)
};
