#pragma once

#include "tests/engine/EngineTestSupport.h"

// The render whose output is pinned bit for bit at every common rate: the pinned-render test
// checks it, and the render comparison tool writes it for comparisons across builds.
namespace qel::test
{
    /** Noise and a sine through every stage at full (or mono), then the character moved half-way
        through: the tone order switches, so both chains and the crossfade run too. The tape's
        drift is seeded, so the render repeats. */
    inline juce::AudioBuffer<float> renderPinnedScenario (double sampleRate, int numChannels, int blockSize)
    {
        ChainHost processor;
        engageEverything (processor);
        engageTheCharacterCoreAtFull (processor);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.chain.setDriftSeed (31);

        constexpr int length = 16384;
        juce::Random random (5);
        auto audio = makeSignal (numChannels, length, [&] (int c, int i)
                                 { return 0.4f * (float) std::sin (0.01 * i * (c + 1)) + 0.3f * (2.0f * random.nextFloat() - 1.0f); });

        juce::AudioBuffer<float> firstHalf (audio.getArrayOfWritePointers(), numChannels, 0, length / 2);
        juce::AudioBuffer<float> secondHalf (audio.getArrayOfWritePointers(), numChannels, length / 2, length / 2);
        processInBlocks (processor, firstHalf, blockSize);

        setParameter (processor, ParameterIds::toneTilt, 100.0f);
        setParameter (processor, ParameterIds::tubeMix, 30.0f);
        setParameter (processor, ParameterIds::tapeMix, 45.0f);
        setParameter (processor, ParameterIds::tonePost, 1.0f);
        setParameter (processor, ParameterIds::clipMode, 1.0f);
        processor.getTuning().tanh27Enabled = false;
        processInBlocks (processor, secondHalf, blockSize);

        return audio;
    }

    /** The block sizes of the pinned renders: a stereo host's odd block, a mono host's even one. */
    inline constexpr int pinnedStereoBlockSize = 480;
    inline constexpr int pinnedMonoBlockSize = 512;
} // namespace qel::test
