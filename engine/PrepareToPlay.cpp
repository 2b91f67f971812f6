#include "engine/QelAudioProcessor.h"

namespace
{
    constexpr int smallestPreparedBlock = 32768;
} // namespace

//==============================================================================
void QelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    slots.fillInactiveSlotOnFirstActivation();

    // Every design divides by the sample rate. A rate that is not a positive number leaves the
    // engine unprepared, and unprepared blocks pass through untouched.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
    {
        maxPreparedBlock = 0;
        return;
    }

    // Hosts announce the rate before preparing; this keeps getSampleRate() equal to the rate the
    // stages were prepared for when a caller prepares the processor directly.
    setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);

    // The engine is always prepared for two channels, whatever the bus layout, and never for
    // blocks below 32768 samples; longer host blocks are split.
    maxPreparedBlock = juce::jmax (samplesPerBlock, smallestPreparedBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maxPreparedBlock, 2 };

    chain.prepare (spec, takeParameterSnapshot());
}
