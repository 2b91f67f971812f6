/*
 * Checks the hitbox's hover fade against a manual clock that each test moves by hand before
 * calling timerCallback itself. A fade takes 150 ms and follows an eased curve. A new target
 * restarts the fade from the current amount. Elapsed time is measured correctly across the wrap of
 * the 32-bit millisecond counter.
 */
#include "ToolkitTestSupport.h"

#include "ui/toolkit/InfoPanelToggleHitboxButton.h"

#include <gtest/gtest.h>

using namespace qel::test;

TEST (InfoPanelToggleHitboxButton, PlateFadesInOverHoverAndOutAfterLeaving)
{
    ManualUiClock clock;
    InfoPanelToggleHitboxButton hitbox ("");
    hitbox.setSize (128, 64);

    // Advances the clock, runs one timer tick and reads the amount, so each call gives the value
    // one frame after the given delay.
    const auto hoverAfter = [&] (juce::uint32 ms)
    {
        clock.advance (ms);
        hitbox.timerCallback();
        return hitbox.getHoverAmount();
    };

    hitbox.mouseEnter (leftButtonEventOn (hitbox));
    EXPECT_TRUE (hitbox.isHoverFadeRunning());
    EXPECT_NEAR (hoverAfter (75), 0.5f, 1e-6f);
    // At 149 of 150 ms the amount is 0.99987, which matches 3t² − 2t³ for t = 149/150. So the fade
    // is eased, not linear, and it is still running until the last millisecond.
    EXPECT_NEAR (hoverAfter (74), 0.99987f, 1e-4f);
    EXPECT_TRUE (hitbox.isHoverFadeRunning());
    EXPECT_FLOAT_EQ (hoverAfter (1), 1.0f);
    EXPECT_FALSE (hitbox.isHoverFadeRunning());

    // Pressing keeps it lit, releasing does not dim it while the pointer is still over it.
    hitbox.mouseDown (leftButtonEventOn (hitbox));
    hitbox.mouseUp (leftButtonEventOn (hitbox));
    EXPECT_FLOAT_EQ (hoverAfter (200), 1.0f);

    hitbox.mouseExit (leftButtonEventOn (hitbox));
    EXPECT_NEAR (hoverAfter (75), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ (hoverAfter (75), 0.0f);
    EXPECT_FALSE (hitbox.isHoverFadeRunning());
}

TEST (InfoPanelToggleHitboxButton, ANewTargetTurnsTheFadeRoundFromWhereItIs)
{
    ManualUiClock clock;
    InfoPanelToggleHitboxButton hitbox ("");

    hitbox.animateHoverTo (1.0f);
    clock.advance (75);
    hitbox.timerCallback();
    ASSERT_NEAR (hitbox.getHoverAmount(), 0.5f, 1e-6f);

    // Reversing at 0.5 starts a fresh 150 ms fade from 0.5, so halfway through the amount is 0.5 +
    // (0 − 0.5) × 0.5 = 0.25.
    hitbox.animateHoverTo (0.0f);
    clock.advance (75);
    hitbox.timerCallback();
    EXPECT_NEAR (hitbox.getHoverAmount(), 0.25f, 1e-6f);

    // Targets outside 0..1 are clamped.
    hitbox.animateHoverTo (4.0f);
    clock.advance (150);
    hitbox.timerCallback();
    EXPECT_FLOAT_EQ (hitbox.getHoverAmount(), 1.0f);
}

TEST (InfoPanelToggleHitboxButton, AFadeAcrossTheWrapOfTheMillisecondCounterEndsOnTime)
{
    // Starts 50 ms before the counter wraps, so the first 75 ms step crosses zero; the expected
    // 0.5 shows the elapsed time is taken across the wrap.
    ManualUiClock clock (0xffffffffu - 50);
    InfoPanelToggleHitboxButton hitbox ("");

    hitbox.animateHoverTo (1.0f);
    clock.advance (75);
    hitbox.timerCallback();
    EXPECT_NEAR (hitbox.getHoverAmount(), 0.5f, 1e-6f);

    clock.advance (75);
    hitbox.timerCallback();
    EXPECT_FLOAT_EQ (hitbox.getHoverAmount(), 1.0f);
    EXPECT_FALSE (hitbox.isHoverFadeRunning());
}
