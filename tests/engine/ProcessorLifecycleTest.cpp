/*
 * Tests of how the processor answers the host and runs its lifecycle: fixed identity and bus
 * answers, the layouts it accepts, its starting meters and tuning, how preparation sets the
 * largest block the chain runs at once, and how UI update requests become change messages. Each
 * test builds its own processor. The tests about change messages attach a ChangeCounter, call
 * pumpMessages so that queued messages are delivered before they count, and detach the listener
 * before it goes out of scope.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/support/BusesLayouts.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Counts every change callback it receives; the tests read the count only after pumping
    // messages, once any pending callback has been delivered.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
} // namespace

TEST (ProcessorLifecycle, IdentityAndHostAnswers)
{
    QelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Qel");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isNotEmpty());
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter (ParameterIds::bypassOn)); // the host's bypass
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorLifecycle, AcceptsMonoAndStereoWithEqualInputAndOutput)
{
    QelAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();
    const auto six = juce::AudioChannelSet::create5point1();

    struct Case
    {
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
        const char* what;
    };

    // Only matching mono/mono and stereo/stereo layouts pass; mismatched channel counts, a
    // disabled input, 5.1 on both sides, or both buses disabled are all rejected.
    const Case cases[] {
        { qel::test::busesLayout (mono, mono), true, "1 in / 1 out" },
        { qel::test::busesLayout (stereo, stereo), true, "2 in / 2 out" },
        { qel::test::busesLayout (mono, stereo), false, "1 in / 2 out" },
        { qel::test::busesLayout (stereo, mono), false, "2 in / 1 out" },
        { qel::test::busesLayout (none, stereo), false, "0 in / 2 out" },
        { qel::test::busesLayout (six, six), false, "6 in / 6 out" },
        { qel::test::busesLayout (none, none), false, "nothing" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted) << c.what;
}

TEST (ProcessorLifecycle, FreshProcessorReportsSilentMeters)
{
    QelAudioProcessor processor;

    // -100 dB is the floor a meter reports before any block has run, and a counter of 0 means the
    // chain has not run yet.
    EXPECT_EQ (processor.getOutputPeakDb (0), -100.0f);
    EXPECT_EQ (processor.getOutputPeakDb (1), -100.0f);
    EXPECT_EQ (processor.getMeterUpdateCounter(), 0);
}

TEST (ProcessorLifecycle, TuningValuesStartAtTheirDefaults)
{
    QelAudioProcessor processor;

    EXPECT_EQ (processor.getTuning().trafoDrivePercent.load(), 100.0f);
    EXPECT_FALSE (processor.getTuning().v3Enabled.load());
    EXPECT_EQ (processor.getTuning().v3Amount.load(), 1.0f);
    EXPECT_TRUE (processor.getTuning().tanh27Enabled.load());
    EXPECT_TRUE (processor.areShortcutsEnabled());
    EXPECT_EQ (processor.getSlots().liveSlot(), 0);
    EXPECT_FALSE (processor.getSlots().areSlotsInitialised());
}

TEST (ProcessorLifecycle, PreparationTakesTheRateAndABlockOfAtLeast32768Samples)
{
    // Seen through the meter feed, which counts the blocks the chain ran: a block longer than the
    // prepared size runs as several.
    QelAudioProcessor processor;
    juce::MidiBuffer midi;
    // Runs one silent stereo block of numSamples and returns by how much the meter counter rose,
    // which is the number of sub-blocks the chain ran.
    const auto blocksRunFor = [&] (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        const auto before = processor.getMeterUpdateCounter();
        processor.processBlock (buffer, midi);
        return processor.getMeterUpdateCounter() - before;
    };

    // Prepared with 512, yet a 32768-sample block runs as one chunk, so the prepared size is
    // raised to at least 32768; one sample more gives two chunks.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (blocksRunFor (32768), 1);
    EXPECT_EQ (blocksRunFor (32769), 2);

    // A prepared size above the minimum is used as given: 65536 runs as one chunk and 65537 as
    // two.
    processor.prepareToPlay (48000.0, 65536);
    EXPECT_EQ (processor.getSampleRate(), 48000.0); // the rate the stages were prepared for
    EXPECT_EQ (blocksRunFor (65536), 1);
    EXPECT_EQ (blocksRunFor (65537), 2);
}

TEST (ProcessorLifecycle, UiRequestsFromTwoThreadsCoalesceIntoOneChangeMessage)
{
    QelAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    // Five requests from another thread race five from this one; all ten come before the pump, so
    // they must collapse into a single message.
    std::thread other ([&]
                       {
        for (int i = 0; i < 5; ++i)
            processor.requestUIUpdate(); });

    for (int i = 0; i < 5; ++i)
        processor.requestUIUpdate();

    other.join();
    qel::test::pumpMessages();

    EXPECT_EQ (counter.count, 1);
    EXPECT_FALSE (processor.isUpdatePending());

    // Delivery cleared the pending flag, so a fresh request brings a second message.
    processor.requestUIUpdate();
    qel::test::pumpMessages();
    EXPECT_EQ (counter.count, 2);

    processor.removeChangeListener (&counter);
}

TEST (ProcessorLifecycle, ReleaseResourcesCancelsAPendingUiRequest)
{
    QelAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    processor.requestUIUpdate();
    // Releasing resources drops the request that is still queued, so the pump delivers nothing,
    // while a later request still gets through.
    processor.releaseResources();
    qel::test::pumpMessages();
    EXPECT_EQ (counter.count, 0);
    EXPECT_FALSE (processor.isUpdatePending());

    processor.requestUIUpdate();
    qel::test::pumpMessages();
    EXPECT_EQ (counter.count, 1);

    processor.removeChangeListener (&counter);
}

TEST (ProcessorLifecycle, RequestWithoutListenerOnlyClearsTheFlag)
{
    QelAudioProcessor processor;

    processor.requestUIUpdate();
    EXPECT_TRUE (processor.isUpdatePending());
    qel::test::pumpMessages();
    EXPECT_FALSE (processor.isUpdatePending());
}

TEST (ProcessorLifecycle, DestroyingWithARequestPendingDeliversNothing)
{
    // Declared outside the inner scope so that the counter outlives the processor and can be read
    // after the processor is destroyed.
    ChangeCounter counter;

    {
        QelAudioProcessor processor;
        processor.addChangeListener (&counter);
        processor.requestUIUpdate();
    }

    // The pending update went with the processor: no message reaches the listener afterwards.
    qel::test::pumpMessages();
    EXPECT_EQ (counter.count, 0);
}

TEST (ProcessorLifecycle, BlocksBeforePreparationOrEmptyAreLeftAlone)
{
    QelAudioProcessor processor;
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);

    // Before prepareToPlay the buffer keeps its sample and no chain block runs.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
    EXPECT_EQ (processor.getMeterUpdateCounter(), 0);

    processor.prepareToPlay (48000.0, 64);

    // Once prepared, a block with zero samples or zero channels still runs no chain block, so the
    // counter stays at 0.
    juce::AudioBuffer<float> noSamples (2, 0);
    processor.processBlock (noSamples, midi);
    juce::AudioBuffer<float> noChannels (0, 64);
    processor.processBlock (noChannels, midi);
    EXPECT_EQ (processor.getMeterUpdateCounter(), 0);
}

TEST (ProcessorLifecycle, MeterFeedStoresEachProcessedChannelsPeak)
{
    QelAudioProcessor processor;
    // With the mix at 0 the dry signal passes, so a single -1 sample reads as a magnitude of 1,
    // i.e. 0 dB, on channel 0, while channel 1 stays at the floor.
    processor.parameters.getParameter (ParameterIds::globalMix)->setValueNotifyingHost (0.0f); // keep the signal untouched
    processor.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> stereo (2, 256);
    stereo.clear();
    stereo.setSample (0, 10, -1.0f);
    processor.processBlock (stereo, midi);

    EXPECT_FLOAT_EQ (processor.getOutputPeakDb (0), 0.0f);
    EXPECT_EQ (processor.getOutputPeakDb (1), -100.0f);
    EXPECT_EQ (processor.getMeterUpdateCounter(), 1);

    // Switching to one channel in and out: the 0.5 peak gives 20 * log10 (0.5), about -6.0206 dB.
    processor.setPlayConfigDetails (1, 1, 48000.0, 256);
    juce::AudioBuffer<float> mono (1, 256);
    mono.clear();
    mono.setSample (0, 0, 0.5f);
    processor.processBlock (mono, midi);

    EXPECT_NEAR (processor.getOutputPeakDb (0), -6.0206f, 1.0e-3f);
    EXPECT_EQ (processor.getOutputPeakDb (1), -100.0f); // a channel that is not processed keeps its value
    EXPECT_EQ (processor.getMeterUpdateCounter(), 2);
}

TEST (ProcessorLifecycle, OverlongBlocksAreSplitIntoPreparedSizes)
{
    // Bypassed, so the audio passes untouched (no crosstalk) and only the split is in view.
    QelAudioProcessor processor;
    processor.parameters.getParameter (ParameterIds::bypassOn)->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 70000);
    buffer.clear();
    // The 512 preparation is raised to 32768, so 70000 samples run as 32768 + 32768 + 4464, three
    // chunks, and sample 69999 lies in the last one.
    buffer.setSample (1, 69999, 0.25f); // only the last sub-block of 4464 samples holds a peak

    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.getMeterUpdateCounter(), 3);
    EXPECT_EQ (processor.getOutputPeakDb (0), -100.0f);
    EXPECT_GT (processor.getOutputPeakDb (1), -100.0f);
}

TEST (ProcessorLifecycle, ChannelsBeyondTheSecondComeOutSilent)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (44100.0, 128);
    juce::MidiBuffer midi;

    // Four channels of constant 0.1 at default settings: the first two carry processed signal,
    // while channels 2 and 3 must come back as zeros.
    juce::AudioBuffer<float> buffer (4, 128);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.1f, 128);

    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (2, 0, 128), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 128), 0.0f);
    EXPECT_GT (buffer.getMagnitude (0, 0, 128), 0.0f);
    EXPECT_GT (buffer.getMagnitude (1, 0, 128), 0.0f);
}
