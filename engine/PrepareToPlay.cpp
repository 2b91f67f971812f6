#include "engine/QelAudioProcessor.h"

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

    // Preparing allocates for the block size, which a host may announce beyond what memory holds.
    // Should an allocation throw, the chain stays unprepared rather than half-prepared for a size
    // it never got.
    const auto spec = SignalChain::specFor (sampleRate, samplesPerBlock);
    maxPreparedBlock = 0;
    chain.prepare (spec, values.takeSnapshot());
    maxPreparedBlock = (int) spec.maximumBlockSize;
}
