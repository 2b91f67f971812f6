#include "engine/stages/GainStage.h"

#include "engine/dsp/Decibels.h"

#include <algorithm>

float GainStage::Conversion::toGain (float decibels) noexcept
{
    if (decibels != lastDecibels)
    {
        lastDecibels = decibels;
        lastGain = decibelsToGain (decibels);
    }

    return lastGain;
}

namespace
{
    constexpr float glideSeconds = 0.02f;

    /** Multiplies the channels by a gain moving in equal steps from startGain towards endGain, the
        way juce::AudioBuffer::applyGainRamp does on each channel, down to its handling of a
        constant gain of 1 and of 0. The steps are added up one after the other, as there; the
        channels share them, a chunk at a time, and each channel is then multiplied by the chunk's
        gains in a loop the compiler can vectorise. */
    void applyGainRamp (const juce::dsp::AudioBlock<float>& block, float startGain, float endGain) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();
        const auto numChannels = block.getNumChannels();

        if (startGain == endGain)
        {
            if (startGain == 1.0f)
                return;

            // Plain loops, which the compiler vectorises without the library call's set-up: the
            // blocks can be short.
            for (size_t c = 0; c < numChannels; ++c)
            {
                auto* samples = block.getChannelPointer (c);

                if (startGain == 0.0f)
                    std::fill (samples, samples + numSamples, 0.0f);
                else
                    for (int i = 0; i < numSamples; ++i)
                        samples[i] *= startGain;
            }

            return;
        }

        constexpr int chunkLength = 64;
        const auto increment = (endGain - startGain) / (float) numSamples;
        float gains[chunkLength];
        auto gain = startGain;

        for (int start = 0; start < numSamples; start += chunkLength)
        {
            const auto length = juce::jmin (chunkLength, numSamples - start);

            for (int i = 0; i < length; ++i)
            {
                gains[i] = gain;
                gain += increment;
            }

            for (size_t c = 0; c < numChannels; ++c)
            {
                auto* samples = block.getChannelPointer (c) + start;

                for (int i = 0; i < length; ++i)
                    samples[i] *= gains[i];
            }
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
    for (auto* smoother : { &inputGainSmoother, &outputGainSmoother })
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void GainStage::startAt (float inputGainDb, float outputGainDb) noexcept
{
    inputGainSmoother.setCurrentAndTargetValue (inputGain.toGain (inputGainDb));
    outputGainSmoother.setCurrentAndTargetValue (outputGain.toGain (outputGainDb));
}

void GainStage::processInputGain (const juce::dsp::AudioBlock<float>& block, float inputGainDb) noexcept
{
    setSmootherTarget (inputGainSmoother, inputGain.toGain (inputGainDb));
    applyRamp (block, inputGainSmoother);
}

void GainStage::processOutputGain (const juce::dsp::AudioBlock<float>& block, float outputGainDb) noexcept
{
    setSmootherTarget (outputGainSmoother, outputGain.toGain (outputGainDb));
    applyRamp (block, outputGainSmoother);
}

void GainStage::skip (int numSamples, float inputGainDb, float outputGainDb) noexcept
{
    setSmootherTarget (inputGainSmoother, inputGain.toGain (inputGainDb));
    setSmootherTarget (outputGainSmoother, outputGain.toGain (outputGainDb));
    inputGainSmoother.skip (numSamples);
    outputGainSmoother.skip (numSamples);
}

void GainStage::applyRamp (const juce::dsp::AudioBlock<float>& block, LinearSmoother& smoother) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    const auto before = smoother.getCurrentValue();
    smoother.skip (numSamples);
    const auto after = smoother.getCurrentValue();

    applyGainRamp (block, before, after);
}
