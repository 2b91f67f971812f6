/*
 * Checks how the slot manager keeps each slot's dirty flag against its captured baseline. Values
 * compare at the precision the parameters display, the bypass is ignored, flags survive switches
 * and copies, changes inside the suppression window are ignored, and tracked parameters are found
 * by the text of their id. A ChangeCounter registered on the processor counts UI notifications.
 * notifications() pumps the message loop first, so that asynchronous change messages have arrived
 * before they are counted. savedUi() reads the UI element of a saved state to see the stored
 * dirtyA and dirtyB attributes.
 */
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
            // The listener is registered for the fixture's whole life, and the destructor removes
            // it before the members, the processor among them, are destroyed.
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
            // Returns the count and resets it to zero, so each call sees only the notifications
            // since the previous one.
            return std::exchange (changes.count, 0);
        }

        std::unique_ptr<juce::XmlElement> savedUi()
        {
            auto xml = xmlOfBlock (saveState (processor));
            // Copies the UI element because the XML that owns it is destroyed on return. The saved
            // state must contain a UI child.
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

    // Tilt compares by whole numbers against the baseline of 50. 50.4 and 50.2 round to 50 and
    // read clean, 50.6 rounds to 51 and reads dirty. 60 and 62 both read dirty, so the last step
    // flips nothing.
    for (const auto step : { Step { 50.4f, false }, Step { 50.6f, true }, Step { 50.2f, false }, Step { 60.0f, true }, Step { 62.0f, true } })
    {
        const auto wasDirty = processor.getSlots().isDirty (0);
        setReal (processor, ParameterIds::toneTilt, step.tilt);

        EXPECT_EQ (processor.getSlots().isDirty (0), step.dirty) << step.tilt;
        // Exactly one notification is expected when the flag flips, and none otherwise.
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

        const auto index = fresh.getSlots().trackedIndexOf (c.id);
        auto baseline = fresh.getSlotBaseline (0);
        // Writes the odd baseline into the tracked entry as a normalised value and installs it
        // with hasBaseline set. For example, a tubeMix baseline of 30.00004 matches a live 30 at
        // its step, while 30.0002 does not. A low cut of 0 or 9 Hz lies in the off zone, but 11
        // does not.
        baseline[(size_t) index] = p.getNormalisableRange().convertTo0to1 (c.baselineReal);
        fresh.setSlotMeta (0, fresh.getSlotPresetPath (0), false, true, baseline);
        p.setValueNotifyingHost (p.convertTo0to1 (c.liveReal));
        fresh.updateDirtyFlag (0); // a value that snaps onto the current one notifies no listener

        EXPECT_EQ (fresh.getSlots().isDirty (0), c.dirty) << c.id << " baseline " << c.baselineReal << " live " << c.liveReal;
    }
}

TEST_F (DirtyTracking, BypassAndSlotsWithoutBaselineNeverDirty)
{
    setReal (processor, ParameterIds::toneTilt, 90.0f);
    // Without a baseline a slot stays clean however far the values move, even when a recomputation
    // is forced.
    EXPECT_FALSE (processor.getSlots().isDirty (0)) << "no baseline yet";

    processor.updateDirtyFlag (0);
    EXPECT_FALSE (processor.getSlots().isDirty (0));

    processor.captureBaseline (0);
    // Bypass is not tracked, so changing it after a capture neither dirties the slot nor notifies.
    setReal (processor, ParameterIds::bypassOn, 1.0f);
    EXPECT_FALSE (processor.getSlots().isDirty (0));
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
    ASSERT_TRUE (processor.getSlots().isDirty (0));

    processor.switchToB(); // loads B's tilt and tube while A is still named live

    // A keeps the flag it had when it was left, and the saved state records it as dirtyA="1".
    EXPECT_TRUE (processor.getSlots().isDirty (0));
    EXPECT_FALSE (processor.getSlots().isDirty (1));
    EXPECT_EQ (savedUi()->getStringAttribute ("dirtyA"), "1");

    ASSERT_TRUE (processor.copySlot (0, 1));
    // A copy gives the target the source's dirty flag, not a recomputed one.
    EXPECT_TRUE (processor.getSlots().isDirty (1)) << "Copy A to B carries A's flag";

    // And the other way round: B dirty, A clean.
    processor.switchToA();
    processor.captureBaseline (0);
    processor.switchToB();
    processor.captureBaseline (1);
    setReal (processor, ParameterIds::outputGain, 4.0f);
    ASSERT_TRUE (processor.getSlots().isDirty (1));

    processor.switchToA();

    EXPECT_TRUE (processor.getSlots().isDirty (1));
    EXPECT_EQ (savedUi()->getStringAttribute ("dirtyB"), "1");
    ASSERT_TRUE (processor.copySlot (1, 0));
    EXPECT_TRUE (processor.getSlots().isDirty (0));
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
    processor.getSlots().restoreSlotFlags (1, false, false, {});
    // Both baselines hold the live values at the sync, tilt 40 and tape 5, while B's stored tilt
    // is 65.
    processor.captureBaseline (0);
    processor.captureBaseline (1);

    processor.switchToB();
    EXPECT_TRUE (processor.getSlots().isDirty (1)) << "B's tilt 65 differs from the 40 live at the sync";

    setReal (processor, ParameterIds::toneTilt, 40.0f);
    setReal (processor, ParameterIds::tapeMix, 5.0f);
    // Setting B's values back to those baseline numbers makes it clean again.
    EXPECT_FALSE (processor.getSlots().isDirty (1));
}

