/*
 * Builds, lays out, paints and refreshes the plugin window. The constructor creates the controls
 * and ties them to the processor's parameters, with buildModule() turning a short list of specs
 * into each of the six module panels. resized() cuts the window into areas, which the layout
 * helpers fill with widgets and paintChassis() draws as panels. From then on a timer pulls scope
 * frames, parameter values and levels from the processor and hands them to the widgets. The
 * widgets must exist before the first setSize(), which already runs the layout, and before the
 * accessibility object, which walks through them.
 */
#include "editor/TolvanGrishEditor.h"

#include "GrishBinaryData.h"
#include "editor/TolvaEditorAccessibility.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

namespace
{
const AccentTheme editorTheme{ juce::Colour (0xffffa66b), juce::Colour (0xffc4551f), juce::Colour (0xffe8793f) };

constexpr int popupHoverTimeoutMs = 2000;
constexpr int largeCaptionHeight = 16;
// Shared by layoutKnob() and layoutModule(): the cell switch lines up with the knob beside it
// because both leave out the same caption height.
constexpr int smallCaptionHeight = 14;
constexpr int typeRowHeight = 17;

juce::Image decodeImage (const void* data, int size)
{
    // Data that is missing or cannot be decoded gives an invalid image. paintChassis() then skips
    // it, and what follows in the title moves left into its place.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}
} // namespace

TolvanGrishEditor::TolvanGrishEditor (TolvanGrishProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , proc (owner)
    , lookAndFeel (editorTheme)
    , tooltips (*this)
    , presetPicker (owner, tooltips)
    , setupSwitch (owner, tooltips)
{
    // Set before the first child is added, so children that look up their look and feel find this
    // one and not the default.
    setLookAndFeel (&lookAndFeel);

    wordmarkImage = decodeImage (BinaryData::wordmark_png, BinaryData::wordmark_pngSize);
    logoImage = decodeImage (BinaryData::dog_png, BinaryData::dog_pngSize);

    addAndMakeVisible (tooltips.langSwitch);
    addAndMakeVisible (presetPicker);
    addAndMakeVisible (setupSwitch);
    addAndMakeVisible (scope);
    addTip (scope, Tips::Header::outputScope);

    using namespace ParamIDs;
    {
        namespace tip = Tips::Noise;
        // The index in modules is the panel's place from left to right. It is also the number
        // given to its ModuleViz and the position of its tip in vizTips, so a panel that moves has
        // to move in all of these.
        buildModule (modules[0], "NOISE", noiseOn, { noiseAmt, "LEVEL", tip::mainKnob }, noiseType, tip::typeSelector,
                     { { noiseTone, "TONE", tip::tone },
                       { noiseFollow, "FOLLOW", tip::follow },
                       { noiseDuck, "DUCK", tip::duck },
                       { noiseFlux, "FLUX", tip::flux } },
                     tip::onSwitch);
        auto& noisePanel = modules[0];
        noisePanel.hasRoute = true;
        // PRE is just the starting text. timerCallback() rewrites it from the button's toggle
        // state, and it looks for this button in modules[0].
        buildPanelSwitch (noisePanel.routeButton, noisePanel.routeAttachment, noisePost, "PRE", tip::routeSwitch);
    }
    {
        namespace tip = Tips::Wobble;
        buildModule (modules[1], "WOBBLE", wobOn, { wobAmt, "DEPTH", tip::mainKnob }, {}, {},
                     { { wobBalance, "WOW-FLUT", tip::wowFlut },
                       { wowRate, "WOW RATE", tip::wowRate },
                       { flutRate, "FLUT RATE", tip::flutRate },
                       { wobStereo, "STEREO", tip::stereo },
                       { wobMix, "MIX", tip::mix },
                       { wobFlux, "FLUX", tip::flux } },
                     tip::onSwitch);
    }
    {
        namespace tip = Tips::Distort;
        buildModule (modules[2], "DISTORT", disOn, { disAmt, "DRIVE", tip::mainKnob }, disType, tip::typeSelector,
                     { { disFocus, "FOCUS", tip::focus }, { disMix, "MIX", tip::mix }, { disFlux, "FLUX", tip::flux } },
                     tip::onSwitch);
        auto& distortPanel = modules[2];
        distortPanel.hasCellSwitch = true;
        buildPanelSwitch (distortPanel.cellSwitch, distortPanel.cellSwitchAttachment, disHq, "HQ", tip::hq);
    }
    {
        namespace tip = Tips::Digital;
        buildModule (modules[3], "DIGITAL", digOn, { digAmt, "AMOUNT", tip::mainKnob }, {}, {},
                     { { digBalance, "RATE-BITS", tip::rateBits },
                       { digFocus, "FOCUS", tip::focus },
                       { digSmooth, "SMOOTH", tip::smooth },
                       { digMix, "MIX", tip::mix },
                       { digFlux, "FLUX", tip::flux } },
                     tip::onSwitch);
    }
    {
        namespace tip = Tips::Space;
        buildModule (modules[4], "SPACE", spaceOn, { spaceAmt, "LEVEL", tip::mainKnob }, {}, {},
                     { { spaceDecay, "DECAY", tip::decay },
                       { spacePre, "PREDELAY", tip::predelay },
                       { spaceFocus, "FOCUS", tip::focus },
                       { spaceStereo, "STEREO", tip::stereo },
                       { spaceFlux, "FLUX", tip::flux } },
                     tip::onSwitch);
    }
    {
        namespace tip = Tips::Magnetic;
        buildModule (modules[5], "MAGNETIC", magOn, { magAmt, "AMOUNT", tip::mainKnob }, {}, {},
                     { { magBalance, "WEAR-FLUT", tip::wearFlut },
                       { magRate, "RATE", tip::rate },
                       { magDropouts, "DROPOUTS", tip::dropouts },
                       { magStereo, "STEREO", tip::stereo },
                       { magFlux, "FLUX", tip::flux } },
                     tip::onSwitch);
    }

    const TipText vizTips[] = {
        Tips::Noise::visualisation,   Tips::Wobble::visualisation, Tips::Distort::visualisation,
        Tips::Digital::visualisation, Tips::Space::visualisation,  Tips::Magnetic::visualisation
    };
    // timerCallback() uses viz without a null check, so all six pictures must be in place before
    // the timer starts.
    for (int k = 0; k < 6; ++k)
    {
        auto& viz = modules[static_cast<size_t> (k)].viz;
        viz = std::make_unique<ModuleViz> (k, proc.apvts);
        addAndMakeVisible (*viz);
        addTip (*viz, vizTips[k]);
    }

    buildKnob (magnitudeKnob, magnitude, "MAGNITUDE", true, Tips::Header::magnitude);
    buildKnob (widthKnob, width, "WIDTH", true, Tips::Master::width);
    buildKnob (mixKnob, mix, "MIX", true, Tips::Master::mix);

    eqLabel.setText ("EQ", juce::dontSendNotification);
    eqLabel.setJustificationType (juce::Justification::centredLeft);
    eqLabel.setFont (lookAndFeel.monoFont (15.0f));
    eqLabel.setColour (juce::Label::textColourId, TolvaLookAndFeel::accent);
    addAndMakeVisible (eqLabel);
    addAndMakeVisible (eqOnButton);
    // The attachments share one object, also called attachments. timerCallback() refreshes that
    // object once per tick to bring the controls up to date.
    eqOnAttachment = std::make_unique<ButtonAttachment> (proc.apvts, eqOn, eqOnButton, attachments);
    addTip (eqOnButton, Tips::Master::eqSwitch);

    buildKnob (lowCutKnob, eqLow, "LOW CUT", false, Tips::Master::lowCut);
    buildKnob (highCutKnob, eqHigh, "HIGH CUT", false, Tips::Master::highCut);
    buildKnob (toneKnob, eqTone, "TONE", false, Tips::Master::tone);

    buildGainSlider (inputSlider, inputLabel, "Input");
    buildGainSlider (outputSlider, outputLabel, "Output");

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (vuArc);
    addAndMakeVisible (bypassButton);

    inputAttachment = std::make_unique<SliderAttachment> (proc.apvts, inGain, inputSlider, attachments);
    outputAttachment = std::make_unique<SliderAttachment> (proc.apvts, outGain, outputSlider, attachments);
    bypassAttachment = std::make_unique<ButtonAttachment> (proc.apvts, bypass, bypassButton, attachments);
    addTip (inputSlider, Tips::Master::inputFader);
    addTip (outputSlider, Tips::Master::outputFader);
    addTip (bypassButton, Tips::Header::bypassSwitch);
    presetPicker.addTips();
    setupSwitch.addTips();

    // setSize() calls resized() at once, so everything that is laid out has to exist by now.
    setSize (defaultWidth, defaultHeight);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    // Comes after setResizable(), which adds the resize corner: the accessibility object looks for
    // that corner among the children to hide it from screen readers. It also reads the captions
    // and attachments made above.
    accessibility = std::make_unique<TolvaEditorAccessibility> (*this);
    proc.editorShowing (true);
    startTimer (refreshIntervalMs);
}

TolvanGrishEditor::~TolvanGrishEditor()
{
    // The reverse of the end of the constructor: the processor is told first, then the timer
    // stops, so no tick can reach widgets that are being destroyed. The look and feel is a member
    // of this editor and must be let go before it is destroyed itself.
    proc.editorShowing (false);
    stopTimer();
    setLookAndFeel (nullptr);
}

// Fills one panel: on switch, title, an optional type selector, the small knobs and the large main
// knob. The order of the knobs list matters, since layoutModule() fills its two-column grid row by
// row in that order and screen readers follow it too.
void TolvanGrishEditor::buildModule (ModuleUi& module, const juce::String& title, const juce::String& onParamId,
                                     const KnobSpec& mainKnob, const juce::String& typeParamId, TipText typeTip,
                                     const std::vector<KnobSpec>& knobs, TipText onTip)
{
    addAndMakeVisible (module.onButton);
    module.onAttachment = std::make_unique<ButtonAttachment> (proc.apvts, onParamId, module.onButton, attachments);
    addTip (module.onButton, onTip);

    module.title.setText (title, juce::dontSendNotification);
    module.title.setJustificationType (juce::Justification::centredLeft);
    module.title.setFont (lookAndFeel.monoFont (15.0f));
    module.title.setColour (juce::Label::textColourId, TolvaLookAndFeel::accent);
    addAndMakeVisible (module.title);

    // When the id leads to no choice parameter, the cast gives null and the panel gets no
    // selector. hasTypeSelector then keeps layoutModule() from reserving room for one.
    if (auto* choices = dynamic_cast<juce::AudioParameterChoice*> (proc.apvts.getParameter (typeParamId)))
    {
        module.hasTypeSelector = true;
        module.typeCount = choices->choices.size();
        module.typeSelector.setItems (choices->choices);
        // This value is the plain index of the choice, not the 0 to 1 form the host uses, so it
        // can be cast straight to an item number. timerCallback() polls it through the stored
        // pointer.
        module.typeValue = proc.apvts.getRawParameterValue (typeParamId);
        module.typeParameter = choices;
        if (module.typeValue != nullptr)
            module.typeSelector.setSelected (static_cast<int> (module.typeValue->load()));
        addAndMakeVisible (module.typeSelector);
        // The id and the count are copied into the handler, because the arguments are references
        // that may be gone once this call returns.
        module.typeSelector.onChange = [this, id = typeParamId, n = module.typeCount] (int item)
        {
            // The host expects 0 to 1, so the item is divided by the last index: with three types,
            // items 0, 1 and 2 become 0, 0.5 and 1. A list of one divides by 1 instead of 0. The
            // gesture around the change is sent separately, through the onGesture handler set in
            // TolvaEditorAccessibility.
            if (auto* param = proc.apvts.getParameter (id))
                param->setValueNotifyingHost (static_cast<float> (item) / static_cast<float> (std::max (n - 1, 1)));
        };
        addTip (module.typeSelector, typeTip);
    }

    for (const auto& spec : knobs)
    {
        auto knob = std::make_unique<KnobUi>();
        buildKnob (*knob, spec.paramId, spec.label, false, spec.tip);
        // Knobs are held by pointer so that they keep their address when the vector grows; the
        // editor's list of children points at their sliders and labels.
        module.knobs.push_back (std::move (knob));
    }
    buildKnob (module.mainKnob, mainKnob.paramId, mainKnob.label, true, mainKnob.tip);
}

void TolvanGrishEditor::buildPanelSwitch (TolvaPillButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                                          const juce::String& paramId, const char* text, TipText tip)
{
    // A click has to flip the toggle state, which timerCallback() reads to choose between PRE and
    // POST on the route button.
    button.setClickingTogglesState (true);
    button.setButtonText (text);
    addAndMakeVisible (button);
    attachment = std::make_unique<ButtonAttachment> (proc.apvts, paramId, button, attachments);
    addTip (button, tip);
}

void TolvanGrishEditor::buildKnob (KnobUi& knob, const juce::String& paramId, const juce::String& caption, bool large,
                                   TipText tip)
{
    // The value box shows the parameter's own unit, as the host does.
    juce::String suffix;
    // A unit of dB becomes the suffix " dB". An unknown parameter, or one without a unit, leaves
    // the suffix empty, so no stray space follows the number.
    if (auto* parameter = proc.apvts.getParameter (paramId); parameter != nullptr && parameter->getLabel().isNotEmpty())
        suffix = " " + parameter->getLabel();

    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    if (large)
        knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 16);
    else
    {
        // Small knobs have no room for a value box, so the value pops up while the knob is dragged
        // or hovered over. Passing this editor as the parent keeps the popup inside the plugin
        // window.
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.slider.setPopupDisplayEnabled (true, true, this, popupHoverTimeoutMs);
    }
    knob.slider.setTextValueSuffix (suffix);
    addAndMakeVisible (knob.slider);

    knob.label.setText (caption, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);
    knob.label.setFont (makeFont (nullptr, large ? 12.0f : 10.0f));
    knob.label.setColour (juce::Label::textColourId, juce::Colour (large ? Palette::text : Palette::textDim));
    addAndMakeVisible (knob.label);

    knob.attachment = std::make_unique<SliderAttachment> (proc.apvts, paramId, knob.slider, attachments);
    addTip (knob.slider, tip);
}

// Styles the fader and its caption, so that "Input" shows as "[ INPUT ]". The parameter attachment
// and the tip are added afterwards by the constructor.
void TolvanGrishEditor::buildGainSlider (juce::Slider& slider, juce::Label& label, const juce::String& name)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 18);
    addAndMakeVisible (slider);

    label.setText ("[ " + name.toUpperCase() + " ]", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (Palette::text));
    addAndMakeVisible (label);
}

