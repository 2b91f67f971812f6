/*
 * Runs the tone, tube and tape processing for one block through one chain, or through two chains
 * while the tone order crossfades. prepare builds the shared coefficient sets and hands them to
 * both chains, sets up the head bump and the ramps, and then calls reset. In each wet block,
 * beginBlock updates the tone order and the smoothers' targets, moves the four set-input smoothers
 * on by the whole block and updates the tape gate. decide then uses those values to rebuild the
 * sets and to choose which stages run. skip advances the same state without touching audio.
 */
#include "engine/stages/CharacterCore.h"

#include "engine/dsp/Saturation.h"

#include <algorithm>
#include <cmath>

void CharacterCore::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto sampleRate = spec.sampleRate;
    // The sets and the tone hold use the double-precision rate; CharacterCoreCoefficients and the
    // tape gate take it as float.
    const auto fs = (float) sampleRate;

    // The shared sets and their double-precision twins, at neutral settings until the first wet
    // block rebuilds them from the smoothed controls.
    makeNeutralCharacterCoefficients (characterCoefficients, preciseCharacterCoefficients, sampleRate);
    lastCoefficientInputs = CharacterCoefficientInputs {};
    coefficientRebuilder.reset();

    for (auto* chain : { &primaryChain, &secondaryChain })
        chain->shareCoefficients (characterCoefficients, preciseCharacterCoefficients, sampleRate);

    // The tape head's +6 dB bump at 80 Hz: one fixed set for all four of its filters, which run in
    // double precision like the other low sets.
    primaryChain.tapeHeadBump.makeFixedDesign (sampleRate, { BiquadDesign::Shape::peak, 80.0f, 0.3f, std::pow (10.0f, 0.3f) });
    // The secondary chain takes the set the primary chain just made, so this must come after
    // makeFixedDesign.
    secondaryChain.tapeHeadBump.shareWith (primaryChain.tapeHeadBump);

    for (auto* chain : { &primaryChain, &secondaryChain })
        chain->tapeHeadBump.runInDoublePrecision();

    toneOrder.prepare (spec);
    coefficients = CharacterCoreCoefficients::forSampleRate (fs);
    tapeGate.prepare (fs);
    // For example, at 48000 Hz this is 0.023 · 48000 = 1104 samples.
    toneHold = toneHoldLength (sampleRate);

    setRampLength (tubeSmoother, sampleRate, 0.02f);
    setRampLength (tapeSmoother, sampleRate, 0.02f);

    for (auto* smoother : { &tiltSmoother, &tubeCoefficientSmoother, &tapeCoefficientSmoother, &tapeCurveSmoother })
        setRampLength (*smoother, sampleRate, 0.09f);

    // reset comes last, so that the chains are cleared and the smoothers put to rest only after
    // the sets, the ramps and the tone order are in place.
    reset();
}

void CharacterCore::reset() noexcept
{
    for (auto* chain : { &primaryChain, &secondaryChain })
    {
        chain->resetFilters();
        chain->clearDetectorStates();
    }

    // Each smoother's target becomes its current value, so the core lands where it was heading,
    // including a tone order that was still pending.
    startAt ({ tiltSmoother.getTargetValue(), tubeSmoother.getTargetValue(), tapeSmoother.getTargetValue(), toneOrder.getPendingOrder() });
}

void CharacterCore::startAt (const Controls& controls) noexcept
{
    tiltSmoother.setCurrentAndTargetValue (controls.tilt);
    tubeSmoother.setCurrentAndTargetValue (controls.tube);
    tapeSmoother.setCurrentAndTargetValue (controls.tape);
    tubeCoefficientSmoother.setCurrentAndTargetValue (controls.tube);
    tapeCoefficientSmoother.setCurrentAndTargetValue (controls.tape);
    tapeCurveSmoother.setCurrentAndTargetValue (tapeCurve (controls.tape));
    toneOrder.startAt (controls.toneAfter);
    tapeGate.startAt (controls.tape);
}

//==============================================================================
void CharacterCore::process (const juce::dsp::AudioBlock<float>& block, const Controls& controls, bool tanh27) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    // beginBlock must run first: decide reads the set-input smoothers after they have been moved
    // on by this block.
    const auto gateTarget = beginBlock (controls, numSamples);
    const auto decisions = decide (controls, gateTarget, tanh27, numSamples);

    if (! toneOrder.isFading())
    {
        primaryChain.process (block, toneOrder.getActiveOrder(), decisions, coefficients, tubeSmoother, tapeSmoother, tapeGate.tapeGateEnvelope);
        // Even without a fade, the crossfade is told how many samples passed.
        toneOrder.skip (numSamples);
        return;
    }

    // The secondary chain runs a copy of the block in the new order, from the control states the
    // primary chain starts from, so both follow the very same trajectories; the primary run's
    // final states are the ones kept.
    const auto copy = toneOrder.copyToScratch (block);
    // These copies are taken before the primary run because that run advances the smoothers and
    // the gate envelope in place.
    auto tube = tubeSmoother;
    auto tape = tapeSmoother;
    auto gateEnvelope = tapeGate.tapeGateEnvelope;

    primaryChain.process (block, toneOrder.getActiveOrder(), decisions, coefficients, tubeSmoother, tapeSmoother, tapeGate.tapeGateEnvelope);
    secondaryChain.process (copy, toneOrder.getPendingOrder(), decisions, coefficients, tube, tape, gateEnvelope);

    // The blended output is written back into block.
    if (toneOrder.blend (block) == ToneOrderCrossfade::End::completed)
        completeToneCrossfade();
}

