#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** What the engine takes from the host's buffer. A host or an upstream plug-in can deliver NaN,
    infinite or absurdly large samples. A non-finite sample is silence: in a filter's or an
    envelope's memory it would stay for ever. The chain (the wet path) takes finite samples up to
    wetLimit, far above any level it is made for and far below where its gains and filter memories
    could overflow a float, so that even the largest float passes as a very loud sample and every
    state stays finite.

    Each guard first reads the block once without writing; only a block that holds such a sample
    is then mended in place. */
namespace InputGuard
{
    /** The largest magnitude the chain takes: +120 dBFS. */
    inline constexpr float wetLimit = 1.0e6f;

    /** True when some sample of the block is NaN, infinite or beyond +-limit. */
    inline bool holdsSamplesBeyond (const juce::dsp::AudioBlock<float>& block, float limit) noexcept
    {
        // An int rather than a bool, so that the compiler keeps the scan in vector registers.
        int beyond = 0;

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            const auto* samples = block.getChannelPointer (c);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
                beyond |= std::abs (samples[i]) <= limit ? 0 : 1;
        }

        return beyond != 0;
    }

    /** True for NaN and both infinities, read from the exponent bits: unlike a float comparison,
        this reads a denormal as itself while the denormals-are-zero mode is on. */
    inline bool isNonFinite (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return (bits & 0x7f800000u) == 0x7f800000u;
    }

    /** For a path that leaves the audio untouched: non-finite samples become 0, and every finite
        sample keeps its exact bits (the largest floats, denormals and -0 included). */
    inline void silenceNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        if (! holdsSamplesBeyond (block, std::numeric_limits<float>::max()))
            return;

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            auto* samples = block.getChannelPointer (c);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
                samples[i] = isNonFinite (samples[i]) ? 0.0f : samples[i];
        }
    }

    /** For the chain: non-finite samples become 0, finite ones are held within +-wetLimit. */
    inline void admitToTheChain (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        if (! holdsSamplesBeyond (block, wetLimit))
            return;

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            auto* samples = block.getChannelPointer (c);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
                samples[i] = isNonFinite (samples[i]) ? 0.0f : std::clamp (samples[i], -wetLimit, wetLimit);
        }
    }
} // namespace InputGuard
