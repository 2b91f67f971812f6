#pragma once

#include "engine/CharacterChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The character core as plain functions over a CharacterChain and a buffer: the tone filters, the
// tube stage and the tape stage with its level detector, faded in and out by the tape gate. The
// processor keeps the chains, the smoothers and the gate, decides the per-block values once and
// hands them to both chains, so that a crossfade between the two tone orders runs the very same
// trajectories twice.

/** Time constants of the tape stage and its detector, as one-pole coefficients at a sample rate. */
struct CharacterCoreCoefficients
{
    float tapeEnvAttack = 0.0f;       // 0.5 ms, envelope of the saturated tape signal
    float tapeEnvRelease = 0.0f;      // 10 ms
    float driftSmoothing = 0.0f;      // once-per-block smoothing of the bias drift
    float detectorAttack = 0.0f;      // 4 ms
    float detectorReleaseFast = 0.0f; // 50 ms, the release with no gain reduction
    float detectorReleaseSlow = 0.0f; // 200 ms, the release from 6 dB of gain reduction on
    float detectorHighPass = 0.0f;    // 90 Hz one-pole high-pass in front of the detector
    float tapeGate = 0.0f;            // 10 ms, the gate envelope

    /** The time constants at a sample rate: the one place their formulas live. */
    static CharacterCoreCoefficients forSampleRate (float sampleRate) noexcept;
};

/** The control state the chains share and advance: the tube and tape amounts (20 ms glides) and
    the tape gate's envelope. */
struct CharacterControls
{
    juce::SmoothedValue<float>& tube;
    juce::SmoothedValue<float>& tape;
    float& tapeGateEnvelope;
};

//==============================================================================
/** Copies the eight detector states from one chain to the other. */
void copyDetectorStates (const CharacterChain& from, CharacterChain& to) noexcept;

/** The tone filters over the block: low shelf, high shelf, peak. */
void processToneFilters (CharacterChain& chain, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept;

/** One block of the core over the first block.numChannels channels of buffer; toneAfter puts the
    tone filters after the tube and tape stages. */
void processCharacterChain (CharacterChain& chain,
                            juce::AudioBuffer<float>& buffer,
                            bool toneAfter,
                            const CharacterBlock& block,
                            const CharacterCoreCoefficients& coefficients,
                            CharacterControls controls) noexcept;

//==============================================================================
// The per-block decisions.

/** Samples the tape gate stays open after the amount fell to its closing threshold (30 ms). */
int tapeGateHoldLength (float sampleRate) noexcept;

/** Opens the gate at a tape amount of 0.0015 and closes it once the amount has stayed at 0.0007
    or below for the hold; between the two it keeps its state. Returns the envelope's target. */
float advanceTapeGate (bool& gateOpen, int& holdSamples, float tape, int numSamples, int holdLength) noexcept;

/** The gate envelope moved by a whole block at once, as the dry path does. */
float settleTapeGateEnvelope (float envelope, float target, float coefficient, int numSamples) noexcept;

/** Samples the tone filters keep running after the tilt came to rest at neutral (23 ms). */
int toneHoldLength (double sampleRate) noexcept;

/** True while the tilt is off neutral or moving; then rearms the hold, otherwise counts it down. */
bool advanceToneActivity (const juce::SmoothedValue<float>& tilt, int& toneHoldSamples, int numSamples, int holdLength) noexcept;

struct CharacterActivity
{
    bool tubeActive = false;
    bool tapeStageActive = false;
    float driftOffset = 0.0f;
};

/** Which stages run in a block, and the block's drift step: one random draw per block in which the
    tape stage runs, none otherwise. tube and tape are the parameter amounts (0..1). */
CharacterActivity decideCharacterActivity (float tube, float tape,
                                           const juce::SmoothedValue<float>& tubeSmoother,
                                           const juce::SmoothedValue<float>& tapeSmoother,
                                           float tapeGateEnvelope, bool tapeGateOpen,
                                           juce::Random& driftRandom) noexcept;
