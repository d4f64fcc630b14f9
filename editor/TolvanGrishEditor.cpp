/*
 * Builds the plug-in's window, ties its controls to the processor's parameters and keeps them
 * current from a timer. The constructor makes the widgets, sizes the window, hands the finished
 * set to the accessibility object and starts the timer last, since a tick touches nearly all of
 * them. On each tick the scope frames go to the pictures first; then the attachments bring in
 * parameter changes, and refreshModules() reads the button states they leave. The user's changes
 * go the other way, through the attachments and the type selectors' callbacks. The `shown...`
 * fields remember what is on screen, so texts and dimming are redone only on a change.
 */
#include "editor/TolvanGrishEditor.h"

#include "GrishBinaryData.h"
#include "editor/TolvaEditorAccessibility.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTable.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int popupHoverTimeoutMs = 2000;

// Gives a null image for missing or empty data, and also when the bytes are in no format JUCE can
// decode.
juce::Image decodeImage (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

// "1st", "2nd", ... for a reader.
juce::String ordinal (int n)
{
    // The last digit picks the suffix unless the tens digit is 1: 2 gives "2nd" and 22 "22nd", but
    // 12 has tens digit 1 and falls back to index 0, "12th". Digits 0 and 4 to 9 use index 0 as
    // well.
    static const char* const suffixes[] = { "th", "st", "nd", "rd" };
    const int lastDigit = n % 10;
    return juce::String (n) + suffixes[lastDigit >= 1 && lastDigit <= 3 && (n / 10) % 10 != 1 ? lastDigit : 0];
}
} // namespace

