// Every sample rate a host may use: no filter is designed at or above half the sample rate or
// runs unstable, the 10 Hz DC blocker switches to double precision where its single-precision
// design would not be stable, and hostile input gives finite output.
#include "engine/FilterStability.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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
        QelAudioProcessor processor;
        setParameter (processor, ParameterIds::outLowCutFreq, 20000.0f);
        setParameter (processor, ParameterIds::outHighCutFreq, 20000.0f);
        processor.prepareToPlay (sampleRate, 512);
        QelAudioProcessorTestAccess access (processor);
        SCOPED_TRACE (sampleRate);

        EXPECT_TRUE (hasStablePoles (*access.transformer().getBumpFilters()[0].coefficients));
        EXPECT_TRUE (hasStablePoles (*access.characterCore().getPrimaryChain().tapeHeadBump[0].coefficients));

        for (int set = 0; set < numCharacterCoefficientSets; ++set)
            EXPECT_TRUE (hasStablePoles (*access.characterCore().getSharedSet (set)));

        // The DC blocker runs in single precision wherever that is stable (up to 176.4 kHz);
        // above, in double precision.
        const auto& dcBlocker = access.fixedFilters().getDcBlocker()[0];
        const auto singleIsStable = hasStablePoles (*dcBlocker.coefficients);
        EXPECT_EQ (dcBlocker.runsPrecise(), ! singleIsStable);
        EXPECT_EQ (singleIsStable, sampleRate <= 176400.0);
        EXPECT_TRUE (hasStablePoles (*dcBlocker.preciseCoefficients));

        // The output filters at their highest cutoffs stay below half the sample rate.
        EXPECT_LT (access.outputFilters().getHighPassHzSmoother().getTargetValue(), 0.5 * sampleRate);
        EXPECT_LT (access.outputFilters().getLowPassHzSmoother().getTargetValue(), 0.5 * sampleRate);
    }
}

TEST (FilterStability, TheDcBlockerStaysBoundedAt192k)
{
    // A -6 dBFS sine used to overflow within half a second at 192 kHz.
    QelAudioProcessor processor;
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
        std::function<void (QelAudioProcessor&)> apply;
    };

    const Settings settings[] {
        { "everything engaged with the character core at full", [] (QelAudioProcessor& p)
          {
              engageEverything (p);
              engageTheCharacterCoreAtFull (p);
          } },
        { "defaults", [] (QelAudioProcessor&) {} },
        { "everything engaged", [] (QelAudioProcessor& p)
          { engageEverything (p); } },
        { "cut filters at their tops, limiter off, tanh", [] (QelAudioProcessor& p)
          {
              engageEverything (p);
              setParameter (p, ParameterIds::outLowCutFreq, 20000.0f);
              setParameter (p, ParameterIds::outHighCutFreq, 20000.0f);
              setParameter (p, ParameterIds::clipMode, 0.0f);
              p.tanh27Enabled = false;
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
                QelAudioProcessor processor;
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
    /** FNV-1a over the bit patterns of every sample: equal only for bit-identical audio. */
    std::uint64_t fingerprint (const juce::AudioBuffer<float>& audio)
    {
        std::uint64_t hash = 14695981039346656037ull;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                std::uint32_t bits;
                const auto sample = audio.getSample (c, i);
                std::memcpy (&bits, &sample, sizeof (bits));

                for (int byte = 0; byte < 4; ++byte)
                    hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
            }

        return hash;
    }

    /** Noise and a sine through every stage at full (or mono), then the character moved half-way
        through: the tone order switches, so both chains and the crossfade run too. */
    std::uint64_t renderFingerprint (double sampleRate, int numChannels, int blockSize)
    {
        QelAudioProcessor processor;
        engageEverything (processor);
        engageTheCharacterCoreAtFull (processor);
        processor.prepareToPlay (sampleRate, blockSize);
        QelAudioProcessorTestAccess (processor).characterCore().setDriftSeed (31);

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
        processor.tanh27Enabled = false;
        processInBlocks (processor, secondHalf, blockSize);

        return fingerprint (audio);
    }
} // namespace

TEST (FilterStability, CommonRatesStillRenderBitForBitAsTheyDid)
{
    // Taken before the character core's designs were held below 0.45 of the sample rate and its
    // unstable sets moved to double precision: from 8 kHz up, neither may change a single bit.
    struct Case
    {
        double sampleRate;
        std::uint64_t stereo, mono;
    };

    const Case cases[] {
        { 8000.0, 0xa4c1d0f4055f2b23ull, 0xfc017bfa63ea4ab0ull },
        { 11025.0, 0x32f5ce3df66cf0c9ull, 0x04e5d9b45ba1111full },
        { 44100.0, 0xe1b79d6b522a982bull, 0x968d4caad56f45d6ull },
        { 48000.0, 0x71f2827f04ad459bull, 0x2268651b57c83b7eull },
        { 96000.0, 0x31afdec580bb440eull, 0x4e68efa62cf6922eull },
        { 192000.0, 0x6668c665d4c33278ull, 0xfa26859ce75a6284ull },
        { 384000.0, 0xa2ad2e44ca64ad3dull, 0x97b4179a91b0e0acull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz");
        EXPECT_EQ (renderFingerprint (c.sampleRate, 2, 480), c.stereo) << "stereo";
        EXPECT_EQ (renderFingerprint (c.sampleRate, 1, 512), c.mono) << "mono";
    }
}
