/*
 * Holds the one table that gives each module's panel its captions, tips, knobs, switches and
 * picture. makePanels() writes the rows out, modulePanels() builds them once and keeps them, and
 * modulePanel() picks a row by module id. Callers get references into that one array, so a
 * ModuleViz can keep hold of its row's picture without copying it.
 */
#include "editor/ModulePanels.h"

#include "parameters/ParameterIDs.h"

namespace
{
using Place = PanelSwitch::Place;
using History = ModuleViz::History;

// WOBBLE and MAGNETIC keep one point per 8 frames, about 4.3 s of history.
constexpr int slowFramesPerPoint = 8;

// Rows are looked up by position, and the id inside a row is not searched for. Each row therefore
// has to stand at the place indexOf() gives for its id, or a module would show another's panel.
std::array<ModulePanel, numModules> makePanels()
{
    using namespace ParamIDs;
    // Within a row the values follow ModulePanel's member order, so nullptr and {} hold the places
    // of a type selector, its tip or a switch list that the module lacks. Knobs and switches keep
    // references to their parameter ids, and the selector a pointer, so the id strings must
    // outlive the table.
    return { {
        { ModuleId::noise,
          Tips::Noise::onSwitch,
          "LEVEL",
          Tips::Noise::mainKnob,
          &noiseType,
          Tips::Noise::typeSelector,
          { { noiseTone, "TONE", Tips::Noise::tone },
            { noiseFollow, "FOLLOW", Tips::Noise::follow },
            { noiseDuck, "DUCK", Tips::Noise::duck } },
          Tips::Noise::flux,
          { { noisePost, "PRE", "POST", "Post", Place::aboveMain, Tips::Noise::routeSwitch } },
          { History::noiseRange, 1, &ModuleViz::drawNoise },
          Tips::Noise::visualisation },
        { ModuleId::wobble,
          Tips::Wobble::onSwitch,
          "DEPTH",
          Tips::Wobble::mainKnob,
          nullptr,
          {},
          { { wobBalance, "WOW-FLUT", Tips::Wobble::wowFlut },
            { wowRate, "WOW RATE", Tips::Wobble::wowRate },
            { flutRate, "FLUT RATE", Tips::Wobble::flutRate },
            { wobStereo, "STEREO", Tips::Wobble::stereo },
            { wobMix, "MIX", Tips::Wobble::mix } },
          Tips::Wobble::flux,
          {},
          { History::delay, slowFramesPerPoint, &ModuleViz::drawWobble },
          Tips::Wobble::visualisation },
        { ModuleId::distort,
          Tips::Distort::onSwitch,
          "DRIVE",
          Tips::Distort::mainKnob,
          &disType,
          Tips::Distort::typeSelector,
          { { disFocus, "FOCUS", Tips::Distort::focus }, { disMix, "MIX", Tips::Distort::mix } },
          Tips::Distort::flux,
          { { disHq, "HQ", "HQ", "HQ", Place::freeCell, Tips::Distort::hq } },
          { History::none, 1, &ModuleViz::drawDistort },
          Tips::Distort::visualisation },
        { ModuleId::digital,
          Tips::Digital::onSwitch,
          "AMOUNT",
          Tips::Digital::mainKnob,
          nullptr,
          {},
          { { digBalance, "RATE-BITS", Tips::Digital::rateBits },
            { digFocus, "FOCUS", Tips::Digital::focus },
            { digSmooth, "SMOOTH", Tips::Digital::smooth },
            { digMix, "MIX", Tips::Digital::mix } },
          Tips::Digital::flux,
          {},
          { History::none, 1, &ModuleViz::drawDigital },
          Tips::Digital::visualisation },
        { ModuleId::space,
          Tips::Space::onSwitch,
          "LEVEL",
          Tips::Space::mainKnob,
          nullptr,
          {},
          { { spaceDecay, "DECAY", Tips::Space::decay },
            { spacePre, "PREDELAY", Tips::Space::predelay },
            { spaceFocus, "FOCUS", Tips::Space::focus },
            { spaceStereo, "STEREO", Tips::Space::stereo } },
          Tips::Space::flux,
          {},
          { History::none, 1, &ModuleViz::drawSpace },
          Tips::Space::visualisation },
        { ModuleId::magnetic,
          Tips::Magnetic::onSwitch,
          "AMOUNT",
          Tips::Magnetic::mainKnob,
          nullptr,
          {},
          { { magBalance, "WEAR-FLUT", Tips::Magnetic::wearFlut },
            { magRate, "RATE", Tips::Magnetic::rate },
            { magDropouts, "DROPOUTS", Tips::Magnetic::dropouts },
            { magStereo, "STEREO", Tips::Magnetic::stereo } },
          Tips::Magnetic::flux,
          {},
          { History::lowestGain, slowFramesPerPoint, &ModuleViz::drawMagnetic },
          Tips::Magnetic::visualisation },
    } };
}
} // namespace

const std::array<ModulePanel, numModules>& modulePanels()
{
    // Built on the first call. C++ runs this initialiser once even if two threads arrive together,
    // and later calls return the same array.
    static const auto panels = makePanels();
    return panels;
}

const ModulePanel& modulePanel (ModuleId id)
{
    // The index is not checked, so id must be one of the modules in the table.
    return modulePanels()[indexOf (id)];
}
