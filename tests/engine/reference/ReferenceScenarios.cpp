/*
 * Builds a fixed list of named parameter sets and renders each through a fresh EffectEngine,
 * giving samples that can be stored or hashed. Small helpers turn a default ParamSnapshot into
 * test settings, and referenceScenarios() combines these with lengths, sample rates, call sizes
 * and mid-render changes. renderScenarioFor() generates the input, processes it in place call by
 * call and interleaves the result, which renderScenario() then thins by keepEvery. The input
 * restarts from the same seed on each render, so repeated renders of a scenario get identical
 * input. Changing a knob value, the seed or a call size here can invalidate the stored references.
 */
#include "tests/engine/reference/ReferenceScenarios.h"
#include "engine/MathConstants.h"

#include "engine/Xorshift.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{
constexpr int numNoiseTypes = 6;
constexpr int numDistortTypes = 4;

// Only the modules named on (the EQ as asked).
ParamSnapshot withModules (std::initializer_list<ModuleId> on, bool eq)
{
    ParamSnapshot p;
    // Everything goes off before the named modules go on, so a module that is on by default cannot
    // stay in by accident. eqOn is written last and so has the final say.
    switchAllModules (p, false);
    for (const auto id : on)
        switchModule (p, id, true);
    p.eqOn = eq;
    return p;
}

// Overwrites all six Flux knobs, so callers run it after turned(); a Flux value given in the knob
// list would be lost.
void setEveryFlux (ParamSnapshot& p, float flux)
{
    p.noiseFlux = p.wobFlux = p.disFlux = p.digFlux = p.spaceFlux = p.magFlux = flux;
}

using Knobs = std::initializer_list<std::pair<float ParamSnapshot::*, float>>;

// The defaults with the given knobs turned and types chosen.
ParamSnapshot turned (ParamSnapshot p, Knobs knobs, int noiseType, int distortType)
{
    // Each entry pairs a pointer to a float member with its value, applied in list order, so a
    // knob listed twice keeps the later value. Knobs not listed keep what the incoming snapshot
    // had.
    for (const auto& [knob, value] : knobs)
        p.*knob = value;
    p.noiseType = noiseType;
    p.disType = distortType;
    return p;
}

// Strong settings for the decision-making half of the chain: loud noise that
// follows and ducks, heavy drive, both DIGITAL reductions, both focus splits
// on one setting and off on the other, Flux moving all three.
ParamSnapshot decisionHeavy (int noiseType, int distortType)
{
    // The two parities are independent, so the 24 type pairs cover all four combinations of the
    // focus settings. Noise type 3 with distort type 2, for example, gives disFocus 20, digBalance
    // 65 and digFocus 20.
    auto p = turned (withModules ({ ModuleId::noise, ModuleId::distort, ModuleId::digital }, false),
                     { { &ParamSnapshot::noiseAmt, 70.0f },
                       { &ParamSnapshot::noiseFollow, 40.0f },
                       { &ParamSnapshot::noiseDuck, 20.0f },
                       { &ParamSnapshot::disAmt, 80.0f },
                       { &ParamSnapshot::disFocus, distortType % 2 == 0 ? 20.0f : 350.0f },
                       { &ParamSnapshot::digAmt, 65.0f },
                       { &ParamSnapshot::digBalance, 35.0f + 10.0f * static_cast<float> (noiseType) },
                       { &ParamSnapshot::digFocus, noiseType % 2 == 0 ? 180.0f : 20.0f },
                       { &ParamSnapshot::digSmooth, 45.0f } },
                     noiseType, distortType);
    // This also sets Flux for the modules that are off here. It starts to matter when the "whole"
    // scenarios copy these settings and switch those modules on.
    setEveryFlux (p, 100.0f);
    return p;
}

