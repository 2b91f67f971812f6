/*
 * Drives the processor's A/B compare slots through its public calls: switching, copying,
 * resetting, importing and exporting slot blobs, the first activation in prepareToPlay, slot
 * metadata and preset loads into the live slot. Slot 0 is A and slot 1 is B. The live slot's
 * values sit in the parameters and are read with real(), while the other slot exists only as its
 * stored blob, which is read through storedBlob, treeOfBlob and paramText. Stored values are
 * compared as the text the blob holds, such as "30.0". Each test starts from a fresh processor
 * owned by the fixture.
 */
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    class CompareSlotOperations : public ::testing::Test
    {
    protected:
        QelAudioProcessor processor;
    };
} // namespace

// B has never been filled, so switching seeds it from the live values, gives it a baseline and
// leaves it clean, while A's values are written into A's blob as it is left.
TEST_F (CompareSlotOperations, SwitchingBeforeAnyActivationStartsTheOtherSlotFromTheLiveValues)
{
    setReal (processor, ParameterIds::toneTilt, 30.0f);
    ASSERT_TRUE (storedBlob (processor, 1).isEmpty());

    processor.switchToB();

    EXPECT_EQ (processor.getSlots().liveSlot(), 1);
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 30.0f);
    EXPECT_TRUE (processor.getSlots().getSlotStatus (1).hasBaseline);
    EXPECT_FALSE (processor.getSlots().isDirty (1));
    EXPECT_EQ (paramText (treeOfBlob (storedBlob (processor, 0)), ParameterIds::toneTilt), "30.0");

    // Back to A: A's values return, B's are kept in its blob.
    setReal (processor, ParameterIds::toneTilt, 70.0f);
    processor.switchToA();
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 30.0f);
    // Leaving B stores its 70 in B's blob while A's 30 returns to the parameters.
    EXPECT_EQ (paramText (treeOfBlob (storedBlob (processor, 1)), ParameterIds::toneTilt), "70.0");

    processor.switchToA(); // already live: nothing happens
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 30.0f);
}

// Slot numbers above 1 count as B and those below 0 count as A: 7, 9 and 5 all mean B, while -1,
// -2 and -3 all mean A.
TEST_F (CompareSlotOperations, SlotNumbersAreClamped)
{
    processor.switchToB();
    setReal (processor, ParameterIds::tubeMix, 40.0f);

    // Copying a slot onto itself still reports success.
    EXPECT_TRUE (processor.copySlot (1, 1));
    EXPECT_TRUE (processor.copySlot (7, 9)) << "both mean B";
    EXPECT_EQ (real (processor, ParameterIds::tubeMix), 40.0f);

    processor.setSlotPresetPath (5, "User/Mine");
    EXPECT_EQ (processor.getSlotPresetPath (1), "User/Mine");
    // A never had a path set, so it reports the default one.
    EXPECT_EQ (processor.getSlotPresetPath (-2), "Factory/Default");

    EXPECT_TRUE (processor.copySlot (5, -3)) << "B onto A";
    EXPECT_EQ (paramText (treeOfBlob (storedBlob (processor, 0)), ParameterIds::tubeMix), "40.0");
    // The baseline always comes back as eleven values, one per tracked parameter.
    EXPECT_EQ (processor.getSlotBaseline (-1).size(), 11u);
}

TEST_F (CompareSlotOperations, CopyingOntoTheLiveSlotLoadsTheValuesButKeepsTheBypass)
{
    processor.switchToB();
    setReal (processor, ParameterIds::toneTilt, 20.0f);
    processor.switchToA();
    setReal (processor, ParameterIds::bypassOn, 1.0f);

    // B's stored tilt of 20 reaches the live parameters, but the bypass of 1 that was set on A
    // survives the copy.
    ASSERT_TRUE (processor.copySlot (1, 0));

    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 20.0f);
    EXPECT_EQ (real (processor, ParameterIds::bypassOn), 1.0f);
}

TEST_F (CompareSlotOperations, ResettingTheInactiveSlotLeavesTheLiveValues)
{
    setReal (processor, ParameterIds::toneTilt, 10.0f);
    processor.switchToB();
    processor.setSlotPresetPath (0, "User/Something");
    setReal (processor, ParameterIds::outputGain, -6.0f);

    // Resetting the inactive A rewrites only its blob, path and flags, so the live output gain of
    // -6 stays. A's stored tilt goes from 10 back to the default 50.
    ASSERT_TRUE (processor.resetSlotToDefaults (0));

    EXPECT_EQ (real (processor, ParameterIds::outputGain), -6.0f);
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default");
    EXPECT_FALSE (processor.getSlots().getSlotStatus (0).hasBaseline);
    EXPECT_FALSE (processor.getSlots().isDirty (0));
    EXPECT_EQ ((float) treeOfBlob (storedBlob (processor, 0)).getChildWithProperty ("id", ParameterIds::toneTilt)["value"], 50.0f);

    // The live slot: its defaults become its baseline.
    ASSERT_TRUE (processor.resetSlotToDefaults (1));
    // For the live slot the defaults go straight into the parameters, so the output gain returns
    // to 0.
    EXPECT_EQ (real (processor, ParameterIds::outputGain), 0.0f);
    EXPECT_TRUE (processor.getSlots().getSlotStatus (1).hasBaseline);
    EXPECT_FALSE (processor.getSlots().isDirty (1));
}

