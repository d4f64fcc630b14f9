/*
 * Turns the editor's size into pixel bounds for its controls and for the panel areas that
 * paintChassis() later draws behind them. resized() drives it: it derives one set of metrics from
 * the window size, sets the text scale and fonts, then cuts the window into footer, header, side
 * columns, EQ strip and module panels. The layout methods take slices off a local rectangle, so
 * the order of the cuts decides where things land. They read the shared `metrics`, which must
 * therefore be current before they run.
 */
#include "editor/EditorLayout.h"

#include "editor/TolvanGrishEditor.h"
#include "plugin/PluginProcessor.h"
#include "widgets/JuceCompat.h"

#include <cmath>

int EditorMetrics::scaled (float atDefaultSize) const
{
    return juce::roundToInt (atDefaultSize * scale);
}

// The scale follows the tighter of the two directions, so a window stretched one way gains room
// but no larger controls. Below the default size it stays at 1: the fixed measures keep their size
// and the flexible parts shrink instead. At scale 1.5 a margin of 22 becomes 33 pixels.
EditorMetrics EditorMetrics::forSize (int width, int height)
{
    EditorMetrics m;
    const float fit = std::min (static_cast<float> (width) / static_cast<float> (defaultWidth),
                                static_cast<float> (height) / static_cast<float> (defaultHeight));
    m.scale = juce::jlimit (1.0f, largestScale, fit);
    const auto s = [&m] (float atDefaultSize) { return m.scaled (atDefaultSize); };

    m.marginX = s (22.0f);
    m.marginY = s (18.0f);
    m.gap = s (8.0f);

    m.headerHeight = s (66.0f);
    m.headerPadX = s (10.0f);
    m.headerPadY = s (8.0f);
    m.bypassWidth = s (110.0f);
    m.vuWidth = s (96.0f);
    m.magnitudeWidth = s (112.0f);
    m.magnitudeKnobMax = s (40.0f);
    m.headerItemGap = s (8.0f);
    m.scopeGap = s (10.0f);
    m.scopeMinWidth = s (220.0f);
    m.scopeMaxWidth = s (520.0f);
    m.wordmarkBoxWidth = s (190.0f);
    m.wordmarkPadY = s (9.0f);
    m.logoGap = s (8.0f);
    m.titleGap = s (14.0f);
    // Text heights stay at their default-size values; resized() gives the scale to the
    // look-and-feel instead, so scaling them here as well would apply it twice.
    m.titleTextHeight = 24.0f;

    m.inputColumnWidth = s (104.0f);
    m.masterColumnWidth = s (150.0f);
    m.eqStripHeight = s (92.0f);
    m.columnPadX = s (8.0f);
    m.columnPadY = s (10.0f);
    m.meterWidth = s (16.0f);
    m.meterGap = s (2.0f);
    m.faderCaptionHeight = s (20.0f);
    m.faderBoxHeight = s (18.0f);
    m.masterKnobsMaxHeight = s (250.0f);
    m.masterKnobMax = s (60.0f);
    m.lowMonoRowHeight = s (52.0f);
    m.lowMonoKnobMax = s (40.0f);
    m.lowMonoGap = s (6.0f);
    m.eqPadX = s (10.0f);
    m.eqPadY = s (6.0f);
    m.eqSwitchColumnWidth = s (110.0f);
    m.eqKnobMax = s (52.0f);

    m.panelPadX = s (8.0f);
    m.panelPadY = s (6.0f);
    m.panelHeaderHeight = s (24.0f);
    m.orderBadgeSize = s (18.0f);
    m.pictureHeight = s (60.0f);
    m.pictureGap = s (4.0f);
    m.typeRowHeight = s (17.0f);
    m.typePadding = s (6.0f);
    m.typeGap = s (2.0f);
    m.mainCellMin = s (118.0f);
    m.mainCellMax = s (160.0f);
    m.switchRowHeight = s (30.0f);
    m.switchPadX = s (14.0f);
    m.cellSwitchWidth = s (56.0f);
    m.cellSwitchHeight = s (26.0f);

    m.smallKnobMax = s (58.0f);
    m.smallKnobMin = s (30.0f);
    m.largeKnobMax = s (96.0f);
    m.largeKnobMin = s (36.0f);
    m.smallCaptionHeight = s (14.0f);
    m.largeCaptionHeight = s (16.0f);
    m.valueBoxHeight = s (16.0f);
    m.valueBoxMinWidth = s (64.0f);
    m.knobCellInset = s (1.0f);
    m.inset = s (2.0f);
    // Derived from two measures above, so it has to be set after them: 24 - 2 = 22 at scale 1.
    m.switchSide = m.panelHeaderHeight - m.inset;
    m.faderBoxWidth = s (76.0f);
    m.smallCaptionText = 12.0f;
    m.largeCaptionText = 14.0f;
    m.panelTitleText = 15.0f;

    m.footerHeight = s (28.0f);
    m.footerBottomMargin = s (4.0f);
    m.footerSideMargin = s (30.0f);
    m.footerGap = s (6.0f);
    m.footerButtonPad = s (2.0f);
    m.footerItemGap = s (10.0f);
    m.footerTextPad = s (8.0f);
    m.languageSwitchWidth = s (64.0f);
    m.helpButtonWidth = s (28.0f);
    return m;
}