TolvanGrishEditor::TolvanGrishEditor (TolvanGrishProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , proc (owner)
    , tooltips (*this)
    , presetPicker (owner, tooltips)
    , setupSwitch (owner, tooltips)
    , variationButton (owner)
    , helpButton (tooltips)
    , parameterMenu (*this, tooltips)
    , noisePostValue (*owner.apvts.getRawParameterValue (ParamIDs::noisePost))
{
    // Set before any child is added, so that the children find this look and feel as soon as they
    // join the editor.
    setLookAndFeel (&lookAndFeel);

    wordmarkImage = decodeImage (BinaryData::wordmark_png, BinaryData::wordmark_pngSize);
    logoImage = decodeImage (BinaryData::dog_png, BinaryData::dog_pngSize);

    addAndMakeVisible (tooltips.langSwitch);
    addAndMakeVisible (presetPicker);
    addAndMakeVisible (setupSwitch);
    addAndMakeVisible (scope);
    addTip (scope, Tips::Header::outputScope);

    // The slot comes from the panel's id, not from its place in the table. The table has to cover
    // every slot, because the timer and the accessibility object use each module's picture and
    // panel pointer without a test.
    for (const auto& panel : modulePanels())
        buildModule (modules[indexOf (panel.id)], panel);
    // A second pass, so the pictures become children after the controls of all the modules.
    for (const auto& panel : modulePanels())
    {
        auto& viz = modules[indexOf (panel.id)].viz;
        viz = std::make_unique<ModuleViz> (panel.id, proc.apvts);
        addAndMakeVisible (*viz);
        addTip (*viz, panel.pictureTip);
    }

    using namespace ParamIDs;
    buildKnob (magnitudeKnob, magnitude, "MAGNITUDE", true, Tips::Header::magnitude);
    buildKnob (widthKnob, width, "WIDTH", true, Tips::Master::width);
    buildKnob (mixKnob, mix, "MIX", true, Tips::Master::mix);

    buildCaption (eqLabel, "EQ", juce::Justification::centredLeft);
    // buildCaption() sets the plain text colour, so another colour has to be set after it.
    eqLabel.setColour (juce::Label::textColourId, TolvaLookAndFeel::accent);
    buildSwitch (eqOnButton, eqOnAttachment, eqOn, Tips::Master::eqSwitch);

    buildKnob (lowCutKnob, eqLow, "LOW CUT", false, Tips::Master::lowCut);
    buildKnob (highCutKnob, eqHigh, "HIGH CUT", false, Tips::Master::highCut);
    buildKnob (toneKnob, eqTone, "TONE", false, Tips::Master::tone);

    buildGainSlider (inputSlider, inputAttachment, inputLabel, inGain, "Input");
    buildGainSlider (outputSlider, outputAttachment, outputLabel, outGain, "Output");

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (vuArc);

    addTip (inputSlider, Tips::Master::inputFader);
    addTip (outputSlider, Tips::Master::outputFader);
    buildSwitch (bypassButton, bypassAttachment, bypass, Tips::Header::bypassSwitch);
    presetPicker.addTips();
    setupSwitch.addTips();

    // After the tips registered above, which keep their order.
    buildCaption (lowMonoLabel, "LOW MONO", juce::Justification::centred);
    buildSwitch (lowMonoButton, lowMonoAttachment, lowMonoOn, Tips::LowMono::onSwitch);
    buildKnob (lowMonoKnob, lowMonoHz, "FREQ", false, Tips::LowMono::frequency);
    for (auto& module : modules)
    {
        addAndMakeVisible (module.order);
        addTip (module.order, Tips::Modules::signalOrder);
    }
    addAndMakeVisible (variationButton);
    addTip (variationButton, Tips::Instance::variation);
    addAndMakeVisible (helpButton);
    addTip (helpButton, Tips::Instance::help);
    // Added without being made visible: the banner stays hidden until refreshNotices() has
    // something to show.
    addChildComponent (noticeBanner);
    // Reads `noticeIsRestore` each time it is called, so one tip source serves both kinds of
    // notice. It gives the new tip only when the tips are applied again after the flag changes.
    const auto noticeTip = [this]
    { return noticeIsRestore ? Tips::Instance::restoreNotice : Tips::Instance::noAudioDevice; };
    tooltips.addChanging (noticeBanner, noticeTip);
    tooltips.addChanging (noticeBanner.getDismissButton(), noticeTip);
    // The processor has to learn which notice was dismissed: the banner is then hidden, and
    // refreshNotices() would show a notice still on offer again at the next tick.
    noticeBanner.onDismiss = [this]
    {
        if (noticeIsRestore)
            proc.restoreNoticeShown();
        else
            proc.appNoticeShown();
    };

    // The size the user left it at, within the allowed ones.
    const auto saved = proc.getEditorSize();
    // Width and height are judged separately: zero or less means nothing was saved and takes the
    // default, and a saved width below minWidth opens at minWidth. Setting the size lays out the
    // children at once, so all of them must exist by now.
    setSize (saved.x > 0 ? juce::jlimit (minWidth, maxWidth, saved.x) : defaultWidth,
             saved.y > 0 ? juce::jlimit (minHeight, maxHeight, saved.y) : defaultHeight);
    // This creates the corner handle as a child of the editor. The accessibility object looks for
    // that handle among the children to hide it from readers, so it is built after this and after
    // the limits.
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    accessibility = std::make_unique<TolvaEditorAccessibility> (*this);
    // A first refresh by hand, so the texts, badges and dimming are right before the first tick.
    refreshModules();
    refreshNotices();
    proc.editorShowing (true);
    startTimer (refreshIntervalMs);
}

TolvanGrishEditor::~TolvanGrishEditor()
{
    // The timer stops before any member goes, as its callback uses them. The look and feel is a
    // member too, and is destroyed while the component base still exists, so the editor must let
    // go of it here.
    proc.editorShowing (false);
    stopTimer();
    setLookAndFeel (nullptr);
}

void TolvanGrishEditor::buildCaption (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    // No border, so the text has the label's whole area.
    label.setBorderSize ({});
    label.setColour (juce::Label::textColourId, juce::Colour (Palette::text));
    addAndMakeVisible (label);
}

void TolvanGrishEditor::buildModule (ModuleUi& module, const ModulePanel& panel)
{
    // The module keeps a pointer to the table entry, which must therefore outlive the editor;
    // showSignalOrder() reads the id through it later.
    module.panel = &panel;
    const auto ids = moduleParameterIds (panel.id);
    buildSwitch (module.onButton, module.onAttachment, ids.on, panel.onTip);

    buildCaption (module.title, describe (panel.id).name, juce::Justification::centredLeft);
    module.title.setColour (juce::Label::textColourId, TolvaLookAndFeel::accent);

    // A null result means no selector: the panel names no type parameter, or the named one is
    // missing or not a choice.
    auto* choices = panel.typeParamId != nullptr
                        ? dynamic_cast<juce::AudioParameterChoice*> (proc.apvts.getParameter (*panel.typeParamId))
                        : nullptr;
    if (choices != nullptr)
    {
        module.hasTypeSelector = true;
        module.typeParameter = choices;
        module.typeSelector.setItems (choices->choices);
        module.typeSelector.setSelected (choices->getIndex());
        addAndMakeVisible (module.typeSelector);
        // The selector has no attachment. This callback writes its choice to the parameter, and
        // refreshModules() reads the parameter back on each tick. The host takes a value from 0 to
        // 1, so with four choices item 2 is sent as 2/3.
        module.typeSelector.onChange = [choices] (int item)
        { choices->setValueNotifyingHost (choices->convertTo0to1 (static_cast<float> (item))); };
        module.typeSelector.onContextMenu = [this, choices, &selector = module.typeSelector] (juce::Point<int> at)
        { parameterMenu.show (*choices, selector, at); };
        addTip (module.typeSelector, panel.typeTip);
    }

    for (const auto& spec : panel.knobs)
    {
        // Each knob has its own allocation, so its address holds while the vector grows. The menu
        // callback and the tip entry made in buildKnob() keep references to the slider.
        auto knob = std::make_unique<KnobUi>();
        buildKnob (*knob, spec.paramId, spec.caption, false, spec.tip);
        module.knobs.push_back (std::move (knob));
    }
    // Added after the panel's own knobs, which makes it the last of `knobs` in the reading order,
    // just before the main knob.
    auto flux = std::make_unique<KnobUi>();
    buildKnob (*flux, ids.flux, fluxCaption, false, panel.fluxTip);
    module.knobs.push_back (std::move (flux));
    // The main knob is not in `knobs`, so whatever goes over a module's knobs has to handle it
    // separately.
    buildKnob (module.mainKnob, ids.amount, panel.amountCaption, true, panel.amountTip);

    for (const auto& spec : panel.switches)
    {
        auto panelSwitch = std::make_unique<SwitchUi> (spec);
        panelSwitch->button.setClickingTogglesState (true);
        // Starts with the off text. The attachment may turn the button on below, and
        // refreshModules() then swaps the text when the state differs from `shownOn`.
        panelSwitch->button.setButtonText (spec.offText);
        buildSwitch (panelSwitch->button, panelSwitch->attachment, spec.paramId, spec.tip);
        module.switches.push_back (std::move (panelSwitch));
    }
}

void TolvanGrishEditor::buildSwitch (TolvaSwitch& button, std::unique_ptr<ButtonAttachment>& attachment,
                                     const juce::String& paramId, TipText tip)
{
    addAndMakeVisible (button);
    // Made before the menu callback, which takes its parameter from the attachment at the moment
    // the lambda is created.
    attachment = std::make_unique<ButtonAttachment> (proc.apvts, paramId, button, attachments);
    button.onContextMenu = [this, &button, &parameter = attachment->getParameter()] (juce::Point<int> at)
    { parameterMenu.show (parameter, button, at); };
    addTip (button, tip);
}

// A value box is sized by the layout, never here: a slider makes its box
// anew when the box's size changes, and one made now, before the slider is
// in the editor and has its tip, would have the framework's colours and no
// tip. The layout's first size is always a change from none.
void TolvanGrishEditor::buildKnob (KnobUi& knob, const juce::String& paramId, const juce::String& caption, bool large,
                                   TipText tip)
{
    // The value box, and what a screen reader hears, show the parameter's
    // own unit, as the host does.
    juce::String suffix;
    // The space is part of the suffix, so a label "Hz" reads as "120 Hz". A parameter without a
    // unit gets no suffix, and so no trailing space.
    if (auto* parameter = proc.apvts.getParameter (paramId); parameter != nullptr && parameter->getLabel().isNotEmpty())
        suffix = " " + parameter->getLabel();

    knob.large = large;
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    if (large)
        knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 0, 0); // sized by the layout, see above
    else
    {
        // Small knobs have no value box; their value pops up while dragging and on hover instead.
        // The popup is a child of the editor, not a desktop window of its own.
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.slider.setPopupDisplayEnabled (true, true, this, popupHoverTimeoutMs);
    }
    knob.slider.setTextValueSuffix (suffix);
    addAndMakeVisible (knob.slider);

    buildCaption (knob.label, caption, juce::Justification::centred);
    knob.label.setColour (juce::Label::textColourId, juce::Colour (large ? Palette::text : Palette::textDim));

    // Must come before offerMenu(), which is handed the finished attachment and reads the
    // parameter from it.
    knob.attachment = std::make_unique<SliderAttachment> (proc.apvts, paramId, knob.slider, attachments);
    offerMenu (knob.slider, *knob.attachment);
    addTip (knob.slider, tip);
}

