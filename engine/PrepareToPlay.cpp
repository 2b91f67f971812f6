#include "engine/QelAudioProcessor.h"

#include "engine/CharacterCore.h"
#include "engine/CutFilterValues.h"
#include "engine/Limiter.h"
#include "engine/Saturation.h"

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    constexpr float butterworthQ = 0.707f;
    constexpr int smallestPreparedBlock = 32768;

    // The neutral designs below cap their frequencies at 0.45·fs, as the block-rate rebuild of
    // the character core does, so that no set is designed at or above half the sample rate.
    constexpr float characterFrequencyLimit = 0.45f;

    float decibelsToLinear (float db) noexcept
    {
        return juce::Decibels::decibelsToGain (db, -100.0f);
    }

    // The ramps whose length is a single-precision constant: widened to double only for the
    // multiplication, so 20 ms at 44.1 kHz is 881 steps, not 882.
    template <typename Smoother>
    void setRamp (Smoother& smoother, double sampleRate, float seconds)
    {
        smoother.reset (sampleRate, (double) seconds);
    }

    template <typename Smoother>
    void setRampInDoublePrecision (Smoother& smoother, double sampleRate, double seconds)
    {
        smoother.reset (sampleRate, seconds);
    }
} // namespace

//==============================================================================
void QelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    fillInactiveSlotOnFirstActivation();

    // Every design divides by the sample rate. A rate that is not a positive number leaves the
    // engine unprepared, and unprepared blocks pass through untouched.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
    {
        maxPreparedBlock = 0;
        return;
    }

    // Hosts announce the rate before preparing; this keeps getSampleRate(), which the block
    // driver works with, equal to the rate the filters were designed for when a caller
    // prepares the processor directly.
    setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);

    maxPreparedBlock = juce::jmax (samplesPerBlock, smallestPreparedBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maxPreparedBlock, 2 };
    const auto snapshot = takeParameterSnapshot();
    const auto fs = (float) sampleRate;

    prepareFilters (spec, snapshot);

    crossfadeScratch.setSize (2, maxPreparedBlock, false, false, true);
    dryWetMixer.prepare (2, maxPreparedBlock);

    clearDetectorStates (primaryChain);
    clearDetectorStates (secondaryChain);
    tapeEnvAttackCoeff = std::exp (-1.0f / (0.0005f * fs));
    tapeEnvReleaseCoeff = std::exp (-1.0f / (0.01f * fs));
    driftSmoothingCoeff = std::exp (-1.0f / fs);
    detectorAttackCoeff = std::exp (-1.0f / (0.004f * fs));
    detectorReleaseFastCoeff = std::exp (-1.0f / (0.05f * fs));
    detectorReleaseSlowCoeff = std::exp (-1.0f / (0.2f * fs));
    detectorHighPassCoeff = std::exp (-6.2831855f * 90.0f / fs);
    tapeGateCoefficient = std::exp (-1.0f / (0.01f * fs));
    limiterGain[0] = limiterGain[1] = 1.0f;

    limiterRelease = Limiter::releaseCoefficient (snapshot.clipModeIndex, fs);
    lastClipMode = snapshot.clipModeIndex;

    prepareSmoothers (sampleRate, snapshot);

    activeToneOrder = pendingToneOrder = snapshot.tonePostRequested;
    toneOrderCrossfadeActive = false;

    tapeGateOpen = snapshot.tape >= 0.0015f;
    tapeGateHoldSamples = tapeGateOpen ? tapeGateHoldLength (fs) : 0;
    tapeGateEnvelope = tapeGateOpen ? 1.0f : 0.0f;

    // Sample rate 0 and unknown controls: the first wet block rebuilds every coefficient set.
    lastCoefficientInputs = CharacterCoefficientInputs {};
}

