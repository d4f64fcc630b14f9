#include "engine/EffectEngine.h"

#include "engine/EngineUnits.h"
#include "engine/ExactlyEqual.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace
{
constexpr double moduleSmoothingSeconds = 0.025;
constexpr double lowMonoFadeSeconds = 0.02; // LOW MONO switched in or out
constexpr double masterSmoothingSeconds = 0.03;
constexpr double envelopeAttackSeconds = 0.005;
constexpr double envelopeReleaseSeconds = 0.15;

// Flux swings an amount by at most ±65 %; the drift reaches the clamp at |d| ≥ 0.625.
constexpr float fluxAmountDepth = 0.65f;
constexpr float fluxDriftGain = 1.6f;

// Flux also bends the wobble rates, within ranges that keep the delay lines sane.
constexpr float wowFluxDepth = 0.5f;
constexpr float flutterFluxDepth = 0.35f;
constexpr float minWowHz = 0.05f, maxWowHz = 6.0f;
constexpr float minFlutterHz = 1.0f, maxFlutterHz = 30.0f;
constexpr float spaceFluxDepth = 0.25f;

// The cut filters engage only once moved clearly away from their end stops.
constexpr float lowCutEngageHz = 25.0f;
constexpr float highCutEngageHz = 19000.0f;
constexpr float minLowCutHz = 20.0f;
constexpr float maxHighCutHz = 20000.0f;
constexpr float lowShelfHz = 400.0f;
constexpr float highShelfHz = 3000.0f;
constexpr float tiltDb = 6.0f;
constexpr float butterworthQ = 0.70710677f;

float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

} // namespace

EffectEngine::EffectEngine()
{
    for (auto* filter : { &lowCut, &highCut, &lowShelf, &highShelf })
        filter->prepare (sampleRate, SmoothedBiquad::Type::lowPass, butterworthQ);
}

void EffectEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    noise.prepare (sampleRate);
    distort.prepare (sampleRate);
    digital.prepare (sampleRate);
    // The delay lines go into one allocation in the order a block walks them.
    wobble.prepare (sampleRate, delayMemory);
    magnetic.prepare (sampleRate);
    space.prepare (sampleRate, delayMemory);
    delayMemory.place();

    const double controlRate = sampleRate / controlInterval;
    // Each module's drift is seeded by its place in the list.
    for (int k = 0; k < numModules; ++k)
        drift[k].prepare (controlRate, k + 1);
    reseed();

    const float moduleCoef = OnePole::coefficientFor (controlRate, moduleSmoothingSeconds);
    const float masterCoef = OnePole::coefficientFor (controlRate, masterSmoothingSeconds);
    for (int k = 0; k < numModules; ++k)
    {
        switchSmoothers[k].coefficient = moduleCoef;
        amountSmoothers[k].coefficient = moduleCoef;
    }
    for (auto* smoother : { &inGainSmoother, &outGainSmoother, &mixSmoother, &widthSmoother, &eqOnSmoother,
                            &magnitudeSmoother, &lowCutEnableSmoother, &highCutEnableSmoother })
        smoother->coefficient = masterCoef;

    lowMono.prepare (sampleRate, lowMonoFadeSeconds);
    lowCut.prepare (sampleRate, SmoothedBiquad::Type::highPass, butterworthQ);
    highCut.prepare (sampleRate, SmoothedBiquad::Type::lowPass, butterworthQ);
    lowShelf.prepare (sampleRate, SmoothedBiquad::Type::lowShelf, butterworthQ);
    highShelf.prepare (sampleRate, SmoothedBiquad::Type::highShelf, butterworthQ);
    lowCut.jumpTo (minLowCutHz, 0.0f);
    highCut.jumpTo (maxHighCutHz, 0.0f);
    lowShelf.jumpTo (lowShelfHz, 0.0f);
    highShelf.jumpTo (highShelfHz, 0.0f);
    eqWasActive = false;

    env = 0.0f;
    attackCoef = OnePole::coefficientFor (sampleRate, envelopeAttackSeconds);
    releaseCoef = OnePole::coefficientFor (sampleRate, envelopeReleaseSeconds);

    tickCounter = 0;
    firstTick = true;
    std::fill (std::begin (effectiveAmount), std::end (effectiveAmount), 0.0f);
    setHighQuality (distort.isHighQuality());
}

