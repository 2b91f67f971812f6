#pragma once

#include "ui/toolkit/BarButton.h"

#include <juce_graphics/juce_graphics.h>

/** The look of a filled button: its fill, its caption and the fill it fades to on hover. */
struct ButtonColours
{
    juce::Colour background;
    juce::Colour text;
    juce::Colour hover;
};

/** MANUAL, WEBSITE and SHORTCUTS; SHORTCUTS lights up while the shortcuts are on. */
ButtonColours panelButtonColours (bool on);

/** TRAFO, TONE, V3 and TANH27. */
ButtonColours toggleButtonColours (bool on);

/** The limiter-mode button: 0 OFF, 1 SAFE, 2 AGGRO; anything else looks like OFF. */
ButtonColours clipModeColours (int index);

/** Dresses a filled button: fill and caption as custom colours, the hover fill as the
    "hoverARGB" property that BarButton fades to. */
void applyButtonColours (BarButton& button, const ButtonColours& colours);
