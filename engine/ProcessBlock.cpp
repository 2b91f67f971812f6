#include "engine/QelAudioProcessor.h"

#include "engine/Saturation.h"
#include "engine/CutFilterValues.h"
#include "engine/Decibels.h"
#include "engine/Limiter.h"
#include "engine/OutputStages.h"
#include "engine/SmoothedValueTargets.h"
#include "engine/TransformerStage.h"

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

    setSmootherTargets (snapshot, sampleRate);

    CharacterBlock core;
    core.numSamples = numSamples;
    core.numChannels = channelsToProcess;
    core.stereo = stereo;
    core.tanh27 = tanh27;
    core.sampleRate = sampleRate;
    core.gateTarget = updateTapeGate (snapshot.tape, numSamples);

    const auto wetActive = mixSmoother.getCurrentValue() > 0.0f || mixSmoother.getTargetValue() > 0.0f;

    updateLimiterRelease (snapshot.clipModeIndex, sampleRate);

    // The character core's control inputs move once per block.
    tiltSmoother.skip (numSamples);
    tubeCoefficientSmoother.skip (numSamples);
    tapeCoefficientSmoother.skip (numSamples);
    tapeCurveSmoother.skip (numSamples);

    const auto gainBefore = inputGainSmoother.getCurrentValue();
    inputGainSmoother.skip (numSamples);
    const auto gainAfter = inputGainSmoother.getCurrentValue();

    if (wetActive)
        processWetPath (buffer, snapshot, core, crossfadeThisBlock, gainBefore, gainAfter, v3On, v3AmountNow);
    else
        processDryPath (core);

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

void QelAudioProcessor::setSmootherTargets (const ParameterSnapshot& p, float sampleRate) noexcept
{
    setSmootherTarget (inputGainSmoother, decibelsToGain (p.inputGainDb));
    setSmootherTarget (outputGainSmoother, decibelsToGain (p.outputGainDb));

    // A cut filter switched OFF keeps its last cutoff and only fades out, so that switching it
    // back on does not sweep the frequency.
    const auto highPassOn = isHighPassEngaged (p.lowCutValue);
    const auto lowPassOn = isLowPassEngaged (p.highCutValue);

    if (highPassOn)
        setSmootherTarget (highPassHzSmoother, effectiveHighPassCutoff (p.lowCutValue, sampleRate));

    if (lowPassOn)
        setSmootherTarget (lowPassHzSmoother, effectiveLowPassCutoff (p.highCutValue, sampleRate));

    setSmootherTarget (highPassOnSmoother, highPassOn ? 1.0f : 0.0f);
    setSmootherTarget (lowPassOnSmoother, lowPassOn ? 1.0f : 0.0f);

    setSmootherTarget (tiltSmoother, p.tilt);
    setSmootherTarget (tubeSmoother, p.tube);
    setSmootherTarget (tapeSmoother, p.tape);
    setSmootherTarget (tubeCoefficientSmoother, p.tube);
    setSmootherTarget (tapeCoefficientSmoother, p.tape);
    setSmootherTarget (tapeCurveSmoother, tapeCurve (p.tape));
    setSmootherTarget (trafoOnSmoother, p.trafoOn ? 1.0f : 0.0f);
    setSmootherTarget (mixSmoother, p.bypassOn ? 0.0f : p.mixValue);
    setSmootherTarget (limiterOnSmoother, p.clipModeIndex != 0 ? 1.0f : 0.0f);
}

//==============================================================================
void QelAudioProcessor::processWetPath (juce::AudioBuffer<float>& buffer, const ParameterSnapshot& snapshot, CharacterBlock& core,
                                        bool crossfadeThisBlock, float gainBefore, float gainAfter, bool v3On, float v3AmountNow)
{
    const auto n = core.numSamples;
    const auto nch = core.numChannels;

    // The dry signal is the block as the host delivered it, before the input gain.
    dryWetMixer.pushDrySamples (buffer, nch, n);

    for (int c = 0; c < nch; ++c)
        buffer.applyGainRamp (c, 0, n, gainBefore, gainAfter);

    processTransformer (buffer, n, nch, trafoOnSmoother, trafoBumpFilters,
                        trafoDrivePercent.load (std::memory_order_relaxed), core.tanh27);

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

    applyOutputGainRamp (buffer, n, nch, outputGainSmoother);

    if (v3On)
        processV3Stage (buffer, n, nch, driftPhase, v3AmountNow, core.tanh27);

    if (core.stereo)
        processCrosstalk (buffer, n);

    processOutputFilters (buffer, n, nch, core.sampleRate,
                          { outputHighPass, outputLowPass, highPassHzSmoother, lowPassHzSmoother,
                            highPassOnSmoother, lowPassOnSmoother, lastHighPassHz, lastLowPassHz });

    processFixedFilters (buffer, n, nch);
    processLimiter (buffer, n, core.stereo, limiterGain, limiterOnSmoother, limiterReleaseSmoother);
    mixDryWet (buffer, n, nch);
}

void QelAudioProcessor::processDryPath (const CharacterBlock& core)
{
    // The output is the input, untouched. The smoothers move on as if the wet path had run, so
    // that it resumes from where the parameters are now; the two engage blends and the release
    // glide simply wait where they stood.
    const auto n = core.numSamples;

    for (auto* smoother : { &tubeSmoother, &tapeSmoother, &trafoOnSmoother, &highPassHzSmoother, &lowPassHzSmoother,
                            &outputGainSmoother, &mixSmoother, &limiterOnSmoother, &toneOrderCrossfade })
        smoother->skip (n);

    settleToneOrder();
    followTapeGateEnvelope (core.gateTarget, n);

    if (limiterOnSmoother.getCurrentValue() <= 0.0f && limiterOnSmoother.getTargetValue() <= 0.0f)
        limiterGain[0] = limiterGain[1] = 1.0f;
}

//==============================================================================
void QelAudioProcessor::processFixedFilters (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept
{
    processFilterPairBlock (nyquistGuardLowPass, buffer, numSamples, numChannels);
    processFilterPairBlock (dcBlocker, buffer, numSamples, numChannels);
}

void QelAudioProcessor::updateLimiterRelease (int clipModeIndex, float sampleRate) noexcept
{
    if (clipModeIndex != lastClipMode || std::abs (sampleRate - lastCoefficientInputs.sampleRate) > 0.5f)
    {
        limiterRelease = Limiter::releaseCoefficient (clipModeIndex, sampleRate);
        setSmootherTarget (limiterReleaseSmoother, limiterRelease);
        lastClipMode = clipModeIndex;
    }
}

void QelAudioProcessor::mixDryWet (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept
{
    // The wet proportion follows mixSmoother chunk by chunk and nothing smooths it further, so
    // the mix is exactly dry once the smoother has reached 0 and the dry path can take over
    // without a jump.
    constexpr int chunkLength = 64;

    for (int pos = 0; pos < numSamples; pos += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, numSamples - pos);
        const auto before = mixSmoother.getCurrentValue();
        mixSmoother.skip (length);
        const auto p = juce::jlimit (0.0f, 1.0f, 0.5f * (before + mixSmoother.getCurrentValue()));
        dryWetMixer.mixWetSamples (buffer, numChannels, pos, length, p);
    }
}