TEST_F (CompareSlotOperations, SetSlotStateTakesOnlySlotBlobsOfTheLiveType)
{
    // Activation fills B here, so 'before' is a real blob, and its survival shows that the
    // rejected calls changed nothing.
    processor.prepareToPlay (48000.0, 512);
    juce::MemoryBlock wholeState;
    processor.getStateInformation (wholeState);

    const auto before = storedBlob (processor, 1);
    // Each rejected input is one of these: a whole state with the other root, empty bytes, bytes
    // that are not XML, or a foreign root.
    EXPECT_FALSE (processor.setSlotState (1, wholeState)) << "a whole saved state is not a slot blob";
    EXPECT_FALSE (processor.setSlotState (1, {}));
    EXPECT_FALSE (processor.setSlotState (1, juce::MemoryBlock ("garbage", 7)));
    EXPECT_FALSE (processor.setSlotState (1, blockOfXml ("<OTHER><PARAM id=\"toneTilt\" value=\"1.0\"/></OTHER>")));
    EXPECT_EQ (storedBlob (processor, 1), before);

    // Stored sanitised (no bypass, a tonePost entry) but not migrated: loading migrates.
    const auto old = blockOfXml ("<QELParamsV3_RESET isStateA=\"0\"><PARAM id=\"outLowCutFreq\" value=\"10.0\"/>"
                                 "<PARAM id=\"bypassOn\" value=\"1.0\"/></QELParamsV3_RESET>");
    ASSERT_TRUE (processor.setSlotState (1, old));

    const auto stored = treeOfBlob (storedBlob (processor, 1));
    // Storing strips the root attributes, drops bypassOn and adds a tonePost of "0.0", but keeps
    // outLowCutFreq as the old "10.0" text.
    EXPECT_FALSE (stored.hasProperty ("isStateA"));
    EXPECT_FALSE (stored.hasProperty ("filterOffSentinelsVersion"));
    EXPECT_EQ (paramText (stored, ParameterIds::outLowCutFreq), "10.0");
    EXPECT_EQ (paramText (stored, ParameterIds::bypassOn), "");
    EXPECT_EQ (paramText (stored, ParameterIds::tonePost), "0.0");

    setReal (processor, ParameterIds::outLowCutFreq, 100.0f);
    processor.switchToB();
    // Migration happens only when B is loaded: the tree has no version marker, so its 10 Hz turns
    // into OFF (0). The bypass keeps the live 0.
    EXPECT_EQ (real (processor, ParameterIds::outLowCutFreq), 0.0f) << "10 Hz of an old tree means OFF";
    EXPECT_EQ (real (processor, ParameterIds::bypassOn), 0.0f);
}

TEST_F (CompareSlotOperations, GetSlotStateSerialisesTheLiveSlotAndHandsOutStoredBytes)
{
    setReal (processor, ParameterIds::bypassOn, 1.0f);
    setReal (processor, ParameterIds::tapeMix, 12.0f);

    juce::MemoryBlock blob;
    ASSERT_TRUE (processor.getSlotState (0, blob));
    const auto live = treeOfBlob (blob);
    EXPECT_EQ (paramText (live, ParameterIds::tapeMix), "12.0");
    // Exporting the live slot serialises the parameters at that moment, with the bypass left out.
    EXPECT_EQ (paramText (live, ParameterIds::bypassOn), "");
    EXPECT_TRUE (processor.isValidStateBlob (blob));

    // An inactive slot that was never filled has nothing to hand out.
    EXPECT_FALSE (processor.getSlotState (1, blob)) << "B is empty before the first activation";

    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor.getSlotState (1, blob));
    // Once B is filled, the inactive slot's stored bytes come back unchanged.
    EXPECT_EQ (blob, storedBlob (processor, 1));
}

