// The block driver: splitting of over-long blocks, the dry path and its bit-exact output, the
// mix and bypass transitions, block-size independence, mono, and the tuning values read per block.
#include "engine/stages/GainStage.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace qel::test;

namespace
{
    /** Records the length of every block that reaches processBlock, the split ones included. */
    class RecordingProcessor : public QelAudioProcessor
    {
    public:
        using QelAudioProcessor::processBlock;

        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            blockLengths.push_back (buffer.getNumSamples());
            QelAudioProcessor::processBlock (buffer, midi);
        }

        std::vector<int> blockLengths;
    };

    void expectBitIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected,
                             int start, int length, const char* what)
    {
        for (int c = 0; c < expected.getNumChannels(); ++c)
            for (int i = start; i < start + length; ++i)
                ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << what << ", channel " << c << ", sample " << i;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int start, int length)
    {
        float largest = 0.0f;

        for (int i = start; i < start + length; ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

        return largest;
    }
} // namespace

TEST (BlockProcessing, AnOverlongBlockIsProcessedAsCompleteBlocksOfThePreparedSize)
{
    RecordingProcessor split;
    engageEverything (split);
    split.prepareToPlay (44100.0, 512);

    RecordingProcessor reference;
    engageEverything (reference);
    reference.prepareToPlay (44100.0, 512);

    auto audio = makeSignal (2, 70000, sine (220.0, 44100.0, 0.9f));
    auto expected = audio;

    juce::MidiBuffer midi;
    split.processBlock (audio, midi);

    EXPECT_EQ (split.blockLengths, (std::vector<int> { 70000, 32768, 32768, 4464 }));
    EXPECT_EQ (split.getMeterUpdateCounter(), 3);

    // The same three blocks handed over one by one give the same samples.
    for (const auto& [start, length] : { std::pair { 0, 32768 }, { 32768, 32768 }, { 65536, 4464 } })
    {
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start, length);
        reference.processBlock (block, midi);
    }

    expectBitIdentical (audio, expected, 0, 70000, "split block");
    EXPECT_EQ (split.getOutputPeakDb (0), reference.getOutputPeakDb (0));
}

TEST (BlockProcessing, BypassGivesTheInputBitForBitOnceTheMixHasRampedOut)
{
    // Whatever the other parameters (input gain included), bypass ends in the untouched input.
    QelAudioProcessor processor;
    engageEverything (processor);
    setParameter (processor, ParameterIds::globalMix, 100.0f);
    setParameter (processor, ParameterIds::inputGain, 12.0f);
    processor.prepareToPlay (48000.0, 256);

    auto warmUp = makeSignal (2, 4800, sine (330.0, 48000.0, 0.7f));
    processInBlocks (processor, warmUp, 256);

    setParameter (processor, ParameterIds::bypassOn, 1.0f);

    auto audio = makeSignal (2, 9600, sine (330.0, 48000.0, 0.7f));
    const auto input = audio;
    processInBlocks (processor, audio, 256);

    // 20 ms are 959 steps at 48 kHz: the fourth block of 256 samples is already dry.
    expectBitIdentical (audio, input, 1024, 9600 - 1024, "bypassed");

    // With mix at 0 instead of bypass the audio is the same.
    QelAudioProcessor mixZero;
    engageEverything (mixZero);
    setParameter (mixZero, ParameterIds::globalMix, 0.0f);
    mixZero.prepareToPlay (48000.0, 256);

    auto dry = makeSignal (2, 2048, sine (330.0, 48000.0, 0.7f));
    const auto dryInput = dry;
    processInBlocks (mixZero, dry, 256);

    expectBitIdentical (dry, dryInput, 0, 2048, "mix 0");
    EXPECT_EQ (mixZero.getMeterUpdateCounter(), 8);
    EXPECT_NEAR (mixZero.getOutputPeakDb (0), 20.0f * std::log10 (0.7f), 1.0e-3f);
}

