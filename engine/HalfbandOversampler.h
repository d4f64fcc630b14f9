#pragma once

#include <vector>

// Stereo oversampling for DISTORT's HQ mode: a cascade of linear-phase
// half-band FIR stages up by 2, 4 or 8, the caller's memoryless shaping at
// the top rate, and the same stages back down.
//
// Why half-bands of our own: the framework's oversampler costs several
// hundred ns per stereo sample at 8x with its FIR stages (and its IIR type
// is not linear phase, which the dry paths could not be aligned with); the
// resampling libraries are heavy at these ratios, unproven free of
// allocation, and not packaged for the Windows build. A half-band filter
// has every other tap zero and its centre tap 1/2, so each stage costs only
// its odd taps, run as two polyphase branches; the later stages sit far
// from their own Nyquist and need few taps.
//
// Design (prepare): each stage is a Kaiser-windowed sinc at a quarter of
// its high rate, h[k] = sin(pi k / 2) / (pi k) w(k) for odd k, h[0] = 1/2,
// with the odd taps scaled to sum to exactly 1/2 (unity gain at DC). The
// pass band runs to 16 kHz (or 0.3628 of the base rate below 44.1 kHz);
// each stage's stop band starts where an image or alias would land inside
// that pass band; Kaiser's estimates of length and shape for 90 dB give at
// least 81 dB in the shortest stages, which the tests hold above 80 (the
// aliases measured stay 70 dB and more under the harmonics, far above what
// the filters let through). Because every stage is linear phase, the whole path is a pure
// delay of latency() base-rate samples in its pass band (made a whole
// number of samples by a short delay at the top rate), which the caller
// gives every signal that meets the oversampled one again.
//
// Both channels travel interleaved (left, right, left, right, ...), so each
// four-lane multiply takes two taps of both channels.
class HalfbandOversampler
{
public:
    // Base-rate samples per call, at most (the engine's control span).
    static constexpr int maxBaseBlock = 16;
    static constexpr int maxFactor = 8;

    // 8 up to 60 kHz, 4 up to 120 kHz, 2 up to 240 kHz, 1 above: the top
    // rate stays at 192 kHz or more.
    static int factorFor (double baseRate);
    // The path's delay at that rate in base-rate samples, without preparing.
    static int latencyFor (double baseRate);

    // Designs the stages for the rate and sizes every buffer. Allocates.
    void prepare (double baseRate);
    // Clears every stage's history (the path then starts from silence).
    void reset();

    int factor() const { return overFactor; }
    int latency() const { return latencySamples; }

    // `n` (1 ... maxBaseBlock) interleaved stereo pairs at the base rate, up
    // to n x factor() pairs at the top rate, returned for the caller to
    // shape in place.
    float* upsample (const float* interleaved, int n);
    // The top-rate buffer that upsample() returned, shaped, back down to `n`
    // interleaved pairs in `interleavedOut`.
    void downsample (float* interleavedOut, int n);

    // One stage's taps for tests: the full symmetric impulse response.
    std::vector<double> stageImpulseResponse (int stage) const;
    int stageCount() const { return static_cast<int> (stages.size()); }

private:
    struct Stage
    {
        int halfTaps = 0;             // M: non-zero odd taps on each side of the centre
        std::vector<float> upTaps;    // 2M taps, 2 h[odd], each twice: one per channel lane
        std::vector<float> downTaps;  // 2M taps, h[odd], likewise
        std::vector<float> upHistory; // 2M - 1 older pairs, then this call's input pairs
        std::vector<float> downEven;  // the same for the even samples going down
        std::vector<float> downOdd;   // M older odd pairs, then this call's
        void prepare (int maxLowPairs);
        void clear();
        // n low-rate pairs in, 2n high-rate pairs out.
        void up (const float* in, int n, float* out);
        // 2n high-rate pairs in, n low-rate pairs out.
        void down (const float* in, int n, float* out);
    };

    static int halfTapsFor (double transitionWidth);
    static std::vector<double> design (int halfTaps);
    static int latencyOf (const std::vector<int>& halfTaps, int factor, int& padding);
    static std::vector<int> halfTapsAt (double baseRate, int factor);

    int overFactor = 1;
    int latencySamples = 0;
    int topPadding = 0; // top-rate samples of delay that round the latency to whole base samples
    std::vector<Stage> stages;
    std::vector<float> work[2]; // stage outputs, ping-pong
    std::vector<float> paddingLine;
    int paddingPosition = 0;
    std::vector<float> top;
};
