/*
 * Keeps a copy of the host's block and later blends it with the processed block by a gliding wet
 * proportion. prepare sizes the dry buffer and the glide. pushDrySamples must run before the block
 * is changed and mixWetSamples after, on a block no larger than the one pushed. skip moves the
 * glide on when the wet path does not run.
 */
#include "engine/stages/DryWetMix.h"

void DryWetMix::prepare (const juce::dsp::ProcessSpec& spec)
{
    dry.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, true, true);
    setRampLength (mixSmoother, spec.sampleRate, 0.02f);
}

void DryWetMix::reset() noexcept
{
    mixSmoother.setCurrentAndTargetValue (mixSmoother.getTargetValue());
}

void DryWetMix::startAt (float wetProportion) noexcept
{
    mixSmoother.setCurrentAndTargetValue (wetProportion);
}

bool DryWetMix::setWetProportion (float wetProportion) noexcept
{
    setSmootherTarget (mixSmoother, wetProportion);
    // This stays true while the glide still holds a nonzero value. For example, with the current
    // value at 0.3 heading to 0, the wet path keeps running until the fade to dry has ended.
    return mixSmoother.getCurrentValue() > 0.0f || mixSmoother.getTargetValue() > 0.0f;
}

void DryWetMix::pushDrySamples (const juce::dsp::AudioBlock<float>& block) noexcept
{
    jassert (block.getNumChannels() <= (size_t) dry.getNumChannels() && block.getNumSamples() <= (size_t) dry.getNumSamples());

    for (size_t c = 0; c < block.getNumChannels(); ++c)
        juce::FloatVectorOperations::copy (dry.getWritePointer ((int) c), block.getChannelPointer (c), (int) block.getNumSamples());
}

void DryWetMix::mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, numSamples - start);
        const auto before = mixSmoother.getCurrentValue();
        mixSmoother.skip (length);
        // A chunk whose glide moves from 0.2 to 0.3 takes p = 0.25 for all of its samples.
        const auto p = juce::jlimit (0.0f, 1.0f, 0.5f * (before + mixSmoother.getCurrentValue()));
        const auto dryGain = 1.0f - p;

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            const auto* drySamples = dry.getReadPointer ((int) c, start);
            auto* wetSamples = block.getChannelPointer (c) + start;

            for (int i = 0; i < length; ++i)
                wetSamples[i] = drySamples[i] * dryGain + wetSamples[i] * p;
        }
    }
}

void DryWetMix::skip (int numSamples) noexcept
{
    mixSmoother.skip (numSamples);
}
