#include "engine/QelAudioProcessor.h"

#include "engine/stages/InputGuard.h"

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

    const auto tanh27 = tuning.tanh27Enabled.load (std::memory_order_relaxed);
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto channelsToProcess = juce::jmin (numChannels, 2);

    if (maxPreparedBlock < 1 || numSamples < 1 || numChannels < 1)
        return;

    const auto v3On = tuning.v3Enabled.load (std::memory_order_relaxed);
    const auto v3AmountNow = v3On ? juce::jlimit (0.0f, 5.0f, tuning.v3Amount.load (std::memory_order_relaxed)) : 0.0f;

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

    const auto p = takeParameterSnapshot();
    const CharacterCore::Controls character { p.tilt, p.tube, p.tape, p.tonePostRequested };
    const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) channelsToProcess, (size_t) numSamples);

    // The wet path runs unless the mix rests fully dry: bypassed, or with the mix at 0.
    if (dryWetMixer.setWetProportion (p.bypassOn ? 0.0f : p.mixValue))
    {
        // The signal chain. The dry signal is the block as the host delivered it, before the
        // input gain, once the guard has let it in.
        InputGuard::admitToTheChain (block);
        dryWetMixer.pushDrySamples (block);
        gains.processInputGain (block, p.inputGainDb);
        transformer.process (block, p.trafoOn, tuning.trafoDrivePercent.load (std::memory_order_relaxed), tanh27);
        characterCore.process (block, character, tanh27);
        gains.processOutputGain (block, p.outputGainDb);
        v3AndCrosstalk.process (block, v3On, v3AmountNow, tanh27);
        outputFilters.process (block, p.lowCutValue, p.highCutValue);
        fixedFilters.process (block);
        limiter.process (block, p.clipModeIndex);
        dryWetMixer.mixWetSamples (block);
    }
    else
    {
        // The output is the input, untouched. The stages move on by the block as if they had run,
        // so that the wet path resumes from where the parameters are now; the cut filters' engage
        // blends and the limiter's release glide simply wait where they stood. Only NaN and
        // infinite samples are silenced.
        InputGuard::silenceNonFinite (block);
        gains.skip (numSamples, p.inputGainDb, p.outputGainDb);
        transformer.skip (numSamples, p.trafoOn);
        characterCore.skip (numSamples, character);
        outputFilters.skip (numSamples, p.lowCutValue, p.highCutValue);
        limiter.skip (numSamples, p.clipModeIndex);
        dryWetMixer.skip (numSamples);
    }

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
