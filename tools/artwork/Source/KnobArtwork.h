#pragma once

#include "ArtworkLayout.h"

namespace artwork
{
    // One knob finish. The look-and-feel turns the whole image about its centre, so every
    // shade here is a function of the distance from the centre alone (no light direction, no
    // cast shadow); only the pointer, which points to twelve o'clock, and the evenly spaced
    // grip grooves break the symmetry. Radii are fractions of the knob body's radius.
    struct KnobLook
    {
        int size = 128;
        float bodyRadius = 0.93f; // fraction of half the image; the rest holds the contact shade

        juce::Colour skirtEdge, skirtHighlight, skirtBody, skirtInner;
        int grooves = 48;
        float gripInner = 0.88f; // the knurled band runs from here to the edge
        juce::Colour grooveShade, grooveGleam;

        float capRadius = 0.74f;
        float bevelWidth = 0.04f;
        juce::Colour bevelLight, bevelDark;
        juce::Colour capCentre, capEdge;
        float spinAlpha = 0.03f; // strength of the concentric turning marks on the cap

        juce::Colour pointer, pointerEdge;
        float pointerOuter = 0.96f, pointerInner = 0.78f, pointerWidth = 0.06f;

        float contactShade = 0.55f;
        juce::int64 seed = 7;
    };

    KnobLook lookFor (layout::KnobFinish finish);
    juce::String fileNameFor (layout::KnobFinish finish);
    juce::Image renderKnob (const KnobLook& look);
} // namespace artwork
