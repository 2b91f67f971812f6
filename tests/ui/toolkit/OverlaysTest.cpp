/*
 * Checks EphemeralOverlay's timed fades by calling timerCallback by hand instead of waiting for a
 * real timer, then checks how InfoPanel paints and how its click-away layer handles presses.
 * runToEnd ticks an overlay while its timer runs and records the alpha after each tick. quantised
 * rounds a value to the 1/255 steps at which the overlay's alpha is compared. The tick counts in
 * the tests assume one tick per 1/60 s of fade.
 */
#include "ToolkitTestSupport.h"

#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/PanelPainter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using namespace qel::test;

    // The alpha after each tick until the overlay stops (at most `limit` ticks).
    std::vector<float> runToEnd (EphemeralOverlay& overlay, int limit = 200)
    {
        std::vector<float> alphas;

        // The limit ends the loop for an overlay whose timer never stops, so at most limit alphas
        // come back.
        while (overlay.isTimerRunning() && (int) alphas.size() < limit)
        {
            overlay.timerCallback();
            alphas.push_back (overlay.getAlpha());
        }

        return alphas;
    }

    float quantised (float alpha)
    {
        // Rounds to the nearest 1/255 step and clamps to 0..255: 0.4 becomes 102 / 255 and 0.8
        // becomes 204 / 255.
        return (float) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0)) / 255.0f;
    }
} // namespace

TEST (EphemeralOverlay, StartsHiddenAndLetsClicksThroughToTheControlsBelow)
{
    juce::Component parent;
    parent.setSize (200, 100);
    parent.setVisible (true);
    juce::TextButton below ("below");
    parent.addAndMakeVisible (below);
    below.setBounds (parent.getLocalBounds());

    EphemeralOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    // Added without being made visible; the fade in is what shows it.
    parent.addChildComponent (overlay);
    overlay.setBounds (parent.getLocalBounds());
    overlay.fadeInAndHold (50, 0.8f);
    runToEnd (overlay);
    ASSERT_TRUE (overlay.isVisible());

    // Even fully faded in at 0.8, the overlay lets the hit test fall through to the button
    // underneath at every point tried.
    EXPECT_EQ (parent.getComponentAt (100, 50), &below);
    EXPECT_EQ (parent.getComponentAt (10, 10), &below);
}

TEST (EphemeralOverlay, FlashFadesInAndOutForEachRepeatThenHides)
{
    EphemeralOverlay overlay;
    // Fade in over 60 ms and out over 260 ms, peak alpha 0.4, two repeats; the overlay is visible
    // and ticking at once.
    overlay.flash (60, 260, 0.4f, 2);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isTimerRunning());

    const auto alphas = runToEnd (overlay);

    // Each flash: 4 ticks in (1/60 s each, 60 ms), 16 ticks out (260 ms); two flashes.
    ASSERT_EQ (alphas.size(), 40u);
    EXPECT_FALSE (overlay.isVisible());

    for (int flashIndex = 0; flashIndex < 2; ++flashIndex)
    {
        // Each flash fills 20 entries: 4 in and 16 out.
        const auto* ticks = alphas.data() + flashIndex * 20;
        SCOPED_TRACE ("flash " + juce::String (flashIndex + 1));

        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (ticks[i], quantised (0.4f * juce::jmin (1.0f, (float) (i + 1) / 60.0f / 0.06f))) << "in " << i;

        // Out tick i lies (i + 1) / 60 s into the 260 ms fade. Tick 14 is at 250 ms, leaving 0.4 x
        // (1 - 0.25 / 0.26), about 0.015.
        for (int i = 0; i < 15; ++i)
            EXPECT_FLOAT_EQ (ticks[4 + i], quantised (0.4f * (1.0f - (float) (i + 1) / 60.0f / 0.26f))) << "out " << i;

        // The sixteenth out tick, at about 267 ms, is past the end of the fade and gives exactly
        // 0.
        EXPECT_EQ (ticks[19], 0.0f);
    }

    EXPECT_FLOAT_EQ (alphas[3], quantised (0.4f));
}

