#pragma once

// The four waveshapers of the DISTORT module, as a pure function of its two
// arguments so the editor's curve picture can call it from any thread.
// typeIndex: 0 Tube, 1 Tape, 2 Diode, anything else Fold.
float distortShape (int typeIndex, float x);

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
