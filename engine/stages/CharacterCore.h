#pragma once

#include "engine/stages/character/CharacterChain.h"
#include "engine/stages/character/CharacterCoefficients.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/stages/character/TapeGate.h"
#include "engine/stages/character/ToneOrderCrossfade.h"

#include <juce_dsp/juce_dsp.h>

/** The character core, between the transformer and the output gain: a tilt tone control of three
    filters, a tube stage (filtered drive into a soft saturator, blended with the dry signal, with a
    level drop) and a tape stage (level detector with compression, emphasis, asymmetric saturation
    with a slowly drifting bias, a cubic term on the highs, tape equalisation, a head bump and a
    high-frequency loss that grows with the envelope), the tape stage faded in and out by its gate.

    The filters of both chains run on fourteen shared coefficient sets, rebuilt at block rate from
    the tilt, tube and tape controls, each smoothed over 90 ms, and at a control's exact value once
    its glide has arrived; the tube and tape amounts also glide over 20 ms per sample. The tone
    filters run while the tilt is off neutral or moving, and 23 ms longer. When the tone order
    changes, the block runs through both chains and the output crossfades from the old order to the
    new one (ToneOrderCrossfade). */
class CharacterCore
{
public:
    /** The core's plain values for a block. */
    struct Controls
    {
        float tilt = 50.0f;     // 0..100, 50 is neutral
        float tube = 0.0f;      // 0..1
        float tape = 0.0f;      // 0..1
        bool toneAfter = false; // the tone filters after the tube and tape stages
    };

    /** At rest at the neutral controls until startAt says otherwise. */
    CharacterCore() { startAt ({}); }

    /** Allocates the crossfade's block copy, makes the shared sets at their neutral designs (the
        first block rebuilds them from the controls) and the head bump's fixed set, works out the
        time constants at the ProcessSpec's rate, sets the ramp lengths and clears every state. How long
        the tone filters still have to run survives, as does the drift's random source. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears every filter and detector state of both chains and comes to rest at the controls
        the core was heading for. */
    void reset() noexcept;

    /** Every smoother, the tape gate and the tone order at rest at the controls. */
    void startAt (const Controls& controls) noexcept;

    /** One wet block of one or two channels. tanh27 selects the saturators' approximation. */
    void process (const juce::dsp::AudioBlock<float>& block, const Controls& controls, bool tanh27) noexcept;

    /** The dry path: the controls move on by the block, the gate envelope by a whole block at once,
        and a requested tone order takes effect at once. */
    void skip (int numSamples, const Controls& controls) noexcept;

    /** Seeds the random source of the tape's bias drift (drawn once per block in which the tape
        stage runs), for renders that repeat. */
    void setDriftSeed (juce::int64 seed) noexcept { tapeDriftRandom.setSeed (seed); }

    /** A shared set (CharacterCoefficientSet) and its double-precision twin. The output's guard
        low-pass runs on set 6, which the core rebuilds with the others. */
    const CharacterCoefficientsPtr& getSharedSet (int index) const noexcept { return characterCoefficients[index]; }
    const PreciseCharacterCoefficientsPtr& getPreciseSharedSet (int index) const noexcept { return preciseCharacterCoefficients[index]; }

    const CharacterChain& getPrimaryChain() const noexcept { return primaryChain; }
    const CharacterChain& getSecondaryChain() const noexcept { return secondaryChain; }
    const CharacterCoreCoefficients& getCoefficients() const noexcept { return coefficients; }
    const CharacterCoefficientInputs& getLastCoefficientInputs() const noexcept { return lastCoefficientInputs; }
    const TapeGate& getTapeGate() const noexcept { return tapeGate; }
    const ToneOrderCrossfade& getToneOrder() const noexcept { return toneOrder; }
    int getToneHoldSamples() const noexcept { return toneHoldSamples; }

    const LinearSmoother& getTiltSmoother() const noexcept { return tiltSmoother; }
    const LinearSmoother& getTubeSmoother() const noexcept { return tubeSmoother; }
    const LinearSmoother& getTapeSmoother() const noexcept { return tapeSmoother; }
    const LinearSmoother& getTubeCoefficientSmoother() const noexcept { return tubeCoefficientSmoother; }
    const LinearSmoother& getTapeCoefficientSmoother() const noexcept { return tapeCoefficientSmoother; }
    const LinearSmoother& getTapeCurveSmoother() const noexcept { return tapeCurveSmoother; }

private:
    float beginBlock (const Controls& controls, int numSamples) noexcept;
    CharacterBlock decide (const Controls& controls, float gateTarget, bool tanh27, int numSamples) noexcept;
    void resetSecondaryChain() noexcept;
    void completeToneCrossfade() noexcept;

    CharacterChain primaryChain;   // runs in the active tone order
    CharacterChain secondaryChain; // runs in the new order while the tone order crossfades
    CharacterCoefficientsPtr characterCoefficients[numCharacterCoefficientSets];
    PreciseCharacterCoefficientsPtr preciseCharacterCoefficients[numCharacterCoefficientSets];
    CharacterCoefficientInputs lastCoefficientInputs; // sample rate 0, the controls NaN: the next rebuild is forced
    CharacterCoefficientRebuilder coefficientRebuilder;
    CharacterCoreCoefficients coefficients;

    LinearSmoother tubeSmoother, tapeSmoother;                                                        // per-sample amounts, 20 ms
    LinearSmoother tiltSmoother, tubeCoefficientSmoother, tapeCoefficientSmoother, tapeCurveSmoother; // the sets' inputs, 90 ms

    TapeGate tapeGate;
    int toneHoldSamples = 0; // samples the tone filters still run after the tilt came to rest at neutral
    int toneHold = 1;        // toneHoldLength at the prepared rate
    juce::Random tapeDriftRandom;
    ToneOrderCrossfade toneOrder;
};

//==============================================================================
// The core's decisions at the start of a wet block.

/** Samples the tone filters keep running after the tilt came to rest at neutral (23 ms). */
int toneHoldLength (double sampleRate) noexcept;

/** True while the tilt is off neutral or moving; then rearms the hold, otherwise counts it down. */
bool advanceToneActivity (const LinearSmoother& tilt, int& toneHoldSamples, int numSamples, int holdLength) noexcept;

struct CharacterActivity
{
    bool tubeActive = false;
    bool tapeStageActive = false;
    float driftOffset = 0.0f;
};

/** Which stages run in a block, and the block's drift step: one random draw per block in which the
    tape stage runs, none otherwise. tube and tape are the block's amounts (0..1). */
CharacterActivity decideCharacterActivity (float tube, float tape,
                                           const LinearSmoother& tubeSmoother,
                                           const LinearSmoother& tapeSmoother,
                                           const TapeGate& tapeGate,
                                           juce::Random& driftRandom) noexcept;
