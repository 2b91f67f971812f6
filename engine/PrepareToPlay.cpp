#include "engine/QelAudioProcessor.h"

#include "engine/CharacterCore.h"
#include "engine/Saturation.h"

namespace
{
    constexpr int smallestPreparedBlock = 32768;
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

    gains.prepare (spec);
    transformer.prepare (spec);
    prepareCharacterCore (spec, snapshot);
    v3AndCrosstalk.prepare (spec);
    outputFilters.prepare (spec);
    fixedFilters.prepare (spec);
    limiter.prepare (spec);
    dryWetMixer.prepare (spec);

    // The guard low-pass runs on the character core's set of the same name.
    constexpr auto guard = CharacterCoefficientSet::nyquistGuardLowPass;
    fixedFilters.shareGuardLowPass (characterCoefficients[guard], preciseCharacterCoefficients[guard]);

    gains.startAt (snapshot.inputGainDb, snapshot.outputGainDb);
    transformer.startAt (snapshot.trafoOn);
    outputFilters.startAt (snapshot.lowCutValue, snapshot.highCutValue);
    limiter.startAt (snapshot.clipModeIndex);
    dryWetMixer.startAt (snapshot.bypassOn ? 0.0f : snapshot.mixValue);
}

//==============================================================================
void QelAudioProcessor::prepareCharacterCore (const juce::dsp::ProcessSpec& spec, const ParameterSnapshot& p)
{
    const auto sampleRate = spec.sampleRate;
    const auto fs = (float) sampleRate;

    for (auto* chain : { &primaryChain, &secondaryChain })
        for (auto pair : characterChainFilterPairs)
            (chain->*pair).reset();

    // The shared sets of the character core and their double-precision twins, at neutral
    // settings until the first wet block rebuilds them from the smoothed controls.
    makeNeutralCharacterCoefficients (characterCoefficients, preciseCharacterCoefficients, sampleRate);

    for (auto* chain : { &primaryChain, &secondaryChain })
        shareCharacterCoefficients (*chain, characterCoefficients, preciseCharacterCoefficients);

    // The tape head's +6 dB bump at 80 Hz: one fixed set for all four of its filters.
    primaryChain.tapeHeadBump.makeFixedDesign (sampleRate, { BiquadDesign::Shape::peak, 80.0f, 0.3f, std::pow (10.0f, 0.3f) });
    secondaryChain.tapeHeadBump.shareWith (primaryChain.tapeHeadBump);

    crossfadeScratch.setSize (2, (int) spec.maximumBlockSize, false, false, true);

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

    setRampLength (tiltSmoother, sampleRate, 0.09f);
    setRampLength (tubeSmoother, sampleRate, 0.02f);
    setRampLength (tapeSmoother, sampleRate, 0.02f);
    setRampLength (tubeCoefficientSmoother, sampleRate, 0.09f);
    setRampLength (tapeCoefficientSmoother, sampleRate, 0.09f);
    setRampLength (tapeCurveSmoother, sampleRate, 0.09f);
    setRampLength (toneOrderCrossfade, sampleRate, 0.015f);

    tiltSmoother.setCurrentAndTargetValue (p.tilt);
    tubeSmoother.setCurrentAndTargetValue (p.tube);
    tapeSmoother.setCurrentAndTargetValue (p.tape);
    tubeCoefficientSmoother.setCurrentAndTargetValue (p.tube);
    tapeCoefficientSmoother.setCurrentAndTargetValue (p.tape);
    tapeCurveSmoother.setCurrentAndTargetValue (tapeCurve (p.tape));
    toneOrderCrossfade.setCurrentAndTargetValue (1.0f);

    activeToneOrder = pendingToneOrder = p.tonePostRequested;
    toneOrderCrossfadeActive = false;

    tapeGateOpen = p.tape >= 0.0015f;
    tapeGateHoldSamples = tapeGateOpen ? tapeGateHoldLength (fs) : 0;
    tapeGateEnvelope = tapeGateOpen ? 1.0f : 0.0f;

    // Sample rate 0 and unknown controls: the first wet block rebuilds every coefficient set.
    lastCoefficientInputs = CharacterCoefficientInputs {};
}
