// Every sample rate a host may use: no filter is designed at or above half the sample rate or
// runs unstable, the filters far below the sample rate (the 10 Hz DC blocker, the low bumps and
// shelves) run in double precision, and hostile input gives finite output.
#include "engine/dsp/FilterStability.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/PinnedRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <tuple>

using namespace qel::test;

namespace
{
    constexpr double commonRates[] { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                                     88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };

    // Rates that hosts' validators try, far from the usual ones.
    constexpr double oddRates[] { 1234.5678, 1234567.8 };
} // namespace

TEST (FilterStability, EveryFixedAndNeutralSetIsStableAtEveryCommonRate)
{
    for (const auto sampleRate : commonRates)
    {
        ChainHost processor;
        setParameter (processor, ParameterIds::outLowCutFreq, 20000.0f);
        setParameter (processor, ParameterIds::outHighCutFreq, 20000.0f);
        processor.prepareToPlay (sampleRate, 512);
        const auto& access = processor.chain;
        SCOPED_TRACE (sampleRate);

        // The coefficients each filter runs on.
        const auto runsStable = [] (const Biquad& filter)
        { return filter.runsPrecise() ? hasStablePoles (*filter.preciseCoefficients) : hasStablePoles (*filter.coefficients); };

        const auto& chain = access.getCharacterCore().getPrimaryChain();
        EXPECT_TRUE (runsStable (access.getTransformer().getBumpFilters()[0]));
        EXPECT_TRUE (runsStable (chain.tapeHeadBump[0]));
        EXPECT_TRUE (runsStable (access.getFixedFilters().getGuardLowPass()[0]));

        for (auto pair : characterChainFilterPairs)
            EXPECT_TRUE (runsStable ((chain.*pair)[0]));

        // The fixed filters whose poles sit close to z = 1 run in double precision at every rate,
        // the shared sets' filters where their sets do at the rate; the guard low-pass never.
        for (const auto* low : { &access.getFixedFilters().getDcBlocker(), &access.getTransformer().getBumpFilters(), &chain.tapeHeadBump })
            EXPECT_TRUE ((*low)[0].runsPrecise() && (*low)[1].runsPrecise());

        for (int set = 0; set < numCharacterCoefficientSets; ++set)
        {
            const auto user = characterCoefficientSetUsers[(size_t) set];

            if (user != nullptr)
            {
                EXPECT_EQ ((chain.*user)[1].runsPrecise(), characterSetRunsInDoublePrecision (set, sampleRate)) << "set " << set;
            }
        }

        EXPECT_FALSE (access.getFixedFilters().getGuardLowPass()[0].runsPrecise());

        EXPECT_TRUE (runsStable (access.getFixedFilters().getDcBlocker()[0]));

        // The output filters at their highest cutoffs stay below half the sample rate.
        EXPECT_LT (access.getOutputFilters().getHighPassHzSmoother().getTargetValue(), 0.5 * sampleRate);
        EXPECT_LT (access.getOutputFilters().getLowPassHzSmoother().getTargetValue(), 0.5 * sampleRate);
    }
}

TEST (FilterStability, TheDcBlockerStaysBoundedAt192k)
{
    // A -6 dBFS sine used to overflow within half a second at 192 kHz.
    ChainHost processor;
    flattenEverything (processor);
    processor.prepareToPlay (192000.0, 1024);

    auto audio = makeSignal (2, 192000, sine (1000.0, 192000.0, 0.5f));
    processInBlocks (processor, audio, 1024);

    ASSERT_TRUE (allFinite (audio));
    EXPECT_NEAR (peak (audio, 0, 96000, 96000), 0.5f, 0.01f);
}