//==============================================================================
void QelAudioProcessor::prepareFilters (const juce::dsp::ProcessSpec& spec, const ParameterSnapshot& snapshot)
{
    const auto sampleRate = spec.sampleRate;
    const auto fs = (float) sampleRate;

    for (auto* chain : { &primaryChain, &secondaryChain })
        for (auto pair : characterChainFilterPairs)
            for (auto& filter : (chain->*pair).filters)
                filter.prepare (spec);

    for (auto* pair : { &nyquistGuardLowPass, &dcBlocker, &trafoBumpFilters })
        for (auto& filter : pair->filters)
            filter.prepare (spec);

    for (auto& filter : dcBlockerPrecise.filters)
        filter.prepare (spec);

    // The shared sets of the character core, at neutral settings until the first wet block
    // rebuilds them from the smoothed controls.
    const auto limit = characterFrequencyLimit * fs;
    const auto capped = [limit] (float hz)
    { return juce::jmin (limit, hz); };
    const auto plus2dB = decibelsToLinear (2.0f);
    const auto minus2dB = decibelsToLinear (-2.0f);

    characterCoefficients[0] = Coefficients::makeLowShelf (sampleRate, capped (100.0f), butterworthQ, 1.0f);
    characterCoefficients[1] = Coefficients::makeHighShelf (sampleRate, capped (3000.0f), butterworthQ, 1.0f);
    characterCoefficients[2] = Coefficients::makePeakFilter (sampleRate, capped (1500.0f), butterworthQ, 1.0f);
    characterCoefficients[3] = Coefficients::makePeakFilter (sampleRate, capped (1500.0f), butterworthQ, 1.0f);
    characterCoefficients[4] = Coefficients::makePeakFilter (sampleRate, capped (5500.0f), 3.0f, 1.0f);
    characterCoefficients[5] = Coefficients::makePeakFilter (sampleRate, capped (50.0f), 1.0f, 1.0f);
    characterCoefficients[6] = Coefficients::makeLowPass (sampleRate, juce::jmin (0.49f * fs, 20000.0f), butterworthQ);
    characterCoefficients[7] = Coefficients::makeHighShelf (sampleRate, capped (9500.0f), butterworthQ, plus2dB);
    characterCoefficients[8] = Coefficients::makeHighShelf (sampleRate, capped (9500.0f), butterworthQ, minus2dB);
    characterCoefficients[9] = Coefficients::makeHighPass (sampleRate, capped (700.0f), butterworthQ);
    characterCoefficients[10] = Coefficients::makeHighShelf (sampleRate, capped (4000.0f), butterworthQ, 1.0f);
    characterCoefficients[11] = Coefficients::makeHighShelf (sampleRate, capped (10000.0f), butterworthQ, 1.0f);
    characterCoefficients[12] = Coefficients::makePeakFilter (sampleRate, capped (752.0f), 0.5f, 1.0f);
    characterCoefficients[13] = Coefficients::makePeakFilter (sampleRate, capped (5500.0f), 3.0f, 1.0f);

    for (size_t set = 0; set < characterCoefficientSetUsers.size(); ++set)
        if (const auto user = characterCoefficientSetUsers[set])
            for (auto* chain : { &primaryChain, &secondaryChain })
                for (auto& filter : (chain->*user).filters)
                    filter.coefficients = characterCoefficients[set];

    for (auto& filter : nyquistGuardLowPass.filters)
        filter.coefficients = characterCoefficients[CharacterCoefficientSet::nyquistGuardLowPass];

    // The fixed sets: the transformer's +1.5 dB bump at 90 Hz, the tape head's +6 dB bump at
    // 80 Hz (one set for all four of its filters) and the 10 Hz DC blocker.
    const auto trafoBump = Coefficients::makePeakFilter (sampleRate, 90.0f, 0.5f, std::pow (10.0f, 0.075f));
    const auto headBump = Coefficients::makePeakFilter (sampleRate, 80.0f, 0.3f, std::pow (10.0f, 0.3f));
    const auto dcBlock = Coefficients::makeHighPass (sampleRate, 10.0f, butterworthQ);

    for (auto& filter : trafoBumpFilters.filters)
        filter.coefficients = trafoBump;

    for (auto* chain : { &primaryChain, &secondaryChain })
        for (auto& filter : chain->tapeHeadBump.filters)
            filter.coefficients = headBump;

    for (auto& filter : dcBlocker.filters)
        filter.coefficients = dcBlock;

    // Above about 182 kHz the 10 Hz high-pass rounded to float has a pole on or outside the unit
    // circle; there it is designed and run in double precision instead.
    dcBlockerRunsPrecise = ! hasStablePoles (*dcBlock);
    const auto preciseDcBlock = juce::dsp::IIR::Coefficients<double>::makeHighPass (sampleRate, 10.0, (double) butterworthQ);

    for (auto& filter : dcBlockerPrecise.filters)
        filter.coefficients = preciseDcBlock;

    // A JUCE filter sizes its state for its coefficients' order in reset(), and the set above
    // replaces the first-order default it was prepared with; resetting once more keeps that
    // reallocation off the audio thread.
    for (auto& filter : dcBlockerPrecise.filters)
        filter.reset();

    // The output cut filters: one state-variable filter per channel and kind, tuned to the
    // current parameters.
    const auto highPassHz = effectiveHighPassCutoff (snapshot.lowCutValue, fs);
    const auto lowPassHz = effectiveLowPassCutoff (snapshot.highCutValue, fs);

    for (int c = 0; c < 2; ++c)
    {
        auto& highPass = outputHighPass[c];
        highPass.setType (TptFilter::Type::highpass);
        highPass.setResonance (butterworthQ);
        highPass.prepare (spec);
        highPass.setCutoffFrequency (highPassHz);

        auto& lowPass = outputLowPass[c];
        lowPass.setType (TptFilter::Type::lowpass);
        lowPass.setResonance (butterworthQ);
        lowPass.prepare (spec);
        lowPass.setCutoffFrequency (lowPassHz);
    }
}

