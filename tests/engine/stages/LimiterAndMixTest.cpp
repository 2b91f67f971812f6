// The limiter with its two release modes and its blend, and the chunked dry/wet mix.
#include "engine/stages/DryWetMix.h"
#include "engine/stages/Limiter.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

TEST (Limiter, CeilingClampAndReleaseCoefficients)
{
    EXPECT_NEAR (Limiter::ceiling(), 0.998849, 1.0e-6);    // -0.01 dB
    EXPECT_NEAR (Limiter::clampLevel(), 0.999655, 1.0e-6); // -0.003 dB

    struct Case
    {
        int mode;
        float sampleRate;
        double expected;
    };

    const Case cases[] {
        { 1, 44100.0f, 0.999849 },           // SAFE, 150 ms
        { 0, 44100.0f, 0.999849 },           // OFF keeps SAFE's release
        { 2, 44100.0f, 0.997735 },           // AGGRO, 10 ms
        { 2, 0.0f, std::exp (-1.0 / 0.01) }, // the rate counts as at least 1
        { 1, -5.0f, std::exp (-1.0 / 0.15) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Limiter::releaseCoefficient (c.mode, c.sampleRate), c.expected, 1.0e-6) << c.mode << " at " << c.sampleRate;
}

TEST (Limiter, ASineAtTwiceFullScaleIsHeldAtTheCeilingFromItsFirstPeak)
{
    ChainHost processor;
    setParameter (processor, ParameterIds::trafoOn, 0.0f); // SAFE is the default mode
    processor.prepareToPlay (48000.0, 512);

    auto audio = makeSignal (2, 48000, sine (441.0, 48000.0, 2.0f));
    processInBlocks (processor, audio, 512);

    // Instant attack: every peak from the first one on lands on the ceiling.
    EXPECT_NEAR (peak (audio, 0, 0, 200), Limiter::ceiling(), 2.0e-4f);
    EXPECT_NEAR (peak (audio, 0, 24000, 24000), Limiter::ceiling(), 2.0e-4f);

    for (int c = 0; c < 2; ++c)
        EXPECT_LE (peak (audio, c, 0, 48000), Limiter::clampLevel());
}

TEST (Limiter, BelowTheCeilingTheSignalIsLeftExactlyAsItWas)
{
    Limiter limiter;
    limiter.prepare ({ 48000.0, 1024, 2 });
    limiter.startAt (1);

    const auto input = makeSignal (2, 1024, sine (1000.0, 48000.0, 0.99f));
    auto output = input;
    limiter.process (blockOf (output), 1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    EXPECT_EQ (limiter.getGain (0), 1.0f);
    EXPECT_EQ (limiter.getGain (1), 1.0f);
}

TEST (Limiter, AfterLimitingTheReleaseReturnsToExactlyUnityGain)
{
    // Released as a gain in single precision, the last steps towards 1 were lost to rounding and
    // the gain rested at 0.999785 (-0.0019 dB) for ever after any limiting.
    struct Case
    {
        int mode;
        double sampleRate;
        float burst;
    };

    for (const auto& c : { Case { 1, 44100.0, 2.0f }, Case { 1, 192000.0, 1.1f }, Case { 2, 48000.0, 8.0f } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " at " << c.sampleRate << " Hz, burst " << c.burst);
        const auto fs = (int) c.sampleRate;
        Limiter limiter;
        limiter.prepare ({ c.sampleRate, 4096, 2 });
        limiter.startAt (c.mode);

        const auto process = [&] (float amplitude, int numSamples)
        {
            auto audio = makeSignal (2, numSamples, sine (997.0, c.sampleRate, amplitude));
            const auto input = audio;

            for (int start = 0; start < numSamples; start += 4096)
                limiter.process (blockOf (audio).getSubBlock ((size_t) start, (size_t) std::min (4096, numSamples - start)), c.mode);

            return std::pair { input, audio };
        };

        process (c.burst, fs / 10);
        ASSERT_LT (limiter.getGain (0), 0.95f);

        // Well into the release the gain is still on its way back...
        process (0.5f, fs / 20);
        EXPECT_LT (limiter.getGain (0), 1.0f);

        // ...and after three seconds it is back at exactly 1: the signal passes untouched.
        process (0.5f, 3 * fs);
        EXPECT_EQ (limiter.getGain (0), 1.0f);
        EXPECT_EQ (limiter.getGain (1), 1.0f);

        const auto [input, output] = process (0.5f, 4096);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}

TEST (Limiter, AMonoBlockUsesOnlyTheFirstChannelsGain)
{
    Limiter limiter;
    limiter.prepare ({ 48000.0, 256, 2 });
    limiter.startAt (2);

    // A stereo block pulls both gains down, the second further.
    auto stereo = makeSignal (2, 256, [] (int c, int i)
                              { return (c == 0 ? 1.5f : 3.0f) * (float) std::sin (0.13 * i); });
    limiter.process (blockOf (stereo), 2);
    const auto secondGain = limiter.getGain (1);
    ASSERT_LT (secondGain, 0.5f);

    auto mono = makeSignal (1, 256, sine (1000.0, 48000.0, 3.0f));
    limiter.process (blockOf (mono), 2);

    EXPECT_LT (limiter.getGain (0), 1.0f);
    EXPECT_EQ (limiter.getGain (1), secondGain);
    EXPECT_LE (peak (mono, 0, 0, 256), Limiter::clampLevel());
}

TEST (Limiter, ModeChangesGlideTheReleaseAndOffFadesTheLimiterOut)
{
    ChainHost processor;
    setParameter (processor, ParameterIds::trafoOn, 0.0f);
    processor.prepareToPlay (44100.0, 64);
    const auto& access = processor.chain;

    const auto signal = sine (200.0, 44100.0, 1.5f);
    auto audio = makeSignal (2, 4410, signal);
    processInBlocks (processor, audio, 64);
    EXPECT_LT (access.getLimiter().getGain (0), 1.0f);

    // SAFE to AGGRO: the release coefficient glides over 23 ms (1014 steps at 44.1 kHz).
    setParameter (processor, ParameterIds::clipMode, 2.0f);
    audio = makeSignal (2, 64, signal);
    processInBlocks (processor, audio, 64);

    const auto& release = access.getLimiter().getReleaseSmoother();
    EXPECT_TRUE (release.isSmoothing());
    EXPECT_EQ (release.getTargetValue(), Limiter::releaseCoefficient (2, 44100.0f));
    EXPECT_EQ (rampSteps (release), 1014);
    EXPECT_LT (release.getCurrentValue(), Limiter::releaseCoefficient (1, 44100.0f));

    audio = makeSignal (2, 1014 - 64, signal);
    processInBlocks (processor, audio, 64);
    EXPECT_FALSE (release.isSmoothing());
    EXPECT_EQ (release.getCurrentValue(), Limiter::releaseCoefficient (2, 44100.0f));

    // To OFF: the limiter fades out over 23 ms and then lets go of its gain.
    setParameter (processor, ParameterIds::clipMode, 0.0f);
    audio = makeSignal (2, 1013, signal);
    processInBlocks (processor, audio, 64);
    EXPECT_GT (access.getLimiter().getOnSmoother().getCurrentValue(), 0.0f);
    EXPECT_LT (access.getLimiter().getGain (0), 1.0f);

    audio = makeSignal (2, 1, signal);
    processInBlocks (processor, audio, 64);
    EXPECT_EQ (access.getLimiter().getOnSmoother().getCurrentValue(), 0.0f);

    audio = makeSignal (2, 64, signal);
    processInBlocks (processor, audio, 64);
    EXPECT_EQ (access.getLimiter().getGain (0), 1.0f);
    EXPECT_EQ (access.getLimiter().getGain (1), 1.0f);
    EXPECT_GT (peak (audio, 0, 0, 64), 1.2f); // nothing holds the signal down any more
}

//==============================================================================
TEST (DryWetMix, TheDryHalfIsAddedAfterTheLimiter)
{
    ChainHost processor;
    setParameter (processor, ParameterIds::trafoOn, 0.0f);
    setParameter (processor, ParameterIds::globalMix, 50.0f);
    processor.prepareToPlay (48000.0, 512);

    auto audio = makeSignal (2, 9600, sine (441.0, 48000.0, 2.0f));
    processInBlocks (processor, audio, 512);

    // Half of the limited wet signal and half of the dry one: about 0.5 + 1.0.
    EXPECT_NEAR (peak (audio, 0, 4800, 4800), 0.5f * Limiter::ceiling() + 1.0f, 0.01f);
}

TEST (DryWetMix, ChunksOfAtMost64SamplesEachTakeTheMiddleOfTheirRamp)
{
    // All dry samples 1, all wet samples 0: the output is 1 − p, one value per chunk.
    for (const auto blockLength : { 64, 100 })
    {
        DryWetMix mix;
        mix.prepare ({ 44100.0, 512, 2 });
        mix.startAt (1.0f);
        EXPECT_TRUE (mix.setWetProportion (0.0f)); // from 1, over 881 steps

        auto dry = makeSignal (2, blockLength, [] (int, int)
                               { return 1.0f; });
        mix.pushDrySamples (blockOf (dry));
        auto wet = makeSignal (2, blockLength, [] (int, int)
                               { return 0.0f; });
        mix.mixWetSamples (blockOf (wet));

        const auto after = [] (int samples)
        { return 1.0f - (float) samples / 881.0f; };
        const auto firstP = 0.5f * (after (0) + after (juce::jmin (64, blockLength)));

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < juce::jmin (64, blockLength); ++i)
                EXPECT_NEAR (wet.getSample (c, i), 1.0f - firstP, 1.0e-6f) << blockLength << ": " << i;

            if (blockLength == 100)
            {
                const auto secondP = 0.5f * (after (64) + after (100));

                for (int i = 64; i < 100; ++i)
                    EXPECT_NEAR (wet.getSample (c, i), 1.0f - secondP, 1.0e-6f) << i;
            }
        }

        EXPECT_NEAR (mix.getMixSmoother().getCurrentValue(), after (blockLength), 1.0e-6f);
    }
}

TEST (DryWetMix, ProportionsZeroAndOneGiveTheDryAndTheWetSignalExactly)
{
    auto dry = makeSignal (2, 128, sine (1000.0, 48000.0, 0.7f));
    const auto wetInput = makeSignal (2, 128, sine (3000.0, 48000.0, 0.3f));

    for (const auto p : { 0.0f, 1.0f })
    {
        DryWetMix mix;
        mix.prepare ({ 48000.0, 128, 2 });
        mix.startAt (p);
        mix.pushDrySamples (blockOf (dry));
        auto wet = wetInput;
        mix.mixWetSamples (blockOf (wet));
        const auto& expected = p == 0.0f ? dry : wetInput;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (wet.getSample (c, i), expected.getSample (c, i)) << p;
    }

    // At rest fully dry the wet path need not run; a glide towards wet makes it run at once.
    DryWetMix mix;
    mix.prepare ({ 48000.0, 128, 2 });
    mix.startAt (0.0f);
    EXPECT_FALSE (mix.setWetProportion (0.0f));
    EXPECT_TRUE (mix.setWetProportion (0.5f));
}