namespace
{
// The part of `area` a small knob's or a switch's centre row leaves for the
// knob itself, never larger than `maxSize` nor smaller than `minSize`.
int knobSide (int room, int maxSize, int minSize)
{
    // With a maximum of 58 and a minimum of 30, a room of 80 gives 58, 45 gives 45 and 20 gives
    // 30. In the last case the knob is larger than its room, so callers must expect it to overlap
    // its neighbours in a very tight cell.
    return room > maxSize ? maxSize : std::max (room, minSize);
}
} // namespace

// Needs the new metrics and text scale in place, so resized() calls it after both and before
// anything is laid out.
void TolvanGrishEditor::applyFonts()
{
    const auto& m = metrics;
    auto captionFont = [this] (float height) { return lookAndFeel.regularFont (height); };
    auto knobCaption = [&] (KnobUi& knob)
    { knob.label.setFont (captionFont (knob.large ? m.largeCaptionText : m.smallCaptionText)); };
    for (auto* knob : { &magnitudeKnob, &widthKnob, &mixKnob, &lowCutKnob, &highCutKnob, &toneKnob, &lowMonoKnob })
        knobCaption (*knob);
    for (auto* label : { &eqLabel, &inputLabel, &outputLabel, &lowMonoLabel })
        label->setFont (captionFont (m.panelTitleText));
    for (auto& module : modules)
    {
        module.title.setFont (captionFont (m.panelTitleText));
        knobCaption (module.mainKnob);
        for (auto& knob : module.knobs)
            knobCaption (*knob);
    }
}

// Large knobs carry their caption on top and a value box below; small ones have only a caption
// underneath. `cell` is a copy, so cutting it leaves the caller's rectangle alone.
void TolvanGrishEditor::layoutKnob (KnobUi& knob, juce::Rectangle<int> cell, int maxSize)
{
    const auto& m = metrics;
    if (knob.large)
    {
        knob.label.setBounds (cell.removeFromTop (std::min (m.largeCaptionHeight, cell.getHeight())));
        const int valueArea = m.valueBoxHeight + m.inset;
        // The value box and its inset come off the height before the side is chosen. A cell of 118
        // x 118 at scale 1 keeps 102 below the caption, and 102 - 18 = 84 becomes the side if
        // `maxSize` allows it.
        const int side =
            knobSide (std::min (cell.getHeight() - valueArea, cell.getWidth() - 2 * m.inset), maxSize, m.largeKnobMin);
        // The box may be wider than a small dial so that its text fits, but never wider than the
        // cell. The slider takes this width too, as the box lies inside its bounds.
        const int boxWidth = std::min (std::max (side, m.valueBoxMinWidth), cell.getWidth());
        knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, m.valueBoxHeight);
        knob.slider.setBounds (cell.withSizeKeepingCentre (boxWidth, side + valueArea));
    }
    else
    {
        // The knob and its caption stay together in the middle of the cell.
        const int caption = std::min (m.smallCaptionHeight, cell.getHeight());
        // For a cell 70 wide and 90 high with a maximum of 58, the room is min(74, 64) = 64, so
        // the side is 58. The group is then 58 + 14 + 2 = 74 high, centred in the cell.
        const int side = knobSide (std::min (cell.getHeight() - caption - m.inset, cell.getWidth() - 3 * m.inset),
                                   maxSize, m.smallKnobMin);
        auto group =
            cell.withSizeKeepingCentre (cell.getWidth(), std::min (cell.getHeight(), side + caption + m.inset));
        knob.label.setBounds (group.removeFromBottom (caption));
        knob.slider.setBounds (group.withSizeKeepingCentre (side, side));
    }
}

