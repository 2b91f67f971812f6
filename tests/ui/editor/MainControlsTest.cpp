// The five main knobs and the meter on a plain parent over the plug-in's parameter tree, without
// the window.
#include "engine/parameters/ParameterIds.h"
#include "tests/ui/editor/panels/PanelsTestSupport.h"
#include "ui/editor/MainControls.h"

#include <gtest/gtest.h>

namespace
{
    /** A meter feed that stays where the test puts it. */
    struct FixedMeterFeed : MeterSource
    {
        // Two channels with a fixed peak of -6 dB and a counter that never moves, so the meter
        // always reads the same values.
        int getNumOutputChannels() const override { return 2; }
        float getOutputPeakDb (int) const override { return -6.0f; }
        int getMeterUpdateCounter() const override { return 1; }
    };

    struct MainControlsTest : ::testing::Test
    {
        juce::Component parent;
        qel::test::RealParameterTree tree;
        // Declared after parent and tree, controls is built once both exist and is destroyed
        // before either.
        MainControls controls { tree.parameters, parent, std::make_unique<FixedMeterFeed>() };
    };
} // namespace

TEST_F (MainControlsTest, TheKnobsJoinTheParentInTheirOrderAndTheMeterIsLeftToTheWindow)
{
    const juce::Component* expected[] { &controls.tubeMixKnob, &controls.tapeMixKnob, &controls.inputGainKnob,
                                        &controls.toneTiltKnob, &controls.outputGainKnob };

    // Only the five knobs become children of parent; the meter stays without a parent.
    ASSERT_EQ (parent.getNumChildComponents(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
        EXPECT_EQ (parent.getChildComponent (i), expected[i]) << "position " << i;

    EXPECT_EQ (controls.levelMeter.getParentComponent(), nullptr);
    EXPECT_FALSE (controls.levelMeter.isOpaque());
    EXPECT_EQ (controls.levelMeter.getComponentID(), "levelMeter");
}

TEST_F (MainControlsTest, EachKnobIsBoundToItsParameter)
{
    struct Case
    {
        InteractiveSlider* knob;
        const char* parameterID;
    };

    const Case cases[] { { &controls.tubeMixKnob, ParameterIds::tubeMix },
                         { &controls.tapeMixKnob, ParameterIds::tapeMix },
                         { &controls.inputGainKnob, ParameterIds::inputGain },
                         { &controls.toneTiltKnob, ParameterIds::toneTilt },
                         { &controls.outputGainKnob, ParameterIds::outputGain } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterID);
        EXPECT_FALSE (c.knob->getComponentID().isEmpty());

        // Moving a knob to its minimum with a synchronous notification must set the parameter to
        // normalised 0, and a host-side change to 1 must bring the knob to its maximum, which
        // tests the binding both ways.
        c.knob->setValue (c.knob->getMinimum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (tree.parameter (c.parameterID).getValue(), 0.0f);

        tree.parameter (c.parameterID).setValueNotifyingHost (1.0f);
        EXPECT_DOUBLE_EQ (c.knob->getValue(), c.knob->getMaximum());
    }
}

TEST_F (MainControlsTest, ResizedPlacesTheKnobsWhereTheArtworkHasTheirScales)
{
    // The knob rectangles are fixed numbers, such as 128 by 128 at (48, 144) for the tube knob,
    // and they come out so even though parent is never given a size.
    controls.resized();

    EXPECT_EQ (controls.tubeMixKnob.getBounds(), juce::Rectangle<int> (48, 144, 128, 128));
    EXPECT_EQ (controls.outputGainKnob.getBounds(), juce::Rectangle<int> (448, 232, 64, 64));
    EXPECT_TRUE (controls.levelMeter.getBounds().isEmpty()); // placed by the window
}

TEST (MainControlsWithoutParameters, LeavesTheKnobsUnbound)
{
    juce::Component parent;
    qel::test::EmptyParameterTree empty;
    MainControls controls (empty.parameters, parent, std::make_unique<FixedMeterFeed>());

    // With an empty tree no knob has a parameter to follow, yet moving one to its maximum passes
    // without error and all five knobs are still added.
    controls.tubeMixKnob.setValue (controls.tubeMixKnob.getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ (parent.getNumChildComponents(), 5);
}