// Places a knob and its caption in a cell, which is passed by value so that it can be cut up here.
// Large knobs have the caption above and a value box below the dial; small ones have just the
// caption, below.
void TolvanGrishEditor::layoutKnob (KnobUi& knob, juce::Rectangle<int> cell, int maxSize, bool large)
{
    if (large)
    {
        knob.label.setBounds (cell.removeFromTop (std::min (largeCaptionHeight, cell.getHeight())));
        // The 18 covers the 16 pixel value box and 2 to spare. A cell 134 by 110 keeps 94 below
        // its caption, so 76 would fit; with a maxSize of 60 the dial gets 60 and the slider
        // becomes 64 by 78. A dial that comes out under 36 is raised to 36, whatever the cell.
        int s = std::min (cell.getHeight() - 18, cell.getWidth() - 4);
        s = s > maxSize ? maxSize : std::max (s, 36);
        const int boxWidth = std::max (s, 64);
        // The box follows the dial's size but never gets narrower than 64, so it is set again at
        // each layout. The width given in buildKnob() lasts until the first one.
        knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, 16);
        knob.slider.setBounds (cell.withSizeKeepingCentre (boxWidth, s + 18));
    }
    else
    {
        knob.label.setBounds (cell.removeFromBottom (std::min (smallCaptionHeight, cell.getHeight())));
        // A cell 68 wide and 82 high keeps 68 above its caption, so min (66, 62) gives 62, which a
        // maxSize of 58 cuts to 58. The lower limit is 30.
        int s = std::min (cell.getHeight() - 2, cell.getWidth() - 6);
        s = s > maxSize ? maxSize : std::max (s, 30);
        knob.slider.setBounds (cell.withSizeKeepingCentre (s, s));
    }
}