void CharacterCore::skip (int numSamples, const Controls& controls) noexcept
{
    const auto gateTarget = beginBlock (controls, numSamples);

    // The per-sample amounts jump by the whole block at once. settle ends any fade on the spot,
    // and the secondary chain is then realigned with the primary chain for the next fade.
    tubeSmoother.skip (numSamples);
    tapeSmoother.skip (numSamples);
    toneOrder.settle();
    resetSecondaryChain();
    tapeGate.settleEnvelope (gateTarget, coefficients.tapeGateCoefficient, numSamples);
}

//==============================================================================
float CharacterCore::beginBlock (const Controls& controls, int numSamples) noexcept
{
    // When the crossfade reports restartSecondary, the secondary chain starts over from cleared
    // filters and the primary chain's detector states.
    if (toneOrder.update (controls.toneAfter) == ToneOrderCrossfade::Change::restartSecondary)
        resetSecondaryChain();

    setSmootherTarget (tiltSmoother, controls.tilt);
    setSmootherTarget (tubeSmoother, controls.tube);
    setSmootherTarget (tapeSmoother, controls.tape);
    setSmootherTarget (tubeCoefficientSmoother, controls.tube);
    setSmootherTarget (tapeCoefficientSmoother, controls.tape);
    setSmootherTarget (tapeCurveSmoother, tapeCurve (controls.tape));

    const auto gateTarget = tapeGate.update (controls.tape, numSamples);

    // The sets' control inputs move once per block.
    for (auto* smoother : { &tiltSmoother, &tubeCoefficientSmoother, &tapeCoefficientSmoother, &tapeCurveSmoother })
        smoother->skip (numSamples);

    return gateTarget;
}

CharacterBlock CharacterCore::decide (const Controls& controls, float gateTarget, bool tanh27, int numSamples) noexcept
{
    CharacterBlock decisions;
    decisions.gateTarget = gateTarget;
    decisions.tanh27 = tanh27;

    const auto toneActive = advanceToneActivity (tiltSmoother, toneHoldSamples, numSamples, toneHold);
    // The hold extends the run past the last active block. For example, with a hold of 1104
    // samples and blocks of 512, the hold counts down 592, then 80, then 0, so the tone filters
    // run for two more blocks.
    decisions.runToneFilters = toneActive || toneHoldSamples > 0;

    // A control whose glide has arrived is built at its exact value, so that the settled sound does
    // not depend on how small the glide's last steps per block were.
    updateCharacterCoefficientSets (characterCoefficients, preciseCharacterCoefficients, lastCoefficientInputs,
                                    { coefficients.sampleRate, tiltSmoother.getCurrentValue(), tapeCurveSmoother.getCurrentValue(),
                                      tapeCoefficientSmoother.getCurrentValue(), tubeCoefficientSmoother.getCurrentValue() },
                                    coefficientRebuilder,
                                    { ! tiltSmoother.isSmoothing(), ! tapeCurveSmoother.isSmoothing(),
                                      ! tapeCoefficientSmoother.isSmoothing(), ! tubeCoefficientSmoother.isSmoothing() });

    // This takes the block's target amounts and the per-sample smoothers' current values, which
    // have not yet been advanced for this block.
    const auto activity = decideCharacterActivity (controls.tube, controls.tape, tubeSmoother, tapeSmoother, tapeGate, tapeDriftRandom);
    decisions.tubeActive = activity.tubeActive;
    decisions.tapeStageActive = activity.tapeStageActive;
    decisions.driftOffset = activity.driftOffset;
    return decisions;
}

void CharacterCore::resetSecondaryChain() noexcept
{
    secondaryChain.resetFilters();
    // The filters are cleared before the detector states are copied, so the secondary chain starts
    // silent but with the primary chain's levels.
    secondaryChain.copyDetectorStatesFrom (primaryChain);
}

void CharacterCore::completeToneCrossfade() noexcept
{
    // The primary chain goes on in the new order with its own tube and tape filters, fresh tone
    // filters and the detector of the chain it faded to.
    primaryChain.resetToneFilters();
    primaryChain.copyDetectorStatesFrom (secondaryChain);
}

//==============================================================================
int toneHoldLength (double sampleRate) noexcept
{
    // The hold is never shorter than one sample. For example, 44100 Hz gives 1014.3, which rounds
    // to 1014.
    return std::max (1, juce::roundToInt (0.023 * sampleRate));
}

bool advanceToneActivity (const LinearSmoother& tilt, int& toneHoldSamples, int numSamples, int holdLength) noexcept
{
    // The tilt counts as off neutral when its current or target value is more than 1e-4 away from
    // 50.
    const auto active = tilt.isSmoothing()
                     || std::abs (tilt.getCurrentValue() - 50.0f) > 1.0e-4f
                     || std::abs (tilt.getTargetValue() - 50.0f) > 1.0e-4f;

    if (active)
        toneHoldSamples = holdLength;
    else if (toneHoldSamples > 0)
        toneHoldSamples = std::max (0, toneHoldSamples - numSamples);

    return active;
}

CharacterActivity decideCharacterActivity (float tube, float tape,
                                           const LinearSmoother& tubeSmoother,
                                           const LinearSmoother& tapeSmoother,
                                           const TapeGate& tapeGate,
                                           juce::Random& driftRandom) noexcept
{
    CharacterActivity activity;
    // Checking the current value as well keeps the stage running while a glide down to 0 is still
    // on its way.
    activity.tubeActive = tube > 0.0f || tubeSmoother.getCurrentValue() > 0.0f;

    const auto tapeActive = tape > 0.0f || tapeSmoother.getCurrentValue() > 0.0f;
    // The gate can keep the tape stage running after both the target and the glide have reached 0.
    activity.tapeStageActive = tapeActive || tapeGate.keepsTheStageRunning();

    if (activity.tapeStageActive)
        activity.driftOffset = (2.0f * driftRandom.nextFloat() - 1.0f) * 0.0025f;

    return activity;
}