void EffectEngine::reseed()
{
    seededVariation = params.variation;
    const auto variation = variationOf (params.variation);
    noise.reseed (variation);
    wobble.reseed (variation);
    magnetic.reseed (variation);
    for (int k = 0; k < numModules; ++k)
        drift[k].reseed (k + 1, variation);
}

void EffectEngine::updateModuleAmounts (float magnitudeNow)
{
    for (const auto& module : moduleDescriptions)
    {
        const auto k = indexOf (module.id);
        const float switched = switchSmoothers[k].moveTowards (params.*module.on ? 1.0f : 0.0f, firstTick);
        const float d = drift[k].step();
        driftValue[k] = d;
        const float wander = std::clamp (fluxDriftGain * d, -1.0f, 1.0f);
        const float raw = magnitudeNow * percentDividedBy100 (params.*module.amount) *
                          (1.0f + fluxAmountDepth * percentDividedBy100 (params.*module.flux) * wander);
        effectiveAmount[k] = amountSmoothers[k].moveTowards (switched * std::clamp (raw, 0.0f, 1.0f), firstTick);
    }
}

void EffectEngine::controlTick()
{
    const float magnitudeNow = magnitudeSmoother.moveTowards (percentDividedBy100 (params.magnitude), firstTick);
    updateModuleAmounts (magnitudeNow);

    lowCutMix = lowCutEnableSmoother.moveTowards (params.eqLow > lowCutEngageHz ? 1.0f : 0.0f, firstTick);
    highCutMix = highCutEnableSmoother.moveTowards (params.eqHigh < highCutEngageHz ? 1.0f : 0.0f, firstTick);
    inGainLin = inGainSmoother.moveTowards (inGainTarget.of (params.inGain, dbToGain), firstTick);
    outGainLin = outGainSmoother.moveTowards (outGainTarget.of (params.outGain, dbToGain), firstTick);
    mixAmt = mixSmoother.moveTowards (percentDividedBy100 (params.mix), firstTick);
    widthAmt = widthSmoother.moveTowards (percentDividedBy100 (params.width), firstTick);
    eqMix = eqOnSmoother.moveTowards (params.eqOn ? 1.0f : 0.0f, firstTick);

    distort.updateControl (amountOf (ModuleId::distort), params.disFocus);
    digital.updateControl (amountOf (ModuleId::digital), params.digBalance, params.digFocus, params.digSmooth);
    noise.setTone (percentTimesOneHundredth (params.noiseTone));
    noiseLevel = noiseLevelOf.of (
        amountOf (ModuleId::noise), [] (float amount)
        { return std::pow (10.0f, ((noiseLoudestDb - noiseQuietestDb) * amount + noiseQuietestDb) * 0.05f); });

    const float wobbleWander = driftValueOf (ModuleId::wobble) * percentTimesOneHundredth (params.wobFlux);
    wowHz = std::clamp ((1.0f + wowFluxDepth * wobbleWander) * params.wowRate, minWowHz, maxWowHz);
    flutHz = std::clamp ((1.0f + flutterFluxDepth * wobbleWander) * params.flutRate, minFlutterHz, maxFlutterHz);

    const float spaceAmount = amountOf (ModuleId::space);
    const float decay =
        std::clamp (percentTimesOneHundredth (params.spaceDecay) +
                        spaceFluxDepth * driftValueOf (ModuleId::space) * percentTimesOneHundredth (params.spaceFlux),
                    0.0f, 1.0f);
    space.updateControl (spaceAmount, decay, percentTimesOneHundredth (params.spaceStereo), params.spacePre,
                         params.spaceFocus * 0.01f);

    updateEqTargets();
    lowMono.setTargets (params.lowMonoOn, params.lowMonoHz, firstTick);
    firstTick = false;
}