void TolvanGrishEditor::offerMenu (TolvaSlider& slider, const SliderAttachment& attachment)
{
    // Captures the parameter itself, not the attachment, so opening the menu does not go through
    // the attachment.
    slider.onContextMenu = [this, &slider, &parameter = attachment.getParameter()] (juce::Point<int> at)
    { parameterMenu.show (parameter, slider, at); };
}

// Shows the name in capitals between brackets, "Input" as "[ INPUT ]". Unlike buildKnob() it
// registers no tip; the constructor adds the faders' tips after the meters are in place.
void TolvanGrishEditor::buildGainSlider (TolvaSlider& slider, std::unique_ptr<SliderAttachment>& attachment,
                                         juce::Label& label, const juce::String& paramId, const juce::String& name)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 0, 0); // sized by the layout (see buildKnob)
    // The value with its unit, as the host shows it: "-6.0 dB".
    if (auto* parameter = proc.apvts.getParameter (paramId))
        slider.setTextValueSuffix (" " + parameter->getLabel());
    addAndMakeVisible (slider);
    buildCaption (label, "[ " + name.toUpperCase() + " ]", juce::Justification::centred);
    attachment = std::make_unique<SliderAttachment> (proc.apvts, paramId, slider, attachments);
    offerMenu (slider, *attachment);
}