TEST_F (DirtyTracking, ChangesDuringTheSuppressionWindowAreIgnored)
{
    processor.captureBaseline (0);
    // captureBaseline opens a suppression window of its own and closes it before returning.
    EXPECT_FALSE (processor.isDirtyTrackingSuppressed()) << "capturing ends its own window";

    processor.suppressDirtyTracking();
    ASSERT_TRUE (processor.isDirtyTrackingSuppressed());

    // What a change from the audio thread during a capture meets.
    std::thread automation ([this]
                            { setReal (processor, ParameterIds::toneTilt, 10.0f); });
    automation.join();
    // The change from the other thread landed inside the window, so the slot stays clean.
    EXPECT_FALSE (processor.getSlots().isDirty (0));

    processor.clearDirtySuppression();
    EXPECT_FALSE (processor.isDirtyTrackingSuppressed());

    setReal (processor, ParameterIds::toneTilt, 11.0f);
    // Once suppression is cleared, the next change is compared and flips the flag.
    EXPECT_TRUE (processor.getSlots().isDirty (0));
}

TEST_F (DirtyTracking, TheListenerKnowsATrackedParameterByItsOwnIdOrByTheTextOfIt)
{
    auto& slots = processor.getSlots();
    auto* tilt = processor.parameters.getParameter (ParameterIds::toneTilt);

    const auto index = slots.trackedIndexOf (tilt->paramID);
    ASSERT_GE (index, 0);
    // The lookup goes by text, so the parameter's own paramID and a freshly built string give the
    // same index. Bypass and unknown ids give -1.
    EXPECT_EQ (slots.trackedIndexOf (juce::String (ParameterIds::toneTilt)), index) << "another string with the same text";
    EXPECT_EQ (slots.trackedIndexOf (ParameterIds::bypassOn), -1);
    EXPECT_EQ (slots.trackedIndexOf ("noSuchParameter"), -1);

    processor.captureBaseline (0);
    notifications();

    // Moved without telling the tree's listeners, then announced under a copy of the id.
    tilt->setValue (tilt->convertTo0to1 (80.0f));
    // setValue does not reach the tree's listeners, so the change is announced by hand with the
    // index found from a copy of the id.
    slots.parameterChanged (slots.trackedIndexOf (juce::String (ParameterIds::toneTilt)));
    EXPECT_TRUE (slots.isDirty (0));

    tilt->setValue (tilt->convertTo0to1 (50.0f));
    // An index of -1 is ignored, and the flag changes only when tilt's index is announced. Tilt
    // then is back at its default of 50, the value the baseline holds.
    slots.parameterChanged (-1);
    EXPECT_TRUE (slots.isDirty (0)) << "an untracked change leaves the flag";
    slots.parameterChanged (index);
    EXPECT_FALSE (slots.isDirty (0));
}