TEST (EphemeralOverlay, RepeatsOfZeroFlashOnceAndZeroDurationsActAsOneMillisecond)
{
    struct Case
    {
        int fadeIn, fadeOut, repeats;
        size_t ticks;
    };

    // Repeats of 0 run like 1 (20 ticks). Zero or negative durations take one tick to fade in and
    // one to fade out, so 3 repeats take 6.
    const Case cases[] {
        { 60, 260, 0, 20 },
        { 60, 260, 1, 20 },
        { 0, 0, 1, 2 },
        { 0, 0, 3, 6 },
        { -5, 0, 1, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fadeIn) + "/" + juce::String (c.fadeOut) + " x" + juce::String (c.repeats));
        EphemeralOverlay overlay;
        overlay.flash (c.fadeIn, c.fadeOut, 0.5f, c.repeats);
        const auto alphas = runToEnd (overlay);
        EXPECT_EQ (alphas.size(), c.ticks);
        EXPECT_FALSE (overlay.isVisible());

        if (c.fadeIn <= 0)
        {
            EXPECT_FLOAT_EQ (alphas.front(), quantised (0.5f)); // the fade-in completes on the first tick
        }
    }
}

TEST (EphemeralOverlay, FadeInAndHoldTurnsAFadeOutRoundFromItsCurrentAlpha)
{
    EphemeralOverlay overlay;
    // 150 ms is 9 ticks to reach 0.8.
    overlay.fadeInAndHold (150, 0.8f);
    runToEnd (overlay);
    ASSERT_FLOAT_EQ (overlay.getAlpha(), quantised (0.8f));
    EXPECT_TRUE (overlay.isVisible());

    // Half way through a fade out: 0.4.
    overlay.fadeOutAndHide (200);
    // Six ticks are 100 ms of the 200 ms fade out.
    for (int i = 0; i < 6; ++i)
        overlay.timerCallback();
    ASSERT_NEAR (overlay.getAlpha(), 0.4f, 0.5f / 255.0f);
    const auto halfWay = overlay.getAlpha();

    overlay.fadeInAndHold (100, 0.8f);
    // mode and startAlpha are read directly: the new fade in starts from the alpha where the fade
    // out stopped, not from 0.
    EXPECT_EQ (overlay.mode, EphemeralOverlay::Mode::fadeInAndHold);
    EXPECT_FLOAT_EQ (overlay.startAlpha, halfWay);

    const auto alphas = runToEnd (overlay);
    ASSERT_EQ (alphas.size(), 6u);
    // The fade in is linear from the start alpha. One 1/60 s tick is a sixth of the 100 ms, so the
    // first value is about 0.4 + 0.4 / 6 = 0.467, and 6 ticks finish it.
    EXPECT_FLOAT_EQ (alphas[0], quantised (halfWay + (0.8f - halfWay) * (1.0f / 60.0f) / 0.1f));
    EXPECT_GT (alphas[0], halfWay);
    EXPECT_FLOAT_EQ (alphas.back(), quantised (0.8f));
    EXPECT_TRUE (overlay.isVisible());
}

TEST (EphemeralOverlay, FadeOutAndHideOfAnInvisibleOverlayHidesAtOnce)
{
    {
        EphemeralOverlay hidden;
        hidden.fadeOutAndHide (300);
        EXPECT_FALSE (hidden.isVisible());
        EXPECT_FALSE (hidden.isTimerRunning());
    }

    // An alpha of 0.001, under half a 1/255 step, is treated like 0: the overlay hides at once and
    // its alpha is set to 0.
    for (const auto alpha : { 0.0f, 0.001f })
    {
        EphemeralOverlay overlay;
        overlay.setVisible (true);
        overlay.setAlpha (alpha);
        overlay.fadeOutAndHide (300);
        EXPECT_FALSE (overlay.isVisible()) << alpha;
        EXPECT_FALSE (overlay.isTimerRunning()) << alpha;
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
    }

    // The faintest visible alpha still fades: 300 ms is 18 ticks.
    EphemeralOverlay faint;
    faint.setVisible (true);
    faint.setAlpha (1.0f / 255.0f);
    faint.fadeOutAndHide (300);
    EXPECT_TRUE (faint.isTimerRunning());
    EXPECT_EQ (runToEnd (faint).size(), 18u);
    EXPECT_FALSE (faint.isVisible());
}