void TolvanGrishEditor::timerCallback()
{
    // Fixed buffers for one batch, reused for each pop, so reading the feed allocates nothing
    // here.
    ScopeFrame frames[TolvanGrishProcessor::maxFramesPerPop];
    float mins[TolvanGrishProcessor::maxFramesPerPop];
    float maxs[TolvanGrishProcessor::maxFramesPerPop];

    bool framesArrived = false;
    // Drains the feed batch by batch. If a batch held 64 frames and 150 were waiting, the pops
    // would give 64, 64 and 22, and the short one ends the loop. With exactly 128 waiting, a third
    // pop gives 0 and ends it.
    for (int n = proc.popScopeFrames (frames); n > 0;)
    {
        framesArrived = true;
        for (int i = 0; i < n; ++i)
        {
            // The scope needs only the output's range, gathered for one push per batch, while each
            // module's picture gets the whole frame.
            mins[i] = frames[i].outMin;
            maxs[i] = frames[i].outMax;
            for (auto& module : modules)
                module.viz->push (frames[i]);
        }
        scope.push (mins, maxs, n);
        // A full batch means more may be waiting.
        n = n == TolvanGrishProcessor::maxFramesPerPop ? proc.popScopeFrames (frames) : 0;
    }
    scope.repaint();
    refreshWaitingText (framesArrived);

    // Automation arriving on the audio thread moves the knobs and switches.
    attachments.refresh();
    presetPicker.refresh();
    setupSwitch.refresh();
    variationButton.refresh();
    // Comes after the attachments' refresh: it reads the buttons' toggle states, and would
    // otherwise show automation one tick late.
    refreshModules();
    refreshNotices();

    inputMeter.levelDb = proc.inputPeakDb.load();
    inputMeter.repaint();
    // Read once, so the output meter and the VU arc show the same level within a tick.
    const float outputDb = proc.outputPeakDb.load();
    outputMeter.levelDb = outputDb;
    vuArc.levelDb = outputDb;
    outputMeter.repaint();
    vuArc.repaint();

    bypassButton.repaint();
    for (auto& module : modules)
    {
        module.onButton.repaint();
        module.viz->repaint();
    }
}

