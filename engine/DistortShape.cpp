/*
 * Applies one of the four distortion curves to a run of samples in place, choosing the curve
 * before the loop so that no sample pays for the switch. The formulas repeat those of distortShape
 * and share only its constants and softClip, so a changed formula must be changed in both.
 */
#include "engine/DistortShape.h"

#include "engine/SineOfFloat.h"

using namespace distortCurve;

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
                // The knee not kept may divide by zero, here near x = 0.91; that result is
                // dropped.
                const float negative = x / (1.0f - diodeNegativeKnee * x);
                samples[i] = x >= 0.0f ? positive : negative;
            }
            break;
        default:
            for (int i = 0; i < count; ++i)
            {
                const float t = foldGain * std::clamp (samples[i], -foldInputLimit, foldInputLimit);
                // Sine is odd, so sineOfFloat gets the magnitude, at most 1.15 x 9 = 10.35, and
                // the sign is put back.
                samples[i] = t >= 0.0f ? sineOfFloat (t) : -sineOfFloat (-t);
            }
            break;
    }
}
