#pragma once

#include "engine/dsp/LinearSmoother.h"

#include <juce_dsp/juce_dsp.h>

/** Per-channel peak limiter with instant attack and a hard safety clamp, blended in and out over
    23 ms by its on smoother (in unless the clip mode is OFF). Its release time depends on the clip
    mode (150 ms for SAFE and OFF, 10 ms for AGGRO) and glides over 23 ms when the mode changes.
    Each channel's gain carries over from block to block and goes back to 1 once the limiter has
    faded out completely; a mono block uses only the first channel's gain.

    The gain is kept as its reduction below 1: the release then decays towards 0, where single
    precision has room for every step, and the gain comes back to exactly 1. Released as a gain, the
    last steps towards 1 fall below half the spacing of single-precision values there, and the gain
    would rest at 0.999785 (-0.0019 dB) after any limiting. */
class Limiter
{
public:
    /** The level the limiter holds peaks to: -0.01 dB. */
    static float ceiling() noexcept;

    /** The hard safety clamp after the gain: -0.003 dB. */
    static float clampLevel() noexcept;

    /** Per-sample release coefficient for a clip mode (0 OFF, 1 SAFE, 2 AGGRO): 10 ms for AGGRO,
        150 ms otherwise. The sample rate counts as at least 1. */
    static float releaseCoefficient (int clipMode, float sampleRate) noexcept;

    /** Sets the ramp lengths for the ProcessSpec's rate and lets go of the gains. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    /** Both gains back to 1, every glide ended at its target. */
    void reset() noexcept;

    /** At rest in a clip mode: its release, blended fully in or (OFF) out. */
    void startAt (int clipModeIndex) noexcept;

    void process (const juce::dsp::AudioBlock<float>& block, int clipModeIndex) noexcept;

    /** The dry path: the blend moves on by the block and the gains go back to 1 once it rests at
        0; the release glide waits where it stands. */
    void skip (int numSamples, int clipModeIndex) noexcept;

    float getGain (int channel) const noexcept { return 1.0f - limiterGainReduction[channel]; }
    float getRelease() const noexcept { return limiterRelease; }
    int getClipMode() const noexcept { return lastClipMode; }
    const LinearSmoother& getOnSmoother() const noexcept { return limiterOnSmoother; }
    const LinearSmoother& getReleaseSmoother() const noexcept { return limiterReleaseSmoother; }

private:
    void setMode (int clipModeIndex) noexcept;
    bool isFadedOut() const noexcept;

    template <bool stereo>
    void runFor (const juce::dsp::AudioBlock<float>& block, bool fullyOn, bool releaseRamping) noexcept;

    template <bool stereo, bool fullyOn, bool releaseRamping>
    void run (const juce::dsp::AudioBlock<float>& block) noexcept;

    float sampleRate = 44100.0f;
    float limiterGainReduction[2] {}; // 1 - the gain of each channel, 0 when idle
    float limiterRelease = 0.0f;
    int lastClipMode = -1;
    LinearSmoother limiterOnSmoother, limiterReleaseSmoother;
};
