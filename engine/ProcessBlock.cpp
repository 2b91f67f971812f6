#include "engine/QelAudioProcessor.h"

//==============================================================================
void QelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (maxPreparedBlock < 1 || numSamples < 1 || numChannels < 1)
        return;

    // A host block longer than the prepared size is processed as consecutive complete blocks over
    // the same channel memory; the referring buffer keeps its channel table in its own storage.
    if (numSamples > maxPreparedBlock)
    {
        for (int start = 0; start < numSamples; start += maxPreparedBlock)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), numChannels, start,
                                           juce::jmin (numSamples - start, maxPreparedBlock));
            processBlock (part, midi);
        }

        return;
    }

    updateOutputMeters (buffer, chain.processBuffer (buffer, values.takeSnapshot(), tuning));
}
