// The processor's steps of the character core: the per-block decisions the driver takes (tape
// gate, tone activity, coefficient rebuild, stage activity and drift) and the run of one chain.
#include "engine/QelAudioProcessor.h"

#include "engine/CharacterCore.h"

float QelAudioProcessor::updateTapeGate (float tape, int numSamples)
{
    // The hold length is recomputed from the current sample rate on every call.
    return advanceTapeGate (tapeGateOpen, tapeGateHoldSamples, tape, numSamples, tapeGateHoldLength ((float) getSampleRate()));
}

bool QelAudioProcessor::updateToneActivity (int numSamples)
{
    const auto toneActive = advanceToneActivity (tiltSmoother, toneHoldSamples, numSamples, toneHoldLength (getSampleRate()));
    // The result is also true while toneHoldSamples is above zero, so the tone stays active
    // through the hold after advanceToneActivity reports it inactive.
    return toneActive || toneHoldSamples > 0;
}

void QelAudioProcessor::updateCharacterCoefficients (float sampleRate, float tilt, float tapeCurveValue, float tape, float tube)
{
    // The plain and the precise coefficient sets are updated in one call, together with
    // lastCoefficientInputs and the five current inputs.
    updateCharacterCoefficientSets (characterCoefficients, preciseCharacterCoefficients, lastCoefficientInputs,
                                    { sampleRate, tilt, tapeCurveValue, tape, tube });
}

void QelAudioProcessor::updateCharacterActivity (CharacterBlock& core, float tube, float tape)
{
    // Only the three results of the decision are copied into core; the rest of the block
    // description is left as it was.
    const auto activity = decideCharacterActivity (tube, tape, tubeSmoother, tapeSmoother, tapeGateEnvelope, tapeGateOpen, tapeDriftRandom);
    core.tubeActive = activity.tubeActive;
    core.tapeStageActive = activity.tapeStageActive;
    core.driftOffset = activity.driftOffset;
}

void QelAudioProcessor::processCharacterBlock (CharacterChain& chain, juce::AudioBuffer<float>& buffer, bool toneAfter, const CharacterBlock& core)
{
    CharacterCoreCoefficients coefficients;
    coefficients.tapeEnvAttack = tapeEnvAttackCoeff;
    coefficients.tapeEnvRelease = tapeEnvReleaseCoeff;
    coefficients.driftSmoothing = driftSmoothingCoeff;
    coefficients.detectorAttack = detectorAttackCoeff;
    coefficients.detectorReleaseFast = detectorReleaseFastCoeff;
    coefficients.detectorReleaseSlow = detectorReleaseSlowCoeff;
    coefficients.detectorHighPass = detectorHighPassCoeff;
    coefficients.tapeGate = tapeGateCoefficient;

    // The coefficients are gathered afresh from the processor on each call. The chain run advances
    // the tube and tape smoothers and the gate envelope, which is why processToneOrderCrossfade
    // saves and restores them around its second run.
    processCharacterChain (chain, buffer, toneAfter, core, coefficients, { tubeSmoother, tapeSmoother, tapeGateEnvelope });
}

void QelAudioProcessor::followTapeGateEnvelope (float gateTarget, int numSamples)
{
    // The envelope advances toward gateTarget over numSamples by the gate coefficient without
    // running the chain, and the result replaces the stored value.
    tapeGateEnvelope = settleTapeGateEnvelope (tapeGateEnvelope, gateTarget, tapeGateCoefficient, numSamples);
}
