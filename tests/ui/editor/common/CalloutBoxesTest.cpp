/*
 * Tests how CalloutBoxes launches a callout box into a parent component and later releases it. A
 * launch gives the box the boxes' look-and-feel, no arrow border and modal focus, runs the
 * caller's placement callback while the box is still fully opaque, starts a fade-in animation and
 * attaches the listener. A release undoes the look-and-feel, modality and listener, and the
 * message loop then deletes the box. The fixture's tracker follows the launched box so teardown
 * can release whatever a test left open.
 */
#include "tests/support/MessagePump.h"
#include "ui/editor/common/CalloutBoxes.h"

#include <gtest/gtest.h>

namespace
{
    /** Counts what the boxes report to their listener. */
    struct BoxListener : juce::ComponentListener
    {
        // Counts only while the box is launched, so a released box that hides adds nothing.
        int visibilityChanges = 0;
        void componentVisibilityChanged (juce::Component&) override { ++visibilityChanges; }
    };

    struct CalloutBoxesTest : ::testing::Test
    {
        juce::Component parent;
        BoxListener listener;
        std::unique_ptr<CalloutBoxes> boxes = std::make_unique<CalloutBoxes> (parent, listener);
        // Filled by launchCalloutBox; as a SafePointer it turns null once JUCE deletes the box.
        juce::Component::SafePointer<juce::CallOutBox> tracker;

        void SetUp() override { parent.setSize (752, 384); }

        void TearDown() override
        {
            if (auto* box = tracker.getComponent())
            {
                // Jumps the fade to its end before releasing, so no animation still holds the box.
                juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
                boxes->releaseCalloutBox (*box);
            }

            // Lets any pending box deletion run before the boxes and their look-and-feel are
            // destroyed.
            qel::test::pumpMessages();
            boxes.reset();
        }

        juce::CallOutBox& launch()
        {
            auto content = std::make_unique<juce::Component>();
            content->setSize (200, 100);
            const juce::Rectangle<int> target { 100, 60, 200, 1 };

            // As the state menu places itself: JUCE lays the box out anew only when asked.
            boxes->launchCalloutBox (
                std::move (content), target, [this, target] (juce::CallOutBox& box)
                {
                                         // The alpha is still 1 here only if placement runs before
                                         // the fade-in starts.
                                         placedWhileOpaque = box.getAlpha() == 1.0f;
                                         box.updatePosition (target, parent.getLocalBounds()); },
                tracker);
            return *tracker;
        }

        bool placedWhileOpaque = false;
    };
} // namespace

TEST_F (CalloutBoxesTest, ALaunchedBoxIsDressedPlacedTrackedAndFadedIn)
{
    auto& box = launch();

    EXPECT_EQ (box.getParentComponent(), &parent);
    EXPECT_EQ (&box.getLookAndFeel(), &boxes->calloutLookAndFeel());
    EXPECT_EQ (box.getChildComponent (0)->getPosition(), juce::Point<int>()); // no arrow border
    EXPECT_TRUE (box.isCurrentlyModal());
    EXPECT_TRUE (placedWhileOpaque);
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (&box));

    // One hide must reach the listener exactly once.
    box.setVisible (false);
    EXPECT_EQ (listener.visibilityChanges, 1);
    box.setVisible (true);
}

TEST_F (CalloutBoxesTest, AReleasedBoxKeepsNothingOfTheParentAndGoes)
{
    auto& box = launch();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&box, true);
    boxes->releaseCalloutBox (box);

    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (box.isCurrentlyModal());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_NE (&box.getLookAndFeel(), &boxes->calloutLookAndFeel());
    EXPECT_EQ (listener.visibilityChanges, 0); // no longer listened to when it hid

    // The look-and-feel may go before JUCE deletes the box.
    boxes.reset();
    qel::test::pumpMessages();
    EXPECT_EQ (tracker.getComponent(), nullptr);
}
