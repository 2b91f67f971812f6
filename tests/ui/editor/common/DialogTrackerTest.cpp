/*
 * Tests that DialogTracker counts the dialogs opened on its parent, stretches the front-most one
 * over the parent, keeps it on top, and deletes only EmbeddedDialogHost instances when freeing.
 * Plain child components stand in for dialogs. stackIndex reads a child's z-order, in which the
 * last index is the front.
 */
#include "ui/editor/common/DialogTracker.h"
#include "ui/toolkit/EmbeddedDialog.h"

#include <gtest/gtest.h>

namespace
{
    struct DialogTrackerTest : ::testing::Test
    {
        juce::Component parent, below, first, second;
        DialogTracker dialogs { parent };

        void SetUp() override
        {
            parent.setSize (752, 384);

            // The child called below is added first, so it starts at the bottom. Tests later raise
            // it above a dialog to check that the dialog is put back in front.
            for (auto* c : { &below, &first, &second })
                parent.addAndMakeVisible (c);
        }

        int stackIndex (juce::Component& c) { return parent.getIndexOfChildComponent (&c); }
    };
} // namespace

TEST_F (DialogTrackerTest, AnOpenedDialogCoversTheParentAndGoesToTheFront)
{
    dialogs.dialogOpened (&first);

    EXPECT_EQ (dialogs.openDialogCount(), 1);
    EXPECT_EQ (dialogs.dialogHost(), &first);
    EXPECT_EQ (first.getBounds(), parent.getLocalBounds());
    EXPECT_EQ (stackIndex (first), parent.getNumChildComponents() - 1);
}

TEST_F (DialogTrackerTest, TheCountNeverGoesBelowZero)
{
    dialogs.dialogOpened (&first);
    dialogs.dialogOpened (&second);
    EXPECT_EQ (dialogs.openDialogCount(), 2);

    dialogs.dialogClosed (&first);
    EXPECT_EQ (dialogs.openDialogCount(), 1);
    EXPECT_EQ (dialogs.dialogHost(), &second); // the one in front stays the host

    dialogs.dialogClosed (&second);
    EXPECT_EQ (dialogs.openDialogCount(), 0);
    EXPECT_EQ (dialogs.dialogHost(), nullptr);

    // A close with nothing open leaves the count at 0 instead of taking it to -1.
    dialogs.dialogClosed (nullptr); // a close without an open
    EXPECT_EQ (dialogs.openDialogCount(), 0);
}

TEST_F (DialogTrackerTest, AnOpenDialogTakesTheFrontBackAndKeepsCoveringTheParent)
{
    dialogs.dialogOpened (&first);
    below.toFront (false);
    dialogs.bringOpenDialogToFront();
    EXPECT_EQ (stackIndex (first), parent.getNumChildComponents() - 1);

    // Shrinking the dialog and raising a sibling simulate a resize and a restack. A single
    // fitOpenDialogToParent call is expected to restore both the bounds and the top position.
    first.setBounds (10, 10, 20, 20);
    below.toFront (false);
    dialogs.fitOpenDialogToParent();
    EXPECT_EQ (first.getBounds(), parent.getLocalBounds());
    EXPECT_EQ (stackIndex (first), parent.getNumChildComponents() - 1);

    // Closed, it is left where it is.
    dialogs.dialogClosed (&first);
    below.toFront (false);
    dialogs.bringOpenDialogToFront();
    dialogs.fitOpenDialogToParent();
    // With no dialog open, both calls leave the stacking alone, so below stays in front.
    EXPECT_EQ (stackIndex (below), parent.getNumChildComponents() - 1);
}

TEST_F (DialogTrackerTest, FreeingDeletesOnlyTheDialogHostsAndForgetsThem)
{
    // The host is allocated on the heap because freeOpenDialogs is expected to delete it.
    auto* host = new VelquinDialog::EmbeddedDialogHost (new juce::Component(), nullptr);
    parent.addAndMakeVisible (host);
    dialogs.dialogOpened (host);
    dialogs.dialogOpened (&second);

    dialogs.freeOpenDialogs();

    EXPECT_EQ (dialogs.openDialogCount(), 0);
    EXPECT_EQ (dialogs.dialogHost(), nullptr);
    // The parent held below, first, second and the host, which makes 4. Three children remain, and
    // second keeps the last index, so only the host was deleted.
    EXPECT_EQ (parent.getNumChildComponents(), 3);
    EXPECT_EQ (parent.getIndexOfChildComponent (&second), 2);
}
