#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's layout as named measures, worked out from the window's size
// and the module descriptions (how many panels, how many knobs each holds).
//
// Everything is designed at the default size (1260 x 750). A larger window
// scales the measures (and, through the look and feel, every text) by one
// factor, up to 1.4 at the largest size, so the panels, knobs, pictures,
// captions and footer grow together instead of leaving empty bands. A
// smaller window keeps the design's sizes and gives the module panels less
// room: what shrinks there is only what the panels can spare. The factor is
// of the editor's own (logical) size; a host's display scale comes on top
// through the framework and is never counted twice.
struct EditorMetrics
{
    static constexpr int defaultWidth = 1260, defaultHeight = 750;
    static constexpr float largestScale = 1.4f;

    // From the window's size.
    static EditorMetrics forSize (int width, int height);

    float scale = 1.0f; // of texts and controls: 1 at the default size and below

    // The window's frame.
    int marginX = 0, marginY = 0; // around the header and the main row
    int gap = 0;                  // between the header, the columns, the panels and the strip

    // The header: logo, wordmark and name, the scope, MAGNITUDE, the VU, bypass.
    int headerHeight = 0, headerPadX = 0, headerPadY = 0;
    int bypassWidth = 0, vuWidth = 0, magnitudeWidth = 0, magnitudeKnobMax = 0;
    int headerItemGap = 0, scopeGap = 0;
    int scopeMinWidth = 0, scopeMaxWidth = 0;
    static constexpr int scopeShareOfRestPercent = 55;
    int wordmarkBoxWidth = 0, wordmarkPadY = 0, logoGap = 0, titleGap = 0;
    float titleTextHeight = 0.0f;

    // The side columns and the EQ strip.
    int inputColumnWidth = 0, masterColumnWidth = 0, eqStripHeight = 0;
    int columnPadX = 0, columnPadY = 0;
    int meterWidth = 0, meterGap = 0, faderCaptionHeight = 0, faderBoxHeight = 0;
    static constexpr int masterKnobsSharePercent = 44;
    int masterKnobsMaxHeight = 0, masterKnobMax = 0;
    int lowMonoRowHeight = 0, lowMonoKnobMax = 0, lowMonoGap = 0;
    int eqPadX = 0, eqPadY = 0, eqSwitchColumnWidth = 0, eqKnobMax = 0;

    // One module panel (its width depends on the window and the count).
    int panelPadX = 0, panelPadY = 0;
    int panelHeaderHeight = 0, orderBadgeSize = 0;
    int pictureHeight = 0, pictureGap = 0;
    int typeRowHeight = 0, typePadding = 0, typeGap = 0;
    static constexpr int mainCellSharePercent = 29;
    int mainCellMin = 0, mainCellMax = 0;
    int switchRowHeight = 0, switchPadX = 0, cellSwitchWidth = 0, cellSwitchHeight = 0;
    static constexpr int gridColumns = 2;

    // Knobs: a large one's caption above and value box below, a small one's
    // caption below.
    int smallKnobMax = 0, smallKnobMin = 0, largeKnobMax = 0, largeKnobMin = 0;
    int smallCaptionHeight = 0, largeCaptionHeight = 0, valueBoxHeight = 0, valueBoxMinWidth = 0;
    int knobCellInset = 0;
    int inset = 0;         // between a control and the edge of its cell or row
    int switchSide = 0;    // a lamp switch's (module on, EQ, LOW MONO)
    int faderBoxWidth = 0; // the output fader's value box, "-24.0 dB"
    float smallCaptionText = 0.0f, largeCaptionText = 0.0f, panelTitleText = 0.0f;

    // The footer: its band, its buttons.
    int footerHeight = 0, footerBottomMargin = 0, footerSideMargin = 0, footerGap = 0;
    int footerButtonPad = 0, footerItemGap = 0, footerTextPad = 0;
    int languageSwitchWidth = 0, helpButtonWidth = 0;

    // A measure at the default size, scaled.
    int scaled (float atDefaultSize) const;
};
