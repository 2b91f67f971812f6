// The audio thread must never allocate, lock or wait. These tests run processBlock, the signal
// chain on its own and the processor's parameter listener under a ScopedRealtimeCheck, which counts
// every heap call and every blocking call made on the checking thread.
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "engine/SignalChain.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace
{
    class RealtimeSafetyTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
#if QEL_REALTIME_GUARD
            processor.prepareToPlay (48000.0, 512);
#else
            GTEST_SKIP() << "the allocation and lock counter is not linked into sanitizer builds";
#endif
        }

        void expectNoViolations (const qel::test::RealtimeViolations& v, const char* what)
        {
            EXPECT_EQ (v.allocations, 0) << what;
            EXPECT_EQ (v.deallocations, 0) << what;
            EXPECT_EQ (v.blockingCalls, 0) << what;
        }

        juce::AudioProcessorValueTreeState::Listener& processorAsListener() { return processor; }

        QelAudioProcessor processor;
        juce::MidiBuffer midi;
    };

    void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    }
} // namespace

TEST_F (RealtimeSafetyTest, ProcessBlockNeitherAllocatesNorLocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (1);
    fillWithNoise (buffer, random);

    processor.processBlock (buffer, midi); // warm-up outside the check

    qel::test::ScopedRealtimeCheck check;
    for (int block = 0; block < 50; ++block)
    {
        fillWithNoise (buffer, random);

        // As JUCE's VST3 client does before every block: it asks for the bypass parameter.
        if (processor.getBypassParameter() != nullptr)
            processor.processBlock (buffer, midi);
    }

    expectNoViolations (check.violations(), "processBlock");
}

TEST_F (RealtimeSafetyTest, SplittingAnOverlongBlockNeitherAllocatesNorLocks)
{
    juce::AudioBuffer<float> buffer (2, 70000);
    juce::Random random (2);
    fillWithNoise (buffer, random);

    qel::test::ScopedRealtimeCheck check;
    processor.processBlock (buffer, midi);

    expectNoViolations (check.violations(), "split block");
}

TEST_F (RealtimeSafetyTest, EveryParameterAndTuningValueMovingEveryBlockNeitherAllocatesNorLocks)
{
    // Each block moves all twelve parameters and the four tuning values to random values (so
    // bypass and mix switch between the wet and the dry path, the cut filters cross OFF and the
    // limiter changes mode), with block lengths from 1 sample to a split block, mono, stereo and
    // four-channel buffers, at 44.1 kHz (the low filters in double precision) and at a rate where
    // most of the character core's filters run there too.
    for (const auto sampleRate : { 44100.0, 192000.0 })
    {
        processor.prepareToPlay (sampleRate, 512);

        juce::Random random (4);
        juce::AudioBuffer<float> buffers[] { juce::AudioBuffer<float> (2, 70000), juce::AudioBuffer<float> (1, 4096),
                                             juce::AudioBuffer<float> (4, 512) };

        for (auto& buffer : buffers)
            fillWithNoise (buffer, random);

        const int lengths[] { 1, 7, 64, 100, 512, 4096, 70000 };

        qel::test::ScopedRealtimeCheck check;

        for (int block = 0; block < 200; ++block)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValue (random.nextFloat());

            processor.getTuning().trafoDrivePercent = 50.0f + 100.0f * random.nextFloat();
            processor.getTuning().v3Enabled = random.nextBool();
            processor.getTuning().v3Amount = 6.0f * random.nextFloat() - 0.5f;
            processor.getTuning().tanh27Enabled = random.nextBool();

            auto& source = buffers[block % 3];
            const auto length = juce::jmin (source.getNumSamples(), lengths[random.nextInt (7)]);
            juce::AudioBuffer<float> view (source.getArrayOfWritePointers(), source.getNumChannels(), 0, length);
            processor.processBlock (view, midi);
        }

        expectNoViolations (check.violations(), "automated blocks");
    }
}

TEST_F (RealtimeSafetyTest, TheCharacterCoreMovingEveryBlockNeitherAllocatesNorLocks)
{
    // The wet path throughout, with the tilt, tube and tape moving in every block (so every
    // coefficient set is rebuilt in place, the gate opens and closes and the stages start and stop)
    // and the tone order switching back and forth (so the secondary chain runs, is reset and
    // completes or cancels its fade), in stereo and mono, at a usual and at the lowest usual rate,
    // and at the odd rates validators try: at 1234567.8 Hz some sets run in double precision and
    // their twins are rebuilt too.
    auto set = [this] (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValue (parameter->convertTo0to1 (value));
    };

    for (const auto sampleRate : { 48000.0, 8000.0, 1234567.8, 1234.5678 })
    {
        processor.prepareToPlay (sampleRate, 512);
        set (ParameterIds::globalMix, 100.0f);
        set (ParameterIds::bypassOn, 0.0f);

        juce::Random random (5);
        juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);
        fillWithNoise (stereo, random);
        fillWithNoise (mono, random);

        qel::test::ScopedRealtimeCheck check;

        for (int block = 0; block < 300; ++block)
        {
            set (ParameterIds::toneTilt, 100.0f * random.nextFloat());
            set (ParameterIds::tubeMix, block % 7 == 0 ? 0.0f : 100.0f * random.nextFloat());
            set (ParameterIds::tapeMix, block % 5 == 0 ? 0.0f : 100.0f * random.nextFloat());
            set (ParameterIds::tonePost, (block / 4) % 2 == 0 ? 0.0f : 1.0f);
            processor.getTuning().tanh27Enabled = block % 3 != 0;

            auto& buffer = block % 4 == 3 ? mono : stereo;
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, 64 + random.nextInt (449));
            processor.processBlock (view, midi);
        }

        expectNoViolations (check.violations(), "character core");
    }
}

