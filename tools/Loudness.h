#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The levels of one file, as the report shows them. Figures that were not
// measured are NaN; silence is -infinity.
struct LevelReport
{
    double peakDb = 0.0;     // sample peak, dBFS (above 0 when the floats go past full scale)
    double truePeakDb = 0.0; // 4x oversampled peak, dBTP (EBU R128)
    double rmsDb = 0.0;
    double integratedLufs = 0.0;   // EBU R128 integrated loudness; NaN when shorter than 400 ms
    double shortSoundLufs = 0.0;   // for such short sounds: the loudness over the whole sound
    juce::int64 overFullScale = 0; // samples past full scale, which a 16 or 24-bit file clamps
};

// Loudness needs at least one 400 ms gating block.
inline constexpr double shortestLoudnessSeconds = 0.4;

// True peak and loudness come from libebur128 where the build has it
// (GRISH_HAVE_EBUR128); without it those figures are NaN.
LevelReport measureLevels (const juce::AudioBuffer<float>& audio, double rate);
bool loudnessMeasured();

// libebur128's true peak (never below the sample peak), as one meter run
// over the whole buffer gives it; for tests, which compare the two.
double truePeakOverAll (const juce::AudioBuffer<float>& audio, double rate);

double gainToDb (double gain);
