#pragma once

#include <algorithm>
#include <cmath>

// Audio-rate one-pole low-pass: state += (input - state) * coef. The corner is
// limited to 0.45 x the sample rate so the coefficient stays meaningful at
// low rates.
struct OnePoleLowPass
{
    float coef = 1.0f;
    float state = 0.0f;

    static constexpr double maxCornerFraction = 0.45;

    static float coefficientForCorner (double sampleRate, double cornerHz)
    {
        constexpr double twoPi = 6.283185307179586;
        const double corner = std::min (maxCornerFraction * sampleRate, cornerHz);
        return static_cast<float> (1.0 - std::exp (-twoPi * corner / sampleRate));
    }

    void setCorner (double sampleRate, double cornerHz) { coef = coefficientForCorner (sampleRate, cornerHz); }

    float process (float input)
    {
        state += (input - state) * coef;
        return state;
    }
};