TEST_F (CompareSlotOperations, FirstActivationFillsTheInactiveSlotOnce)
{
    setReal (processor, ParameterIds::toneTilt, 25.0f);
    processor.prepareToPlay (48000.0, 512);

    EXPECT_TRUE (processor.getSlots().areSlotsInitialised());
    // The first prepareToPlay copies the live tilt of 25 into B.
    EXPECT_EQ (paramText (treeOfBlob (storedBlob (processor, 1)), ParameterIds::toneTilt), "25.0");

    setReal (processor, ParameterIds::toneTilt, 75.0f);
    processor.prepareToPlay (48000.0, 512);
    // Later prepareToPlay calls leave B alone, so it keeps 25 although the live tilt is now 75.
    EXPECT_EQ (paramText (treeOfBlob (storedBlob (processor, 1)), ParameterIds::toneTilt), "25.0");
}

TEST_F (CompareSlotOperations, FirstActivationLeavesARestoredEmptySlotEmpty)
{
    // Both slots are restored with "0.", the text of an empty blob, and activation then leaves B
    // empty instead of seeding it.
    const auto state = blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><STATE_A>0.</STATE_A><STATE_B>0.</STATE_B></QELStateV3_RESET>");
    restoreState (processor, state);
    processor.prepareToPlay (48000.0, 512);

    EXPECT_TRUE (storedBlob (processor, 1).isEmpty());
}

TEST_F (CompareSlotOperations, SlotMetaFallsBackToPresetsThatExistAndClampsTheBaseline)
{
    // The path is trimmed and checked against existing presets, and the dirty and baseline flags
    // are kept as given. The baseline is clamped to 0..1 and padded to eleven entries: -0.5
    // becomes 0, 1.7 becomes 1, and NaN becomes 0.
    processor.setSlotMeta (1, "  User/Missing  ", true, true, { -0.5f, 1.7f, 0.25f, 0.5f, std::nanf ("") });

    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_TRUE (processor.getSlots().isDirty (1)) << "taken as given, not recomputed";
    EXPECT_TRUE (processor.getSlots().getSlotStatus (1).hasBaseline);

    const auto baseline = processor.getSlotBaseline (1);
    const std::vector<float> expected { 0.0f, 1.0f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_EQ (baseline, expected);

    processor.setSlotMeta (0, "Factory/Default.velquin", false, false, {});
    // An id that resolves keeps its exact text, extension included.
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default.velquin") << "an id that resolves is kept as given";

    processor.setSlotMeta (0, "   ", false, false, {});
    // A blank path falls back like a missing one.
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default");

    // Without the default preset file the last resort is "Default", not resolved.
    ASSERT_TRUE (processor.presetManager->resolvePresetFile ("Factory/Default").deleteFile());
    processor.setSlotMeta (0, "User/Missing", false, false, {});
    // With the default preset file deleted, the fallback is the bare name "Default".
    EXPECT_EQ (processor.getSlotPresetPath (0), "Default");
}

TEST_F (CompareSlotOperations, APresetLoadKeepsTheLiveBypassAndCleansTheLiveSlot)
{
    processor.switchToB();
    setReal (processor, ParameterIds::bypassOn, 1.0f);
    // B's baseline is taken with the bypass on, and then the tilt moves so that B reads dirty.
    processor.captureBaseline (1);
    setReal (processor, ParameterIds::toneTilt, 80.0f);
    ASSERT_TRUE (processor.getSlots().isDirty (1));

    // What the preset store's load does: values that bring the bypass down with them.
    const auto applyPreset = [this]
    {
        setReal (processor, ParameterIds::toneTilt, 20.0f);
        setReal (processor, ParameterIds::bypassOn, 0.0f);
        return true;
    };

    // The load runs the callback, puts the bypass back to its value before the load, records the
    // path for the live slot only and takes a new baseline, so B ends clean.
    ASSERT_TRUE (processor.getSlots().loadPresetIntoLiveSlot ("User/Loaded", applyPreset));
    EXPECT_EQ (real (processor, ParameterIds::bypassOn), 1.0f);
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 20.0f);
    EXPECT_EQ (processor.getSlotPresetPath (1), "User/Loaded");
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default");
    EXPECT_FALSE (processor.getSlots().isDirty (1));

    // A load that applied nothing leaves the slot's id, baseline and flag as they were.
    setReal (processor, ParameterIds::toneTilt, 60.0f);
    // When the callback returns false, the call fails and the path stays as it was. The tilt of 60
    // still differs from the last baseline, so the slot stays dirty.
    EXPECT_FALSE (processor.getSlots().loadPresetIntoLiveSlot ("User/Broken", []
                                                               { return false; }));
    EXPECT_EQ (processor.getSlotPresetPath (1), "User/Loaded");
    EXPECT_TRUE (processor.getSlots().isDirty (1));
}
