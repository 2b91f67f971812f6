/*
 * Runs one block of the character core over a chain and makes the per-block decisions that precede
 * it. processCharacterChain puts the tone filters before or after the tube and tape stages, steps
 * the bias drift, and picks one of four instantiations of processTubeAndTape from the channel
 * count and whether any stage filter needs double precision. That routine drives TubeStage and
 * TapeStage one sample at a time while the tape amount glides, and otherwise in runs of
 * characterRunLength, stage by stage. The smoothers and the gate envelope are reached through
 * CharacterControls references, so every call advances the processor's own state. The gate,
 * tone-hold and activity helpers are meant to run once per block, before the chains.
 */
#include "engine/CharacterCore.h"

#include "engine/StereoBiquad.h"
#include "engine/TapeStage.h"
#include "engine/TubeStage.h"

#include <algorithm>
#include <cmath>

// The build fails unless JUCE's snapToZero is enabled, because otherwise that call compiles to
// nothing and the flush of tiny filter states at the end of each block would not happen.
static_assert (JUCE_DSP_ENABLE_SNAP_TO_ZERO, "the filters flush tiny states after every block through JUCE's snapToZero");

CharacterCoreCoefficients CharacterCoreCoefficients::forSampleRate (float fs) noexcept
{
    CharacterCoreCoefficients c;
    // Each value is a one-pole coefficient exp(-1/(tau*fs)); at 48 kHz the 0.5 ms attack is
    // exp(-1/24), about 0.959.
    c.tapeEnvAttack = std::exp (-1.0f / (0.0005f * fs));
    c.tapeEnvRelease = std::exp (-1.0f / (0.01f * fs));
    // This is applied once per block in processCharacterChain, not per sample, so its time
    // constant counts blocks.
    c.driftSmoothing = std::exp (-1.0f / fs);
    c.detectorAttack = std::exp (-1.0f / (0.004f * fs));
    c.detectorReleaseFast = std::exp (-1.0f / (0.05f * fs));
    c.detectorReleaseSlow = std::exp (-1.0f / (0.2f * fs));
    // The pole of a one-pole high-pass at 90 Hz: at 48 kHz exp(-2*pi*90/48000) is about 0.988.
    c.detectorHighPass = std::exp (-6.2831855f * 90.0f / fs);
    c.tapeGate = c.tapeEnvRelease; // the gate fades with the envelope's 10 ms release
    return c;
}

//==============================================================================
namespace
{
    /** True when a filter of the pairs runs in double precision in this block (Biquad::runsPrecise);
        both filters of a pair share one set. */
    bool anyRunsPrecise (std::initializer_list<const FilterPair*> pairs) noexcept
    {
        return std::any_of (pairs.begin(), pairs.end(), [] (const FilterPair* pair)
                            { return pair->filters[0].runsPrecise(); });
    }
} // namespace

void copyDetectorStates (const CharacterChain& from, CharacterChain& to) noexcept
{
    // Only the drift and detector scalars are copied; each chain keeps its own filter states.
    for (int c = 0; c < 2; ++c)
    {
        to.tapeEnvelope[c] = from.tapeEnvelope[c];
        to.tapeLossLowPass[c] = from.tapeLossLowPass[c];
    }

    to.driftWalk = from.driftWalk;
    to.driftSmoothed = from.driftSmoothed;
    to.detectorEnvelope = from.detectorEnvelope;
    to.gainReductionDb = from.gainReductionDb;
    to.detectorHighPassIn = from.detectorHighPassIn;
    to.detectorHighPassOut = from.detectorHighPassOut;
}