TEST (EphemeralOverlay, PaintsItsColourWithTheFlaggedCornersRounded)
{
    EphemeralOverlay overlay;
    overlay.setSize (80, 40);
    // White fill with all four corners rounded by default, so (0, 0) and (79, 39) stay
    // transparent.
    overlay.fillColour = juce::Colours::white;

    auto painted = [&]
    { return paintInto (80, 40, [&] (juce::Graphics& g)
                        { overlay.paint (g); }); };

    auto image = painted();
    EXPECT_EQ (image.getPixelAt (40, 20), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (79, 39).getAlpha(), 0);

    overlay.roundTopLeft = false;
    overlay.roundBottomRight = false;
    image = painted();
    // With those two corners square, (0, 0) is covered, allowing a little antialiasing, while the
    // top right stays rounded.
    EXPECT_GE (image.getPixelAt (0, 0).getAlpha(), 250);
    EXPECT_EQ (image.getPixelAt (79, 0).getAlpha(), 0);

    overlay.cornerRadius = 0.0f;
    image = painted();
    // A radius of 0 squares every corner, whatever the flags say.
    EXPECT_EQ (image.getPixelAt (79, 0), juce::Colours::white);

    // The component alpha scales everything it paints.
    juce::Component parent;
    parent.setSize (80, 40);
    parent.addChildComponent (overlay);
    overlay.setVisible (true);
    overlay.setAlpha (0.5f);
    // Half of 255 is 127.5, so the check is 128 within 1.
    EXPECT_NEAR (renderComponent (parent).getPixelAt (40, 20).getAlpha(), 128, 1);
}

TEST (InfoPanel, PaintsTheDarkGlassAndReusesItsShadows)
{
    InfoPanel panel;
    panel.setSize (200, 300);
    // The shadow cache is shared by the whole process, so only its growth from this point is
    // checked.
    const auto before = shadowCacheSize();

    const auto first = renderComponent (panel);
    // The first paint adds two shadow images; the second paint reuses them and draws identically.
    EXPECT_EQ (shadowCacheSize(), before + 2);
    const auto second = renderComponent (panel);
    EXPECT_EQ (shadowCacheSize(), before + 2);
    EXPECT_EQ (maxChannelDifference (first, second), 0);

    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    const auto expected = paintInto (200, 300, [&] (juce::Graphics& g)
                                     { drawStandardPanel (g, { 0.0f, 0.0f, 200.0f, 300.0f }, style); });
    // The panel paints exactly what drawStandardPanel draws over its whole bounds with the default
    // style at radius 12.
    EXPECT_EQ (maxChannelDifference (first, expected), 0);
    EXPECT_EQ (first.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (InfoPanelClickAwayOverlay, APressCallsItsCallbackOnceWithoutTakingFocus)
{
    InfoPanelClickAwayOverlay layer;
    layer.setSize (752, 384);
    layer.mouseDown (leftButtonEventOn (layer)); // without a callback: nothing happens

    int calls = 0;
    // From here on, each press must run the callback exactly once.
    layer.onMouseDown = [&]
    { ++calls; };
    layer.mouseDown (leftButtonEventOn (layer));
    EXPECT_EQ (calls, 1);

    // A press does not take keyboard focus, the layer is not opaque, and it takes clicks itself
    // but passes none to children.
    EXPECT_FALSE (layer.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (layer.isOpaque());

    bool self = false, children = false;
    layer.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);

    // A callback that hides the layer runs safely from its copy.
    layer.onMouseDown = [&]
    {
        layer.onMouseDown = nullptr;
        ++calls;
    };
    layer.mouseDown (leftButtonEventOn (layer));
    EXPECT_EQ (calls, 2);
    // The layer paints nothing of its own.
    EXPECT_TRUE (isTransparentIn (renderComponent (layer), layer.getLocalBounds()));
}
