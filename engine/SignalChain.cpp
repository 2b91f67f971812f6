#include "engine/SignalChain.h"

#include "engine/stages/InputGuard.h"

//==============================================================================
void SignalChain::prepare (const juce::dsp::ProcessSpec& spec, const ParameterSnapshot& p)
{
    gains.prepare (spec);
    transformer.prepare (spec);
    characterCore.prepare (spec);
    v3AndCrosstalk.prepare (spec);
    outputFilters.prepare (spec);
    fixedFilters.prepare (spec);
    limiter.prepare (spec);
    dryWetMixer.prepare (spec);

    // The guard low-pass runs on the character core's set of its name, rebuilt with the others.
    constexpr auto guard = CharacterCoefficientSet::nyquistGuardLowPass;
    fixedFilters.shareGuardLowPass (characterCore.getSharedSet (guard), characterCore.getPreciseSharedSet (guard));

    // Every stage starts at rest at the current parameters.
    gains.startAt (p.inputGainDb, p.outputGainDb);
    transformer.startAt (p.trafoOn);
    characterCore.startAt ({ p.tilt, p.tube, p.tape, p.tonePostRequested });
    outputFilters.startAt (p.lowCutValue, p.highCutValue);
    limiter.startAt (p.clipModeIndex);
    dryWetMixer.startAt (p.bypassOn ? 0.0f : p.mixValue);
}

void SignalChain::reset() noexcept
{
    gains.reset();
    transformer.reset();
    characterCore.reset();
    v3AndCrosstalk.reset();
    outputFilters.reset();
    fixedFilters.reset();
    limiter.reset();
    dryWetMixer.reset();
}

//==============================================================================
int SignalChain::processBuffer (juce::AudioBuffer<float>& buffer, const ParameterSnapshot& p, const EngineTuning& tuning) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto channelsToProcess = juce::jmin (buffer.getNumChannels(), 2);

    for (int channel = channelsToProcess; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    process ({ buffer.getArrayOfWritePointers(), (size_t) channelsToProcess, (size_t) numSamples }, p, tuning);
    return channelsToProcess;
}

void SignalChain::process (const juce::dsp::AudioBlock<float>& block, const ParameterSnapshot& p, const EngineTuning& tuning) noexcept
{
    const auto tanh27 = tuning.tanh27Enabled.load (std::memory_order_relaxed);
    const auto v3On = tuning.v3Enabled.load (std::memory_order_relaxed);
    const auto v3AmountNow = v3On ? juce::jlimit (0.0f, 5.0f, tuning.v3Amount.load (std::memory_order_relaxed)) : 0.0f;
    const CharacterCore::Controls character { p.tilt, p.tube, p.tape, p.tonePostRequested };

    // The wet path runs unless the mix rests fully dry: bypassed, or with the mix at 0.
    if (dryWetMixer.setWetProportion (p.bypassOn ? 0.0f : p.mixValue))
    {
        // The dry signal is the block as the host delivered it, before the input gain, once the
        // guard has let it in.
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
        const auto numSamples = (int) block.getNumSamples();
        InputGuard::silenceNonFinite (block);
        gains.skip (numSamples, p.inputGainDb, p.outputGainDb);
        transformer.skip (numSamples, p.trafoOn);
        characterCore.skip (numSamples, character);
        outputFilters.skip (numSamples, p.lowCutValue, p.highCutValue);
        limiter.skip (numSamples, p.clipModeIndex);
        dryWetMixer.skip (numSamples);
    }
}
