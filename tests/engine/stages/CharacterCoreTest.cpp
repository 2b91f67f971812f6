// The character core on bare buffers: the object the processor ships, driven block by block with
// its plain controls and measured with known signals.
#include "engine/stages/CharacterCore.h"
#include "engine/dsp/Saturation.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace
{
    /** A prepared core at rest at its controls, with a fixed drift source. */
    struct Core
    {
        explicit Core (double sampleRate, float tilt = 50.0f, float tube = 0.0f, float tape = 0.0f)
            : fs (sampleRate)
            , controls { tilt, tube, tape, false }
        {
            core.prepare ({ sampleRate, 4096, 2 });
            core.startAt (controls);
            core.setDriftSeed (1234);
        }

        /** One block over the first numChannels channels of the buffer. */
        void process (juce::AudioBuffer<float>& buffer, int numChannels = 2)
        {
            core.process (juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numChannels), controls, tanh27);
        }

        /** Runs a whole signal through in blocks; both channels get the same signal. */
        std::vector<float> run (const std::vector<float>& input, int blockSize = 256)
        {
            std::vector<float> output (input.size());
            juce::AudioBuffer<float> buffer (2, blockSize);

            for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
            {
                const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
                buffer.setSize (2, n, false, false, true);

                for (int c = 0; c < 2; ++c)
                    std::memcpy (buffer.getWritePointer (c), input.data() + start, sizeof (float) * (size_t) n);

                process (buffer);
                std::memcpy (output.data() + start, buffer.getReadPointer (0), sizeof (float) * (size_t) n);
            }

            return output;
        }

        const CharacterCoefficientsPtr& set (int index) const { return core.getSharedSet (index); }
        const CharacterChain& chain() const { return core.getPrimaryChain(); }
        const TapeGate& gate() const { return core.getTapeGate(); }

        double fs;
        CharacterCore::Controls controls;
        bool tanh27 = true;
        CharacterCore core;
    };

    std::vector<float> sine (double frequency, double sampleRate, float amplitude, int numSamples)
    {
        std::vector<float> x ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        return x;
    }

    /** Amplitude of one frequency over the last `length` samples (a whole number of periods). */
    double amplitudeAt (const std::vector<float>& x, double frequency, double sampleRate, int length)
    {
        double re = 0.0, im = 0.0;
        const auto start = x.size() - (size_t) length;

        for (int i = 0; i < length; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) (start + (size_t) i) / sampleRate;
            re += x[start + (size_t) i] * std::cos (phase);
            im += x[start + (size_t) i] * std::sin (phase);
        }

        return 2.0 * std::sqrt (re * re + im * im) / length;
    }

    double toDb (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

TEST (CharacterCore, ToneFiltersFollowTheirSetsAndStayOutOfTheWayAtNeutral)
{
    constexpr double fs = 44100.0;

    struct Case
    {
        float tilt;
        double frequency;
        double roughDb; // the tilt's own figures where there are some
    };

    const auto none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] {
        { 0.0f, 25.0, 23.6 },  // nearly all of the +24 dB low shelf
        { 0.0f, 100.0, 12.0 }, // half of it at the corner
        { 0.0f, 1000.0, 0.0 },
        { 100.0f, 1500.0, none },
        { 100.0f, 3000.0, none },
        { 100.0f, 12000.0, 12.0 + 0.3 },
        { 30.0f, 200.0, none },
    };

    for (const auto& c : cases)
    {
        Core core (fs, c.tilt);
        const auto out = core.run (sine (c.frequency, fs, 0.01f, 88200));
        const auto measured = toDb (amplitudeAt (out, c.frequency, fs, 44100) / 0.01);

        auto expected = 0.0;
        for (int set = 0; set < 3; ++set)
            expected += toDb (core.set (set)->getMagnitudeForFrequency (c.frequency, fs));

        EXPECT_NEAR (measured, expected, 0.01) << "tilt " << c.tilt << " at " << c.frequency << " Hz";

        if (! std::isnan (c.roughDb))
        {
            EXPECT_NEAR (measured, c.roughDb, 0.2) << "tilt " << c.tilt << " at " << c.frequency << " Hz";
        }
    }

    // Neutral and settled: nothing runs, the signal passes bit for bit.
    Core neutral (fs, 50.0f);
    const auto in = sine (440.0, fs, 0.5f, 4096);
    EXPECT_EQ (neutral.run (in), in);
}