// Cuts the panel from the top (header, picture, selector) and then from the bottom (main knob,
// route switch). The knob grid gets what is left, so it has to come last.
void TolvanGrishEditor::layoutModule (ModuleUi& module)
{
    auto a = module.bounds.reduced (8, 6);

    auto header = a.removeFromTop (24);
    module.onButton.setBounds (header.removeFromLeft (24).reduced (2));
    header.removeFromLeft (2);
    module.title.setBounds (header);

    if (module.viz != nullptr)
        module.viz->setBounds (a.removeFromTop (60));
    else
        a.removeFromTop (60);
    a.removeFromTop (4);

    if (module.hasTypeSelector)
    {
        // Each type takes a 17 pixel row, plus 6 for the frame as a whole: four types need 74.
        module.typeSelector.setBounds (a.removeFromTop (module.typeCount * typeRowHeight + 6).reduced (2, 0));
        a.removeFromTop (2);
    }

    // The height is 29 percent of what remains, held between 118 and 160. With 500 left it is 145,
    // with 300 it is raised from 87 to 118, and with 600 it is cut from 174 to 160.
    layoutKnob (module.mainKnob, a.removeFromBottom (juce::jlimit (118, 160, a.getHeight() * 29 / 100)), 96, true);

    if (module.hasRoute)
        module.routeButton.setBounds (a.removeFromBottom (30).reduced (14, 2));

    const int n = static_cast<int> (module.knobs.size());
    // Rounds up to whole rows of two, so five knobs need three rows. The minimum of 1 avoids a
    // division by zero below when a panel has no small knobs.
    const int rows = std::max ((n + 1) / 2, 1);
    // Rows stop growing at 84, so in a tall window the knobs stay together at the top of the grid.
    const int rowHeight = std::min (a.getHeight() / rows, 84);
    const int columnWidth = a.getWidth() / 2;
    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<int> cell (a.getX() + (i % 2) * columnWidth + 1, a.getY() + (i / 2) * rowHeight + 1,
                                         columnWidth - 2, rowHeight - 2);
        layoutKnob (*module.knobs[static_cast<size_t> (i)], cell, 58, false);
    }
    if (module.hasCellSwitch)
    {
        // The switch takes the grid place after the last knob. With three knobs that is column 1
        // of row 1, beside the third. The knob count has to be odd for this: with an even count
        // the place would fall in a row that rowHeight was not worked out for.
        const juce::Rectangle<int> cell (a.getX() + (n % 2) * columnWidth + 1, a.getY() + (n / 2) * rowHeight + 1,
                                         columnWidth - 2, rowHeight - 2);
        // Level with the knob beside it, above the caption line.
        module.cellSwitch.setBounds (
            cell.withTrimmedBottom (smallCaptionHeight).withSizeKeepingCentre (std::min (cell.getWidth() - 8, 56), 26));
    }
}

