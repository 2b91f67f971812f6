// The audio thread shares only atomics with the others: parameters moved by the editor, tuning
// values written by it and the meter feed it polls. Run under ThreadSanitizer, this finds any
// plain member the two sides touch at once.
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace qel::test;

TEST (EngineConcurrency, ProcessingWhileTheMessageThreadMovesEverything)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
                       {
        auto buffer = makeSignal (2, 256, sine (300.0, 48000.0, 0.8f));
        juce::MidiBuffer midi;

        while (! done.load())
        {
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        } });

    juce::Random random (9);
    float meterSum = 0.0f;

    for (int round = 0; round < 300; ++round)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        processor.getTuning().trafoDrivePercent = 50.0f + 100.0f * random.nextFloat();
        processor.getTuning().v3Enabled = random.nextBool();
        processor.getTuning().v3Amount = 5.0f * random.nextFloat();
        processor.getTuning().tanh27Enabled = random.nextBool();

        meterSum += processor.getOutputPeakDb (0) + processor.getOutputPeakDb (1);
        std::this_thread::yield();
    }

    while (blocks.load() < 50)
        std::this_thread::yield();

    done = true;
    audio.join();

    EXPECT_TRUE (std::isfinite (meterSum));
    EXPECT_EQ (processor.getMeterUpdateCounter(), blocks.load());
}
