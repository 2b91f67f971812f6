/*
 * Checks that deleteComponentAsync defers deletion to the message loop, copes with the component
 * being deleted first, and ignores null.
 */
#include "tests/support/MessagePump.h"
#include "ui/toolkit/DeferredDeletion.h"

#include <gtest/gtest.h>

TEST (DeferredDeletion, DeletesOnlyOnceTheMessageLoopRuns)
{
    juce::Component parent;
    auto* child = new juce::Component();
    parent.addAndMakeVisible (child);
    juce::Component::SafePointer<juce::Component> watch (child);

    // Deletion only runs once a message is delivered, so the child still exists right after the
    // call.
    deleteComponentAsync (child);
    EXPECT_NE (watch.getComponent(), nullptr);

    qel::test::pumpMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
    // Deleting the child also took it out of its parent.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (DeferredDeletion, LeavesAComponentAloneThatWasDeletedMeanwhile)
{
    auto* component = new juce::Component();
    deleteComponentAsync (component);
    delete component;

    qel::test::pumpMessages(); // under AddressSanitizer a second delete would be reported here
    SUCCEED();
}

TEST (DeferredDeletion, NullIsIgnored)
{
    deleteComponentAsync (nullptr);
    qel::test::pumpMessages();
    SUCCEED();
}