void TolvanGrishEditor::resized()
{
    // The areas worked out below are part of the cached picture, so it has to be drawn again.
    backgroundCache = {};
    const int W = getWidth(), H = getHeight();
    const int footer = std::min (H, 22);
    // The switch is centred in the window, from H - 20 to H - 3, and its neighbours are placed
    // from its edges. In a window 1000 wide it starts at 470, the preset line at 210 and A/B at
    // 540.
    const auto langBounds = juce::Rectangle<int> ((W - 60) / 2, H - footer + (footer - 17) / 2, 60, 17);
    tooltips.langSwitch.setBounds (langBounds);
    // The preset line sits just left of the language switch, at its height,
    // clear of the credits on the left edge.
    constexpr int pickerWidth = 250, pickerGap = 10;
    presetPicker.setBounds (langBounds.getX() - pickerGap - pickerWidth, langBounds.getY(), pickerWidth,
                            langBounds.getHeight());
    // A/B mirrors it on the right of the language switch.
    constexpr int setupSwitchWidth = 104;
    setupSwitch.setBounds (langBounds.getRight() + pickerGap, langBounds.getY(), setupSwitchWidth,
                           langBounds.getHeight());

    auto a = getLocalBounds().reduced (22, 18);
    // Together with the margin of 18 this keeps 26 pixels free at the bottom, which clears the 22
    // pixel footer row.
    a.removeFromBottom (8);
    headerArea = a.removeFromTop (66);
    a.removeFromTop (8);

    auto h = headerArea.reduced (10, 8);
    // The header is cut from the right. Whatever the controls leave becomes titleArea, so the logo
    // and title are what give way in a narrow window.
    bypassButton.setBounds (h.removeFromRight (110));
    vuArc.setBounds (h.removeFromRight (96).reduced (2));
    h.removeFromRight (8);
    layoutKnob (magnitudeKnob, h.removeFromRight (112), 40, true);
    h.removeFromRight (8);
    // The width is measured before the cut: the scope takes 55 percent of what is left, between
    // 220 and 520. With 600 left it gets 330.
    const auto scopePiece = h.removeFromRight (juce::jlimit (220, 520, h.getWidth() * 55 / 100));
    scope.setBounds (scopePiece.withTrimmedTop (2).withTrimmedBottom (2));
    h.removeFromRight (10);
    titleArea = h;

    // The side columns are cut before the EQ strip, so they keep the full height and the strip
    // runs between them.
    inputArea = a.removeFromLeft (104);
    a.removeFromLeft (8);
    masterArea = a.removeFromRight (150);
    a.removeFromRight (8);
    eqArea = a.removeFromBottom (92);
    a.removeFromBottom (8);

    // The 40 is the five gaps of 8 between six panels. With 1000 available each panel is 160 wide
    // and starts 168 after the one before, so the last ends at exactly 1000. Otherwise the
    // division leaves up to 5 pixels free on the right.
    const int panelWidth = (a.getWidth() - 40) / 6;
    for (int k = 0; k < 6; ++k)
    {
        auto& module = modules[static_cast<size_t> (k)];
        module.bounds = { a.getX() + k * (panelWidth + 8), a.getY(), panelWidth, a.getHeight() };
        layoutModule (module);
    }

    auto e = eqArea.reduced (10, 6);
    auto eqSwitchArea = e.removeFromLeft (110);
    eqOnButton.setBounds (eqSwitchArea.removeFromLeft (24).withSizeKeepingCentre (22, 22));
    eqSwitchArea.removeFromLeft (4);
    eqLabel.setBounds (eqSwitchArea);
    const int third = e.getWidth() / 3;
    layoutKnob (lowCutKnob, e.removeFromLeft (third), 52, false);
    layoutKnob (highCutKnob, e.removeFromLeft (third), 52, false);
    // The last knob takes the rest of the strip, including the pixels lost when dividing by three.
    layoutKnob (toneKnob, e, 52, false);

    auto i = inputArea.reduced (8, 10);
    inputLabel.setBounds (i.removeFromBottom (20));
    inputMeter.setBounds (i.removeFromLeft (16));
    i.removeFromLeft (2);
    inputSlider.setBounds (i);

    auto r = masterArea.reduced (8, 10);
    // Width and Mix share 44 percent of the column, at most 250. A height of 500 gives them 220,
    // or 110 each, and the fader and its meter take the rest.
    auto top = r.removeFromTop (std::min (r.getHeight() * 44 / 100, 250));
    layoutKnob (widthKnob, top.removeFromTop (top.getHeight() / 2), 60, true);
    layoutKnob (mixKnob, top, 60, true);
    r.removeFromTop (6);
    outputLabel.setBounds (r.removeFromBottom (20));
    outputMeter.setBounds (r.removeFromLeft (16));
    r.removeFromLeft (2);
    outputSlider.setBounds (r);
}