void processToneFilters (CharacterChain& chain, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept
{
    // The fused stereo loop below handles exactly two channels of single-precision sections; any
    // other channel count, or a tone set in double precision, takes the per-pair block path.
    if (numChannels != 2 || anyRunsPrecise ({ &chain.toneLowShelf, &chain.toneHighShelf, &chain.tonePeak }))
    {
        // The block wraps the buffer's channels in place, so the three pairs filter the buffer
        // directly.
        const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
        chain.toneLowShelf.process (block);
        chain.toneHighShelf.process (block);
        chain.tonePeak.process (block);
        return;
    }

    // The three filters in one pass: each still sees exactly the block it would see on its own,
    // and each is flushed after the block.
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    // The loop applies low shelf, then high shelf, then peak, the same order as the block path, so
    // switching paths between blocks keeps the chain's response.
    auto lowShelf = StereoBiquad::begin (chain.toneLowShelf.filters[0], chain.toneLowShelf.filters[1]);
    auto highShelf = StereoBiquad::begin (chain.toneHighShelf.filters[0], chain.toneHighShelf.filters[1]);
    auto peak = StereoBiquad::begin (chain.tonePeak.filters[0], chain.tonePeak.filters[1]);

    for (int i = 0; i < numSamples; ++i)
    {
        // One frame carries sample i of both channels through all three sections.
        const auto x = loadStereoFrame<true> (left, right, i);
        storeStereoFrame<true> (peak.processSample (highShelf.processSample (lowShelf.processSample (x))), left, right, i);
    }

    // The flush comes before the states are handed back, matching the flush after every block on
    // the other path.
    for (auto* section : { &lowShelf, &highShelf, &peak })
        section->snapToZero();

    lowShelf.end (chain.toneLowShelf.filters[0], chain.toneLowShelf.filters[1], 2);
    highShelf.end (chain.toneHighShelf.filters[0], chain.toneHighShelf.filters[1], 2);
    peak.end (chain.tonePeak.filters[0], chain.tonePeak.filters[1], 2);
}

//==============================================================================
namespace
{
    /** The tube and tape stages over the block, both channels at once, their filters as Section
        (StereoBiquad, or StereoBiquadAnyPrecision where some of them run in double precision). */
    template <bool stereo, typename Section>
    void processTubeAndTape (CharacterChain& chain,
                             juce::AudioBuffer<float>& buffer,
                             const CharacterBlock& block,
                             const CharacterCoreCoefficients& coefficients,
                             CharacterControls controls) noexcept
    {
        const auto n = block.numSamples;
        const auto numChannels = stereo ? 2 : 1;
        // controls is a copy of references, so getNextValue and skip here move the processor's
        // smoothers, and the gate written back at the end reaches it too.
        auto& tubeSmoother = controls.tube;
        auto& tapeSmoother = controls.tape;

        const auto tubeActive = block.tubeActive;
        const auto tapeActive = block.tapeStageActive;
        // Only a gliding amount is updated per sample; otherwise the amount set once below holds
        // for the whole block.
        const auto tubeRamping = tubeActive && tubeSmoother.isSmoothing();
        const auto tapeRamping = tapeActive && tapeSmoother.isSmoothing();

        // Each block builds the stages over the chain and closes them with finish once the loops
        // are done.
        TubeStage<Section> tube (chain, block.tanh27, numChannels);
        TapeStage<Section> tape (chain, coefficients, block.sampleRate, block.tanh27, numChannels);

        if (tubeActive)
            tube.setAmount (tubeSmoother.getCurrentValue());

        if (tapeActive)
            tape.setAmount (tapeSmoother.getCurrentValue());

        auto* left = buffer.getWritePointer (0);
        auto* right = stereo ? buffer.getWritePointer (1) : nullptr;

        // The gate is a one-pole towards gateTarget; at 48 kHz g = exp(-1/480), so from 0 towards
        // 1 it reaches about 0.63 after 480 samples, 10 ms.
        const auto g = coefficients.tapeGate;
        const auto gateIn = (1.0f - g) * block.gateTarget;
        // The envelope is stepped in a local and stored back once, after the loops.
        auto gate = controls.tapeGateEnvelope;

        if (tapeRamping)
        {
            // While the tape amount glides its values change per sample, for the detector and the
            // stage alike: one sample at a time through everything.
            for (int i = 0; i < n; ++i)
            {
                if (tubeRamping)
                    tube.setAmount (tubeSmoother.getNextValue());

                tape.setAmount (tapeSmoother.getNextValue());

                auto frame = loadStereoFrame<stereo> (left, right, i);

                if (tubeActive)
                    frame = tube.processSample (frame);

                gate = gateIn + g * gate;
                // The detector hears the mean of both channels in stereo and the single channel in
                // mono, taken after the tube stage.
                const auto detectorInput = stereo ? 0.5f * (frame.left() + frame.right()) : frame.left();
                frame = tape.processSample (frame, gate, tape.detect (detectorInput, gate));

                storeStereoFrame<stereo> (frame, left, right, i);
            }
        }
        else
        {
            // Otherwise in short runs, stage by stage: the tube, then the detector with its calls
            // into the maths library, then the tape stage, whose loop then makes no calls and can
            // keep its filters in registers. Every value is the one the sample-by-sample order
            // gives, since no stage feeds back into an earlier one within a sample.
            float gates[characterRunLength], gains[characterRunLength];

            for (int start = 0; start < n; start += characterRunLength)
            {
                // n - start clips the last run, so a block that is not a multiple of
                // characterRunLength ends on a shorter run.
                const auto length = std::min (characterRunLength, n - start);
                auto* runLeft = left + start;
                auto* runRight = stereo ? right + start : nullptr;

                if (tubeActive)
                {
                    for (int i = 0; i < length; ++i)
                    {
                        if (tubeRamping)
                            tube.setAmount (tubeSmoother.getNextValue());

                        storeStereoFrame<stereo> (tube.processSample (loadStereoFrame<stereo> (runLeft, runRight, i)), runLeft, runRight, i);
                    }
                }

                // With the tape stage idle the gate is not stepped, and it is written back
                // unchanged.
                if (! tapeActive)
                    continue;

                for (int i = 0; i < length; ++i)
                {
                    gate = gateIn + g * gate;
                    gates[i] = gate;
                    // The detector still runs sample by sample here; only its gain is kept,
                    // alongside that sample's gate, for processRun.
                    gains[i] = tape.detect (stereo ? 0.5f * (runLeft[i] + runRight[i]) : runLeft[i], gate).gain;
                }

                // The template keyword is needed because the type of tape depends on Section.
                tape.template processRun<stereo> (runLeft, runRight, length, gates, gains);
            }
        }

        tube.finish();
        tape.finish();
        controls.tapeGateEnvelope = gate;

        // An idle stage's smoother is skipped by the block length, so it stays in step with time
        // and a later block resumes where the glide would be.
        if (! tubeActive)
            tubeSmoother.skip (n);

        if (! tapeActive)
            tapeSmoother.skip (n);
    }
} // namespace

void processCharacterChain (CharacterChain& chain,
                            juce::AudioBuffer<float>& buffer,
                            bool toneAfter,
                            const CharacterBlock& block,
                            const CharacterCoreCoefficients& coefficients,
                            CharacterControls controls) noexcept
{
    const auto n = block.numSamples;
    const auto nch = block.numChannels;

    // Exactly one of this call and the one at the end runs in a block, chosen by toneAfter.
    if (! toneAfter && block.runToneFilters)
        processToneFilters (chain, buffer, n, nch);

    if (block.tapeStageActive)
    {
        // The walk moves once per block by driftOffset and is bounded to [-1, 1]: from 0.999 a
        // step of 0.0025 lands on 1.
        chain.driftWalk = std::clamp (chain.driftWalk + block.driftOffset, -1.0f, 1.0f);
        const auto w = coefficients.driftSmoothing;
        chain.driftSmoothed = (1.0f - w) * chain.driftWalk + w * chain.driftSmoothed;
    }
    else
    {
        // With the tape stage off, detector and drift states go to zero, so the stage starts from
        // rest when it comes back on.
        clearDetectorStates (chain);
    }

    if (block.tubeActive || block.tapeStageActive)
    {
        // Only at sample rates far above the usual ones does a set of these stages need double
        // precision; the usual blocks keep the single-precision sections and their one path.
        const auto precise = anyRunsPrecise ({ &chain.tubePrePeak, &chain.tubePostPeak, &chain.tapeEmphasis,
                                               &chain.tapeSaturationHighPass, &chain.tapeDeEmphasis, &chain.tapeShelf4k,
                                               &chain.tapePeak752, &chain.tapeShelf10k, &chain.tapePeak5k5,
                                               &chain.tapeLowPeak, &chain.tapeHeadBump });

        if (block.stereo)
        {
            if (precise)
                processTubeAndTape<true, StereoBiquadAnyPrecision> (chain, buffer, block, coefficients, controls);
            else
                processTubeAndTape<true, StereoBiquad> (chain, buffer, block, coefficients, controls);
        }
        else
        {
            if (precise)
                processTubeAndTape<false, StereoBiquadAnyPrecision> (chain, buffer, block, coefficients, controls);
            else
                processTubeAndTape<false, StereoBiquad> (chain, buffer, block, coefficients, controls);
        }
    }
    else
    {
        // With neither stage running, both smoothers still advance by the block and the gate
        // envelope is reset to 0.
        controls.tube.skip (n);
        controls.tape.skip (n);
        controls.tapeGateEnvelope = 0.0f;
    }

    if (toneAfter && block.runToneFilters)
        processToneFilters (chain, buffer, n, nch);
}

//==============================================================================
int tapeGateHoldLength (float sampleRate) noexcept
{
    // At 48 kHz this is 1440 samples; the floor of 1 keeps a hold at very low rates.
    return std::max (1, juce::roundToInt (0.03f * sampleRate));
}

float advanceTapeGate (bool& gateOpen, int& holdSamples, float tape, int numSamples, int holdLength) noexcept
{
    // The gap between the two thresholds gives hysteresis: an amount of 0.001 keeps an open gate
    // open by rearming the hold and leaves a closed gate closed.
    if (tape >= 0.0015f)
    {
        gateOpen = true;
        holdSamples = holdLength;
    }
    else if (tape <= 0.0007f)
    {
        // The hold counts down by whole blocks and the gate closes only on the next low block
        // after it reaches 0: a hold of 1440 with blocks of 512 goes 928, 416, 0, then closes on
        // the fourth.
        if (holdSamples > 0)
            holdSamples = std::max (0, holdSamples - numSamples);
        else
            gateOpen = false;
    }
    else if (gateOpen)
    {
        holdSamples = holdLength;
    }

    return gateOpen ? 1.0f : 0.0f;
}

float settleTapeGateEnvelope (float envelope, float target, float coefficient, int numSamples) noexcept
{
    // pow(c, n) applies n steps of the per-sample one-pole at once with a fixed target: c =
    // exp(-1/480) and n = 480 give g of about 0.37.
    const auto g = std::pow (coefficient, (float) numSamples);
    return (1.0f - g) * target + g * envelope;
}

int toneHoldLength (double sampleRate) noexcept
{
    // At 48 kHz this is 1104 samples.
    return std::max (1, juce::roundToInt (0.023 * sampleRate));
}

bool advanceToneActivity (const juce::SmoothedValue<float>& tilt, int& toneHoldSamples, int numSamples, int holdLength) noexcept
{
    // The tone is active while the tilt glides or while either its current or its target value
    // sits more than 1e-4 from the neutral 50.
    const auto active = tilt.isSmoothing()
                     || std::abs (tilt.getCurrentValue() - 50.0f) > 1.0e-4f
                     || std::abs (tilt.getTargetValue() - 50.0f) > 1.0e-4f;

    // The return value reflects only this block's activity; the remaining hold is left in
    // toneHoldSamples for the caller.
    if (active)
        toneHoldSamples = holdLength;
    else if (toneHoldSamples > 0)
        toneHoldSamples = std::max (0, toneHoldSamples - numSamples);

    return active;
}

CharacterActivity decideCharacterActivity (float tube, float tape,
                                           const juce::SmoothedValue<float>& tubeSmoother,
                                           const juce::SmoothedValue<float>& tapeSmoother,
                                           float tapeGateEnvelope, bool tapeGateOpen,
                                           juce::Random& driftRandom) noexcept
{
    CharacterActivity activity;
    // A stage runs if either its parameter or its smoother's current value is above zero, so a
    // glide down to zero keeps it running until it lands.
    activity.tubeActive = tube > 0.0f || tubeSmoother.getCurrentValue() > 0.0f;

    const auto tapeActive = tape > 0.0f || tapeSmoother.getCurrentValue() > 0.0f;
    // The tape stage also stays on while the gate is open or its envelope is above 1e-4, so the
    // gate's fade-out completes.
    activity.tapeStageActive = tapeActive || tapeGateEnvelope > 1.0e-4f || tapeGateOpen;

    if (activity.tapeStageActive)
        activity.driftOffset = (2.0f * driftRandom.nextFloat() - 1.0f) * 0.0025f;

    return activity;
}
