#include "engine/QelAudioProcessor.h"

#include <cmath>

namespace
{
    /** A parameter's value, or the given default when the processor holds no pointer for it or
        the value is not finite: a host can set a NaN normalised value, which JUCE's float and
        boolean parameters keep as they get it. The saved state writes the default for it too. */
    float load (const std::atomic<float>* value, float defaultValue) noexcept
    {
        const auto v = value != nullptr ? value->load (std::memory_order_relaxed) : defaultValue;
        return std::isfinite (v) ? v : defaultValue;
    }
} // namespace

//==============================================================================
void QelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto channelsToProcess = juce::jmin (numChannels, 2);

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

    for (int channel = channelsToProcess; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) channelsToProcess, (size_t) numSamples);
    chain.process (block, takeParameterSnapshot(), tuning);

    updateOutputMeters (buffer, channelsToProcess);
}

//==============================================================================
ParameterSnapshot QelAudioProcessor::takeParameterSnapshot() const noexcept
{
    const ParameterSnapshot defaults;
    ParameterSnapshot s;
    s.bypassOn = load (bypassOnValue, 0.0f) > 0.5f;
    s.inputGainDb = load (inputGainValue, defaults.inputGainDb);
    s.outputGainDb = load (outputGainValue, defaults.outputGainDb);
    s.trafoOn = load (trafoOnValue, 1.0f) > 0.5f;
    s.lowCutValue = load (outLowCutFreqValue, defaults.lowCutValue);
    s.highCutValue = load (outHighCutFreqValue, defaults.highCutValue);
    s.mixValue = load (globalMixValue, 100.0f) / 100.0f;
    s.clipModeIndex = (int) load (clipModeValue, (float) defaults.clipModeIndex);
    s.tonePostRequested = load (tonePostValue, 0.0f) > 0.5f;
    s.tilt = load (toneTiltValue, defaults.tilt);
    s.tube = load (tubeMixValue, 0.0f) / 100.0f;
    s.tape = load (tapeMixValue, 0.0f) / 100.0f;
    return s;
}