// Starting points a user might reach for, with the master section in use.
ParamSnapshot wornCassette()
{
    auto p = turned ({},
                     { { &ParamSnapshot::noiseAmt, 35.0f },
                       { &ParamSnapshot::wobAmt, 70.0f },
                       { &ParamSnapshot::wobBalance, 30.0f },
                       { &ParamSnapshot::magAmt, 65.0f },
                       { &ParamSnapshot::magDropouts, 60.0f },
                       { &ParamSnapshot::disAmt, 40.0f },
                       { &ParamSnapshot::spaceAmt, 10.0f },
                       { &ParamSnapshot::eqHigh, 9000.0f },
                       { &ParamSnapshot::eqTone, -30.0f } },
                     1, 1);
    setEveryFlux (p, 40.0f);
    return p;
}

ParamSnapshot crushedRadio()
{
    auto p = turned ({},
                     { { &ParamSnapshot::noiseAmt, 45.0f },
                       { &ParamSnapshot::disAmt, 60.0f },
                       { &ParamSnapshot::disFocus, 500.0f },
                       { &ParamSnapshot::digAmt, 80.0f },
                       { &ParamSnapshot::digBalance, 60.0f },
                       { &ParamSnapshot::eqLow, 300.0f },
                       { &ParamSnapshot::eqHigh, 4000.0f },
                       { &ParamSnapshot::width, 40.0f },
                       { &ParamSnapshot::mix, 85.0f } },
                     3, 2);
    // Set on the finished snapshot, because the knob list can only carry float members.
    p.noisePost = true;
    p.spaceOn = false;
    return p;
}

ParamSnapshot wideRoom()
{
    return turned ({},
                   { { &ParamSnapshot::spaceAmt, 70.0f },
                     { &ParamSnapshot::spaceDecay, 85.0f },
                     { &ParamSnapshot::spacePre, 60.0f },
                     { &ParamSnapshot::spaceFocus, -40.0f },
                     { &ParamSnapshot::spaceStereo, 100.0f },
                     { &ParamSnapshot::spaceFlux, 60.0f },
                     { &ParamSnapshot::wobAmt, 20.0f },
                     { &ParamSnapshot::wobStereo, 90.0f },
                     { &ParamSnapshot::eqTone, 40.0f },
                     { &ParamSnapshot::width, 160.0f },
                     { &ParamSnapshot::inGain, 4.0f },
                     { &ParamSnapshot::outGain, -3.0f } },
                   0, 0);
}

// The deepest wow there is: the modulated delay swings by hundreds of
// samples, so a last-bit difference in its sine shows most here.
ParamSnapshot deepWobble()
{
    return turned ({},
                   { { &ParamSnapshot::wobAmt, 100.0f },
                     { &ParamSnapshot::wobBalance, 0.0f },
                     { &ParamSnapshot::wobFlux, 100.0f },
                     { &ParamSnapshot::wobStereo, 100.0f },
                     { &ParamSnapshot::inGain, 6.0f } },
                   2, 3);
}

ParamSnapshot everythingAtFullFlux()
{
    auto p = turned ({},
                     { { &ParamSnapshot::spaceDecay, 70.0f },
                       { &ParamSnapshot::magDropouts, 80.0f },
                       { &ParamSnapshot::eqLow, 60.0f },
                       { &ParamSnapshot::eqHigh, 15000.0f },
                       { &ParamSnapshot::eqTone, -20.0f } },
                     4, 3);
    setEveryFlux (p, 100.0f);
    return p;
}

// A signal with loud and near-silent stretches, so that the envelope, the
// follow and duck and the decisions downstream all see both.
void testSignal (std::vector<float>& left, std::vector<float>& right, double sampleRate)
{
    // The seed is local and restarts on each call, so at one sample rate a longer render begins
    // with exactly the input of a shorter one.
    std::uint32_t rng = 0x5EED1234u;
    // 9600 samples at 48 kHz and 1600 at 8 kHz. The rate must be at least 5 Hz, or this becomes
    // zero and the division below fails.
    const int stretch = static_cast<int> (0.2 * sampleRate);
    for (size_t i = 0; i < left.size(); ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        // Every third stretch is quiet. At 48 kHz that is first samples 19200 to 28799, so a
        // render has to be longer than 19200 samples to reach one.
        const float level = (static_cast<int> (i) / stretch) % 3 == 2 ? 0.02f : 1.0f;
        // One random step per frame feeds both channels, the right one inverted and at half
        // strength, so left and right differ in noise as well as in tone.
        const float hiss = 0.15f * whiteFromBits (stepRandom (rng));
        left[i] = level * (0.45f * static_cast<float> (std::sin (twoPi * 220.0 * t)) + hiss);
        right[i] = level * (0.4f * static_cast<float> (std::sin (twoPi * 331.0 * t + 0.5)) - 0.5f * hiss);
    }
}
} // namespace

