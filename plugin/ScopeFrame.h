#pragma once

#include "engine/VizProbe.h"

// What the audio thread tells the editor about one chunk of up to 128
// samples: the left output's extremes and the module values it pictures.
struct ScopeFrame
{
    float outMin = 0.0f;
    float outMax = 0.0f;
    VizProbe probe;
};