void EffectEngine::updateEqTargets()
{
    // The shelf gain as written: 6 dB times the tone, over 100.
    const float tilt = tiltDb * params.eqTone / 100.0f;
    lowCut.setTargets (std::max (params.eqLow, minLowCutHz), 0.0f);
    highCut.setTargets (std::min (params.eqHigh, maxHighCutHz), 0.0f);
    lowShelf.setTargets (lowShelfHz, -tilt);
    highShelf.setTargets (highShelfHz, tilt);

    if (firstTick)
        for (auto* filter : { &lowCut, &highCut, &lowShelf, &highShelf })
            filter->snapToTargets();
}

void EffectEngine::noiseStage (float& nL, float& nR)
{
    const float amount = amountOf (ModuleId::noise);
    if (amount <= activeThreshold)
    {
        // The generator is left untouched, so its state stands still.
        nL = nR = 0.0f;
        return;
    }

    noise.generate (params.noiseType, nL, nR);
    // Follow and duck reach full effect from an envelope of 0.25 up.
    const float c = std::clamp (4.0f * env, 0.0f, 1.0f);
    const float follow = percentTimesOneHundredth (params.noiseFollow);
    const float duck = percentTimesOneHundredth (params.noiseDuck);
    const float gain = noiseLevel * (follow * c + (1.0f - follow)) * (1.0f - duck * c);
    nL *= gain;
    nR *= gain;
}

void EffectEngine::frontInput (float& left, float& right, float& l, float& r, float& nL, float& nR)
{
    l = inGainLin * left;
    r = inGainLin * right;
    // The output stage mixes against this dry pair; the caller's buffers
    // hold it until then.
    left = l;
    right = r;

    const float x = std::max (std::abs (l), std::abs (r));
    env += (x - env) * (x > env ? attackCoef : releaseCoef);

    noiseStage (nL, nR);
    probe.noiseMin = std::min (probe.noiseMin, nL);
    probe.noiseMax = std::max (probe.noiseMax, nL);
    if (! params.noisePost)
    {
        l += nL;
        r += nR;
    }
}

void EffectEngine::processFront (float* left, float* right, int offset, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float l, r, nL, nR;
        frontInput (left[i], right[i], l, r, nL, nR);

        if (amountOf (ModuleId::distort) > activeThreshold && params.disMix > 0.0f)
            distort.process (l, r, amountOf (ModuleId::distort), params.disType,
                             percentTimesOneHundredth (params.disMix));

        if (amountOf (ModuleId::digital) > activeThreshold && params.digMix > 0.0f)
            digital.process (l, r, amountOf (ModuleId::digital), percentTimesOneHundredth (params.digMix));

        wetL[offset + i] = l;
        wetR[offset + i] = r;
        postNoiseL[offset + i] = params.noisePost ? nL : 0.0f;
        postNoiseR[offset + i] = params.noisePost ? nR : 0.0f;
    }
}

void EffectEngine::setHighQuality (bool on)
{
    distort.setHighQuality (on);
    const int delay = on ? distort.highQualityLatency() : 0;
    dryDelay.setLength (delay);
    postNoiseDelay.setLength (delay);
}

void EffectEngine::processFrontHighQuality (float* left, float* right, int offset, int count)
{
    float frontL[controlInterval], frontR[controlInterval];
    for (int i = 0; i < count; ++i)
    {
        float nL, nR;
        frontInput (left[i], right[i], frontL[i], frontR[i], nL, nR);
        postNoiseL[offset + i] = params.noisePost ? nL : 0.0f;
        postNoiseR[offset + i] = params.noisePost ? nR : 0.0f;

        // The dry signal (held in the caller's buffers for the output stage)
        // and the post noise meet DISTORT's output as late as it comes.
        dryDelay.exchange (left[i], right[i]);
        postNoiseDelay.exchange (postNoiseL[offset + i], postNoiseR[offset + i]);
    }

    // DISTORT runs whether active or not: its path must stay current and its delay constant.
    const float distortAmount = amountOf (ModuleId::distort);
    distort.processSpanHighQuality (frontL, frontR, count, distortAmount, params.disType,
                                    percentTimesOneHundredth (params.disMix));

    for (int i = 0; i < count; ++i)
    {
        float l = frontL[i];
        float r = frontR[i];
        if (amountOf (ModuleId::digital) > activeThreshold && params.digMix > 0.0f)
            digital.process (l, r, amountOf (ModuleId::digital), percentTimesOneHundredth (params.digMix));
        wetL[offset + i] = l;
        wetR[offset + i] = r;
    }
}

