#include "tests/state/StateTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace qel::test;

namespace
{
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    class DirtyTracking : public ::testing::Test
    {
    protected:
        DirtyTracking()
        {
            processor.addChangeListener (&changes);
        }

        ~DirtyTracking() override
        {
            processor.removeChangeListener (&changes);
        }

        // UI notifications delivered since the last call.
        int notifications()
        {
            pumpMessages();
            return std::exchange (changes.count, 0);
        }

        std::unique_ptr<juce::XmlElement> savedUi()
        {
            auto xml = xmlOfBlock (saveState (processor));
            return std::make_unique<juce::XmlElement> (*xml->getChildByName ("UI"));
        }

        QelAudioProcessor processor;
        ChangeCounter changes;
    };
} // namespace

TEST_F (DirtyTracking, ToneFollowsWholeNumbersAndEachFlipNotifiesOnce)
{
    processor.captureBaseline (0);
    notifications();

    struct Step
    {
        float tilt;
        bool dirty;
    };

    for (const auto step : { Step { 50.4f, false }, Step { 50.6f, true }, Step { 50.2f, false }, Step { 60.0f, true }, Step { 62.0f, true } })
    {
        const auto wasDirty = processor.slotDirty[0].load();
        setReal (processor, ParameterIds::toneTilt, step.tilt);

        EXPECT_EQ (processor.slotDirty[0].load(), step.dirty) << step.tilt;
        EXPECT_EQ (notifications(), wasDirty != step.dirty ? 1 : 0) << step.tilt;
    }
}

TEST_F (DirtyTracking, ComparesQuantisedBaselinesTheWayTheTextsRead)
{
    struct Case
    {
        const char* id;
        float baselineReal;
        float liveReal;
        bool dirty;
    };

    // The baseline holds the odd value; the parameter itself only takes values on its grid.
    const Case cases[] {
        { ParameterIds::tubeMix, 30.00004f, 30.0f, false },
        { ParameterIds::tubeMix, 30.0002f, 30.0f, true },
        { ParameterIds::outLowCutFreq, 0.0f, 9.0f, false },
        { ParameterIds::outLowCutFreq, 0.0f, 11.0f, true },
        { ParameterIds::outHighCutFreq, 20001.0f, 19000.0f, true },
        { ParameterIds::inputGain, 0.0f, -0.004f, false },
        { ParameterIds::inputGain, 0.0f, -0.01f, true },
        { ParameterIds::clipMode, 1.0f, 2.0f, true },
    };

    for (const auto& c : cases)
    {
        QelAudioProcessor fresh;
        auto& p = parameter (fresh, c.id);
        fresh.captureBaseline (0);

        const auto index = std::distance (std::begin (fresh.trackedParamIds), std::find (std::begin (fresh.trackedParamIds), std::end (fresh.trackedParamIds), juce::String (c.id)));
        fresh.slotBaseline[0][index] = p.getNormalisableRange().convertTo0to1 (c.baselineReal);
        p.setValueNotifyingHost (p.convertTo0to1 (c.liveReal));
        fresh.updateDirtyFlag (0); // a value that snaps onto the current one notifies no listener

        EXPECT_EQ (fresh.slotDirty[0].load(), c.dirty) << c.id << " baseline " << c.baselineReal << " live " << c.liveReal;
    }
}

TEST_F (DirtyTracking, BypassAndSlotsWithoutBaselineNeverDirty)
{
    setReal (processor, ParameterIds::toneTilt, 90.0f);
    EXPECT_FALSE (processor.slotDirty[0].load()) << "no baseline yet";

    processor.updateDirtyFlag (0);
    EXPECT_FALSE (processor.slotDirty[0].load());

    processor.captureBaseline (0);
    setReal (processor, ParameterIds::bypassOn, 1.0f);
    EXPECT_FALSE (processor.slotDirty[0].load());
    EXPECT_EQ (notifications(), 0);
}

TEST_F (DirtyTracking, SwitchingKeepsTheFlagOfTheSlotBeingLeft)
{
    // A is dirty, B holds other values with a clean baseline of its own.
    processor.captureBaseline (0);
    processor.switchToB();
    setReal (processor, ParameterIds::toneTilt, 80.0f);
    processor.captureBaseline (1);
    processor.switchToA();
    setReal (processor, ParameterIds::tubeMix, 55.0f);
    ASSERT_TRUE (processor.slotDirty[0].load());

    processor.switchToB(); // loads B's tilt and tube while A is still named live

    EXPECT_TRUE (processor.slotDirty[0].load());
    EXPECT_FALSE (processor.slotDirty[1].load());
    EXPECT_EQ (savedUi()->getStringAttribute ("dirtyA"), "1");

    ASSERT_TRUE (processor.copySlot (0, 1));
    EXPECT_TRUE (processor.slotDirty[1].load()) << "Copy A to B carries A's flag";

    // And the other way round: B dirty, A clean.
    processor.switchToA();
    processor.captureBaseline (0);
    processor.switchToB();
    processor.captureBaseline (1);
    setReal (processor, ParameterIds::outputGain, 4.0f);
    ASSERT_TRUE (processor.slotDirty[1].load());

    processor.switchToA();

    EXPECT_TRUE (processor.slotDirty[1].load());
    EXPECT_EQ (savedUi()->getStringAttribute ("dirtyB"), "1");
    ASSERT_TRUE (processor.copySlot (1, 0));
    EXPECT_TRUE (processor.slotDirty[0].load());
}

TEST_F (DirtyTracking, AnInactiveSlotBaselinedWhenTheEditorOpensShowsItsOwnDifferences)
{
    setReal (processor, ParameterIds::toneTilt, 40.0f);
    processor.prepareToPlay (48000.0, 512); // B = the live values
    processor.switchToB();
    setReal (processor, ParameterIds::toneTilt, 65.0f);
    processor.switchToA();
    setReal (processor, ParameterIds::tapeMix, 5.0f);

    // The editor's slot sync: every slot without a baseline takes the live values.
    processor.slotHasBaseline[1] = false;
    processor.captureBaseline (0);
    processor.captureBaseline (1);

    processor.switchToB();
    EXPECT_TRUE (processor.slotDirty[1].load()) << "B's tilt 65 differs from the 40 live at the sync";

    setReal (processor, ParameterIds::toneTilt, 40.0f);
    setReal (processor, ParameterIds::tapeMix, 5.0f);
    EXPECT_FALSE (processor.slotDirty[1].load());
}

TEST_F (DirtyTracking, ChangesDuringTheSuppressionWindowAreIgnored)
{
    processor.captureBaseline (0);
    EXPECT_EQ (processor.dirtySuppressUntilMs.load(), 0u) << "capturing ends its own window";

    processor.suppressDirtyTracking();
    ASSERT_TRUE (processor.isDirtyTrackingSuppressed());

    // What a change from the audio thread during a capture meets.
    std::thread automation ([this]
                            { setReal (processor, ParameterIds::toneTilt, 10.0f); });
    automation.join();
    EXPECT_FALSE (processor.slotDirty[0].load());

    // The window is only ever raised by suppressing.
    const auto deadline = processor.dirtySuppressUntilMs.load();
    processor.dirtySuppressUntilMs = deadline + 5000;
    processor.suppressDirtyTracking();
    EXPECT_EQ (processor.dirtySuppressUntilMs.load(), deadline + 5000);

    processor.clearDirtySuppression();
    EXPECT_FALSE (processor.isDirtyTrackingSuppressed());

    setReal (processor, ParameterIds::toneTilt, 11.0f);
    EXPECT_TRUE (processor.slotDirty[0].load());
}