juce::Rectangle<int> TolvanGrishEditor::getFooterArea() const
{
    // This is the painted strip alone. resized() places the footer's widgets with numbers of its
    // own, so the two have to be changed together.
    return { 16, getHeight() - 19, getWidth() - 32, 16 };
}

void TolvanGrishEditor::paint (juce::Graphics& g)
{
    // The chassis never changes between resizes, but it is costly to draw
    // (large gradients), and every live widget repaints it behind itself 30
    // times a second. So it is drawn once per size and scale into an image.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The cache is measured in physical pixels so that it stays sharp on scaled displays: an
    // editor of 1000 by 700 at a scale of 1.5 needs an image of 1500 by 1050.
    const int imageWidth = juce::roundToInt (static_cast<float> (getWidth()) * scale);
    const int imageHeight = juce::roundToInt (static_cast<float> (getHeight()) * scale);
    if (imageWidth <= 0 || imageHeight <= 0)
        return;
    // Moving the window to a display with another scale changes the pixel size without a call to
    // resized(), so the size is compared here as well.
    if (! backgroundCache.isValid() || backgroundCache.getWidth() != imageWidth ||
        backgroundCache.getHeight() != imageHeight)
    {
        backgroundCache = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
        juce::Graphics cacheGraphics (backgroundCache);
        // Lets paintChassis() draw in the editor's own coordinates, the same ones resized() stored
        // in the areas.
        cacheGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintChassis (cacheGraphics);
    }
    g.drawImage (backgroundCache, getLocalBounds().toFloat());
}

