#pragma once

#include "engine/dsp/LinearSmoother.h"

#include <juce_dsp/juce_dsp.h>

/** The global dry/wet mix. The dry signal is kept as the host delivered it, before anything
    touches the block, and added back after the limiter: out = dry * (1 - p) + wet * p. The wet
    proportion p glides over 20 ms and is taken in chunks of at most 64 samples, each chunk at the
    middle of its part of the glide, with no smoothing of its own: the mix is exactly dry once the
    glide has reached 0, and the dry path can take over without a jump. */
class DryWetMix
{
public:
    static constexpr int chunkLength = 64;

    /** Allocates room for the ProcessSpec's channels and largest block, and sets the glide's length. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Ends the glide at its target. */
    void reset() noexcept;

    /** The wet proportion (0..1) at rest. */
    void startAt (float wetProportion) noexcept;

    /** Sets the wet proportion the mix glides to; false when the mix rests fully dry, so the wet
        path need not run at all. */
    bool setWetProportion (float wetProportion) noexcept;

    /** Keeps a copy of the block's channels. */
    void pushDrySamples (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Replaces the wet block by its mix with the dry samples pushed last, moving the glide on. */
    void mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The dry path: the glide moves on by the block. */
    void skip (int numSamples) noexcept;

    const LinearSmoother& getMixSmoother() const noexcept { return mixSmoother; }

private:
    juce::AudioBuffer<float> dry;
    LinearSmoother mixSmoother;
};