TEST_F (RealtimeSafetyTest, TheSignalChainOnItsOwnNeitherAllocatesNorLocks)
{
    // The signal chain driven directly with bare blocks, as the processor drives it: parameters
    // and tuning values that move every block (the tone order switching too, so the core's second
    // chain and its block copy run), runs of bypassed blocks long enough for the mix to settle, so
    // that the dry path runs, and resets; mono and stereo, with block lengths up to the prepared
    // size, at a usual rate and at one where some of the core's sets and the DC blocker run in
    // double precision.
    for (const auto sampleRate : { 48000.0, 1234567.8 })
    {
        SignalChain chain;
        EngineTuning tuning;
        chain.prepare ({ sampleRate, 512, 2 }, {});

        juce::Random random (6);
        juce::AudioBuffer<float> buffer (2, 512);

        qel::test::ScopedRealtimeCheck check;

        for (int block = 0; block < 300; ++block)
        {
            fillWithNoise (buffer, random);
            const auto numChannels = (size_t) (block % 3 == 2 ? 1 : 2);
            const auto numSamples = (size_t) (1 + random.nextInt (512));
            const auto audio = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);

            const auto amount = random.nextFloat();
            const auto on = block % 6 != 0;
            const auto gainDb = 24.0f * random.nextFloat() - 12.0f;

            ParameterSnapshot p;
            p.bypassOn = (block / 10) % 4 == 3;
            p.trafoOn = on;
            p.clipModeIndex = block % 3;
            p.inputGainDb = gainDb;
            p.outputGainDb = -gainDb;
            p.tilt = 100.0f * random.nextFloat();
            p.lowCutValue = on ? 20.0f + 500.0f * amount : 0.0f;
            p.highCutValue = on ? 20000.0f - 15000.0f * amount : 20001.0f;
            p.tonePostRequested = (block / 4) % 2 == 1;
            p.tube = block % 5 == 0 ? 0.0f : amount;
            p.tape = block % 7 == 0 ? 0.0f : 1.0f - amount;
            p.mixValue = amount;

            tuning.trafoDrivePercent = 50.0f + 100.0f * amount;
            tuning.v3Enabled = on;
            tuning.v3Amount = 5.0f * amount;
            tuning.tanh27Enabled = block % 2 == 0;

            chain.process (audio, p, tuning);

            if (block % 50 == 49)
                chain.reset();
        }

        expectNoViolations (check.violations(), "the signal chain on its own");
    }
}

TEST_F (RealtimeSafetyTest, ParameterChangesOnTheAudioThreadNeitherAllocateNorLock)
{
    // What a host's automation does on the audio thread: it sets a parameter and notifies its
    // listeners right there, which reaches the processor's own listener through the tree.
    const char* ids[] { ParameterIds::inputGain, ParameterIds::toneTilt, ParameterIds::outputGain, ParameterIds::tubeMix,
                        ParameterIds::tapeMix, ParameterIds::clipMode, ParameterIds::trafoOn, ParameterIds::globalMix,
                        ParameterIds::outLowCutFreq, ParameterIds::outHighCutFreq, ParameterIds::tonePost, ParameterIds::bypassOn };

    juce::Random random (3);
    juce::AudioBuffer<float> buffer (2, 512);
    fillWithNoise (buffer, random);

    // With a UI update already pending, JUCE's own message posting is not part of what we measure.
    processor.requestUIUpdate();

    int notifications = 0;
    {
        qel::test::ScopedRealtimeCheck check;

        for (int round = 0; round < 20; ++round)
        {
            for (const auto* id : ids)
            {
                auto* parameter = processor.parameters.getParameter (id);
                const auto value = random.nextFloat();
                parameter->setValue (value);
                parameter->sendValueChangedMessageToListeners (value);
                ++notifications;
            }

            processor.processBlock (buffer, midi);
        }

        // JUCE guards the parameter's listener list and the tree's adapter listeners with its own
        // (uncontended) locks, at most two per change; nothing else on this path may block, and
        // nothing may allocate.
        const auto v = check.violations();
        EXPECT_EQ (v.allocations, 0);
        EXPECT_EQ (v.deallocations, 0);
        EXPECT_LE (v.blockingCalls, 2 * notifications);
    }

    // The processor's own listener, called as the tree calls it (with the parameter's own id
    // string): nothing at all.
    juce::StringArray parameterIds;
    for (const auto* id : ids)
        parameterIds.add (processor.parameters.getParameter (id)->paramID);

    qel::test::ScopedRealtimeCheck check;

    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < parameterIds.size(); ++i)
            processorAsListener().parameterChanged (parameterIds.getReference (i), processor.parameters.getRawParameterValue (ids[i])->load());

    expectNoViolations (check.violations(), "the processor's parameter listener");
}

