#include "engine/QelAudioProcessor.h"

void QelAudioProcessor::prepareToPlay (double, int samplesPerBlock)
{
    fillInactiveSlotOnFirstActivation();

    // Never prepared below 32768 samples, so that ordinary host blocks are processed whole.
    maxPreparedBlock = juce::jmax (samplesPerBlock, 32768);
}