void EffectEngine::process (float* left, float* right, int n)
{
    // HQ is switched where a call starts; its path starts from silence.
    if (params.disHq != distort.isHighQuality())
        setHighQuality (params.disHq);
    if (! exactlyEqual (params.variation, seededVariation))
        reseed();

    // Every control tick starts a span of samples that share one set of
    // controls: the sample-wise front runs through the span, then WOBBLE and
    // MAGNETIC take the span whole, which lets them work out their
    // modulation ahead of the signal.
    for (int start = 0; start < n;)
    {
        if (tickCounter == 0)
            controlTick();
        const int span = std::min (n - start, controlInterval - tickCounter);
        tickCounter = (tickCounter + span) % controlInterval;
        if (distort.isHighQuality())
            processFrontHighQuality (left + start, right + start, start, span);
        else
            processFront (left + start, right + start, start, span);

        wobble.process (wetL + start, wetR + start, span, amountOf (ModuleId::wobble),
                        percentTimesOneHundredth (params.wobBalance), wowHz, flutHz,
                        percentTimesOneHundredth (params.wobStereo), percentTimesOneHundredth (params.wobMix));
        const float lowestTapeGain = magnetic.process (wetL + start, wetR + start, span, amountOf (ModuleId::magnetic),
                                                       percentTimesOneHundredth (params.magBalance), params.magRate,
                                                       percentTimesOneHundredth (params.magDropouts),
                                                       percentTimesOneHundredth (params.magStereo));
        probe.wobbleDelayMs = wobble.delayMs;
        probe.magGainMin = std::min (probe.magGainMin, lowestTapeGain);
        start += span;
    }

    space.process (wetL, wetR, n);

    for (int i = 0; i < n; ++i)
    {
        wetL[i] += postNoiseL[i];
        wetR[i] += postNoiseR[i];
    }

    if (eqMix > activeThreshold || eqWasActive)
        runEq (n);

    outputStage (left, right, n);
}

