#pragma once

// Module values the editor shows, updated by the engine as it runs and taken
// (EffectEngine::takeProbe) by the processor after every chunk.
struct VizProbe
{
    float noiseMin = 0.0f;
    float noiseMax = 0.0f;
    float wobbleDelayMs = 0.0f;
    float magGainMin = 1.0f;
};
