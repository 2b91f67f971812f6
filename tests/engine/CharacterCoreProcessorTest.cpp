// The character core and the tone-order crossfade inside the whole processor: known signals
// through the chain, the fade between the two tone orders, and stability at every sample rate.
#include "engine/parameters/ParameterIds.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using qel::test::ChainHost;
using qel::test::setParameter;

namespace
{
    struct Character
    {
        float tilt = 50.0f, tube = 0.0f, tape = 0.0f;
        bool tonePost = false;
    };

    void setCharacter (ChainHost& processor, const Character& c)
    {
        setParameter (processor, ParameterIds::toneTilt, c.tilt);
        setParameter (processor, ParameterIds::tubeMix, c.tube);
        setParameter (processor, ParameterIds::tapeMix, c.tape);
        setParameter (processor, ParameterIds::tonePost, c.tonePost ? 1.0f : 0.0f);
    }

    /** A prepared processor with only the core at work and a fixed drift source. */
    std::unique_ptr<ChainHost> makeProcessor (double sampleRate, const Character& character, int blockSize = 512)
    {
        auto processor = std::make_unique<ChainHost>();
        qel::test::flattenEverything (*processor); // after the core only linear stages remain
        setCharacter (*processor, character);
        processor->prepareToPlay (sampleRate, blockSize);
        processor->chain.setDriftSeed (2024);
        return processor;
    }

    juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed, float level = 0.5f)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));
        return buffer;
    }

    juce::AudioBuffer<float> sine (double frequency, double sampleRate, float amplitude, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        return buffer;
    }

    /** Processes the buffer in place in blocks; onBlock (index) runs before each block. */
    template <typename BeforeBlock>
    void run (ChainHost& processor, juce::AudioBuffer<float>& buffer, int blockSize, BeforeBlock&& onBlock)
    {
        juce::MidiBuffer midi;

        for (int start = 0, index = 0; start < buffer.getNumSamples(); start += blockSize, ++index)
        {
            onBlock (index);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            std::min (blockSize, buffer.getNumSamples() - start));
            processor.processBlock (block, midi);
        }
    }

    void run (ChainHost& processor, juce::AudioBuffer<float>& buffer, int blockSize = 512)
    {
        run (processor, buffer, blockSize, [] (int) {});
    }

    double amplitudeAt (const juce::AudioBuffer<float>& x, double frequency, double sampleRate, int length)
    {
        double re = 0.0, im = 0.0;
        const auto start = x.getNumSamples() - length;

        for (int i = start; i < x.getNumSamples(); ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * i / sampleRate;
            re += x.getSample (0, i) * std::cos (phase);
            im += x.getSample (0, i) * std::sin (phase);
        }

        return 2.0 * std::sqrt (re * re + im * im) / length;
    }

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c, start), b.getReadPointer (c, start), sizeof (float) * (size_t) (a.getNumSamples() - start)) != 0)
                return false;
        return true;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
    {
        float worst = 0.0f;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = start; i < end; ++i)
                worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return worst;
    }
} // namespace