TEST (BlockProcessing, TheMixFollowsItsSmootherExactlySoThatBypassDoesNotJump)
{
    // One processor is bypassed at sample 4096, a twin never is: the twin's output is the wet
    // signal W, the input is the dry signal D. Each chunk of 64 samples must give exactly
    // D·(1 − p) + W·p with p the middle of the mix ramp over that chunk (881 steps at 44.1 kHz),
    // so the last wet chunk already sits within a few percent of the dry signal.
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int switchAt = 4096;

    QelAudioProcessor toggled, twin;

    for (auto* p : { &toggled, &twin })
    {
        engageEverything (*p);
        setParameter (*p, ParameterIds::globalMix, 100.0f);
        p->prepareToPlay (sampleRate, blockSize);
    }

    const auto signal = sine (97.0, sampleRate, 0.9f);
    auto before = makeSignal (2, switchAt, signal);
    auto twinBefore = before;
    processInBlocks (toggled, before, blockSize);
    processInBlocks (twin, twinBefore, blockSize);

    setParameter (toggled, ParameterIds::bypassOn, 1.0f);

    constexpr int length = 2048;
    const auto dry = makeSignal (2, length, [&] (int c, int i)
                                 { return signal (c, switchAt + i); });
    auto out = dry;
    auto wet = dry;
    processInBlocks (toggled, out, blockSize);
    processInBlocks (twin, wet, blockSize);

    constexpr int rampSteps = 881;
    const auto mixAfter = [] (int samples)
    { return juce::jmax (0.0, 1.0 - (double) samples / rampSteps); };
    float lastWetChunkDeviation = 0.0f;
    float largestWetMinusDry = 0.0f;

    for (int chunkStart = 0; chunkStart < length; chunkStart += 64)
    {
        const auto p = (float) (0.5 * (mixAfter (chunkStart) + mixAfter (chunkStart + 64)));

        for (int c = 0; c < 2; ++c)
        {
            for (int i = chunkStart; i < chunkStart + 64; ++i)
            {
                const auto d = dry.getSample (c, i);
                const auto w = wet.getSample (c, i);
                ASSERT_NEAR (out.getSample (c, i), d * (1.0f - p) + w * p, 2.0e-5f) << "sample " << i;
                largestWetMinusDry = std::max (largestWetMinusDry, std::abs (w - d));

                if (chunkStart + 64 > rampSteps && chunkStart < rampSteps)
                    lastWetChunkDeviation = std::max (lastWetChunkDeviation, std::abs (out.getSample (c, i) - d));
            }
        }
    }

    // The dry path takes over at the first block after the ramp (sample 1024), with no more than
    // one chunk's share of the ramp left to jump.
    expectBitIdentical (out, dry, 1024, length - 1024, "after the ramp");
    ASSERT_GT (largestWetMinusDry, 0.1f);
    EXPECT_LT (lastWetChunkDeviation, 0.04f * largestWetMinusDry);
}

TEST (BlockProcessing, BlockSizeDoesNotChangeTheSettledOutput)
{
    // Only the flush of tiny filter states at block ends may differ.
    QelAudioProcessor small, large;

    for (auto* p : { &small, &large })
    {
        engageEverything (*p);
        p->prepareToPlay (48000.0, 512);
    }

    auto a = makeSignal (2, 48000, [] (int c, int i)
                         { return 0.6f * (float) std::sin (0.013 * i + c) + 0.3f * (float) std::sin (0.41 * i); });
    auto b = a;
    processInBlocks (small, a, 64);
    processInBlocks (large, b, 512);

    for (int c = 0; c < 2; ++c)
        EXPECT_LT (largestDifference (a, b, c, 0, 48000), 1.0e-6f) << "channel " << c;
}

TEST (BlockProcessing, MonoIsTheLeftChannelOfStereoWithASilentRight)
{
    QelAudioProcessor mono, stereo;

    for (auto* p : { &mono, &stereo })
    {
        engageEverything (*p);
        p->prepareToPlay (48000.0, 256);
    }

    mono.setPlayConfigDetails (1, 1, 48000.0, 256);

    const auto signal = sine (1000.0, 48000.0, 1.2f);
    auto monoAudio = makeSignal (1, 4096, signal);
    auto stereoAudio = makeSignal (2, 4096, [&] (int c, int i)
                                   { return c == 0 ? signal (c, i) : 0.0f; });

    processInBlocks (mono, monoAudio, 256);
    processInBlocks (stereo, stereoAudio, 256);

    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (monoAudio.getSample (0, i), stereoAudio.getSample (0, i)) << i;

    EXPECT_EQ (mono.getOutputPeakDb (1), -100.0f);

    // Only the first channel's limiter gain is used.
    ChainHost monoChain;
    engageEverything (monoChain);
    monoChain.prepareToPlay (48000.0, 256);
    auto monoChainAudio = makeSignal (1, 4096, signal);
    processInBlocks (monoChain, monoChainAudio, 256);
    EXPECT_EQ (monoChain.chain.getLimiter().getGain (1), 1.0f);
}

