#pragma once

// All parameter values of one block, in plain units (dB, %, Hz, ms, switch
// states, choice indices). The processor fills it once per block and copies it
// into the engine, so the audio path never touches the parameter objects.
// Every field starts at its parameter's default.
struct ParamSnapshot
{
    // Master
    float inGain = 0.0f;
    float outGain = 0.0f;
    float magnitude = 100.0f;
    float mix = 100.0f;
    float width = 100.0f;

    // NOISE
    bool noiseOn = true;
    int noiseType = 0;
    float noiseAmt = 25.0f;
    float noiseTone = 60.0f;
    float noiseFollow = 0.0f;
    float noiseDuck = 0.0f;
    float noiseFlux = 0.0f;
    bool noisePost = false;

    // WOBBLE
    bool wobOn = true;
    float wobAmt = 30.0f;
    float wobBalance = 50.0f;
    float wowRate = 0.6f;
    float flutRate = 9.0f;
    float wobStereo = 30.0f;
    float wobMix = 100.0f;
    float wobFlux = 0.0f;

    // DISTORT
    bool disOn = true;
    int disType = 0;
    float disAmt = 25.0f;
    float disFocus = 20.0f;
    float disMix = 100.0f;
    float disFlux = 0.0f;
    bool disHq = false; // the shapers oversampled: an instance setting, never part of a preset

    // DIGITAL
    bool digOn = true;
    float digAmt = 20.0f;
    float digBalance = 50.0f;
    float digFocus = 20.0f;
    float digSmooth = 30.0f;
    float digMix = 100.0f;
    float digFlux = 0.0f;

    // SPACE
    bool spaceOn = true;
    float spaceAmt = 25.0f;
    float spaceDecay = 40.0f;
    float spacePre = 20.0f;
    float spaceFocus = 0.0f;
    float spaceStereo = 70.0f;
    float spaceFlux = 0.0f;

    // MAGNETIC
    bool magOn = true;
    float magAmt = 30.0f;
    float magBalance = 50.0f;
    float magRate = 6.0f;
    float magDropouts = 20.0f;
    float magStereo = 50.0f;
    float magFlux = 0.0f;

    // Master EQ
    bool eqOn = true;
    float eqLow = 20.0f;
    float eqHigh = 20000.0f;
    float eqTone = 0.0f;

    // Master: the lows below lowMonoHz kept in the middle
    bool lowMonoOn = false;
    float lowMonoHz = 150.0f;

    // The instance's variation of every random source, a whole number (0:
    // the fixed seeds); an instance setting, never part of a preset
    float variation = 0.0f;
};
