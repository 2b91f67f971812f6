#include "tests/support/MessagePump.h"
#include "ui/toolkit/DeferredDeletion.h"

#include <gtest/gtest.h>

TEST (DeferredDeletion, DeletesOnlyOnceTheMessageLoopRuns)
{
    juce::Component parent;
    auto* child = new juce::Component();
    parent.addAndMakeVisible (child);
    juce::Component::SafePointer<juce::Component> watch (child);

    deleteComponentAsync (child);
    EXPECT_NE (watch.getComponent(), nullptr);

    qel::test::pumpMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (DeferredDeletion, DeletesNothingThatIsGoneOrNull)
{
    // The count lives outside the component, so a second delete would show in it.
    struct Counted : juce::Component
    {
        explicit Counted (int& counter)
            : destructions (counter)
        {
        }
        ~Counted() override { ++destructions; }
        int& destructions;
    };

    int destructions = 0;
    auto* component = new Counted (destructions);
    deleteComponentAsync (component);
    delete component;
    deleteComponentAsync (nullptr);

    // Under AddressSanitizer a second delete would also be reported here.
    qel::test::pumpMessages();
    EXPECT_EQ (destructions, 1);
}