TEST (BlockProcessing, TuningValuesAreReadPerBlockAndClamped)
{
    const auto run = [] (bool enabled, float amount, float drivePercent)
    {
        ChainHost processor;
        processor.prepareToPlay (48000.0, 256);
        processor.getTuning().v3Enabled = enabled;
        processor.getTuning().v3Amount = amount;
        processor.getTuning().trafoDrivePercent = drivePercent;

        auto audio = makeSignal (2, 2048, sine (150.0, 48000.0, 0.8f));
        processInBlocks (processor, audio, 256);

        const auto& access = processor.chain;
        return std::tuple { audio, access.getV3AndCrosstalk().getDriftPhase (0), access.getV3AndCrosstalk().getDriftPhase (1) };
    };

    const auto [plain, plainPhase0, plainPhase1] = run (false, 5.0f, 100.0f);
    const auto [atFive, fivePhase0, fivePhase1] = run (true, 5.0f, 100.0f);
    const auto [atSeven, sevenPhase0, sevenPhase1] = run (true, 7.0f, 100.0f);
    const auto [atZero, zeroPhase0, zeroPhase1] = run (true, 0.0f, 100.0f);
    const auto [driveHigh, hp0, hp1] = run (false, 1.0f, 400.0f);
    const auto [driveTop, tp0, tp1] = run (false, 1.0f, 150.0f);

    // V3 off: not run at all, its phases stand still.
    EXPECT_EQ (plainPhase0, 0x10203040u);
    EXPECT_EQ (plainPhase1, 0x55667788u);

    // V3 on: the phases move by 709 and 858 per sample, whatever the amount; 7 counts as 5 and
    // an amount of 0 leaves the signal as it was.
    EXPECT_EQ (fivePhase0, 0x10203040u + 709u * 2048u);
    EXPECT_EQ (fivePhase1, 0x55667788u + 858u * 2048u);
    EXPECT_EQ (zeroPhase0, fivePhase0);
    expectBitIdentical (atSeven, atFive, 0, 2048, "v3Amount 7 against 5");
    expectBitIdentical (atZero, plain, 0, 2048, "v3Amount 0 against V3 off");
    EXPECT_GT (largestDifference (atFive, plain, 0, 0, 2048), 1.0e-4f);

    // The transformer drive is clamped to 150 %.
    expectBitIdentical (driveHigh, driveTop, 0, 2048, "drive 400 % against 150 %");
}

