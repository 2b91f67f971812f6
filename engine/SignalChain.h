#pragma once

#include "engine/EngineTuning.h"
#include "engine/parameters/ParameterSnapshot.h"
#include "engine/stages/CharacterCore.h"
#include "engine/stages/DryWetMix.h"
#include "engine/stages/FixedFilters.h"
#include "engine/stages/GainStage.h"
#include "engine/stages/Limiter.h"
#include "engine/stages/OutputFilters.h"
#include "engine/stages/TransformerStage.h"
#include "engine/stages/V3AndCrosstalk.h"

#include <juce_dsp/juce_dsp.h>

/** The audio engine: its eight stages in signal order, and the one place that lists them. It
    knows nothing of the host or the parameter tree: every block gets the parameters as one
    snapshot and the tuning values, so a test or a benchmark drives it with a bare block.

    prepare allocates; process and reset neither allocate nor lock. */
class SignalChain
{
public:
    /** What a host's rate and announced block size prepare the chain for: always two channels,
        whatever the bus layout, and never blocks below 32768 samples; longer host blocks are
        split by the caller. */
    static juce::dsp::ProcessSpec specFor (double sampleRate, int samplesPerBlock) noexcept
    {
        constexpr int smallestPreparedBlock = 32768;
        return { sampleRate, (juce::uint32) juce::jmax (samplesPerBlock, smallestPreparedBlock), 2 };
    }

    /** Prepares every stage for the sample rate and block size, points the guard low-pass at the
        character core's set of its name, and brings every stage to rest at the parameters. */
    void prepare (const juce::dsp::ProcessSpec& spec, const ParameterSnapshot& parameters);

    /** Clears every stage's filter and detector states; the smoothers stay where they are headed. */
    void reset() noexcept;

    /** One block of one or two channels, at most the prepared block size, in place. The wet path
        runs unless the mix rests fully dry; the dry path leaves the block as it came (only NaN and
        infinite samples silenced) and moves the stages on by the block. */
    void process (const juce::dsp::AudioBlock<float>& block, const ParameterSnapshot& parameters, const EngineTuning& tuning) noexcept;

    /** A host buffer of any channel count, at most the prepared block size: its first two
        channels through process, the others silenced. Returns how many channels it processed. */
    int processBuffer (juce::AudioBuffer<float>& buffer, const ParameterSnapshot& parameters, const EngineTuning& tuning) noexcept;

    /** Seeds the random source of the tape's bias drift, for renders that repeat. */
    void setDriftSeed (juce::int64 seed) noexcept { characterCore.setDriftSeed (seed); }

    const GainStage& getGains() const noexcept { return gains; }
    const TransformerStage& getTransformer() const noexcept { return transformer; }
    const CharacterCore& getCharacterCore() const noexcept { return characterCore; }
    const V3AndCrosstalk& getV3AndCrosstalk() const noexcept { return v3AndCrosstalk; }
    const OutputFilters& getOutputFilters() const noexcept { return outputFilters; }
    const FixedFilters& getFixedFilters() const noexcept { return fixedFilters; }
    const Limiter& getLimiter() const noexcept { return limiter; }
    const DryWetMix& getDryWetMixer() const noexcept { return dryWetMixer; }

private:
    GainStage gains; // the input gain at the head, the output gain after the character core
    TransformerStage transformer;
    CharacterCore characterCore;
    V3AndCrosstalk v3AndCrosstalk;
    OutputFilters outputFilters;
    FixedFilters fixedFilters;
    Limiter limiter;
    DryWetMix dryWetMixer;
};