#if GRISH_LANES_SSE2
void EffectEngine::runEq (int n)
{
    // Every filter runs even at stage mix 0, so a later fade-in starts from a
    // current state rather than a stale one.
    //
    // Each sample passes all four stages before the next, both channels side
    // by side in one register. One stage's recursion waits on itself from
    // sample to sample, so stage after stage the filters would mostly wait;
    // together the four fill each other's waits. Every lane takes the steps
    // of SmoothedBiquad::processStereo and the stage mixes in the same order,
    // so the output is the same to the bit. The glides step every
    // glideStepSamples from the start of the call, as processStereo steps them.
    constexpr int numStages = 4;
    SmoothedBiquad* const stages[numStages] = { &lowCut, &highCut, &lowShelf, &highShelf };
    const __m128 stageMix[numStages] = { _mm_set1_ps (lowCutMix), _mm_set1_ps (highCutMix), _mm_set1_ps (1.0f),
                                         _mm_set1_ps (1.0f) };
    const __m128 wetMix = _mm_set1_ps (eqMix);
    for (int start = 0; start < n; start += SmoothedBiquad::glideStepSamples)
    {
        __m128d b0[numStages], b1[numStages], b2[numStages], a1[numStages], a2[numStages], s1[numStages], s2[numStages];
        for (int k = 0; k < numStages; ++k)
        {
            auto& f = *stages[k];
            f.glideStep();
            b0[k] = _mm_set1_pd (f.b0), b1[k] = _mm_set1_pd (f.b1), b2[k] = _mm_set1_pd (f.b2);
            a1[k] = _mm_set1_pd (f.a1), a2[k] = _mm_set1_pd (f.a2);
            s1[k] = _mm_set_pd (f.s1[1], f.s1[0]), s2[k] = _mm_set_pd (f.s2[1], f.s2[0]);
        }
        const int end = std::min (n, start + SmoothedBiquad::glideStepSamples);
        for (int i = start; i < end; ++i)
        {
            const __m128 wet = _mm_set_ps (0.0f, 0.0f, wetR[i], wetL[i]);
            __m128 eq = wet;
            for (int k = 0; k < numStages; ++k)
            {
                const __m128d x = _mm_cvtps_pd (eq);
                const __m128d y = _mm_add_pd (_mm_mul_pd (b0[k], x), s1[k]);
                s1[k] = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1[k], x), _mm_mul_pd (a1[k], y)), s2[k]);
                s2[k] = _mm_sub_pd (_mm_mul_pd (b2[k], x), _mm_mul_pd (a2[k], y));
                eq = _mm_add_ps (eq, _mm_mul_ps (_mm_sub_ps (_mm_cvtpd_ps (y), eq), stageMix[k]));
            }
            float out[4];
            _mm_storeu_ps (out, _mm_add_ps (wet, _mm_mul_ps (_mm_sub_ps (eq, wet), wetMix)));
            wetL[i] = out[0];
            wetR[i] = out[1];
        }
        for (int k = 0; k < numStages; ++k)
        {
            auto& f = *stages[k];
            _mm_storel_pd (&f.s1[0], s1[k]);
            _mm_storeh_pd (&f.s1[1], s1[k]);
            _mm_storel_pd (&f.s2[0], s2[k]);
            _mm_storeh_pd (&f.s2[1], s2[k]);
        }
    }
    eqWasActive = eqMix > activeThreshold;
}
#else
void EffectEngine::runEq (int n)
{
    float eqL[maxBlockSize], eqR[maxBlockSize];
    std::copy (wetL, wetL + n, eqL);
    std::copy (wetR, wetR + n, eqR);

    // Every filter runs even at stage mix 0, so a later fade-in starts from a
    // current state rather than a stale one.
    for (const auto& [filter, stageMix] : { std::pair (&lowCut, lowCutMix), std::pair (&highCut, highCutMix),
                                            std::pair (&lowShelf, 1.0f), std::pair (&highShelf, 1.0f) })
    {
        float stageL[maxBlockSize], stageR[maxBlockSize];
        std::copy (eqL, eqL + n, stageL);
        std::copy (eqR, eqR + n, stageR);
        filter->processStereo (stageL, stageR, n);
        for (int i = 0; i < n; ++i)
        {
            eqL[i] += (stageL[i] - eqL[i]) * stageMix;
            eqR[i] += (stageR[i] - eqR[i]) * stageMix;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        wetL[i] += (eqL[i] - wetL[i]) * eqMix;
        wetR[i] += (eqR[i] - wetR[i]) * eqMix;
    }
    eqWasActive = eqMix > activeThreshold;
}
#endif

void EffectEngine::outputStage (float* left, float* right, int n)
{
    if (! lowMono.isActive())
    {
        for (int i = 0; i < n; ++i)
        {
            const float dryL = left[i];
            const float dryR = right[i];
            const float mid = 0.5f * (wetL[i] + wetR[i]);
            const float side = 0.5f * (wetL[i] - wetR[i]) * widthAmt;
            left[i] = ((mid + side - dryL) * mixAmt + dryL) * outGainLin;
            right[i] = ((mid - side - dryR) * mixAmt + dryR) * outGainLin;
        }
        return;
    }
    // The same steps with the lows made mono between the mix and the output
    // gain, so that the dry signal mixed back is kept in the middle too.
    for (int i = 0; i < n; ++i)
    {
        const float dryL = left[i];
        const float dryR = right[i];
        const float mid = 0.5f * (wetL[i] + wetR[i]);
        const float side = 0.5f * (wetL[i] - wetR[i]) * widthAmt;
        left[i] = (mid + side - dryL) * mixAmt + dryL;
        right[i] = (mid - side - dryR) * mixAmt + dryR;
    }
    lowMono.process (left, right, n);
    for (int i = 0; i < n; ++i)
    {
        left[i] *= outGainLin;
        right[i] *= outGainLin;
    }
}