TEST (CharacterCore, TubeIsSymmetricAndTradesItsElevenfoldDriveForTenDecibelsDown)
{
    constexpr double fs = 48000.0;
    constexpr double f = 750.0; // 64 samples a period

    Core tube (fs, 50.0f, 1.0f);
    const auto out = tube.run (sine (f, fs, 0.5f, 48000));
    const auto fundamental = amplitudeAt (out, f, fs, 24000);

    for (int harmonic = 2; harmonic <= 8; harmonic += 2)
        EXPECT_LT (toDb (amplitudeAt (out, f * harmonic, fs, 24000) / fundamental), -100.0) << harmonic;

    EXPECT_GT (toDb (amplitudeAt (out, 3 * f, fs, 24000) / fundamental), -30.0);

    // Small signals: x11 through the shaper's linear part, then -10 dB; the two peaks on top.
    const double low = 200.0;
    Core quiet (fs, 50.0f, 1.0f);
    const auto small = quiet.run (sine (low, fs, 0.001f, 48000));
    const auto filters = quiet.set (CharacterCoefficientSet::tubePrePeak)->getMagnitudeForFrequency (low, fs)
                       * quiet.set (CharacterCoefficientSet::tubePostPeak)->getMagnitudeForFrequency (low, fs);
    EXPECT_NEAR (toDb (amplitudeAt (small, low, fs, 24000) / 0.001), toDb (11.0 * filters) - 10.0, 0.02);

    // Large signals come out lower: the saturated shaper tops out at 1, then -10 dB.
    Core loud (fs, 50.0f, 1.0f);
    const auto large = loud.run (sine (low, fs, 1.0f, 48000));
    const auto peak = *std::max_element (large.begin() + 24000, large.end());
    EXPECT_LT (peak, 0.36f);
    EXPECT_GT (peak, 0.3f);
}

TEST (CharacterCore, TapeAddsEvenHarmonics)
{
    constexpr double fs = 48000.0;
    constexpr double f = 750.0;

    Core tape (fs, 50.0f, 0.0f, 1.0f);
    const auto out = tape.run (sine (f, fs, 0.3f, 48000));
    const auto fundamental = amplitudeAt (out, f, fs, 24000);

    EXPECT_GT (toDb (amplitudeAt (out, 2 * f, fs, 24000) / fundamental), -50.0);
    EXPECT_GT (toDb (amplitudeAt (out, 4 * f, fs, 24000) / fundamental), -90.0);
}

TEST (CharacterCore, GainReductionIsThreeQuartersOfTheLevelAboveThreshold)
{
    constexpr double fs = 44100.0;

    const auto settledReduction = [] (float tape, float amplitude)
    {
        Core core (fs, 50.0f, 0.0f, tape);
        core.run (sine (1000.0, fs, amplitude, 44100));
        return core.chain().gainReductionDb;
    };

    // Twice the level, 6.02 dB more: 4.52 dB more reduction.
    EXPECT_NEAR (settledReduction (1.0f, 0.2f) - settledReduction (1.0f, 0.1f), 0.75 * toDb (2.0), 0.02);

    // The threshold falls from -26 dB at half tape to -40 dB at full tape: 0.75 * 14 dB more.
    EXPECT_NEAR (settledReduction (1.0f, 0.5f) - settledReduction (0.5f, 0.5f), 0.75 * 14.0, 0.02);

    // Far below the threshold nothing is reduced.
    EXPECT_EQ (settledReduction (1.0f, 0.001f), 0.0f);
    EXPECT_GT (settledReduction (1.0f, 0.1f), 10.0f);
}