//==============================================================================
TEST (CharacterCoreInProcessor, TiltShapesTheWholeChainByItsDesignGains)
{
    constexpr double fs = 44100.0;

    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto dB = [] (float x)
    { return std::pow (10.0f, 0.05f * x); };

    struct Case
    {
        float tilt;
        double frequency;
        double roughDb; // the tilt's own figures
    };

    const Case cases[] {
        { 0.0f, 25.0, 23.6 },  // nearly all of the +24 dB low shelf at 100 Hz
        { 0.0f, 100.0, 12.0 }, // half of it at its corner
        { 0.0f, 3000.0, 0.0 },
        { 100.0f, 1500.0, 8.4 }, // the +7.5 dB peak on the rising +12 dB shelf at 3 kHz
        { 100.0f, 15000.0, 12.0 },
        { 100.0f, 40.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto tilted = makeProcessor (fs, { c.tilt });
        auto neutral = makeProcessor (fs, { 50.0f });
        auto a = sine (c.frequency, fs, 0.005f, 88200);
        auto b = a;
        run (*tilted, a);
        run (*neutral, b);

        // Relative to tilt 50, so the chain's fixed filters drop out; the oracle is JUCE's own
        // designs of the three tone filters.
        const auto gainDb = 20.0 * std::log10 (amplitudeAt (a, c.frequency, fs, 44100) / amplitudeAt (b, c.frequency, fs, 44100));
        const auto low = c.tilt < 50.0f ? (50.0f - c.tilt) * 24.0f / 50.0f : 0.0f;
        const auto high = c.tilt > 50.0f ? (c.tilt - 50.0f) * 12.0f / 50.0f : 0.0f;
        const auto peak = 7.5f * std::clamp ((c.tilt - 50.0f) / 50.0f, 0.0f, 1.0f);
        const auto designDb = juce::Decibels::gainToDecibels (Coefficients::makeLowShelf (fs, 100.0f, 0.707f, dB (low))->getMagnitudeForFrequency (c.frequency, fs)
                                                              * Coefficients::makeHighShelf (fs, 3000.0f, 0.707f, dB (high))->getMagnitudeForFrequency (c.frequency, fs)
                                                              * Coefficients::makePeakFilter (fs, 1500.0f, 0.707f, dB (peak))->getMagnitudeForFrequency (c.frequency, fs));

        EXPECT_NEAR (gainDb, designDb, 0.02) << "tilt " << c.tilt << " at " << c.frequency << " Hz";
        EXPECT_NEAR (gainDb, c.roughDb, 0.3) << "tilt " << c.tilt << " at " << c.frequency << " Hz";
    }
}

TEST (CharacterCoreInProcessor, AtAVeryHighRateTheTiltStillLiftsTheLowsByItsDesignGain)
{
    // At 1234567.8 Hz the +24 dB low shelf rounded to single precision has its poles on the unit
    // circle; its filters run on the double-precision design, as they do at every rate.
    constexpr double fs = 1234567.8;
    constexpr double frequency = 100.0;
    const auto period = fs / frequency;

    auto tilted = makeProcessor (fs, { 0.0f });
    auto neutral = makeProcessor (fs, { 50.0f });
    auto a = sine (frequency, fs, 0.005f, (int) (40 * period)), b = a;
    run (*tilted, a, 4096);
    run (*neutral, b, 4096);

    EXPECT_TRUE (tilted->chain.getCharacterCore().getPrimaryChain().toneLowShelf[0].runsPrecise());
    EXPECT_TRUE (neutral->chain.getCharacterCore().getPrimaryChain().toneLowShelf[0].runsPrecise());

    const auto gainDb = 20.0 * std::log10 (amplitudeAt (a, frequency, fs, (int) (10 * period)) / amplitudeAt (b, frequency, fs, (int) (10 * period)));
    const auto design = juce::dsp::IIR::Coefficients<double>::makeLowShelf (fs, frequency, 0.707, std::pow (10.0, 24.0 / 20.0));
    EXPECT_NEAR (gainDb, juce::Decibels::gainToDecibels (design->getMagnitudeForFrequency (frequency, fs)), 0.05);
    EXPECT_NEAR (gainDb, 12.0, 0.1);
}

TEST (CharacterCoreInProcessor, SeededDriftMakesTapeReproducible)
{
    const Character tape { 50.0f, 0.0f, 100.0f };
    auto first = makeProcessor (48000.0, tape);
    auto second = makeProcessor (48000.0, tape);
    auto third = makeProcessor (48000.0, tape);
    third->chain.setDriftSeed (99);

    auto a = noise (2, 48000, 1), b = a, c = a;
    run (*first, a);
    run (*second, b);
    run (*third, c);

    EXPECT_TRUE (identical (a, b));
    EXPECT_FALSE (identical (a, c));
}

//==============================================================================
TEST (CharacterCoreInProcessor, BothChainsGiveTheSameOutputForTheSameInputAndStates)
{
    // A chain holds all of its own state: two copies of the warmed-up primary chain, on the core's
    // shared sets, with the same control states, turn the same input into the same output.
    auto processor = makeProcessor (44100.0, { 20.0f, 70.0f, 80.0f });
    auto warmUp = noise (2, 8192, 3);
    run (*processor, warmUp);

    const auto& core = processor->chain.getCharacterCore();

    CharacterBlock block;
    block.runToneFilters = true;
    block.tubeActive = true;
    block.tapeStageActive = true;
    block.driftOffset = 0.001f;
    block.gateTarget = 1.0f;

    for (auto toneAfter : { false, true })
    {
        auto first = core.getPrimaryChain(), second = first;
        auto tube = core.getTubeSmoother(), tape = core.getTapeSmoother();
        auto otherTube = tube, otherTape = tape;
        auto gate = core.getTapeGate().tapeGateEnvelope, otherGate = gate;

        auto a = noise (2, 512, 4), b = a;
        first.process (juce::dsp::AudioBlock<float> (a), toneAfter, block, core.getCoefficients(), tube, tape, gate);
        second.process (juce::dsp::AudioBlock<float> (b), toneAfter, block, core.getCoefficients(), otherTube, otherTape, otherGate);
        EXPECT_TRUE (identical (a, b)) << toneAfter;
    }
}

TEST (CharacterCoreInProcessor, ToneOrderSwitchesOverSixHundredSixtyOneSamples)
{
    constexpr double fs = 44100.0;
    const Character pre { 15.0f, 100.0f, 60.0f, false };
    auto post = pre;
    post.tonePost = true;

    auto switching = makeProcessor (fs, pre);
    auto stayingPre = makeProcessor (fs, pre);
    auto alwaysPost = makeProcessor (fs, post);
    const auto& toneOrder = switching->chain.getCharacterCore().getToneOrder();

    const auto switchAt = 8820; // 200 ms in, on a block boundary of the one-sample blocks below
    auto a = noise (2, 88200, 5, 0.3f), b = a, c = a;
    int fadingSamples = 0;

    run (*switching, a, 1, [&] (int index)
         {
        if (index == switchAt)
            setParameter (*switching, ParameterIds::tonePost, 1.0f);
        if (index > switchAt && toneOrder.isFading())
            ++fadingSamples; });

    run (*stayingPre, b, 1, [] (int) {});
    run (*alwaysPost, c, 1, [] (int) {});

    // The fade block of the switch and the 660 after it; then the new order alone.
    EXPECT_EQ (fadingSamples + 1, 661);
    EXPECT_TRUE (toneOrder.getActiveOrder());
    EXPECT_FALSE (toneOrder.isFading());

    // Before the switch the output is the pre order's to the bit; well after it, the post order's.
    // Not to the bit: the processors got there along different paths, and single-precision filters
    // with low corners (the head bump, the 50 Hz peak, the DC blocker) keep the rounding of a
    // different past alive some 60 dB down, far below the difference between the two orders.
    EXPECT_EQ (largestDifference (a, b, 0, switchAt), 0.0f);
    EXPECT_GT (largestDifference (a, b, 80000, 88200), 0.02f);
    EXPECT_LT (largestDifference (a, c, 80000, 88200), 3.0e-3f);

    // The fade moves without a click: no step between neighbouring samples beyond those of the
    // two orders themselves.
    const auto steepest = [] (const juce::AudioBuffer<float>& x, int from, int to)
    {
        float worst = 0.0f;
        for (int i = from; i < to; ++i)
            worst = std::max (worst, std::abs (x.getSample (0, i) - x.getSample (0, i - 1)));
        return worst;
    };

    EXPECT_LT (steepest (a, switchAt, switchAt + 700), 1.05f * std::max (steepest (b, switchAt, switchAt + 700), steepest (c, switchAt, switchAt + 700)));
}

TEST (CharacterCoreInProcessor, ASwitchBackCancelsTheFadeAndLeavesThePrimaryChainUntouched)
{
    constexpr double fs = 44100.0;
    const Character pre { 15.0f, 100.0f, 60.0f, false };

    auto switching = makeProcessor (fs, pre);
    auto stayingPre = makeProcessor (fs, pre);
    const auto& core = switching->chain.getCharacterCore();
    const auto& reference = stayingPre->chain.getCharacterCore();

    auto a = noise (2, 44100, 6, 0.3f), b = a;
    bool sawFade = false;

    run (*switching, a, 1, [&] (int index)
         {
        if (index == 4410)
            setParameter (*switching, ParameterIds::tonePost, 1.0f);
        if (index == 4410 + 220) // 5 ms into the fade
            setParameter (*switching, ParameterIds::tonePost, 0.0f);
        sawFade = sawFade || core.getToneOrder().isFading(); });

    run (*stayingPre, b, 1, [] (int) {});

    EXPECT_TRUE (sawFade);
    EXPECT_FALSE (core.getToneOrder().isFading());
    EXPECT_FALSE (core.getToneOrder().getActiveOrder());
    EXPECT_FALSE (core.getToneOrder().getPendingOrder());

    // No filter of the primary chain was reset: it ran exactly as in the processor that never
    // switched, every filter state and the detector included.
    const auto& p = core.getPrimaryChain();
    const auto& q = reference.getPrimaryChain();

    for (auto pair : characterChainFilterPairs)
    {
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ ((p.*pair)[c].beginRun().s1, (q.*pair)[c].beginRun().s1);
            EXPECT_EQ ((p.*pair)[c].beginRun().s2, (q.*pair)[c].beginRun().s2);
        }
    }

    EXPECT_EQ (p.detectorEnvelope, q.detectorEnvelope);
    EXPECT_EQ (p.gainReductionDb, q.gainReductionDb);
    EXPECT_EQ (p.tapeEnvelope[0], q.tapeEnvelope[0]);
    EXPECT_EQ (p.tapeLossLowPass[1], q.tapeLossLowPass[1]);
}

