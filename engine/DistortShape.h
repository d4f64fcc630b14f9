#pragma once

// The four waveshapers of the DISTORT module, as a pure function of its two
// arguments so the editor's curve picture can call it from any thread.
// typeIndex: 0 Tube, 1 Tape, 2 Diode, anything else Fold.
float distortShape (int typeIndex, float x);
