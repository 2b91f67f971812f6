#pragma once

#include "engine/LinearSmoother.h"
#include "engine/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

/** The user's output high-pass (outLowCutFreq) and low-pass (outHighCutFreq): one state-variable
    filter per channel and kind, the high-pass first. Each is blended in by its engage smoother
    (40 ms and 30 ms); the cutoffs follow their own smoothers (40 ms and 25 ms) in whole hertz, and
    the filters are retuned only when a whole-hertz cutoff changes. A filter switched OFF keeps its
    last cutoff and only fades out, so switching it back on does not sweep the frequency. Both
    filters always run, whatever their blends. */
class OutputFilters
{
public:
    /** Sets the filters' rate, type and resonance and the ramp lengths, and clears the filters.
        The cutoffs they were last tuned to are kept: the first block retunes them only if they
        moved. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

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

private:
    void setTargets (float lowCutValue, float highCutValue) noexcept;
    bool retuneTo (float highPassValue, float lowPassValue) noexcept;

    template <bool stereo>
    void run (const juce::dsp::AudioBlock<float>& block) noexcept;

    float sampleRate = 44100.0f;
    TptFilter outputHighPass[2];
    TptFilter outputLowPass[2];
    LinearSmoother highPassHzSmoother, lowPassHzSmoother, highPassOnSmoother, lowPassOnSmoother;
    float lastHighPassHz = -1.0f;
    float lastLowPassHz = -1.0f;
};