// With a baseline in place the listener compares every tracked parameter and flips the live
// slot's dirty flag; under automation that happens on the audio thread. Each tracked parameter
// is moved away from its baseline and back, so every change flips the flag.
TEST_F (RealtimeSafetyTest, DirtyFlipsUnderAutomationNeitherAllocateNorLock)
{
    processor.captureBaseline (0);

    // The flip requests a UI update; with one already pending, JUCE's own message posting (once
    // until the message is delivered) is not part of what we measure.
    processor.requestUIUpdate();

    struct Move
    {
        juce::RangedAudioParameter* parameter;
        float baseline;
        float away;
    };

    std::vector<Move> moves;

    for (const auto& id : processor.getSlots().getTrackedParamIds())
    {
        auto* parameter = processor.parameters.getParameter (id);
        const auto baseline = parameter->getValue();
        moves.push_back ({ parameter, baseline, baseline < 0.5f ? 0.9f : 0.1f });
    }

    ASSERT_EQ (moves.size(), 11u);

    const auto setAndNotify = [] (juce::RangedAudioParameter* parameter, float value)
    {
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    };

    int flips = 0;
    int changes = 0;

    {
        qel::test::ScopedRealtimeCheck check;

        for (int round = 0; round < 10; ++round)
        {
            for (const auto& move : moves)
            {
                setAndNotify (move.parameter, move.away);
                flips += processor.getSlots().isDirty (0) ? 1 : 0;
                setAndNotify (move.parameter, move.baseline);
                flips += processor.getSlots().isDirty (0) ? 0 : 1;
                changes += 2;
            }
        }

        // As above: at most JUCE's two uncontended listener locks per change.
        const auto v = check.violations();
        EXPECT_EQ (v.allocations, 0);
        EXPECT_EQ (v.deallocations, 0);
        EXPECT_LE (v.blockingCalls, 2 * changes);
    }

    EXPECT_EQ (flips, changes);

    // The processor's own listener alone: nothing at all.
    flips = 0;
    changes = 0;

    {
        qel::test::ScopedRealtimeCheck check;

        for (const auto& move : moves)
        {
            move.parameter->setValue (move.away);
            processorAsListener().parameterChanged (move.parameter->paramID, 0.0f);
            flips += processor.getSlots().isDirty (0) ? 1 : 0;
            move.parameter->setValue (move.baseline);
            processorAsListener().parameterChanged (move.parameter->paramID, 0.0f);
            flips += processor.getSlots().isDirty (0) ? 0 : 1;
            changes += 2;
        }

        expectNoViolations (check.violations(), "dirty flips in the processor's listener");
    }

    EXPECT_EQ (flips, changes);
}

TEST_F (RealtimeSafetyTest, HostileSamplesAndValuesNeitherAllocateNorLock)
{
    // NaN, infinite and huge samples on the wet and on the dry path, and NaN and infinite
    // normalised values set on the audio thread with their listeners, as a host's automation does.
    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e30f, -std::numeric_limits<float>::max() };
    juce::Random random (9);
    juce::AudioBuffer<float> buffer (2, 512);
    auto* bypass = processor.parameters.getParameter (ParameterIds::bypassOn);

    // With a UI update already pending, JUCE's own message posting is not part of what we measure.
    processor.requestUIUpdate();

    int notifications = 0;
    qel::test::ScopedRealtimeCheck check;

    for (int block = 0; block < 100; ++block)
    {
        fillWithNoise (buffer, random);

        for (int k = 0; k < 8; ++k)
            buffer.setSample (random.nextInt (2), random.nextInt (512), hostile[random.nextInt ((int) std::size (hostile))]);

        auto* parameter = processor.getParameters()[random.nextInt (processor.getParameters().size())];
        const auto value = hostile[random.nextInt (3)];
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
        ++notifications;

        // Blocks of dry path in between, once the bypass has faded the wet path out.
        bypass->setValue (block % 40 < 20 ? 0.0f : 1.0f);
        processor.processBlock (buffer, midi);
    }

    // As above: at most JUCE's two uncontended listener locks per change.
    const auto v = check.violations();
    EXPECT_EQ (v.allocations, 0);
    EXPECT_EQ (v.deallocations, 0);
    EXPECT_LE (v.blockingCalls, 2 * notifications);
}
