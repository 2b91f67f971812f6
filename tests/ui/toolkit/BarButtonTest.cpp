/*
 * Tests BarButton's hover fade, mouse and key handling, colours per style and state, text
 * placement and corner shapes. The fixture holds a ManualUiClock and a 120 by 40 button. Hover
 * time moves only when the test advances that clock and then calls timerCallback itself, so every
 * fade step lands on an exact number of milliseconds. Appearance is checked by rendering the
 * button to an image and sampling pixels. Helpers find the text ink colour and the leftmost inked
 * column against a known body colour.
 */
#include "ToolkitTestSupport.h"

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/HoverFade.h"
#include "ui/toolkit/UiFonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using namespace qel::test;

    struct BarButtonFixture : ::testing::Test
    {
        ManualUiClock clock;
        BarButton button { "", UiFonts::montserratBold (30.0f) };

        BarButtonFixture()
        {
            button.setSize (120, 40);
            button.setVisible (true); // JUCE's Button takes presses only while visible
        }

        // Moves the clock forward by ms and runs one timer tick by hand. The tick is what picks up
        // the new time, so the returned amount reflects exactly ms more of fade.
        float hoverAfter (juce::uint32 ms)
        {
            clock.advance (ms);
            button.timerCallback();
            return button.getHoverAmount();
        }

        // Starts a fade and lets the full 150 ms pass, so the fade has finished and the hover
        // stands exactly at the target.
        void settleHoverAt (float amount)
        {
            button.animateHoverTo (amount);
            hoverAfter (150);
        }

        juce::Image render() { return renderComponent (button); }
    };

    // The ink colour of the text: the pixel inside the body that differs most from the background.
    juce::Colour textInk (const juce::Image& image, juce::Colour background)
    {
        // Starting from largest -1 means the first pixel always replaces ink, so a blank body
        // returns the background colour itself.
        juce::Colour ink = background;
        int largest = -1;

        // The 4-pixel row margin and 12-pixel column margin keep the edge outline and rounded
        // corners out of the search.
        for (int y = 4; y < image.getHeight() - 4; ++y)
        {
            for (int x = 12; x < image.getWidth() - 12; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The difference is a sum over red, green and blue only. For example, 0x1c ink on
                // a 0x4c body differs by 48 per channel, 144 in all.
                const auto difference = std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue());

                if (difference > largest)
                {
                    largest = difference;
                    ink = c;
                }
            }
        }

        return ink;
    }

    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance = 1)
    {
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toString() << " vs " << expected.toString();
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toString() << " vs " << expected.toString();
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toString() << " vs " << expected.toString();
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toString() << " vs " << expected.toString();
    }

    // The first column where text ink shows, looking only at the rows clear of the rounded corners.
    int leftmostInk (const juce::Image& image, juce::Colour background)
    {
        // Pixels are compared exactly, so any antialiased pixel counts as ink. The result is -1
        // when no pixel in the scanned rows differs from the background.
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 12; y < image.getHeight() - 12; ++y)
                if (image.getPixelAt (x, y) != background)
                    return x;

        return -1;
    }
} // namespace