TEST (BlockProcessing, GainRampsAreJucesApplyGainRampOnEveryChannel)
{
    // The gains share one run of ramp steps between the channels, a chunk at a time; each
    // channel must still get exactly what juce::AudioBuffer::applyGainRamp gives it, across chunk
    // boundaries, for constant gains (1 and 0 included) and for blocks shorter than a chunk.
    struct Case
    {
        float fromDb, toDb;
        int numSamples;
    };

    for (const auto& c : { Case { 0.0f, 6.0f, 300 }, Case { 6.0f, -12.0f, 64 }, Case { -3.0f, -3.0f, 100 }, Case { 0.0f, 0.0f, 50 },
                           Case { -100.0f, -100.0f, 70 }, Case { -100.0f, 0.0f, 129 }, Case { 2.0f, -1.0f, 1 } })
    {
        SCOPED_TRACE (testing::Message() << c.fromDb << " to " << c.toDb << " dB over " << c.numSamples);
        GainStage gains;
        gains.prepare ({ 48000.0, 4096, 2 });
        gains.startAt (c.fromDb, 0.0f);
        const auto before = gains.getInputGainSmoother().getCurrentValue();

        juce::Random random (9);
        auto audio = makeSignal (2, c.numSamples, [&] (int, int)
                                 { return random.nextFloat() - 0.5f; });
        auto expected = audio;
        gains.processInputGain (blockOf (audio), c.toDb);
        const auto after = gains.getInputGainSmoother().getCurrentValue();

        for (int ch = 0; ch < 2; ++ch)
        {
            expected.applyGainRamp (ch, 0, c.numSamples, before, after);

            for (int i = 0; i < c.numSamples; ++i)
                ASSERT_EQ (audio.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
    }
}

//==============================================================================
namespace
{
    /** A control moved while the audio runs, in its own units. */
    struct Move
    {
        const char* what;
        const char* parameterId;
        float from, to;
    };

    /** Where a move has come to rest: the output's last half second, and every coefficient of the
        character core's sets, each set's single-precision values and its twin's. */
    struct Settled
    {
        juce::AudioBuffer<float> output;
        std::vector<std::vector<double>> sets;
    };

    /** Every stage at work, the tilt and the tube off neutral and the tape off unless the move is
        its own; half a second at the move's start in blocks of 512, then the move and 1.5 s more in
        blocks of blockSize, long enough for every glide to arrive and the filters and detectors to
        forget the way there. */
    Settled settleAfter (const Move& move, int blockSize)
    {
        constexpr double sampleRate = 44100.0;
        constexpr int warmUpLength = 22050, length = 66150, settledLength = 22050;

        ChainHost host;
        engageEverything (host);
        setParameter (host, ParameterIds::toneTilt, 30.0f);
        setParameter (host, ParameterIds::tubeMix, 20.0f);
        setParameter (host, move.parameterId, move.from);
        host.prepareToPlay (sampleRate, 512);
        host.chain.setDriftSeed (3);

        const auto signal = [] (int c, int i)
        { return 0.3f * (float) std::sin (0.013 * i + c) + 0.2f * (float) std::sin (0.41 * i) + 0.1f * (float) std::sin (1.7 * i); };

        auto warmUp = makeSignal (2, warmUpLength, signal);
        processInBlocks (host, warmUp, 512);

        setParameter (host, move.parameterId, move.to);
        auto audio = makeSignal (2, length, [&] (int c, int i)
                                 { return signal (c, warmUpLength + i); });
        processInBlocks (host, audio, blockSize);

        Settled settled { juce::AudioBuffer<float> (2, settledLength), {} };

        for (int c = 0; c < 2; ++c)
            settled.output.copyFrom (c, 0, audio, c, length - settledLength, settledLength);

        const auto& core = host.chain.getCharacterCore();

        for (int set = 0; set < numCharacterCoefficientSets; ++set)
        {
            const auto& single = core.getSharedSet (set)->coefficients;
            const auto& precise = core.getPreciseSharedSet (set)->coefficients;
            auto& values = settled.sets.emplace_back (single.begin(), single.end());
            values.insert (values.end(), precise.begin(), precise.end());
        }

        return settled;
    }

    /** The first set whose coefficients are not bit for bit the same, or -1. */
    int firstDifferingSet (const Settled& a, const Settled& b)
    {
        for (size_t set = 0; set < a.sets.size(); ++set)
            if (a.sets[set] != b.sets[set])
                return (int) set;

        return -1;
    }
} // namespace

TEST (BlockProcessing, AMoveSettlesToTheSameSoundInBlocksOfAnySize)
{
    // The character core's sets follow the tilt, tube and tape glides once per block, and skip a
    // rebuild while the inputs moved less than a tolerance. In blocks of a few samples every step of
    // a glide falls within it: without a rebuild where the glide arrives, the sets would stay short
    // of the control for good. The other stages follow their glides per sample, and are held to
    // the same here.
    using namespace ParameterIds;

    const Move moves[] {
        { "tilt, far", toneTilt, 30.0f, 80.0f },
        { "tilt, a little", toneTilt, 30.0f, 30.5f },
        { "tube, far", tubeMix, 20.0f, 70.0f },
        { "tube, a little", tubeMix, 20.0f, 21.0f },
        { "tape, far", tapeMix, 20.0f, 70.0f },
        { "tape, a little", tapeMix, 20.0f, 21.0f },
        { "tone order", tonePost, 0.0f, 1.0f },
        { "low cut", outLowCutFreq, 40.0f, 300.0f },
        { "high cut", outHighCutFreq, 12000.0f, 3000.0f },
        { "transformer", trafoOn, 1.0f, 0.0f },
        { "clip mode", clipMode, 2.0f, 1.0f },
        { "input gain", inputGain, 6.0f, -2.0f },
        { "mix", globalMix, 50.0f, 80.0f },
    };

    for (const auto& move : moves)
    {
        const auto reference = settleAfter (move, 512);

        // The tape stage draws its bias drift once per block, so with the tape on, blocks of
        // another size take another drift and the output another, slightly different, bias (some
        // 80 dB down in blocks of one sample): there its sets must agree, not its output.
        const auto compareOutput = std::strcmp (move.parameterId, tapeMix) != 0;

        for (const auto blockSize : { 1, 3, 7 })
        {
            SCOPED_TRACE (testing::Message() << move.what << ", blocks of " << blockSize);
            const auto settled = settleAfter (move, blockSize);

            EXPECT_EQ (firstDifferingSet (settled, reference), -1);

            if (compareOutput)
            {
                float largest = 0.0f, peakLevel = 0.0f;

                for (int c = 0; c < 2; ++c)
                {
                    largest = std::max (largest, largestDifference (settled.output, reference.output, c, 0, reference.output.getNumSamples()));
                    peakLevel = std::max (peakLevel, reference.output.getMagnitude (c, 0, reference.output.getNumSamples()));
                }

                EXPECT_LT (juce::Decibels::gainToDecibels (largest / peakLevel, -400.0f), -120.0f);
            }
        }
    }
}
