#include "engine/QelAudioProcessor.h"

#include "engine/Saturation.h"

namespace
{
    float load (const std::atomic<float>* value, float valueWhenMissing) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : valueWhenMissing;
    }
} // namespace

//==============================================================================
void QelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto tanh27 = tanh27Enabled.load (std::memory_order_relaxed);
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto channelsToProcess = juce::jmin (numChannels, 2);
    const auto stereo = channelsToProcess == 2;
    const auto sampleRate = (float) getSampleRate();

    if (maxPreparedBlock < 1 || numSamples < 1 || numChannels < 1)
        return;

    const auto v3On = v3Enabled.load (std::memory_order_relaxed);
    const auto v3AmountNow = v3On ? juce::jlimit (0.0f, 5.0f, v3Amount.load (std::memory_order_relaxed)) : 0.0f;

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

    const auto snapshot = takeParameterSnapshot();

    updateToneOrderState (snapshot.tonePostRequested);
    const auto crossfadeThisBlock = toneOrderCrossfadeActive;

    setCharacterTargets (snapshot);

    CharacterBlock core;
    core.numSamples = numSamples;
    core.numChannels = channelsToProcess;
    core.stereo = stereo;
    core.tanh27 = tanh27;
    core.sampleRate = sampleRate;
    core.gateTarget = updateTapeGate (snapshot.tape, numSamples);

    // The character core's control inputs move once per block.
    tiltSmoother.skip (numSamples);
    tubeCoefficientSmoother.skip (numSamples);
    tapeCoefficientSmoother.skip (numSamples);
    tapeCurveSmoother.skip (numSamples);

    if (dryWetMixer.setWetProportion (snapshot.bypassOn ? 0.0f : snapshot.mixValue))
        processWetPath (buffer, snapshot, core, crossfadeThisBlock, v3On, v3AmountNow);
    else
        processDryPath (snapshot, core);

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

void QelAudioProcessor::setCharacterTargets (const ParameterSnapshot& p) noexcept
{
    setSmootherTarget (tiltSmoother, p.tilt);
    setSmootherTarget (tubeSmoother, p.tube);
    setSmootherTarget (tapeSmoother, p.tape);
    setSmootherTarget (tubeCoefficientSmoother, p.tube);
    setSmootherTarget (tapeCoefficientSmoother, p.tape);
    setSmootherTarget (tapeCurveSmoother, tapeCurve (p.tape));
}

//==============================================================================
void QelAudioProcessor::processWetPath (juce::AudioBuffer<float>& buffer, const ParameterSnapshot& snapshot, CharacterBlock& core,
                                        bool crossfadeThisBlock, bool v3On, float v3AmountNow)
{
    const auto n = core.numSamples;
    const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) core.numChannels, (size_t) n);

    // The dry signal is the block as the host delivered it, before the input gain.
    dryWetMixer.pushDrySamples (block);
    gains.processInputGain (block, snapshot.inputGainDb);
    transformer.process (block, snapshot.trafoOn, trafoDrivePercent.load (std::memory_order_relaxed), core.tanh27);

    core.runToneFilters = updateToneActivity (n);
    updateCharacterCoefficients (core.sampleRate, tiltSmoother.getCurrentValue(), tapeCurveSmoother.getCurrentValue(),
                                 tapeCoefficientSmoother.getCurrentValue(), tubeCoefficientSmoother.getCurrentValue());
    updateCharacterActivity (core, snapshot.tube, snapshot.tape);

    if (crossfadeThisBlock)
        copyToCrossfadeScratch (buffer, core);

    processCharacterBlock (primaryChain, buffer, activeToneOrder, core);

    if (crossfadeThisBlock)
        processToneOrderCrossfade (buffer, core);
    else
        toneOrderCrossfade.skip (n);

    gains.processOutputGain (block, snapshot.outputGainDb);
    v3AndCrosstalk.process (block, v3On, v3AmountNow, core.tanh27);
    outputFilters.process (block, snapshot.lowCutValue, snapshot.highCutValue);
    fixedFilters.process (block);
    limiter.process (block, snapshot.clipModeIndex);
    dryWetMixer.mixWetSamples (block);
}

void QelAudioProcessor::processDryPath (const ParameterSnapshot& snapshot, const CharacterBlock& core)
{
    // The output is the input, untouched. The stages move on as if the wet path had run, so that
    // it resumes from where the parameters are now; the cut filters' engage blends and the
    // limiter's release glide simply wait where they stood.
    const auto n = core.numSamples;

    gains.skip (n, snapshot.inputGainDb, snapshot.outputGainDb);
    transformer.skip (n, snapshot.trafoOn);

    tubeSmoother.skip (n);
    tapeSmoother.skip (n);
    settleToneOrder();
    followTapeGateEnvelope (core.gateTarget, n);

    outputFilters.skip (n, snapshot.lowCutValue, snapshot.highCutValue);
    limiter.skip (n, snapshot.clipModeIndex);
    dryWetMixer.skip (n);
}