void TolvanGrishEditor::refreshModules()
{
    // This runs on every tick: texts are made only for what has changed.
    const bool noisePost = noisePostValue.load() > 0.5f;
    // Worked out before the remembered value is overwritten, and once for the whole loop, so every
    // module sees the same answer.
    const bool orderMoved = shownNoisePost != noisePost;
    shownNoisePost = noisePost;
    for (auto& module : modules)
    {
        // Automation and loaded states move the selectors.
        if (module.typeParameter != nullptr)
            module.typeSelector.setSelected (module.typeParameter->getIndex());

        for (auto& panelSwitch : module.switches)
        {
            const bool switchOn = panelSwitch->button.getToggleState();
            // Skips this one switch only; the module's remaining steps still run.
            if (switchOn == panelSwitch->shownOn)
                continue;
            panelSwitch->shownOn = switchOn;
            panelSwitch->button.setButtonText (switchOn ? panelSwitch->spec.onText : panelSwitch->spec.offText);
            panelSwitch->button.repaint();
        }

        if (orderMoved)
            showSignalOrder (module, noisePost);

        // A switched-off module's controls are dimmed, and still work.
        const bool on = module.onButton.getToggleState();
        // Leaves the rest of the module's pass when its on state has not changed, so anything
        // needed on every tick must stand above this line.
        if (on == module.shownOn)
            continue;
        module.shownOn = on;
        // Dims the type selector, the knobs with their captions and the panel switches. The on
        // switch, title, badge and picture are not touched here.
        const float alpha = on ? 1.0f : switchedOffAlpha;
        module.typeSelector.setAlpha (alpha);
        for (auto* knob : { &module.mainKnob })
        {
            knob->slider.setAlpha (alpha);
            knob->label.setAlpha (alpha);
        }
        for (auto& knob : module.knobs)
        {
            knob->slider.setAlpha (alpha);
            knob->label.setAlpha (alpha);
        }
        for (auto& panelSwitch : module.switches)
            panelSwitch->button.setAlpha (alpha);
    }
}

void TolvanGrishEditor::showSignalOrder (ModuleUi& module, bool noisePost)
{
    // A badge whose number stays (a module before NOISE) tells a reader nothing.
    const auto id = module.panel->id;
    // The badge's own text serves as the memory of the last position, so no separate field is
    // needed to tell whether the number moved.
    const int position = signalPosition (id, noisePost);
    if (module.order.getText() == juce::String (position))
        return;
    module.order.setText (juce::String (position));
    // The badge shows the bare number, while a reader hears it in words: position 3 is read as the
    // module's name followed by "3rd of" and the module count.
    module.order.setTitle (juce::String (describe (id).name) + ": " + ordinal (position) + " of " +
                           juce::String (numModules) + " in the signal");
    // The title is set first, so a reader answering the event finds the new one. There is no
    // handler while the editor has no window, as during the constructor's first refresh.
    if (auto* handler = module.order.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

void TolvanGrishEditor::refreshWaitingText (bool framesArrived)
{
    // Nothing arrives while no audio runs (the Standalone without a device,
    // a host that stopped processing): the pictures of the feed say so
    // instead of standing still.
    ticksWithoutFrames = framesArrived ? 0 : std::min (ticksWithoutFrames + 1, ticksUntilNoAudio);
    // The count stops at the limit, so it cannot overflow however long the silence lasts, and a
    // single tick with frames resets it and clears the text. The text is fetched anew on each
    // tick, so a switch of language reaches the pictures at the next one.
    const auto text =
        ticksWithoutFrames < ticksUntilNoAudio ? juce::String() : tooltips.inLanguage (Tips::Feed::noAudio);
    for (auto& module : modules)
        module.viz->setWaitingText (text);
    scope.setWaitingText (text);
}

void TolvanGrishEditor::refreshNotices()
{
    // A project that did not load whole comes first; then what the program
    // the plug-in runs in has to say (the Standalone without a device).
    const auto restore = proc.restoreNotice();
    const auto notice = restore.isNotEmpty() ? restore : proc.appNotice();
    // Without this test the banner would be shown and every tip applied again on each tick while a
    // notice stands. An empty notice changes nothing here.
    if (notice.isEmpty() || (noticeBanner.isVisible() && noticeBanner.getText() == notice))
        return;
    // The flag is set before the tips are applied again, because the banner's tip is chosen from
    // it. Showing the new text alone would leave the earlier notice's tip in place.
    noticeIsRestore = restore.isNotEmpty();
    noticeBanner.show (notice);
    tooltips.reapply();
}