// Takes fixed pieces off the top and the amount knob and switch rows off the bottom; the grid gets
// what remains in between. `module.bounds` must be set beforehand.
void TolvanGrishEditor::layoutModule (ModuleUi& module)
{
    const auto& m = metrics;
    auto a = module.bounds.reduced (m.panelPadX, m.panelPadY);

    auto header = a.removeFromTop (m.panelHeaderHeight);
    module.onButton.setBounds (header.removeFromLeft (m.panelHeaderHeight).reduced (m.inset));
    header.removeFromLeft (m.inset);
    module.order.setBounds (
        header.removeFromRight (m.orderBadgeSize).withSizeKeepingCentre (m.orderBadgeSize, m.orderBadgeSize));
    module.title.setBounds (header);

    module.viz->setBounds (a.removeFromTop (m.pictureHeight));
    module.viz->setLineScale (m.scale);
    a.removeFromTop (m.pictureGap);

    if (module.hasTypeSelector)
    {
        // One row per choice plus padding: four choices take 4 * 17 + 6 = 74 pixels at scale 1.
        // `typeParameter` is read only for modules that have a selector.
        module.typeSelector.setBounds (
            a.removeFromTop (module.typeParameter->choices.size() * m.typeRowHeight + m.typePadding)
                .reduced (m.inset, 0));
        a.removeFromTop (m.typeGap);
    }

    // The share is taken of the height still left here, after the picture and any type selector,
    // then held between the cell's limits. Cutting this cell before the switch rows is what puts
    // those rows above it.
    layoutKnob (module.mainKnob,
                a.removeFromBottom (juce::jlimit (m.mainCellMin, m.mainCellMax,
                                                  a.getHeight() * EditorMetrics::mainCellSharePercent / 100)),
                m.largeKnobMax);

    // Switches with a row of their own sit above the amount knob; the others
    // take the grid's free cells after the knobs.
    std::vector<TolvaPillButton*> inCells;
    for (auto& panelSwitch : module.switches)
    {
        // Rows are cut from the bottom up, so with several such switches the first in the list
        // lies closest to the amount knob.
        if (panelSwitch->spec.place == PanelSwitch::Place::aboveMain)
            panelSwitch->button.setBounds (a.removeFromBottom (m.switchRowHeight).reduced (m.switchPadX, m.inset));
        else
            inCells.push_back (&panelSwitch->button);
    }

    // The grid's rows share its height, so a larger window spreads them out
    // instead of leaving a band under the last one.
    const int knobCount = static_cast<int> (module.knobs.size());
    const int cells = knobCount + static_cast<int> (inCells.size());
    // Rounded up, so five cells in two columns make three rows. The minimum of 1 keeps the
    // division below valid for a module with no grid cells.
    const int rows = std::max ((cells + m.gridColumns - 1) / m.gridColumns, 1);
    const int rowHeight = a.getHeight() / rows;
    const int columnWidth = a.getWidth() / m.gridColumns;
    auto cellAt = [&] (int i)
    {
        // Cells fill row by row, left to right. Pixels lost in the integer divisions stay unused
        // at the right and bottom edges.
        return juce::Rectangle<int> (a.getX() + (i % m.gridColumns) * columnWidth,
                                     a.getY() + (i / m.gridColumns) * rowHeight, columnWidth, rowHeight)
            .reduced (m.knobCellInset);
    };
    for (int i = 0; i < knobCount; ++i)
        layoutKnob (*module.knobs[static_cast<size_t> (i)], cellAt (i), m.smallKnobMax);
    for (size_t k = 0; k < inCells.size(); ++k)
    {
        const auto cell = cellAt (knobCount + static_cast<int> (k));
        // Level with the knob beside it, above the caption line.
        inCells[k]->setBounds (cell.withTrimmedBottom (m.smallCaptionHeight)
                                   .withSizeKeepingCentre (std::min (cell.getWidth() - 4 * m.inset, m.cellSwitchWidth),
                                                           m.cellSwitchHeight));
    }
}

