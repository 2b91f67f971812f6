/*
 * Tests SlotCopies, the editor's own copies of each compare slot's preset ID, dirty flag and
 * baseline flag, held apart from CompareSlots until they are adopted. It also tests the timed
 * window during which live dirty changes are not copied. The fixture wires CompareSlots to a live
 * parameter tree with callbacks that do nothing, and uses a manual UI clock so that tests advance
 * time by hand. Slot flags are set directly through restoreSlotFlags.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"
#include "tests/support/BareProcessor.h"
#include "tests/ui/ToolkitTestSupport.h"
#include "ui/editor/common/SlotCopies.h"

#include <gtest/gtest.h>

namespace
{
    struct SlotCopiesTest : ::testing::Test
    {
        qel::test::ManualUiClock clock;
        qel::test::BareProcessor processor;
        juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS", createParameterLayout() };
        LiveParameterTree liveTree { parameters };
        // The first callback does nothing, and the second returns false for any string.
        CompareSlots slots { liveTree, [] {}, [] (const juce::String&)
                             { return false; } };
        SlotCopies copies { slots };

        // This is passed as the baseline values to restoreSlotFlags. These tests never read it.
        std::array<float, CompareSlots::numTrackedParameters> noBaseline {};

        void setSlotFlags (int slot, bool dirty, bool hasBaseline) { slots.restoreSlotFlags (slot, dirty, hasBaseline, noBaseline); }
    };
} // namespace

TEST_F (SlotCopiesTest, AdoptingTheStatusTakesTheIdAndAdoptingTheFlagsKeepsTheEditorsOwn)
{
    EXPECT_EQ (copies.slotPresetIdCopy (0), "Default");
    EXPECT_EQ (copies.slotPresetIdCopy (1), "Default");

    slots.setSlotPresetPath (1, "User/Warm");
    setSlotFlags (1, true, true);
    // adoptSlotStatus copies the slot's preset ID and both of its flags.
    copies.adoptSlotStatus (1);
    EXPECT_EQ (copies.slotPresetIdCopy (1), "User/Warm");
    EXPECT_TRUE (copies.slotDirtyCopy (1));
    EXPECT_TRUE (copies.slotHasBaselineCopy (1));
    EXPECT_FALSE (copies.slotDirtyCopy (0)); // the other slot's copies stay

    copies.setSlotPresetIdCopy (1, "Factory/Default");
    setSlotFlags (1, false, false);
    // adoptSlotFlags copies only the two flags, so the ID the editor set just before stays.
    copies.adoptSlotFlags (1);
    EXPECT_EQ (copies.slotPresetIdCopy (1), "Factory/Default");
    EXPECT_FALSE (copies.slotDirtyCopy (1));
    EXPECT_FALSE (copies.slotHasBaselineCopy (1));

    // Out-of-range slots mean A below and B above, as in the slots.
    copies.setSlotPresetIdCopy (7, "User/Seven");
    EXPECT_EQ (copies.slotPresetIdCopy (1), "User/Seven");
    EXPECT_EQ (copies.slotPresetIdCopy (-3), copies.slotPresetIdCopy (0));
}

TEST_F (SlotCopiesTest, TheLiveDirtyFlagIsCopiedOnlyForASlotWithABaseline)
{
    setSlotFlags (0, true, false);
    copies.adoptSlotFlags (0);
    // Adopting copies the dirty flag even from a slot that has no baseline.
    EXPECT_TRUE (copies.slotDirtyCopy (0)); // adopted as the slots said
    setSlotFlags (0, false, false);
    // copyLiveSlotDirtyFlag returns whether it changed a copy. Slot 0 has no baseline, so the live
    // false is not copied and the copy stays true.
    EXPECT_FALSE (copies.copyLiveSlotDirtyFlag());
    EXPECT_TRUE (copies.slotDirtyCopy (0));

    setSlotFlags (0, false, true);
    copies.adoptSlotFlags (0);
    setSlotFlags (0, true, true);
    EXPECT_TRUE (copies.copyLiveSlotDirtyFlag());
    EXPECT_TRUE (copies.slotDirtyCopy (0));
    // The copy already matches the live flag, so nothing changes and false is returned.
    EXPECT_FALSE (copies.copyLiveSlotDirtyFlag()); // no change the second time
}

TEST_F (SlotCopiesTest, NoDirtyFlagIsCopiedInsideTheWindowWhichOnlyEverGrows)
{
    setSlotFlags (0, false, true);
    copies.adoptSlotFlags (0);
    setSlotFlags (0, true, true);

    copies.suppressDirtyDisplay (80);
    const auto end = copies.dirtyDisplaySuppressedUntil();
    // The window ends at the current time plus 80 ms.
    EXPECT_EQ (end, clock.now() + 80);
    copies.suppressDirtyDisplay (1);
    // A shorter request never moves the end earlier.
    EXPECT_EQ (copies.dirtyDisplaySuppressedUntil(), end);

    clock.advance (79);
    // At 79 ms the window is still open, so the live dirty true is not copied and the copy stays
    // false.
    EXPECT_TRUE (copies.isDirtyDisplaySuppressed());
    EXPECT_FALSE (copies.copyLiveSlotDirtyFlag());
    EXPECT_FALSE (copies.slotDirtyCopy (0));

    clock.advance (1);
    // At exactly 80 ms the window has closed, so its end time is not part of the window.
    EXPECT_FALSE (copies.isDirtyDisplaySuppressed());
    EXPECT_TRUE (copies.copyLiveSlotDirtyFlag());

    // A window of zero still suppresses for a millisecond.
    copies.suppressDirtyDisplay (0);
    EXPECT_TRUE (copies.isDirtyDisplaySuppressed());
}