TEST (FilterStability, HostileInputGivesFiniteOutputAtEveryRate)
{
    struct Signal
    {
        const char* what;
        std::function<float (int, int)> sample;
    };

    const Signal signals[] {
        { "+-1000 square", [] (int c, int i)
          { return ((i / (37 + c)) % 2 == 0) ? 1000.0f : -1000.0f; } },
        { "full-scale square", [] (int, int i)
          { return ((i / 50) % 2 == 0) ? 1.0f : -1.0f; } },
        { "denormals", [] (int c, int i)
          { return (i % 2 == c ? 1.0f : -1.0f) * 1.0e-40f; } },
        { "silence", [] (int, int)
          { return 0.0f; } },
        { "+1000 DC then a step", [] (int, int i)
          { return i < 3000 ? 1000.0f : -1000.0f; } },
    };

    struct Settings
    {
        const char* what;
        std::function<void (ChainHost&)> apply;
    };

    const Settings settings[] {
        { "everything engaged with the character core at full", [] (ChainHost& p)
          {
              engageEverything (p);
              engageTheCharacterCoreAtFull (p);
          } },
        { "defaults", [] (ChainHost&) {} },
        { "everything engaged", [] (ChainHost& p)
          { engageEverything (p); } },
        { "cut filters at their tops, limiter off, tanh", [] (ChainHost& p)
          {
              engageEverything (p);
              setParameter (p, ParameterIds::outLowCutFreq, 20000.0f);
              setParameter (p, ParameterIds::outHighCutFreq, 20000.0f);
              setParameter (p, ParameterIds::clipMode, 0.0f);
              p.getTuning().tanh27Enabled = false;
          } },
    };

    std::vector<double> rates (std::begin (commonRates), std::end (commonRates));
    rates.insert (rates.end(), std::begin (oddRates), std::end (oddRates));

    for (const auto sampleRate : rates)
    {
        for (const auto& setting : settings)
        {
            for (const auto& signal : signals)
            {
                ChainHost processor;
                setting.apply (processor);
                processor.prepareToPlay (sampleRate, 512);

                auto audio = makeSignal (2, 8192, signal.sample);
                processInBlocks (processor, audio, 512);

                EXPECT_TRUE (allFinite (audio)) << signal.what << ", " << setting.what << ", " << sampleRate << " Hz";
            }
        }
    }
}

namespace
{
    // A pinned render is held as one summary per chunk of 512 samples, channel after channel: the
    // FNV-1a hash over the bit patterns of every sample up to the chunk's end (so the last one is
    // the render's fingerprint, equal only for bit-identical audio), and the chunk's peak and sum.
    // When a render changes, the first chunk whose hash differs tells where, and its peak and sum
    // against the pinned ones tell by how much.
    constexpr int pinnedChunkLength = 512;

    struct ChunkSummary
    {
        std::uint64_t hashSoFar = 0;
        float peak = 0.0f;
        double sum = 0.0;
    };

    std::vector<ChunkSummary> summarise (const juce::AudioBuffer<float>& audio)
    {
        std::vector<ChunkSummary> chunks;
        std::uint64_t hash = 14695981039346656037ull;

        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            for (int start = 0; start < audio.getNumSamples(); start += pinnedChunkLength)
            {
                ChunkSummary chunk;

                for (int i = start; i < juce::jmin (start + pinnedChunkLength, audio.getNumSamples()); ++i)
                {
                    std::uint32_t bits;
                    const auto sample = audio.getSample (c, i);
                    std::memcpy (&bits, &sample, sizeof (bits));

                    for (int byte = 0; byte < 4; ++byte)
                        hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;

                    chunk.peak = std::max (chunk.peak, std::abs (sample));
                    chunk.sum += (double) sample;
                }

                chunk.hashSoFar = hash;
                chunks.push_back (chunk);
            }
        }