// Names must be unique and usable as file names: the write mode names each stored render after its
// scenario, and the long mode takes the first scenario whose name matches.
std::vector<ReferenceScenario> referenceScenarios()
{
    std::vector<ReferenceScenario> list;

    // The position in each array is the type number handed to decisionHeavy(), so the names must
    // stay in the order of those numbers.
    const std::string noiseNames[numNoiseTypes] = { "vinyl", "tape", "hum", "static", "vhs", "dust" };
    const std::string distortNames[numDistortTypes] = { "tube", "tape", "diode", "fold" };
    for (int noise = 0; noise < numNoiseTypes; ++noise)
        for (int distort = 0; distort < numDistortTypes; ++distort)
        {
            const std::string pair = noiseNames[noise] + "-" + distortNames[distort];
            ReferenceScenario front;
            front.name = "front-" + pair;
            // Bit-exact comparison is possible because decisionHeavy() leaves the later modules
            // and the EQ off.
            front.exact = true;
            front.params = decisionHeavy (noise, distort);
            // Long enough to end with 4800 samples of the quiet stretch.
            front.samples = 24000;
            list.push_back (front);

            // The same with the rest of the chain switched on behind it.
            ReferenceScenario whole;
            whole.name = "whole-" + pair;
            whole.params = front.params;
            whole.params.wobOn = whole.params.magOn = whole.params.spaceOn = whole.params.eqOn = true;
            // The odd noise types (tape, static, dust) run with noisePost set, the even ones
            // without.
            whole.params.noisePost = noise % 2 == 1;
            whole.samples = 2048;
            // The sizes alternate until the input runs out: 25 rounds of 81 make 2025 samples, and
            // the last call is cut to the remaining 23.
            whole.calls = { 64, 17 };
            list.push_back (whole);
        }

    ReferenceScenario front44;
    front44.name = "front-44k-odd-calls";
    front44.exact = true;
    front44.params = decisionHeavy (0, 0);
    front44.sampleRate = 44100.0;
    front44.samples = 30000;
    front44.calls = { 1, 37, 64, 13, 63, 5 };
    list.push_back (front44);

    ReferenceScenario defaults;
    defaults.name = "defaults";
    defaults.samples = 12000;
    list.push_back (defaults);

    // Copied from the scenario above, so the two differ only in name and call sizes.
    ReferenceScenario defaultsOdd = defaults;
    defaultsOdd.name = "defaults-odd-calls";
    defaultsOdd.calls = { 1, 37, 64, 13, 63, 5 };
    list.push_back (defaultsOdd);

    ReferenceScenario full44;
    full44.name = "full-flux-44k-odd-calls";
    full44.params = everythingAtFullFlux();
    full44.sampleRate = 44100.0;
    full44.samples = 12000;
    full44.calls = { 3, 64, 29 };
    list.push_back (full44);

    const std::pair<const char*, ParamSnapshot> startingPoints[] = {
        { "start-worn-cassette", wornCassette() },
        { "start-crushed-radio", crushedRadio() },
        { "start-wide-room", wideRoom() },
        { "start-deep-wobble", deepWobble() },
    };
    for (const auto& [name, params] : startingPoints)
    {
        ReferenceScenario start;
        start.name = name;
        start.params = params;
        start.samples = 9600;
        list.push_back (start);
    }

    // A long tail recirculating for tens of seconds: a rounding difference
    // that is systematic (a slightly different sine in the line modulation,
    // say) builds up there far beyond what a short render shows.
    ReferenceScenario longRoom;
    longRoom.name = "start-wide-room-40s";
    longRoom.params = wideRoom();
    longRoom.samples = 40 * 48000;
    // 61 shares no factor with the default call size of 64, so the kept frames move through every
    // position within a call. Of 1920000 frames, 31476 are kept.
    longRoom.keepEvery = 61;
    list.push_back (longRoom);

    // SPACE off for longer than the idle gate's second, then on again: the
    // kill glide, the gate, the restart. The lowest rate keeps it short.
    ReferenceScenario spaceToggle;
    spaceToggle.name = "space-off-then-on-8k";
    spaceToggle.params = wideRoom();
    spaceToggle.sampleRate = 8000.0;
    spaceToggle.samples = 14400;
    // A change replaces the whole snapshot, so it starts as a full copy with only the one switch
    // altered.
    auto spaceOff = spaceToggle.params;
    spaceOff.spaceOn = false;
    // At 8 kHz SPACE is off from 0.2 s to 1.4 s, which is 1.2 s, and 0.4 s remain after it
    // returns.
    spaceToggle.changes = { { 1600, spaceOff }, { 11200, spaceToggle.params } };
    list.push_back (spaceToggle);

    // Every module switched off, so only what they keep running shows.
    ReferenceScenario resting;
    resting.name = "modules-switched-off";
    resting.params = everythingAtFullFlux();
    resting.samples = 12000;
    // Built from the defaults, so the change also resets the Flux and other knobs as well as the
    // switches. The EQ stays on, with its tone moved from -20 to 30.
    auto allOff = withModules ({}, true);
    allOff.eqTone = 30.0f;
    resting.changes = { { 2400, allOff } };
    list.push_back (resting);

    return list;
}