TEST_F (BarButtonFixture, HoverFadesInWithSmoothstepOver150Milliseconds)
{
    // Smoothstep 3t² − 2t³ at t = 37.5/150 = 0.25 gives 0.1875 − 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ (HoverFade::amountAt (0.0f, 1.0f, 37.5f / 150.0f), 0.15625f);

    const juce::MouseEvent e = leftButtonEventOn (button);
    button.mouseEnter (e);
    EXPECT_TRUE (button.isHoverFadeRunning());

    struct Step
    {
        juce::uint32 atMs;
        float expected;
    };

    // Each value is smoothstep at time/150. At 15 ms, t = 0.1 gives 0.03 − 0.002 = 0.028. At 120
    // ms, t = 0.8 gives 1.92 − 1.024 = 0.896. At 149 ms, t ≈ 0.99333 gives ≈ 0.99987.
    const Step steps[] { { 15, 0.028f }, { 75, 0.5f }, { 120, 0.896f }, { 149, 0.99987f } };
    juce::uint32 elapsed = 0;

    for (const auto& step : steps)
    {
        // hoverAfter takes a step since the previous call, so elapsed tracks the absolute time
        // already reached.
        EXPECT_NEAR (hoverAfter (step.atMs - elapsed), step.expected, 1e-4f) << step.atMs << " ms";
        elapsed = step.atMs;
    }

    // At 149 ms the fade is still running. One more millisecond reaches 150 ms, lands exactly on 1
    // and stops the timer.
    EXPECT_TRUE (button.isHoverFadeRunning());
    EXPECT_FLOAT_EQ (hoverAfter (1), 1.0f);
    EXPECT_FALSE (button.isHoverFadeRunning());

    // Leaving fades out over the same curve.
    button.mouseExit (e);
    // Fading out from 1, smoothstep's symmetry puts the midpoint at 0.5, and the second 75 ms
    // brings it to 0.
    EXPECT_NEAR (hoverAfter (75), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ (hoverAfter (75), 0.0f);
}

TEST_F (BarButtonFixture, MenuHoverLockKeepsTheButtonLitWhenLeft)
{
    const juce::MouseEvent e = leftButtonEventOn (button);
    button.mouseEnter (e);
    hoverAfter (150);

    // While this property is true, mouseExit does not start a fade-out, so the hover stays at full
    // even after 300 ms.
    button.getProperties().set ("menuHoverLock", true);
    button.mouseExit (e);
    EXPECT_FLOAT_EQ (hoverAfter (300), 1.0f);

    // Once the lock is cleared, an ordinary enter and exit fade the still-full hover down to 0 in
    // 150 ms.
    button.getProperties().set ("menuHoverLock", false);
    button.mouseEnter (e);
    button.mouseExit (e);
    EXPECT_FLOAT_EQ (hoverAfter (150), 0.0f);
}

TEST_F (BarButtonFixture, RightClickCallsItsCallbackAndNeverClicks)
{
    int clicks = 0;
    int rightClicks = 0;
    bool rightButtonInEvent = false;
    button.onClick = [&]
    { ++clicks; };
    button.onRightClick = [&] (const juce::MouseEvent& e)
    {
        ++rightClicks;
        rightButtonInEvent = e.mods.isRightButtonDown();
    };

    // Even a toggling button that fires on mouse-down ignores the right button.
    button.setClickingTogglesState (true);
    button.setTriggeredOnMouseDown (true);

    const auto right = rightButtonEventOn (button);
    button.mouseDown (right);
    button.mouseUp (right);

    EXPECT_EQ (rightClicks, 1);
    EXPECT_TRUE (rightButtonInEvent);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
    // The right press leaves the button in its normal state, not pressed down.
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
    // mouseEnter was never called, yet the hover reaches full after 150 ms, so the right press
    // itself lights the button.
    EXPECT_FLOAT_EQ (hoverAfter (150), 1.0f);

    // The left button does click (here, on mouse-down) and toggle.
    const auto left = leftButtonEventOn (button);
    button.mouseDown (left);
    button.mouseUp (left);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (rightClicks, 1);
}

TEST_F (BarButtonFixture, KeysNeverClickAndPassOnToTheParent)
{
    int clicks = 0;
    button.onClick = [&]
    { ++clicks; };

    // Return, space and a letter all return false, so each key goes on to the parent and no click
    // fires.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress ('a') })
        EXPECT_FALSE (button.keyPressed (key));

    EXPECT_EQ (clicks, 0);

    // JUCE's own buttons would take the Return key.
    struct PlainButton : juce::TextButton
    {
        using juce::TextButton::keyPressed;
    } plain;
    EXPECT_TRUE (plain.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (BarButtonFixture, DefaultStyleShowsAWhiteHoverOutline)
{
    // With hover at 0, the edge pixel in row 0 matches the body, so no outline shows at rest.
    const juce::Colour body (0xff4c4c4c);
    expectColourNear (render().getPixelAt (60, 20), body, 0);
    expectColourNear (render().getPixelAt (60, 0), body, 0);

    // Hover 0.5: white at alpha 128 over the body along the one-pixel edge.
    settleHoverAt (1.0f);
    button.animateHoverTo (0.0f);
    hoverAfter (75);
    ASSERT_NEAR (button.getHoverAmount(), 0.5f, 1e-6f);

    const auto image = render();
    // The tolerance of 2 covers rounding 0.5 × 255 to 128 and the blend on the one-pixel edge.
    expectColourNear (image.getPixelAt (60, 0), body.interpolatedWith (juce::Colours::white, 128.0f / 255.0f), 2);
    expectColourNear (image.getPixelAt (0, 20), body.interpolatedWith (juce::Colours::white, 128.0f / 255.0f), 2);
    // The centre stays the body colour, because the white outline lies only on the edge.
    expectColourNear (image.getPixelAt (60, 20), body, 0);
}

TEST_F (BarButtonFixture, FilledStyleBlendsTowardsItsHoverColourOnlyWhenAsked)
{
    const juce::Colour filled (0xff2d2d2d);
    button.setFilledStyle();

    struct Case
    {
        const char* name;
        std::function<void (BarButton&)> setUp;
        float hover;
        juce::Colour expected;
    };

    // With no hoverARGB and no tint, the body keeps its filled colour even at full hover. With
    // hoverARGB set, the body blends from the filled colour towards it by the hover amount.
    // Enabling the tint without the property gives 0xffd368ac at full hover. Custom colours set
    // the body even at hover 0.
    const Case cases[] {
        { "no property, no tint", [] (BarButton&) {}, 1.0f, filled },
        { "hoverARGB black, half", [] (BarButton& b)
          { b.getProperties().set ("hoverARGB", (int) 0xff000000); },
          0.5f, filled.interpolatedWith (juce::Colours::black, 0.5f) },
        { "hoverARGB black, full", [] (BarButton& b)
          { b.getProperties().set ("hoverARGB", (int) 0xff000000); },
          1.0f, juce::Colours::black },
        { "tint without property", [] (BarButton& b)
          { b.setHoverTintEnabled(); },
          1.0f, juce::Colour (0xffd368ac) },
        { "custom colours", [] (BarButton& b)
          { b.setCustomColours (juce::Colour (0xff102030), juce::Colours::yellow); },
          0.0f, juce::Colour (0xff102030) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own clock and button, so a fade left running in one case cannot carry
        // into the next.
        ManualUiClock caseClock;
        BarButton b ("", UiFonts::montserratBold (30.0f));
        b.setSize (120, 40);
        b.setFilledStyle();
        c.setUp (b);
        b.animateHoverTo (1.0f);

        // Below full hover, the fade first settles at 1 and then fades down: 150 ms reaches 0 and
        // 75 ms reaches 0.5. For full hover, 150 ms plus the tick on the next line completes the
        // rise.
        if (c.hover < 1.0f)
        {
            caseClock.advance (150);
            b.timerCallback();
            b.animateHoverTo (0.0f);
            caseClock.advance (c.hover == 0.0f ? 150 : 75);
        }
        else
        {
            caseClock.advance (150);
        }

        b.timerCallback();
        ASSERT_NEAR (b.getHoverAmount(), c.hover, 1e-6f);

        const auto image = renderComponent (b);
        expectColourNear (image.getPixelAt (60, 20), c.expected);
        // No hover outline in the filled style.
        expectColourNear (image.getPixelAt (60, 0), c.expected);
    }
}

TEST_F (BarButtonFixture, FlatStyleFollowsHoverOnlyWhileEnabled)
{
    // The flat style rests at 0xff383838 and shows 0xff4c4c4c at full hover, edge pixel included,
    // so it draws no outline.
    button.setFlatStyle();
    expectColourNear (render().getPixelAt (60, 20), juce::Colour (0xff383838), 0);

    settleHoverAt (1.0f);
    expectColourNear (render().getPixelAt (60, 20), juce::Colour (0xff4c4c4c), 0);
    expectColourNear (render().getPixelAt (60, 0), juce::Colour (0xff4c4c4c), 0);

    button.setButtonText ("III");
    button.setUseLightText (true);
    // When disabled, the body falls back to the resting flat colour even though hover is still at
    // full. The text is drawn dark despite setUseLightText (true).
    button.setEnabled (false);
    const auto disabled = render();
    expectColourNear (disabled.getPixelAt (5, 20), juce::Colour (0xff383838), 0);
    expectColourNear (textInk (disabled, juce::Colour (0xff383838)), juce::Colour (0xff1c1c1c), 2);
}

TEST (BarButton, TextColourFollowsStyleAndState)
{
    struct Case
    {
        const char* name;
        bool flat, filled, lightText, toggled, selected;
        juce::Colour background, text;
    };

    const juce::Colour dark (0xff1c1c1c), light (0xfff2f0e9);
    // Text is dark unless the button is selected, toggled or asked for light text. In the filled
    // style, the text is white whether selected or not.
    const Case cases[] {
        { "default", false, false, false, false, false, juce::Colour (0xff4c4c4c), dark },
        { "default selected", false, false, false, false, true, juce::Colour (0xff4c4c4c), light },
        { "default toggled", false, false, false, true, false, juce::Colour (0xff4c4c4c), light },
        { "default light", false, false, true, false, false, juce::Colour (0xff4c4c4c), light },
        { "flat", true, false, false, false, false, juce::Colour (0xff383838), dark },
        { "flat selected", true, false, false, false, true, juce::Colour (0xff383838), light },
        { "flat toggled", true, false, false, true, false, juce::Colour (0xff383838), light },
        { "filled", false, true, false, false, false, juce::Colour (0xff2d2d2d), juce::Colours::white },
        { "filled selected", false, true, false, false, true, juce::Colour (0xff2d2d2d), juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarButton b ("III", UiFonts::montserratBold (30.0f));
        b.setSize (120, 40);

        if (c.flat)
            b.setFlatStyle();
        if (c.filled)
            b.setFilledStyle();

        b.setUseLightText (c.lightText);
        b.setToggleState (c.toggled, juce::dontSendNotification);
        b.setSelected (c.selected);

        // textInk takes the pixel that stands out most from the known body of each style. The
        // tolerance of 2 allows for antialiased glyph edges.
        expectColourNear (textInk (renderComponent (b), c.background), c.text, 2);
    }
}

TEST_F (BarButtonFixture, PresetDisplayIsCentredWhateverTheLayout)
{
    button.setButtonText ("Hi");
    button.setFont (UiFonts::montserratMedium (18.0f));
    // Centred-left with an indent of 16 puts the first ink between columns 17 and 20.
    button.setTextLayout (juce::Justification::centredLeft, 16);
    const juce::Colour body (0xff4c4c4c);

    const auto indented = leftmostInk (render(), body);
    EXPECT_GE (indented, 17);
    EXPECT_LE (indented, 20);

    // isPresetDisplay centres the text whatever layout is set. The first ink column is expected at
    // 1 + (118 − text width) / 2. For example, text 40 px wide should start near column 40.
    button.getProperties().set ("isPresetDisplay", true);
    const auto centred = render();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (UiFonts::montserratMedium (18.0f), "Hi", 0.0f, 0.0f);
    const auto textWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    EXPECT_NEAR (leftmostInk (centred, body), 1.0f + (118.0f - textWidth) * 0.5f, 2.0f);

    button.getProperties().set ("isPresetDisplay", false);
    // With the preset flag cleared and no indent, the ink starts within 3 px of the left edge.
    button.setTextLayout (juce::Justification::centredLeft, 0);
    EXPECT_LE (leftmostInk (render(), body), 3);
}

TEST_F (BarButtonFixture, CornersAndOutline)
{
    const juce::Colour body (0xff4c4c4c);
    EXPECT_TRUE (button.hasRoundedCorners());
    // By default the corner pixel is fully transparent, so the corners are rounded.
    EXPECT_EQ (render().getPixelAt (0, 0).getAlpha(), 0);

    struct Case
    {
        const char* name;
        float radius;
        bool tl, tr, bl, br;
        bool topLeftRounded, bottomRightRounded;
    };

    // Radius 0 squares every corner even with all flags set, and a radius with no flags rounds
    // none. In these cases, hasRoundedCorners is true only when some corner is actually rounded.
    const Case cases[] {
        { "radius 0", 0.0f, true, true, true, true, false, false },
        { "no corner flags", 12.0f, false, false, false, false, false, false },
        { "left corners only", 12.0f, true, false, true, false, true, false },
        { "bottom right only", 12.0f, false, false, false, true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.setCornerRadius (c.radius);
        button.setRoundedCorners (c.tl, c.tr, c.bl, c.br);
        EXPECT_EQ (button.hasRoundedCorners(), c.topLeftRounded || c.bottomRightRounded);

        const auto corners = button.getRoundedCorners();
        EXPECT_EQ (corners.topLeft, c.tl);
        EXPECT_EQ (corners.bottomRight, c.br);

        const auto image = render();
        // A square corner is filled (path filling may leave a hair of antialiasing in the last pixel).
        if (c.topLeftRounded)
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        else
            EXPECT_GE (image.getPixelAt (0, 0).getAlpha(), 250);

        if (c.bottomRightRounded)
            EXPECT_EQ (image.getPixelAt (119, 39).getAlpha(), 0);
        else
            EXPECT_GE (image.getPixelAt (119, 39).getAlpha(), 250);
    }

    // The dark outline: two pixels wide from the inset edge, then the body.
    button.setCornerRadius (0.0f);
    button.setDrawsOutline (true);
    const auto outlined = render();
    // Column 1 and row 1 are outline colour, while column 3 is already body.
    expectColourNear (outlined.getPixelAt (1, 20), juce::Colour (0xff1c1c1c), 0);
    expectColourNear (outlined.getPixelAt (60, 1), juce::Colour (0xff1c1c1c), 0);
    expectColourNear (outlined.getPixelAt (3, 20), body, 0);
}

TEST (BarButton, AClickOnMouseDownMayDeleteTheButton)
{
    // A dialog's button closes (and deletes) the dialog from its click; the press handling must
    // not touch the button afterwards.
    auto button = std::make_unique<BarButton> ("OK", UiFonts::montserratMedium (16.0f));
    button->setSize (80, 30);
    button->setVisible (true);
    // Triggering on mouse-down makes the click, and so the deletion, happen inside mouseDown
    // itself.
    button->setTriggeredOnMouseDown (true);

    int clicks = 0;
    button->onClick = [&]
    {
        ++clicks;
        // This destroys the button while its own mouseDown is still running.
        button.reset();
    };

    const auto press = leftButtonEventOn (*button);
    button->mouseDown (press);

    EXPECT_EQ (clicks, 1);
    // The pointer is empty and clicks is 1, so the click ran exactly once and the deletion
    // happened.
    EXPECT_EQ (button, nullptr);
}
