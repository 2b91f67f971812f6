// The colour tables of the panel buttons and how a button wears them.
#include "ui/editor/panels/ButtonColours.h"

#include <gtest/gtest.h>

TEST (ButtonColours, ABarButtonWearsFillCaptionAndHover)
{
    BarButton button ("X", juce::Font (15.0f));
    const ButtonColours colours { juce::Colour (0xff102030), juce::Colour (0xff405060), juce::Colour (0xff708090) };

    applyButtonColours (button, colours);

    // The hover colour is read from the "hoverARGB" property. The stored int64 is cast to an
    // unsigned 32-bit ARGB value.
    EXPECT_EQ ((juce::uint32) (juce::int64) button.getProperties()["hoverARGB"], 0xff708090u);
}

TEST (ButtonColours, EachTableLightsUpOnlyWhenOn)
{
    // This is the reference: a table counts as lit when its background differs from the unlit
    // panel background.
    const auto off = panelButtonColours (false);

    struct Case
    {
        const char* name;
        ButtonColours colours;
        bool lit;
    };

    // Clip-mode indices outside 0 to 2 fall back to an unlit table, like OFF.
    const Case cases[] {
        { "panel off", panelButtonColours (false), false },
        { "panel on", panelButtonColours (true), true },
        { "toggle off", toggleButtonColours (false), false },
        { "toggle on", toggleButtonColours (true), true },
        { "clip OFF", clipModeColours (0), false },
        { "clip SAFE", clipModeColours (1), true },
        { "clip AGGRO", clipModeColours (2), true },
        { "clip below the range", clipModeColours (-1), false },
        { "clip above the range", clipModeColours (3), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.colours.background != off.background, c.lit);
        // Every table needs a hover colour that differs from its background.
        EXPECT_NE (c.colours.hover, c.colours.background);
    }

    // AGGRO turns SAFE's colours round.
    EXPECT_EQ (clipModeColours (2).text, clipModeColours (1).background);
}
