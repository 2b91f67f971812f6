#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The global dry/wet mix. The dry signal is kept as the host delivered it, before anything
    touches the block, and added back after the limiter with exactly the proportion it is given:
    out = dry·(1 − p) + wet·p, with no smoothing of its own (the caller's mix smoother provides the
    glide, so the mix has settled exactly when that smoother has). */
class DryWetMix
{
public:
    /** Allocates room for maximumBlockSize samples of numChannels channels. */
    void prepare (int numChannels, int maximumBlockSize);

    /** Keeps a copy of the first numChannels channels, samples 0..numSamples-1. */
    void pushDrySamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** Replaces samples start..start+length-1 of the first numChannels channels of the wet buffer
        by the mix with the matching dry samples at wet proportion p (0..1). */
    void mixWetSamples (juce::AudioBuffer<float>& wet, int numChannels, int start, int length, float p) noexcept;

private:
    juce::AudioBuffer<float> dry;
};
