#pragma once

#include "engine/DigitalModule.h"
#include "engine/DistortModule.h"
#include "engine/EngineUnits.h"
#include "engine/FluxDrift.h"
#include "engine/LowMono.h"
#include "engine/MagneticModule.h"
#include "engine/ModuleDescription.h"
#include "engine/NoiseGenerator.h"
#include "engine/OnePole.h"
#include "engine/ParamSnapshot.h"
#include "engine/Remembered.h"
#include "engine/SmoothedBiquad.h"
#include "engine/SpaceReverb.h"
#include "engine/StereoDelay.h"
#include "engine/VariationSeed.h"
#include "engine/VizProbe.h"
#include "engine/WobbleModule.h"

// The whole real-time signal chain of one instance. Three rates: per sample
// (input gain, envelope, NOISE, DISTORT, DIGITAL), per control tick of 16
// samples (everything derived from parameters; WOBBLE and MAGNETIC take the
// tick's span of samples whole), and per call (SPACE, post noise, master EQ,
// width/mix/output). Plain C++, no framework types, so it can be tested and
// benchmarked on its own.
class EffectEngine
{
public:
    static constexpr int maxBlockSize = 64;
    static_assert (maxBlockSize <= LowMono::maxSamples, "the output stage hands LOW MONO whole calls");
    static constexpr int controlInterval = 16;
    static constexpr float activeThreshold = ::activeThreshold;

    EffectEngine();

    // Sizes and resets everything rate-dependent. May allocate.
    void prepare (double newSampleRate);

    // Processes n samples (1 … 64) of both channels in place. Never allocates.
    void process (float* left, float* right, int n);

    // The next call starts a control tick at which every smoothed control
    // jumps to its target, as after prepare: for a switch of the whole
    // setting at a silent point, where a glide would only smear it.
    void jumpToSettings()
    {
        tickCounter = 0;
        firstTick = true;
    }

    // The delay the current settings give the output, in samples: DISTORT's
    // HQ path's, 0 without it. The settings take effect at the next call.
    int latencySamples() const { return params.disHq ? distort.highQualityLatency() : 0; }

    // What the editor pictures since the last call. The extremes start over;
    // the wobble delay is a current value and stays.
    VizProbe takeProbe()
    {
        const VizProbe taken = probe;
        probe.noiseMin = VizProbe{}.noiseMin;
        probe.noiseMax = VizProbe{}.noiseMax;
        probe.magGainMin = VizProbe{}.magGainMin;
        return taken;
    }

    double sampleRate = 48000.0;
    ParamSnapshot params;

    NoiseGenerator noise;
    DistortModule distort;
    DigitalModule digital;
    WobbleModule wobble;
    MagneticModule magnetic;
    SpaceReverb space;
    DelayMemory delayMemory; // the wobble's and the reverb's lines, in one allocation

    SmoothedBiquad lowCut, highCut, lowShelf, highShelf;
    bool eqWasActive = false;
    LowMono lowMono;

    // The variation the random sources were last seeded from.
    float seededVariation = 0.0f;

    // Per module, in the order of moduleDescriptions.
    FluxDrift drift[numModules];
    FluxDrift& driftOf (ModuleId id) { return drift[indexOf (id)]; }

    OnePole switchSmoothers[numModules];
    OnePole amountSmoothers[numModules];
    OnePole inGainSmoother, outGainSmoother, mixSmoother, widthSmoother, eqOnSmoother, magnitudeSmoother,
        lowCutEnableSmoother, highCutEnableSmoother;

    float driftValue[numModules] = {};
    float effectiveAmount[numModules] = {};
    float amountOf (ModuleId id) const { return effectiveAmount[indexOf (id)]; }
    float driftValueOf (ModuleId id) const { return driftValue[indexOf (id)]; }
    float lowCutMix = 0.0f;
    float highCutMix = 0.0f;
    float inGainLin = 1.0f;
    float outGainLin = 1.0f;
    float mixAmt = 1.0f;
    float widthAmt = 1.0f;
    float eqMix = 0.0f;
    // NOISE's level follows its effective amount in decibels, from the
    // quietest at amount 0 to the loudest at full amount.
    static constexpr float noiseQuietestDb = -70.0f;
    static constexpr float noiseLoudestDb = -20.0f;
    float noiseLevel = 0.0f; // linear, from the NOISE effective amount
    Remembered inGainTarget, outGainTarget, noiseLevelOf;
    float wowHz = 0.6f;
    float flutHz = 9.0f;

    float env = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;

    int tickCounter = 0;
    bool firstTick = true;

    VizProbe probe;

    float wetL[maxBlockSize] = {};
    float wetR[maxBlockSize] = {};
    float postNoiseL[maxBlockSize] = {};
    float postNoiseR[maxBlockSize] = {};

    // HQ's delay for the dry signal and the post noise: DISTORT's latency.
    static constexpr int maxLatency = 64;
    StereoDelay<maxLatency> dryDelay, postNoiseDelay;

private:
    // Every random source from the current variation's seeds: at prepare,
    // and when the variation changes (the processor changes it at a silent
    // point only).
    void reseed();
    void controlTick();
    void updateModuleAmounts (float magnitudeNow);
    void updateEqTargets();
    void noiseStage (float& nL, float& nR);
    // Input gain, envelope and NOISE for one sample: leaves the dry pair in
    // left/right for the output stage, the pair going on in l/r and the
    // noise in nL/nR.
    void frontInput (float& left, float& right, float& l, float& r, float& nL, float& nR);
    // Input gain, envelope, NOISE, DISTORT and DIGITAL, sample by sample, for
    // `count` samples of one control span; the results go to wetL/wetR and
    // postNoiseL/postNoiseR from `offset`.
    void processFront (float* left, float* right, int offset, int count);
    // The same with DISTORT oversampled, in three passes over the span: up
    // to the noise, DISTORT on the whole span, then DIGITAL. The dry signal
    // and the post noise wait for DISTORT's delay.
    void processFrontHighQuality (float* left, float* right, int offset, int count);
    void setHighQuality (bool on);
    void runEq (int n);
    void outputStage (float* left, float* right, int n);
};
