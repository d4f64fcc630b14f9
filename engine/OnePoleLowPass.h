#pragma once

#include "engine/FilterCorner.h"

// Audio-rate one-pole low-pass: state += (input - state) * coef. The corner is
// limited to 0.45 x the sample rate so the coefficient stays meaningful at
// low rates.
struct OnePoleLowPass
{
    float coef = 1.0f;
    float state = 0.0f;

    void setCorner (double sampleRate, double cornerHz) { coef = onePoleCornerCoefficient (cornerHz, sampleRate); }

    float process (float input)
    {
        state += (input - state) * coef;
        return state;
    }
};
