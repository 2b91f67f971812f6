#pragma once

#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <limits>
#include <vector>

/** The user's output high-pass (outLowCutFreq) and low-pass (outHighCutFreq): one state-variable
    filter per channel and kind, the high-pass first. Each is blended in by its engage smoother
    (40 ms and 30 ms); the cutoffs follow their own smoothers (40 ms and 25 ms) in whole hertz, and
    the filters are retuned only when a whole-hertz cutoff changes. A filter switched OFF keeps its
    last cutoff and only fades out, so switching it back on does not sweep the frequency. Both
    filters always run, whatever their blends. */
class OutputFilters
{
public:
    /** Sets the filters' rate, type and resonance and the ramp lengths, clears the filters, and
        works out the filters' coefficients for every whole hertz a cutoff can take at this rate
        (allocates). The cutoffs they were last tuned to are kept: the first block retunes them
        only if they moved. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filters' states and ends every glide at its target. */
    void reset() noexcept;

    /** Filters tuned to and smoothers at rest at the cut filter values (Hz, with their OFF values). */
    void startAt (float lowCutValue, float highCutValue) noexcept;

    void process (const juce::dsp::AudioBlock<float>& block, float lowCutValue, float highCutValue) noexcept;

    /** The dry path: the cutoff glides move on by the block; the engage blends wait where they
        stand. */
    void skip (int numSamples, float lowCutValue, float highCutValue) noexcept;

    const LinearSmoother& getHighPassHzSmoother() const noexcept { return highPassHzSmoother; }
    const LinearSmoother& getLowPassHzSmoother() const noexcept { return lowPassHzSmoother; }
    const LinearSmoother& getHighPassOnSmoother() const noexcept { return highPassOnSmoother; }
    const LinearSmoother& getLowPassOnSmoother() const noexcept { return lowPassOnSmoother; }

    /** The cutoffs the filters were last tuned to; -1 before the first block. */
    float getLastHighPassHz() const noexcept { return lastHighPassHz; }
    float getLastLowPassHz() const noexcept { return lastLowPassHz; }

    /** How an engage blend stands over a block: at rest fully out or fully in, or gliding. */
    enum class Blend
    {
        out,
        in,
        gliding
    };

private:
    void setTargets (float lowCutValue, float highCutValue) noexcept;
    bool retune (TptFilter (&filters)[2], float& lastHz, float cutoffHz) noexcept;
    TptFilter::Tuning tuningFor (float cutoffHz) const noexcept;

    template <bool stereo, bool hzRamping, Blend highPassBlend, Blend lowPassBlend>
    void run (const juce::dsp::AudioBlock<float>& block) noexcept;

    float sampleRate = 44100.0f;

    // The coefficients of every whole-hertz cutoff up to the highest one this rate allows, by
    // cutoff: a glide retunes on every sample where its whole-hertz cutoff moves, and a tangent
    // in double precision there costs more than both filters' work on the sample.
    std::vector<TptFilter::Tuning> tuningPerHertz;

    // The cut filter values the targets were last set from: the same values set the same
    // targets again, so a block whose values did not move skips the work.
    float lastLowCutValue = std::numeric_limits<float>::quiet_NaN();
    float lastHighCutValue = std::numeric_limits<float>::quiet_NaN();

    TptFilter outputHighPass[2];
    TptFilter outputLowPass[2];
    LinearSmoother highPassHzSmoother, lowPassHzSmoother, highPassOnSmoother, lowPassOnSmoother;
    float lastHighPassHz = -1.0f;
    float lastLowPassHz = -1.0f;
};
