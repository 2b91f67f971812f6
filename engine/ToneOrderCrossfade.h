#pragma once

#include "engine/Smoothstep.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The tone order (tone filters before or after the tube and tape stages) does not switch at once:
// for 15 ms the block runs through the primary chain in the old order and the secondary chain in
// the new one, and the output moves between them along a smoothstep. These are the state machine's
// steps over the processor's four tone-order members; the processor runs the chains around them.

enum class ToneOrderChange
{
    none,
    restartSecondary // the secondary chain must be reset to the primary's detector states
};

/** The update at the start of every block, with the order the parameter asks for. While a fade
    runs, a request for the active order turns it back towards the primary chain; a request for a
    new order (re)starts it towards the secondary chain. */
ToneOrderChange advanceToneOrder (bool requestedOrder,
                                  bool& crossfadeActive,
                                  bool activeOrder,
                                  bool& pendingOrder,
                                  juce::SmoothedValue<float>& crossfade) noexcept;

/** The smoothstep weight of the secondary chain at a fade position. */
inline float toneOrderWeight (float position) noexcept
{
    return smoothstep (position);
}

/** Moves the block from the primary result (in buffer) towards the secondary one (in scratch),
    one fade step per sample. */
void blendToneOrderCrossfade (juce::AudioBuffer<float>& buffer,
                              const juce::AudioBuffer<float>& scratch,
                              juce::SmoothedValue<float>& crossfade,
                              int numSamples,
                              int numChannels) noexcept;

enum class ToneOrderFadeEnd
{
    running,
    completed, // arrived at the secondary chain: it becomes the active order
    cancelled  // turned back and arrived at the primary chain
};

/** Where a fade stands after a block; only a fade whose ramp has finished can end. */
ToneOrderFadeEnd toneOrderFadeEnd (const juce::SmoothedValue<float>& crossfade) noexcept;