// What is drawn here stays as it is until the cache is rebuilt, so nothing that changes while the
// window is open belongs here; that is left to the child widgets.
void TolvanGrishEditor::paintChassis (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    drawPanel (g, bounds, 14.0f);
    drawVentStrips (g, bounds);
    drawScrews (g, bounds, 12.0f);

    drawInsetPanel (g, headerArea.toFloat(), false, 8.0f);
    drawInsetPanel (g, inputArea.toFloat(), true, 8.0f);
    drawInsetPanel (g, masterArea.toFloat(), true, 8.0f);
    drawInsetPanel (g, eqArea.toFloat(), false, 8.0f);
    for (const auto& module : modules)
        drawInsetPanel (g, module.bounds.toFloat(), true, 8.0f);

    // Images take the context's opacity, which the last colour set.
    g.setOpacity (1.0f);
    // r shrinks from the left as each part of the title is drawn, so the next part starts where
    // the last one ended.
    auto r = titleArea;
    if (logoImage.isValid())
    {
        const int side = std::min (r.getWidth(), r.getHeight());
        g.drawImage (logoImage, juce::Rectangle<int> (r.getX(), r.getY(), side, r.getHeight()).toFloat(),
                     juce::RectanglePlacement::centred);
        r.removeFromLeft (side);
        r.removeFromLeft (std::min (8, r.getWidth()));
    }
    if (wordmarkImage.isValid())
    {
        // The wordmark is 9 pixels clear of the top and bottom and at most 190 wide. The whole box
        // is then taken from r, even if the image, which keeps its proportions, fills less of it.
        const juce::Rectangle<int> box (r.getX(), r.getY() + 9, std::min (r.getWidth(), 190),
                                        std::max (r.getHeight() - 18, 0));
        g.drawImage (wordmarkImage, box.toFloat(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        r.removeFromLeft (box.getWidth());
        r.removeFromLeft (std::min (14, r.getWidth()));
    }
    g.setColour (TolvaLookAndFeel::accent);
    g.setFont (lookAndFeel.monoFont (24.0f));
    g.drawText ("GRISH", r, juce::Justification::centredLeft, true);

    // Footer: credits on the left, the vendor's address on the right, the
    // language switch between them.
    const auto footer = getFooterArea();
    drawInsetPanel (g, footer.toFloat(), false, 4.0f);
    g.setColour (juce::Colour (Palette::textDim));
    g.setFont (lookAndFeel.monoFont (15.0f));
    // Both texts use this rectangle and differ in their justification. The footer's widgets are
    // children of the editor, so they paint on top.
    const auto text = footer.reduced (8, 0);
    g.drawText (juce::String ("TOLVANE GRISH v") + JucePlugin_VersionString, text, juce::Justification::centredLeft,
                true);
    g.drawText ("tolvane.audio", text, juce::Justification::centredRight, true);
}

// Runs on the message thread and fetches what the processor has left for it, so the audio thread
// never has to touch a widget.
void TolvanGrishEditor::timerCallback()
{
    ScopeFrame frames[TolvanGrishProcessor::maxFramesPerPop];
    float mins[TolvanGrishProcessor::maxFramesPerPop];
    float maxs[TolvanGrishProcessor::maxFramesPerPop];

    // Empties the queue batch by batch. If a batch held 8 frames, 20 waiting frames would come as
    // 8, 8 and 4, and the short batch would end the loop; 16 would take a third, empty call. With
    // nothing waiting the body is skipped.
    for (int n = proc.popScopeFrames (frames); n > 0;)
    {
        for (int i = 0; i < n; ++i)
        {
            mins[i] = frames[i].outMin;
            maxs[i] = frames[i].outMax;
            for (auto& module : modules)
                module.viz->push (frames[i]);
        }
        // The scope takes the output's lowest and highest values as a batch, while the module
        // pictures were given each whole frame above. Both are repainted once per tick, however
        // many frames came in.
        scope.push (mins, maxs, n);
        // A full batch means more may be waiting.
        n = n == TolvanGrishProcessor::maxFramesPerPop ? proc.popScopeFrames (frames) : 0;
    }
    scope.repaint();

    // Automation arriving on the audio thread moves the knobs and switches.
    attachments.refresh();
    presetPicker.refresh();
    setupSwitch.refresh();

    // Automation and loaded states move the selectors.
    for (auto& module : modules)
        if (module.typeValue != nullptr)
            module.typeSelector.setSelected (static_cast<int> (module.typeValue->load()));

    auto& routeButton = modules[0].routeButton;
    const juce::String routeText = routeButton.getToggleState() ? "POST" : "PRE";
    // Compared first, so the button is left alone on ticks where the text has not changed.
    if (routeButton.getButtonText() != routeText)
    {
        routeButton.setButtonText (routeText);
        routeButton.repaint();
    }

    inputMeter.levelDb = proc.inputPeakDb.load();
    inputMeter.repaint();
    // Read once, so the output meter and the VU arc show the same level even if the audio thread
    // stores a new one in between.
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