// The buffers serve as both input and output. scenario.changes must be sorted by `at`, since the
// list is walked once from the front, and `samples` must not be negative.
std::vector<float> renderScenarioFor (const ReferenceScenario& scenario, int samples)
{
    const auto total = static_cast<size_t> (samples);
    std::vector<float> left (total), right (total);
    testSignal (left, right, scenario.sampleRate);

    EffectEngine engine;
    engine.params = scenario.params;
    engine.prepare (scenario.sampleRate);

    size_t start = 0;
    size_t nextChange = 0;
    // The call sizes repeat from the start when used up. The list must not be empty and needs a
    // positive size, or the loop would never advance.
    for (size_t call = 0; start < total; ++call)
    {
        const int wanted = scenario.calls[call % scenario.calls.size()];
        const int n = static_cast<int> (std::min (total - start, static_cast<size_t> (wanted)));
        // Changes land only between calls: one at 2400 with calls of 64 takes effect at 2432. If
        // several are due at once, the last one wins.
        while (nextChange < scenario.changes.size() && start >= static_cast<size_t> (scenario.changes[nextChange].at))
            engine.params = scenario.changes[nextChange++].params;
        engine.process (left.data() + start, right.data() + start, n);
        start += static_cast<size_t> (n);
    }

    std::vector<float> interleaved (2 * total);
    for (size_t i = 0; i < total; ++i)
    {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
    return interleaved;
}

std::vector<float> renderScenario (const ReferenceScenario& scenario)
{
    const auto all = renderScenarioFor (scenario, scenario.samples);
    std::vector<float> kept;
    // keepEvery must be at least 1, as zero would never advance. Frame 0 is kept whenever there is
    // one, and left and right stay together.
    for (size_t frame = 0; 2 * frame < all.size(); frame += static_cast<size_t> (scenario.keepEvery))
    {
        kept.push_back (all[2 * frame]);
        kept.push_back (all[2 * frame + 1]);
    }
    return kept;
}

std::uint64_t hashSamples (const std::vector<float>& samples)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const float sample : samples)
    {
        std::uint32_t bits = 0;
        // Hashing the bits rather than the value makes even 0.0 and -0.0 differ, as a bit-exact
        // comparison requires.
        std::memcpy (&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            // Bytes are taken lowest first by shifting, so the result does not depend on the
            // machine's byte order. The multiplication wraps at 64 bits, which is well defined for
            // unsigned types.
            hash ^= (bits >> (8 * byte)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}