TEST (CharacterCore, TapeGateOpensClosesAndHolds)
{
    constexpr float fs = 44100.0f;
    EXPECT_EQ (TapeGate::holdLength (fs), 1323);
    EXPECT_EQ (TapeGate::holdLength (10.0f), 1);

    struct Step
    {
        float tape;
        int numSamples;
        bool open;
        int holdSamples;
    };

    // From closed: the amount rises, dwells between the thresholds, falls and stays at 0.
    const Step steps[] {
        { 0.001f, 512, false, 0 },    // between 0.0007 and 0.0015: a closed gate stays closed
        { 0.0015f, 512, true, 1323 }, // opens at 0.0015
        { 0.001f, 512, true, 1323 },  // between: open, hold rearmed
        { 0.0007f, 512, true, 811 },  // at 0.0007 the hold runs down
        { 0.0f, 512, true, 299 },
        { 0.0f, 512, true, 0 },
        { 0.0f, 512, false, 0 }, // the first block after the hold ran out closes it
        { 0.001f, 512, false, 0 },
    };

    TapeGate gate;
    gate.prepare (fs);
    gate.startAt (0.0f);

    for (const auto& s : steps)
    {
        const auto target = gate.update (s.tape, s.numSamples);
        EXPECT_EQ (gate.tapeGateOpen, s.open) << s.tape;
        EXPECT_EQ (gate.tapeGateHoldSamples, s.holdSamples) << s.tape;
        EXPECT_EQ (target, s.open ? 1.0f : 0.0f);
    }
}

TEST (CharacterCore, TapeGateEnvelopeDecaysOverTenMillisecondsThenTheStageStops)
{
    constexpr double fs = 44100.0;
    Core core (fs, 50.0f, 0.0f, 1.0f);
    core.run (sine (300.0, fs, 0.3f, 4410));
    EXPECT_FLOAT_EQ (core.gate().tapeGateEnvelope, 1.0f);

    // Tape off: the amount glides to 0 over 20 ms, the gate holds 30 ms more, then closes.
    core.controls.tape = 0.0f;
    int blocks = 0;
    juce::AudioBuffer<float> buffer (2, 64);

    while (core.gate().tapeGateOpen && blocks < 1000)
    {
        buffer.clear();
        core.process (buffer);
        ++blocks;
    }

    EXPECT_EQ (blocks, 1323 / 64 + 2); // the hold counts from the first block at 0, the gate closes in the block after it ran out
    // The closing block already decays towards 0.
    const auto envelopeAtClose = core.gate().tapeGateEnvelope;
    EXPECT_NEAR (envelopeAtClose, std::exp (-64.0f / 441.0f), 1e-3f);

    // 441 samples (10 ms) later the envelope is down by e.
    for (int i = 0; i < 441; ++i)
    {
        juce::AudioBuffer<float> one (2, 1);
        one.clear();
        core.process (one);
    }

    EXPECT_NEAR (core.gate().tapeGateEnvelope / envelopeAtClose, std::exp (-1.0f), 1e-3f);

    while (core.gate().tapeGateEnvelope > 1e-4f)
    {
        buffer.clear();
        core.process (buffer);
    }

    // One more block sees the stage stopped: envelope 0 and the detector and drift forgotten.
    buffer.clear();
    core.process (buffer);
    EXPECT_EQ (core.gate().tapeGateEnvelope, 0.0f);
    EXPECT_EQ (core.chain().detectorEnvelope, 0.0f);
    EXPECT_EQ (core.chain().driftWalk, 0.0f);
    EXPECT_EQ (core.chain().tapeEnvelope[0], 0.0f);

    // The dry path moves the envelope by a whole block at once.
    const auto tenMilliseconds = core.core.getCoefficients().tapeGateCoefficient;
    TapeGate gate;
    gate.tapeGateEnvelope = 1.0f;
    gate.settleEnvelope (0.0f, tenMilliseconds, 441);
    EXPECT_NEAR (gate.tapeGateEnvelope, std::exp (-1.0f), 1e-4f);
    gate.tapeGateEnvelope = 0.0f;
    gate.settleEnvelope (1.0f, tenMilliseconds, 441);
    EXPECT_NEAR (gate.tapeGateEnvelope, 1.0f - std::exp (-1.0f), 1e-4f);
}

