/*
 * Maps a button's state to fill, caption and hover colours and hands them to a BarButton. All
 * three pickers share one off look, and the toggle-on look is also the one SAFE uses.
 */
#include "ui/editor/panels/ButtonColours.h"

ButtonColours panelButtonColours (bool on)
{
    if (on)
        return { juce::Colour (0xffd368ac), juce::Colours::white, juce::Colour (0xffdc91c2) };

    return { juce::Colour (0xff2d2d2d), juce::Colours::white, juce::Colour (0xff4c4c4c) };
}

ButtonColours toggleButtonColours (bool on)
{
    if (on)
        return { juce::Colour (0xffec5a37), juce::Colours::white, juce::Colour (0xfff07b5f) };

    return { juce::Colour (0xff2d2d2d), juce::Colours::white, juce::Colour (0xff4c4c4c) };
}

ButtonColours clipModeColours (int index)
{
    switch (index)
    {
        case 1:
            return { juce::Colour (0xffec5a37), juce::Colours::white, juce::Colour (0xfff07b5f) };
        case 2:
            // AGGRO swaps the roles: a white fill, with SAFE's fill as its caption colour.
            return { juce::Colours::white, juce::Colour (0xffec5a37), juce::Colour (0xfff49c87) };
        default:
            return { juce::Colour (0xff2d2d2d), juce::Colours::white, juce::Colour (0xff4c4c4c) };
    }
}

void applyButtonColours (BarButton& button, const ButtonColours& colours)
{
    button.setCustomColours (colours.background, colours.text);
    // Stored as an int in the button's properties, and the hover fade reads it from there.
    button.getProperties().set ("hoverARGB", (int) colours.hover.getARGB());
    button.repaint();
}
