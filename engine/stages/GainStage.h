#pragma once

#include "engine/dsp/LinearSmoother.h"

#include <juce_dsp/juce_dsp.h>

#include <limits>

/** The two gains of the wet path: the input gain in front of the transformer and the output gain
    after the character core. Each glides over 20 ms and is applied as a straight ramp over the
    block, from where its smoother stood before the block to where it stands after it. The gains
    are given in dB, -100 dB and below being silence. */
class GainStage
{
public:
    /** Sets the ramp lengths for the ProcessSpec's rate. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    /** Ends any glide at its target. */
    void reset() noexcept;

    /** Both gains at rest at these values. */
    void startAt (float inputGainDb, float outputGainDb) noexcept;

    void processInputGain (const juce::dsp::AudioBlock<float>& block, float inputGainDb) noexcept;
    void processOutputGain (const juce::dsp::AudioBlock<float>& block, float outputGainDb) noexcept;

    /** The dry path: both glides move on by the block, so the wet path resumes where they are now. */
    void skip (int numSamples, float inputGainDb, float outputGainDb) noexcept;

    const LinearSmoother& getInputGainSmoother() const noexcept { return inputGainSmoother; }
    const LinearSmoother& getOutputGainSmoother() const noexcept { return outputGainSmoother; }

private:
    static void applyRamp (const juce::dsp::AudioBlock<float>& block, LinearSmoother& smoother) noexcept;

    /** A gain's level in dB as a factor, worked out again only when the level moves: the
        conversion costs a power function, and most blocks bring the level of the block before. */
    struct Conversion
    {
        float lastDecibels = std::numeric_limits<float>::quiet_NaN();
        float lastGain = 0.0f;

        float toGain (float decibels) noexcept;
    };

    LinearSmoother inputGainSmoother, outputGainSmoother;
    Conversion inputGain, outputGain;
};
