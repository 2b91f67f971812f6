#pragma once

#include "engine/parameters/ParameterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Each parameter's current value in its own units, as the tree keeps it: fetched once, then read
    once per block by the audio thread, with no lookup by id. A pointer left null reads as its
    parameter's default. */
struct ParameterValues
{
    /** Points every value at its parameter in the tree. */
    void attachTo (juce::AudioProcessorValueTreeState& parameters);

    /** The twelve values as one block sees them. A value that is not finite reads as its
        parameter's default. The parameters ignore such values (FiniteValueParameter); this keeps
        the audio finite whatever reaches the atomics, as the saved state's own check keeps the
        documents it writes. */
    ParameterSnapshot takeSnapshot() const noexcept;

    std::atomic<float>* bypassOnValue = nullptr;
    std::atomic<float>* inputGainValue = nullptr;
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* trafoOnValue = nullptr;
    std::atomic<float>* outLowCutFreqValue = nullptr;
    std::atomic<float>* outHighCutFreqValue = nullptr;
    std::atomic<float>* globalMixValue = nullptr;
    std::atomic<float>* clipModeValue = nullptr;
    std::atomic<float>* tonePostValue = nullptr;
    std::atomic<float>* toneTiltValue = nullptr;
    std::atomic<float>* tubeMixValue = nullptr;
    std::atomic<float>* tapeMixValue = nullptr;
};