// Works from the right edge inwards, with the title taking whatever is left at the end.
void TolvanGrishEditor::layoutHeader (juce::Rectangle<int> header)
{
    const auto& m = metrics;
    auto h = header.reduced (m.headerPadX, m.headerPadY);
    bypassButton.setBounds (h.removeFromRight (m.bypassWidth));
    vuArc.setBounds (h.removeFromRight (m.vuWidth).reduced (m.inset));
    h.removeFromRight (m.headerItemGap);
    layoutKnob (magnitudeKnob, h.removeFromRight (m.magnitudeWidth), m.magnitudeKnobMax);
    h.removeFromRight (m.headerItemGap);

    // The name needs its logo, the wordmark at its own shape and "GRISH":
    // the scope takes what is left, up to its share.
    const int logoSide = h.getHeight();
    const int wordmarkHeight = std::max (h.getHeight() - 2 * m.wordmarkPadY, 0);
    // Multiplied before dividing, as the integer ratio alone would lose its fraction: a 400 x 100
    // image at height 32 comes out 128 wide.
    const int wordmarkWidth = wordmarkImage.isValid()
                                  ? wordmarkHeight * wordmarkImage.getWidth() / std::max (wordmarkImage.getHeight(), 1)
                                  : 0;
    const int nameWidth =
        static_cast<int> (std::ceil (compat::stringWidth (lookAndFeel.monoFont (m.titleTextHeight), productNameText)));
    const int titleNeeds = logoSide + m.logoGap + wordmarkWidth + m.titleGap + nameWidth + m.scopeGap;
    const int rest = h.getWidth();
    // The title's needs win over the scope's minimum. If 600 pixels are left and the title needs
    // 282, the scope gets at most 318; if the title needs everything, the scope's width drops to
    // 0.
    const int scopeWidth =
        std::min (juce::jlimit (m.scopeMinWidth, m.scopeMaxWidth, rest * EditorMetrics::scopeShareOfRestPercent / 100),
                  std::max (rest - titleNeeds, 0));
    const auto scopePiece = h.removeFromRight (scopeWidth);
    scope.setBounds (scopePiece.withTrimmedTop (m.inset).withTrimmedBottom (m.inset));
    h.removeFromRight (m.scopeGap);
    titleArea = h;
    // A notice covers the name and the scope, never the controls.
    noticeBanner.setBounds (titleArea.getUnion (scope.getBounds()));
}

void TolvanGrishEditor::layoutInputColumn()
{
    const auto& m = metrics;
    auto i = inputArea.reduced (m.columnPadX, m.columnPadY);
    inputLabel.setBounds (i.removeFromBottom (m.faderCaptionHeight));
    inputMeter.setBounds (i.removeFromLeft (m.meterWidth));
    i.removeFromLeft (m.meterGap);
    // The value box spans the slider's full width here, while the wider master column caps it at
    // `faderBoxWidth`.
    inputSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, i.getWidth(), m.faderBoxHeight);
    inputSlider.setBounds (i);
}

void TolvanGrishEditor::layoutMasterColumn()
{
    const auto& m = metrics;
    auto r = masterArea.reduced (m.columnPadX, m.columnPadY);
    // Capped so that in a tall window the extra height goes to the output fader rather than to
    // these two knobs.
    auto top = r.removeFromTop (
        std::min (r.getHeight() * EditorMetrics::masterKnobsSharePercent / 100, m.masterKnobsMaxHeight));
    layoutKnob (widthKnob, top.removeFromTop (top.getHeight() / 2), m.masterKnobMax);
    layoutKnob (mixKnob, top, m.masterKnobMax);

    // LOW MONO comes after WIDTH and MIX and before OUTPUT, as in the
    // signal: its caption, then its switch and its frequency side by side.
    r.removeFromTop (m.lowMonoGap);
    lowMonoLabel.setBounds (r.removeFromTop (m.largeCaptionHeight));
    auto lowMono = r.removeFromTop (m.lowMonoRowHeight);
    auto switchCell = lowMono.removeFromLeft (lowMono.getWidth() / 2);
    // Trimmed by a caption's height so that the switch lines up with the dial beside it, not with
    // the dial and its caption together.
    lowMonoButton.setBounds (
        switchCell.withTrimmedBottom (m.smallCaptionHeight).withSizeKeepingCentre (m.switchSide, m.switchSide));
    layoutKnob (lowMonoKnob, lowMono, m.lowMonoKnobMax);
    r.removeFromTop (m.lowMonoGap);

    outputLabel.setBounds (r.removeFromBottom (m.faderCaptionHeight));
    outputMeter.setBounds (r.removeFromLeft (m.meterWidth));
    r.removeFromLeft (m.meterGap);
    outputSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, std::min (r.getWidth(), m.faderBoxWidth),
                                  m.faderBoxHeight);
    outputSlider.setBounds (r);
}

void TolvanGrishEditor::layoutEqStrip()
{
    const auto& m = metrics;
    auto e = eqArea.reduced (m.eqPadX, m.eqPadY);
    auto eqSwitchArea = e.removeFromLeft (m.eqSwitchColumnWidth);
    eqOnButton.setBounds (
        eqSwitchArea.removeFromLeft (m.panelHeaderHeight).withSizeKeepingCentre (m.switchSide, m.switchSide));
    eqSwitchArea.removeFromLeft (2 * m.inset);
    eqLabel.setBounds (eqSwitchArea);
    const int third = e.getWidth() / 3;
    layoutKnob (lowCutKnob, e.removeFromLeft (third), m.eqKnobMax);
    layoutKnob (highCutKnob, e.removeFromLeft (third), m.eqKnobMax);
    // Takes the rest instead of a third, so it absorbs the division's remainder: a width of 500
    // splits into 166, 166 and 168.
    layoutKnob (toneKnob, e, m.eqKnobMax);
}