TEST (CharacterCore, TapeBelowTheGateLeavesTheSignalUntouched)
{
    // 0.1 % tape: the stage and its bias drift run but the gate never opens, so nothing reaches
    // the output.
    constexpr double fs = 44100.0;
    Core core (fs, 50.0f, 0.0f, 0.001f);
    const auto in = sine (1000.0, fs, 0.8f, 8192);

    EXPECT_EQ (core.run (in), in);
    EXPECT_NE (core.chain().driftWalk, 0.0f);
    EXPECT_FALSE (core.gate().tapeGateOpen);
    EXPECT_EQ (core.gate().tapeGateEnvelope, 0.0f);
    EXPECT_EQ (core.chain().detectorEnvelope, 0.0f);
}

TEST (CharacterCore, ToneHoldsTwentyThreeMillisecondsAfterTheTiltCameToRest)
{
    constexpr double fs = 44100.0;
    EXPECT_EQ (toneHoldLength (fs), 1014);
    EXPECT_EQ (toneHoldLength (48000.0), 1104);

    LinearSmoother tilt;
    tilt.reset (fs, 0.09f);
    tilt.setCurrentAndTargetValue (60.0f);
    tilt.setTargetValue (50.0f);

    int holdSamples = 0;
    int rampSamples = 0, heldSamples = 0;

    for (int sample = 0; sample < 20000; ++sample)
    {
        tilt.skip (1);
        const auto active = advanceToneActivity (tilt, holdSamples, 1, toneHoldLength (fs));

        if (active)
            ++rampSamples;
        else if (holdSamples > 0)
            ++heldSamples;
    }

    EXPECT_EQ (rampSamples, 3969 - 1); // the 90 ms glide; its last step lands on 50
    EXPECT_EQ (heldSamples + 1, 1014); // the block that lands on 50 starts the hold
    EXPECT_EQ (holdSamples, 0);

    // Settled off neutral, the tone stays active.
    tilt.setCurrentAndTargetValue (50.5f);
    EXPECT_TRUE (advanceToneActivity (tilt, holdSamples, 512, 1014));
    EXPECT_EQ (holdSamples, 1014);
}

TEST (CharacterCore, DriftDrawsOnceInEveryBlockTheTapeStageRunsAndNeverOtherwise)
{
    LinearSmoother tubeSmoother, tapeSmoother;
    tubeSmoother.reset (44100.0, 0.02f);
    tapeSmoother.reset (44100.0, 0.02f);

    struct Case
    {
        const char* what;
        float tape, tapeSmoothed, gateEnvelope;
        bool gateOpen, runs;
    };

    const Case cases[] {
        { "tape off and at rest", 0.0f, 0.0f, 0.0f, false, false },
        { "tape on", 0.3f, 0.3f, 1.0f, true, true },
        { "tape still gliding out", 0.0f, 0.2f, 1.0f, true, true },
        { "gate envelope still decaying", 0.0f, 0.0f, 0.01f, false, true },
        { "gate envelope below 1e-4", 0.0f, 0.0f, 0.5e-4f, false, false },
        { "gate held open", 0.0f, 0.0f, 0.0f, true, true },
    };

    for (const auto& c : cases)
    {
        tapeSmoother.setCurrentAndTargetValue (c.tapeSmoothed);
        TapeGate gate;
        gate.tapeGateEnvelope = c.gateEnvelope;
        gate.tapeGateOpen = c.gateOpen;
        juce::Random random (99), reference (99);

        const auto activity = decideCharacterActivity (0.0f, c.tape, tubeSmoother, tapeSmoother, gate, random);
        EXPECT_EQ (activity.tapeStageActive, c.runs) << c.what;
        EXPECT_FALSE (activity.tubeActive) << c.what;

        if (c.runs)
        {
            const auto r = reference.nextFloat();
            EXPECT_EQ (activity.driftOffset, (2.0f * r - 1.0f) * 0.0025f) << c.what;
        }
        else
        {
            EXPECT_EQ (activity.driftOffset, 0.0f) << c.what;
        }

        EXPECT_EQ (random.getSeed(), reference.getSeed()) << c.what;
    }
}

