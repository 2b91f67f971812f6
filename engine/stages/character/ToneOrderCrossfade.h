#pragma once

#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/Smoothstep.h"

#include <juce_dsp/juce_dsp.h>

/** The tone order (tone filters before or after the tube and tape stages) does not switch at once:
    for 15 ms the block runs through the primary chain in the old order and the secondary chain in
    the new one, and the output moves between them along a smoothstep. This is the state machine,
    the copy of the block the secondary chain runs on, and the blend; the character core runs the
    chains around it.

    The fade position runs from 0 (the primary chain alone) to 1 (the secondary chain alone) and
    rests at 1 while no fade runs. */
class ToneOrderCrossfade
{
public:
    enum class Change
    {
        none,
        restartSecondary // the secondary chain must start afresh from the primary's detector states
    };

    enum class End
    {
        running,
        completed, // arrived at the secondary chain: its order becomes the active one
        cancelled  // turned back and arrived at the primary chain
    };

    /** Allocates the block copy for the ProcessSpec's channels and largest block, and sets the fade's
        ramp length. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Ends a running fade where it was asked to go: idle in the order last asked for. */
    void reset() noexcept;

    /** Idle in an order (true: tone after tube and tape). */
    void startAt (bool toneAfter) noexcept;

    /** The update at the start of every block, with the order the parameter asks for. While a fade
        runs, a request for the active order turns it back towards the primary chain; a request for
        a new order (re)starts it towards the secondary chain. */
    Change update (bool requestedOrder) noexcept;

    bool isFading() const noexcept { return toneOrderCrossfadeActive; }
    bool getActiveOrder() const noexcept { return activeToneOrder; }
    bool getPendingOrder() const noexcept { return pendingToneOrder; }
    const LinearSmoother& getPosition() const noexcept { return toneOrderCrossfade; }

    /** The buffer the block is copied into for the secondary chain. */
    const juce::AudioBuffer<float>& getScratch() const noexcept { return crossfadeScratch; }

    /** Copies the block into the scratch buffer and returns the copy, for the secondary chain. */
    juce::dsp::AudioBlock<float> copyToScratch (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Moves the block from the primary result (in block) towards the secondary one (in the
        scratch copy), one fade step per sample, then ends the fade if it has arrived. */
    End blend (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** A wet block without a fade: the position moves on by the block. */
    void skip (int numSamples) noexcept;

    /** The dry path: nothing is heard of either order, so the order asked for takes effect at
        once, without a fade. */
    void settle() noexcept;

    /** The smoothstep weight of the secondary chain at a fade position. */
    static float weight (float position) noexcept { return smoothstep (position); }

private:
    void endFade() noexcept;

    bool toneOrderCrossfadeActive = false;
    bool activeToneOrder = false;  // the order the primary chain runs in
    bool pendingToneOrder = false; // the order the secondary chain runs in during a fade
    LinearSmoother toneOrderCrossfade;
    juce::AudioBuffer<float> crossfadeScratch;
};
