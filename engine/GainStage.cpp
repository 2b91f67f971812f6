/*
 * Applies input and output gain as one linear ramp per block. Each smoother holds a linear gain
 * converted from decibels and is advanced by the block's length. The gains before and after that
 * advance bound a straight ramp applied to every channel. skip moves both smoothers as far as a
 * processed block would, without touching audio.
 */
#include "engine/GainStage.h"

#include "engine/Decibels.h"

namespace
{
    // Both gains glide over 20 ms, which is 960 samples at 48 kHz.
    constexpr float glideSeconds = 0.02f;

    /** Multiplies the samples by a gain moving in equal steps from startGain towards endGain, the
        way juce::AudioBuffer::applyGainRamp does, down to its handling of a constant gain of 1 and
        of 0. */
    void applyGainRamp (float* samples, int numSamples, float startGain, float endGain) noexcept
    {
        // A constant gain needs no ramp: 1 leaves the samples untouched and 0 clears them exactly.
        if (startGain == endGain)
        {
            if (startGain == 1.0f)
                return;

            if (startGain == 0.0f)
                juce::FloatVectorOperations::clear (samples, numSamples);
            else
                juce::FloatVectorOperations::multiply (samples, startGain, numSamples);

            return;
        }

        // From 1 to 0.5 over 4 samples the step is -0.125, giving gains 1, 0.875, 0.75 and 0.625;
        // the end gain itself is first applied by the next block.
        const auto increment = (endGain - startGain) / (float) numSamples;

        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] *= startGain;
            startGain += increment;
        }
    }
} // namespace

void GainStage::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    setRampLength (inputGainSmoother, spec.sampleRate, glideSeconds);
    setRampLength (outputGainSmoother, spec.sampleRate, glideSeconds);
}

void GainStage::reset() noexcept
{
    // Jumps each smoother to its target, ending any glide in progress.
    for (auto* smoother : { &inputGainSmoother, &outputGainSmoother })
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void GainStage::startAt (float inputGainDb, float outputGainDb) noexcept
{
    inputGainSmoother.setCurrentAndTargetValue (decibelsToGain (inputGainDb));
    outputGainSmoother.setCurrentAndTargetValue (decibelsToGain (outputGainDb));
}

void GainStage::processInputGain (const juce::dsp::AudioBlock<float>& block, float inputGainDb) noexcept
{
    setSmootherTarget (inputGainSmoother, decibelsToGain (inputGainDb));
    applyRamp (block, inputGainSmoother);
}

void GainStage::processOutputGain (const juce::dsp::AudioBlock<float>& block, float outputGainDb) noexcept
{
    setSmootherTarget (outputGainSmoother, decibelsToGain (outputGainDb));
    applyRamp (block, outputGainSmoother);
}

void GainStage::skip (int numSamples, float inputGainDb, float outputGainDb) noexcept
{
    setSmootherTarget (inputGainSmoother, decibelsToGain (inputGainDb));
    setSmootherTarget (outputGainSmoother, decibelsToGain (outputGainDb));
    inputGainSmoother.skip (numSamples);
    outputGainSmoother.skip (numSamples);
}

void GainStage::applyRamp (const juce::dsp::AudioBlock<float>& block, LinearSmoother& smoother) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    // Read before advancing, so the ramp starts where the previous block's ramp ended.
    const auto before = smoother.getCurrentValue();
    smoother.skip (numSamples);
    const auto after = smoother.getCurrentValue();

    for (size_t c = 0; c < block.getNumChannels(); ++c)
        applyGainRamp (block.getChannelPointer (c), numSamples, before, after);
}
