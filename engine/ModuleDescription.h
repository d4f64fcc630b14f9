#pragma once

#include "engine/ParamSnapshot.h"

#include <array>
#include <cstddef>

// The six modules, each described once: what every module has (an on
// switch, an amount and a FLUX drift) and where it lives in the snapshot.
// The engine's amounts and drifts, the editor's panels and pictures, the
// reading order for screen readers, the benchmarks and the test helpers all
// go through this list.
//
// The order is frozen: it is the order of the panels on screen, and a
// module's place seeds its flux drift, so moving one would change the sound.
// It is not the order of the signal (see signalOrder) nor the order hosts
// list the parameters in (the parameter table's rows).
enum class ModuleId
{
    noise,
    wobble,
    distort,
    digital,
    space,
    magnetic
};

inline constexpr int numModules = 6;

struct ModuleDescription
{
    ModuleId id;
    const char* name; // as the panel's caption shows it
    bool ParamSnapshot::*on;
    float ParamSnapshot::*amount;
    float ParamSnapshot::*flux;
};

inline constexpr std::array<ModuleDescription, numModules> moduleDescriptions{ {
    { ModuleId::noise, "NOISE", &ParamSnapshot::noiseOn, &ParamSnapshot::noiseAmt, &ParamSnapshot::noiseFlux },
    { ModuleId::wobble, "WOBBLE", &ParamSnapshot::wobOn, &ParamSnapshot::wobAmt, &ParamSnapshot::wobFlux },
    { ModuleId::distort, "DISTORT", &ParamSnapshot::disOn, &ParamSnapshot::disAmt, &ParamSnapshot::disFlux },
    { ModuleId::digital, "DIGITAL", &ParamSnapshot::digOn, &ParamSnapshot::digAmt, &ParamSnapshot::digFlux },
    { ModuleId::space, "SPACE", &ParamSnapshot::spaceOn, &ParamSnapshot::spaceAmt, &ParamSnapshot::spaceFlux },
    { ModuleId::magnetic, "MAGNETIC", &ParamSnapshot::magOn, &ParamSnapshot::magAmt, &ParamSnapshot::magFlux },
} };

constexpr std::size_t indexOf (ModuleId id)
{
    return static_cast<std::size_t> (id);
}

constexpr const ModuleDescription& describe (ModuleId id)
{
    return moduleDescriptions[indexOf (id)];
}

// The order the signal passes the modules (NOISE first; with POST it is
// added after SPACE instead, see NoiseGenerator). The chain itself is
// written out in EffectEngine::process, since the modules run at different
// rates there.
inline constexpr std::array<ModuleId, numModules> signalOrder{
    { ModuleId::noise, ModuleId::distort, ModuleId::digital, ModuleId::wobble, ModuleId::magnetic, ModuleId::space }
};

// Where the signal meets a module, 1 for the first: as signalOrder says,
// or with NOISE's POST switch on, NOISE after all the others.
constexpr int signalPosition (ModuleId id, bool noisePost)
{
    int position = 0;
    for (const auto module : signalOrder)
    {
        if (noisePost && module == ModuleId::noise)
            continue;
        ++position;
        if (module == id)
            return position;
    }
    return numModules;
}

inline void switchModule (ParamSnapshot& settings, ModuleId id, bool on)
{
    settings.*describe (id).on = on;
}

inline void switchAllModules (ParamSnapshot& settings, bool on)
{
    for (const auto& module : moduleDescriptions)
        settings.*module.on = on;
}