        return chunks;
    }

    //==============================================================================
    // The pinned chunks of every render live in pinned-render-chunks.bin next to this file, 20
    // bytes per chunk in little-endian order (hash, peak, sum), the renders in the order of the
    // table below, each stereo before mono. Running the test with QEL_WRITE_PINNED_RENDER_CHUNKS
    // set to a path writes the current renders' chunks there instead of comparing them.
    constexpr size_t bytesPerChunk = 20;

    std::vector<ChunkSummary> readPinnedChunks (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data) || data.getSize() % bytesPerChunk != 0)
            return {};

        std::vector<ChunkSummary> chunks (data.getSize() / bytesPerChunk);
        const auto* bytes = static_cast<const char*> (data.getData());

        for (auto& chunk : chunks)
        {
            juce::uint32 peakBits;
            juce::uint64 sumBits;
            chunk.hashSoFar = juce::ByteOrder::littleEndianInt64 (bytes);
            peakBits = juce::ByteOrder::littleEndianInt (bytes + 8);
            sumBits = juce::ByteOrder::littleEndianInt64 (bytes + 12);
            std::memcpy (&chunk.peak, &peakBits, sizeof (chunk.peak));
            std::memcpy (&chunk.sum, &sumBits, sizeof (chunk.sum));
            bytes += bytesPerChunk;
        }

        return chunks;
    }

    void appendChunks (juce::MemoryOutputStream& out, const std::vector<ChunkSummary>& chunks)
    {
        for (const auto& chunk : chunks)
        {
            juce::uint32 peakBits;
            juce::uint64 sumBits;
            std::memcpy (&peakBits, &chunk.peak, sizeof (peakBits));
            std::memcpy (&sumBits, &chunk.sum, sizeof (sumBits));
            out.writeInt64 ((juce::int64) chunk.hashSoFar);
            out.writeInt ((int) peakBits);
            out.writeInt64 ((juce::int64) sumBits);
        }
    }

    /** Where a render first leaves its pinned chunks, and by how much there. */
    std::string describeFirstDifference (const std::vector<ChunkSummary>& actual, const ChunkSummary* pinned, int chunksPerChannel)
    {
        for (size_t k = 0; k < actual.size(); ++k)
        {
            if (actual[k].hashSoFar == pinned[k].hashSoFar)
                continue;

            const auto channel = (int) k / chunksPerChannel;
            const auto firstSample = ((int) k % chunksPerChannel) * pinnedChunkLength;
            std::ostringstream text;
            text.precision (9);
            text << "the output first differs in channel " << channel << ", samples " << firstSample << " to "
                 << firstSample + pinnedChunkLength - 1 << ": there its peak is " << actual[k].peak << " against "
                 << pinned[k].peak << " pinned (" << std::abs (actual[k].peak - pinned[k].peak) << " apart) and its sum "
                 << actual[k].sum << " against " << pinned[k].sum << " (" << std::abs (actual[k].sum - pinned[k].sum) << " apart)";
            return text.str();
        }

        return "every chunk matches its pinned one";
    }
} // namespace

TEST (FilterStability, CommonRatesStillRenderBitForBitAsTheyDid)
{
    // Taken once the tape's level detector worked on level ratios instead of decibels and the
    // gliding amounts went through the engine's own exponential: any later change of a single bit
    // at any rate shows here.
    struct Case
    {
        double sampleRate;
        std::uint64_t stereo, mono;
    };

    const Case cases[] {
        { 8000.0, 0x03b5257718ea2a29ull, 0xc611aa9091f7b0c2ull },
        { 11025.0, 0x7b816ea003e7a25aull, 0xff566cc2b23b9910ull },
        { 44100.0, 0x78979bd3a5d19f83ull, 0xf7ab40164fecea14ull },
        { 48000.0, 0xc0abd3fd35c063e7ull, 0xbcae2c61f31d8929ull },
        { 96000.0, 0xa12c7f387bd4f404ull, 0x96d3d847fb6f18b8ull },
        { 192000.0, 0x2d0ac64c22c3a4f2ull, 0xe48a014d819fc564ull },
        { 384000.0, 0xcb1584ca14a8590dull, 0x9763976bc1e47e34ull },
    };

    const auto writePath = juce::SystemStats::getEnvironmentVariable ("QEL_WRITE_PINNED_RENDER_CHUNKS", {});
    const auto pinned = readPinnedChunks (juce::File (QEL_PINNED_RENDER_CHUNKS));
    juce::MemoryOutputStream written;
    size_t next = 0;

    for (const auto& c : cases)
    {
        for (const auto& [numChannels, blockSize, fingerprint, layout] : { std::tuple { 2, pinnedStereoBlockSize, c.stereo, "stereo" }, std::tuple { 1, pinnedMonoBlockSize, c.mono, "mono" } })
        {
            SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << layout);
            const auto chunks = summarise (renderPinnedScenario (c.sampleRate, numChannels, blockSize));
            appendChunks (written, chunks);

            const auto pinnedHere = next + chunks.size() <= pinned.size() ? pinned.data() + next : nullptr;
            next += chunks.size();

            if (writePath.isNotEmpty())
                continue;

            // The pinned chunks are this very render: their last hash is its fingerprint.
            ASSERT_NE (pinnedHere, nullptr) << "no pinned chunks for this render in " << QEL_PINNED_RENDER_CHUNKS;
            ASSERT_EQ (pinnedHere[chunks.size() - 1].hashSoFar, fingerprint) << "the pinned chunks are of another render";

            if (chunks.back().hashSoFar != fingerprint)
                ADD_FAILURE() << "the render is no longer the pinned one: "
                              << describeFirstDifference (chunks, pinnedHere, (int) chunks.size() / numChannels);
        }
    }

    if (writePath.isNotEmpty())
        ASSERT_TRUE (juce::File (writePath).replaceWithData (written.getData(), written.getDataSize()));
    else
        EXPECT_EQ (next, pinned.size()) << "chunks of renders that are no longer pinned";
}