TEST (CharacterCoreInProcessor, WhileTheOutputIsDryTheOrderSwitchesAtOnce)
{
    auto processor = makeProcessor (44100.0, { 15.0f, 100.0f, 60.0f, false });
    const auto& toneOrder = processor->chain.getCharacterCore().getToneOrder();

    setParameter (*processor, ParameterIds::bypassOn, 1.0f);
    auto block = noise (2, 2048, 8);
    run (*processor, block); // the 20 ms mix ramp runs out

    setParameter (*processor, ParameterIds::tonePost, 1.0f);
    auto dry = noise (2, 512, 9);
    const auto input = dry;
    run (*processor, dry);

    EXPECT_TRUE (identical (dry, input));
    EXPECT_TRUE (toneOrder.getActiveOrder());
    EXPECT_FALSE (toneOrder.isFading());

    // Back to wet: no fade is left to run.
    setParameter (*processor, ParameterIds::bypassOn, 0.0f);
    bool sawFade = false;
    auto wet = noise (2, 4096, 10);
    run (*processor, wet, 256, [&] (int)
         { sawFade = sawFade || toneOrder.isFading(); });
    EXPECT_FALSE (sawFade);
    EXPECT_TRUE (toneOrder.getActiveOrder());
}

TEST (CharacterCoreInProcessor, WithNeutralSettingsATonePostToggleChangesNothing)
{
    auto toggling = makeProcessor (48000.0, {});
    auto steady = makeProcessor (48000.0, {});

    auto a = noise (2, 48000, 11), b = a;
    run (*toggling, a, 480, [&] (int index)
         { setParameter (*toggling, ParameterIds::tonePost, (index / 3) % 2 == 0 ? 0.0f : 1.0f); });
    run (*steady, b, 480);

    EXPECT_TRUE (identical (a, b));
}

//==============================================================================
TEST (CharacterCoreInProcessor, StaysFiniteAtEverySampleRateWithTapeAndTheCutFiltersAtTheTop)
{
    for (auto fs : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        auto processor = std::make_unique<ChainHost>();
        setCharacter (*processor, { 0.0f, 100.0f, 100.0f, false });
        setParameter (*processor, ParameterIds::outLowCutFreq, 20000.0f);
        setParameter (*processor, ParameterIds::outHighCutFreq, 20000.0f);
        processor->prepareToPlay (fs, 512);

        auto buffer = noise (2, (int) (fs / 2), 12, 1.0f);
        run (*processor, buffer);

        bool finite = true;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                finite = finite && std::isfinite (buffer.getSample (c, i)) && std::abs (buffer.getSample (c, i)) <= 1.0f;

        EXPECT_TRUE (finite) << fs;
    }
}