//==============================================================================
void QelAudioProcessor::prepareSmoothers (double sampleRate, const ParameterSnapshot& p)
{
    const auto fs = (float) sampleRate;

    setRamp (inputGainSmoother, sampleRate, 0.02f);
    setRamp (outputGainSmoother, sampleRate, 0.02f);
    setRamp (highPassHzSmoother, sampleRate, 0.04f);
    setRamp (lowPassHzSmoother, sampleRate, 0.025f);
    setRampInDoublePrecision (highPassOnSmoother, sampleRate, 0.04);
    setRampInDoublePrecision (lowPassOnSmoother, sampleRate, 0.03);
    setRamp (tiltSmoother, sampleRate, 0.09f);
    setRamp (mixSmoother, sampleRate, 0.02f);
    setRamp (tubeSmoother, sampleRate, 0.02f);
    setRamp (tapeSmoother, sampleRate, 0.02f);
    setRamp (tubeCoefficientSmoother, sampleRate, 0.09f);
    setRamp (tapeCoefficientSmoother, sampleRate, 0.09f);
    setRamp (tapeCurveSmoother, sampleRate, 0.09f);
    setRamp (trafoOnSmoother, sampleRate, 0.01f);
    setRamp (limiterOnSmoother, sampleRate, 0.023f);
    setRamp (limiterReleaseSmoother, sampleRate, 0.023f);
    setRamp (toneOrderCrossfade, sampleRate, 0.015f);

    inputGainSmoother.setCurrentAndTargetValue (decibelsToLinear (p.inputGainDb));
    outputGainSmoother.setCurrentAndTargetValue (decibelsToLinear (p.outputGainDb));
    highPassHzSmoother.setCurrentAndTargetValue (effectiveHighPassCutoff (p.lowCutValue, fs));
    lowPassHzSmoother.setCurrentAndTargetValue (effectiveLowPassCutoff (p.highCutValue, fs));
    highPassOnSmoother.setCurrentAndTargetValue (snapLowCutFreq (p.lowCutValue) >= CutFilterRange::lowestCutoff ? 1.0f : 0.0f);
    lowPassOnSmoother.setCurrentAndTargetValue (snapHighCutFreq (p.highCutValue) <= CutFilterRange::highestCutoff ? 1.0f : 0.0f);
    tiltSmoother.setCurrentAndTargetValue (p.tilt);
    mixSmoother.setCurrentAndTargetValue (p.bypassOn ? 0.0f : p.mixValue);
    tubeSmoother.setCurrentAndTargetValue (p.tube);
    tapeSmoother.setCurrentAndTargetValue (p.tape);
    tubeCoefficientSmoother.setCurrentAndTargetValue (p.tube);
    tapeCoefficientSmoother.setCurrentAndTargetValue (p.tape);
    tapeCurveSmoother.setCurrentAndTargetValue (tapeCurve (p.tape));
    trafoOnSmoother.setCurrentAndTargetValue (p.trafoOn ? 1.0f : 0.0f);
    limiterOnSmoother.setCurrentAndTargetValue (p.clipModeIndex != 0 ? 1.0f : 0.0f);
    limiterReleaseSmoother.setCurrentAndTargetValue (limiterRelease);
    toneOrderCrossfade.setCurrentAndTargetValue (1.0f);
}
