#include "engine/QelAudioProcessor.h"

#include "engine/CharacterCore.h"
#include "engine/CutFilterValues.h"
#include "engine/Decibels.h"
#include "engine/Limiter.h"
#include "engine/Saturation.h"

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using PreciseCoefficients = juce::dsp::IIR::Coefficients<double>;

    constexpr float butterworthQ = 0.707f;
    constexpr int smallestPreparedBlock = 32768;

    /** One set of the design, and its double-precision twin, for every filter of the pairs. */
    void shareFixedDesign (std::initializer_list<FilterPair*> pairs, double sampleRate, const BiquadDesign& design)
    {
        const Biquad::CoefficientsPtr set = new Coefficients (makeBiquadCoefficients<float> (sampleRate, design));
        const Biquad::PreciseCoefficientsPtr preciseSet = new PreciseCoefficients (makeBiquadCoefficients<double> (sampleRate, design));

        for (auto* pair : pairs)
            shareCoefficients (*pair, set, preciseSet);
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

    const auto core = CharacterCoreCoefficients::forSampleRate (fs);
    tapeEnvAttackCoeff = core.tapeEnvAttack;
    tapeEnvReleaseCoeff = core.tapeEnvRelease;
    driftSmoothingCoeff = core.driftSmoothing;
    detectorAttackCoeff = core.detectorAttack;
    detectorReleaseFastCoeff = core.detectorReleaseFast;
    detectorReleaseSlowCoeff = core.detectorReleaseSlow;
    detectorHighPassCoeff = core.detectorHighPass;
    tapeGateCoefficient = core.tapeGate;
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

    // The shared sets of the character core and their double-precision twins, at neutral
    // settings until the first wet block rebuilds them from the smoothed controls.
    makeNeutralCharacterCoefficients (characterCoefficients, preciseCharacterCoefficients, sampleRate);

    for (auto* chain : { &primaryChain, &secondaryChain })
        shareCharacterCoefficients (*chain, characterCoefficients, preciseCharacterCoefficients);

    constexpr auto guard = CharacterCoefficientSet::nyquistGuardLowPass;
    shareCoefficients (nyquistGuardLowPass, characterCoefficients[guard], preciseCharacterCoefficients[guard]);

    // The fixed sets: the transformer's +1.5 dB bump at 90 Hz, the tape head's +6 dB bump at
    // 80 Hz (one set for all four of its filters) and the 10 Hz DC blocker. Above about 183 kHz
    // the DC blocker rounded to single precision has a pole on or outside the unit circle, and the
    // two bumps above about 1.3 MHz; there they run on their double-precision twins.
    shareFixedDesign ({ &trafoBumpFilters }, sampleRate, { BiquadDesign::Shape::peak, 90.0f, 0.5f, std::pow (10.0f, 0.075f) });
    shareFixedDesign ({ &primaryChain.tapeHeadBump, &secondaryChain.tapeHeadBump }, sampleRate,
                      { BiquadDesign::Shape::peak, 80.0f, 0.3f, std::pow (10.0f, 0.3f) });
    shareFixedDesign ({ &dcBlocker }, sampleRate, { BiquadDesign::Shape::highPass, 10.0f, butterworthQ });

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

    inputGainSmoother.setCurrentAndTargetValue (decibelsToGain (p.inputGainDb));
    outputGainSmoother.setCurrentAndTargetValue (decibelsToGain (p.outputGainDb));
    highPassHzSmoother.setCurrentAndTargetValue (effectiveHighPassCutoff (p.lowCutValue, fs));
    lowPassHzSmoother.setCurrentAndTargetValue (effectiveLowPassCutoff (p.highCutValue, fs));
    highPassOnSmoother.setCurrentAndTargetValue (isHighPassEngaged (p.lowCutValue) ? 1.0f : 0.0f);
    lowPassOnSmoother.setCurrentAndTargetValue (isLowPassEngaged (p.highCutValue) ? 1.0f : 0.0f);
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