void TolvanGrishEditor::layoutFooter()
{
    // Credits on the left, the address on the right; between them, centred
    // where they leave room: the preset line, the language switch, A/B,
    // VARY and the manual.
    const auto& m = metrics;
    const auto band = footerArea.reduced (m.footerTextPad, m.footerButtonPad);
    const int buttonHeight = band.getHeight();
    const auto font = lookAndFeel.monoFont (footerTextHeight);
    const int creditsWidth = static_cast<int> (std::ceil (compat::stringWidth (font, creditsText())));
    const int addressWidth = static_cast<int> (std::ceil (compat::stringWidth (font, addressText)));

    juce::Component* const items[] = { &presetPicker, &tooltips.langSwitch, &setupSwitch, &variationButton,
                                       &helpButton };
    // Matched to `items` by position, so both lists must keep the same order and length.
    const int widths[] = { presetPicker.widthFor (buttonHeight), m.languageSwitchWidth,
                           setupSwitch.widthFor (buttonHeight), variationButton.widthFor (buttonHeight),
                           m.helpButtonWidth };
    int total = 0;
    for (const int width : widths)
        total += width;
    total += m.footerItemGap * static_cast<int> (std::size (widths) - 1);

    const int leftmost = band.getX() + creditsWidth + m.footerItemGap;
    const int rightmost = band.getRight() - addressWidth - m.footerItemGap - total;
    // Centred on the footer unless that would touch a text. With limits of 200 and 500, a centred
    // start of 550 moves back to 500. When the room is too small, the upper limit is raised to
    // `leftmost`, which keeps the range valid; the row then clears the credits and runs towards
    // the address.
    int x = juce::jlimit (leftmost, std::max (leftmost, rightmost), footerArea.getCentreX() - total / 2);
    for (size_t k = 0; k < std::size (items); ++k)
    {
        items[k]->setBounds (x, band.getY(), widths[k], buttonHeight);
        x += widths[k] + m.footerItemGap;
    }
}

void TolvanGrishEditor::resized()
{
    // paint() redraws the image only when its pixel size differs, so a new layout at an unchanged
    // pixel size would otherwise keep the old background.
    backgroundCache = {};
    const int W = getWidth(), H = getHeight();
    metrics = EditorMetrics::forSize (W, H);
    const auto& m = metrics;
    lookAndFeel.setTextScale (m.scale);
    applyFonts();
    proc.setEditorSize (W, H);

    // Placed before the main area, whose height is measured up to the footer's top edge.
    footerArea = { m.footerSideMargin, H - m.footerBottomMargin - m.footerHeight, W - 2 * m.footerSideMargin,
                   m.footerHeight };
    layoutFooter();

    auto a =
        juce::Rectangle<int> (m.marginX, m.marginY, W - 2 * m.marginX, footerArea.getY() - m.footerGap - m.marginY);
    headerArea = a.removeFromTop (m.headerHeight);
    a.removeFromTop (m.gap);
    layoutHeader (headerArea);

    // The side columns are cut before the EQ strip, so they run the full height below the header
    // and the strip lies only between them, under the module panels.
    inputArea = a.removeFromLeft (m.inputColumnWidth);
    a.removeFromLeft (m.gap);
    masterArea = a.removeFromRight (m.masterColumnWidth);
    a.removeFromRight (m.gap);
    eqArea = a.removeFromBottom (m.eqStripHeight);
    a.removeFromBottom (m.gap);

    // One panel per module, in the modules' order, sharing the row.
    const int panelWidth = (a.getWidth() - (numModules - 1) * m.gap) / numModules;
    for (auto& module : modules)
    {
        // The index comes from the element's address, so `modules` must stay contiguous and the
        // loop must go by reference. Division leaves fewer than `numModules` spare pixels, to the
        // right of the last panel.
        const int k = static_cast<int> (&module - modules.data());
        module.bounds = { a.getX() + k * (panelWidth + m.gap), a.getY(), panelWidth, a.getHeight() };
        layoutModule (module);
    }

    layoutEqStrip();
    layoutInputColumn();
    layoutMasterColumn();
}