TEST (CharacterCore, MonoLeavesTheSecondChannelAlone)
{
    constexpr double fs = 44100.0;
    Core core (fs, 0.0f, 1.0f, 1.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
        buffer.setSample (1, i, 0.25f);
    }

    core.process (buffer, 1);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (1, i), 0.25f);

    EXPECT_NE (buffer.getSample (0, 100), 0.5f * std::sin (0.05f * 100.0f));
}

TEST (CharacterCore, OutputStaysFiniteAndBoundedWithEverythingAtItsExtremes)
{
    for (auto fs : { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 96000.0, 384000.0 })
    {
        for (auto tanh27 : { true, false })
        {
            Core core (fs, 0.0f, 1.0f, 1.0f);
            core.tanh27 = tanh27;
            juce::Random random (5);
            std::vector<float> noise ((size_t) fs / 2);
            for (auto& x : noise)
                x = 4.0f * (random.nextFloat() - 0.5f);

            const auto out = core.run (noise);
            const auto worst = std::accumulate (out.begin(), out.end(), 0.0f, [] (float a, float x)
                                                { return std::isfinite (x) ? std::max (a, std::abs (x)) : INFINITY; });
            EXPECT_LT (worst, 20.0f) << "fs " << fs;
        }
    }
}

TEST (CharacterCore, AvxAndSse2KernelsRenderBitForBitAlike)
{
    // Both builds of the per-sample loops, over every path they take: the amounts gliding and at
    // rest, the gate opening and closing, the tone order fading, mono and stereo, both saturators,
    // and the rates at which different sets run in double precision. Neither allocates or locks
    // on the way (counted in the builds that link the real-time check).
    if (! useCharacterKernel (CharacterKernel::avx))
        GTEST_SKIP() << "this processor has no AVX";

    auto realtimeViolated = false;

    const auto render = [&realtimeViolated] (CharacterKernel kernel, double fs, int numChannels)
    {
        useCharacterKernel (kernel);
        Core core (fs, 20.0f, 0.6f, 0.8f);
        juce::Random random (7);
        std::vector<float> all;

        for (int block = 0; block < 120; ++block)
        {
            if (block % 10 == 0)
                core.controls = { 100.0f * random.nextFloat(), random.nextBool() ? 0.0f : random.nextFloat(),
                                  random.nextInt (3) == 0 ? 0.0f : random.nextFloat(), random.nextBool() };

            core.tanh27 = block % 30 < 20;
            const auto n = 1 + random.nextInt (600);
            juce::AudioBuffer<float> buffer (2, n);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, 0.8f * (random.nextFloat() - 0.5f) + 0.5f * (float) std::sin (0.003 * (block * 600 + i)));

            {
                qel::test::ScopedRealtimeCheck check;
                core.process (buffer, numChannels);
                realtimeViolated = realtimeViolated || check.violations().any();
            }

            for (int c = 0; c < numChannels; ++c)
                all.insert (all.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
        }

        return all;
    };

    for (auto fs : { 44100.0, 96000.0, 384000.0 })
    {
        for (auto numChannels : { 2, 1 })
        {
            const auto withAvx = render (CharacterKernel::avx, fs, numChannels);
            const auto withSse2 = render (CharacterKernel::sse2, fs, numChannels);
            ASSERT_EQ (withAvx.size(), withSse2.size());
            EXPECT_EQ (std::memcmp (withAvx.data(), withSse2.data(), sizeof (float) * withAvx.size()), 0) << "fs " << fs << ", " << numChannels << " channels";
        }
    }

    useCharacterKernel (CharacterKernel::avx);
    EXPECT_FALSE (realtimeViolated);
}
