#include "engine/DistortShape.h"

#include "engine/SineOfFloat.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rational tanh approximation; reaches exactly +-1 at +-3, hence the clamps.
float softClip (float v)
{
    return v * (v * v + 27.0f) / (9.0f * v * v + 27.0f);
}

constexpr float softClipLimit = 3.0f;

// Tube: the bias makes the curve asymmetric (even harmonics); subtracting
// softClip(bias) keeps zero at zero.
constexpr float tubeBias = 0.18f;
constexpr float tubeBiasOffset = 0.17829049f; // softClip (tubeBias) in single precision

// Tape: softer knee, rescaled so the small-signal gain is 1.
constexpr float tapeInputScale = 0.85f;
constexpr float tapeOutputScale = 1.1764705f; // 1 / tapeInputScale

// Diode: different knees per polarity; tends to 1.25 and -1/1.1.
constexpr float diodePositiveKnee = 0.8f;
constexpr float diodeNegativeKnee = 1.1f;

// Fold: the input limit keeps the fold count bounded for huge drives.
constexpr float foldGain = 1.15f;
constexpr float foldInputLimit = 9.0f;
} // namespace

float distortShape (int typeIndex, float x)
{
    switch (typeIndex)
    {
        case 0:
            return softClip (std::clamp (x + tubeBias, -softClipLimit, softClipLimit)) - tubeBiasOffset;
        case 1:
            return softClip (std::clamp (tapeInputScale * x, -softClipLimit, softClipLimit)) * tapeOutputScale;
        case 2:
            return x >= 0.0f ? x / (1.0f + diodePositiveKnee * x) : x / (1.0f - diodeNegativeKnee * x);
        default:
            return std::sin (foldGain * std::clamp (x, -foldInputLimit, foldInputLimit));
    }
}

void distortShapeBlock (int typeIndex, float* samples, int count)
{
    switch (typeIndex)
    {
        case 0:
            for (int i = 0; i < count; ++i)
                samples[i] =
                    softClip (std::clamp (samples[i] + tubeBias, -softClipLimit, softClipLimit)) - tubeBiasOffset;
            break;
        case 1:
            for (int i = 0; i < count; ++i)
                samples[i] = softClip (std::clamp (tapeInputScale * samples[i], -softClipLimit, softClipLimit)) *
                             tapeOutputScale;
            break;
        case 2:
            for (int i = 0; i < count; ++i)
            {
                const float x = samples[i];
                // Both knees worked out, one kept: a select the compiler can vectorise.
                const float positive = x / (1.0f + diodePositiveKnee * x);
                const float negative = x / (1.0f - diodeNegativeKnee * x);
                samples[i] = x >= 0.0f ? positive : negative;
            }
            break;
        default:
            for (int i = 0; i < count; ++i)
            {
                const float t = foldGain * std::clamp (samples[i], -foldInputLimit, foldInputLimit);
                samples[i] = t >= 0.0f ? sineOfFloat (t) : -sineOfFloat (-t);
            }
            break;
    }
}
