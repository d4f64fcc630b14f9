#pragma once

#include <algorithm>
#include <cmath>

// The shapers' curves, shared by the per-sample and the block forms.
namespace distortCurve
{
// Rational tanh approximation; reaches exactly +-1 at +-3, hence the clamps.
inline float softClip (float v)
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
} // namespace distortCurve

// The four waveshapers of the DISTORT module, as a pure function of its two
// arguments so the editor's curve picture can call it from any thread.
// typeIndex: 0 Tube, 1 Tape, 2 Diode, anything else Fold.
// Inline: the module calls it once a sample and channel.
inline float distortShape (int typeIndex, float x)
{
    using namespace distortCurve;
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

// distortShape over a block in place, the type chosen once. Fold takes the
// engine's own sine here (the oversampled path calls it eight times as
// often, and some C libraries' sines are slow), whose floats may differ from
// the library's in the last bit.
void distortShapeBlock (int typeIndex, float* samples, int count);

// Gain into the shaper for an effective amount 0 … 1: 1 + 4a + 12a², so 1 at
// 0, 2.75 at 25 % and 17 (about +24.6 dB) at full amount. The module and the
// editor's curve both use it, with 1/sqrt(drive) as the makeup.
inline float distortDrive (float amount)
{
    return 1.0f + 4.0f * amount + 12.0f * amount * amount;
}
