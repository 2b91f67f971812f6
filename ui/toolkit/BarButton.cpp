/*
 * Implements the general bar button. Setters store a look option and repaint. The mouse handlers
 * drive the HoverFade through animateHoverTo, and the timer steps that fade, repainting on each
 * tick. paintButton picks one of three styles in a fixed order (filled, then flat, then default)
 * and fills the shape with rounded or square corners. It then draws the text, the optional outline
 * and, in the default style only, the hover ring. Right presses never reach juce::Button:
 * rightClickPressed carries the press over so its release is swallowed too.
 */
#include "ui/toolkit/BarButton.h"

namespace
{
    // The editor stores ARGB colours in int properties; the bits are the colour whatever the sign.
    juce::Colour colourFromProperty (const juce::var& value)
    {
        // Casting to int64 and masking keeps the low 32 bits, so a colour stored as a negative int
        // gets the same ARGB value as its unsigned form; for example, -1 becomes 0xffffffff.
        return juce::Colour ((juce::uint32) ((juce::int64) value & 0xffffffff));
    }
} // namespace

BarButton::BarButton (const juce::String& buttonText, const juce::Font& fontToUse)
    : juce::Button (buttonText)
    , font (fontToUse)
{
}

BarButton::~BarButton()
{
    // Stops the fade timer before the members it repaints from are destroyed.
    stopTimer();
}

void BarButton::setSelected (bool shouldBeSelected)
{
    // Setting the same value again skips the repaint.
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void BarButton::animateHoverTo (float target)
{
    // The fade starts from the current amount, so reversing halfway through does not jump.
    hover.fadeTo (target);
    // The timer then runs until timerCallback sees the fade report that it is done.
    startTimer (HoverFade::timerIntervalMs);
}

void BarButton::setFlatStyle()
{
    flatStyle = true;
    repaint();
}

void BarButton::setCustomColours (juce::Colour background, juce::Colour textColour)
{
    customBackground = background;
    customText = textColour;
    hasCustomColours = true;
    repaint();
}

void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomLeft = bottomLeft;
    roundBottomRight = bottomRight;
    repaint();
}

bool BarButton::hasRoundedCorners() const noexcept
{
    return cornerRadius > 0.0f && (roundTopLeft || roundTopRight || roundBottomLeft || roundBottomRight);
}

void BarButton::setCornerRadius (float radius)
{
    cornerRadius = radius;
    repaint();
}

void BarButton::setTextLayout (juce::Justification newJustification, int newIndent)
{
    justification = newJustification;
    indent = newIndent;
}

void BarButton::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

//==============================================================================
void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While a menu opened from this button is showing, the button stays lit.
    if (! (bool) getProperties()["menuHoverLock"])
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press sets rightClickPressed so that the matching mouseUp is swallowed. It also
    // lights the hover, then calls a copy of onRightClick so the callback may reassign
    // onRightClick while it runs.
    if (e.mods.isRightButtonDown())
    {
        // A right press never reaches Button, so it can neither click nor toggle.
        rightClickPressed = true;
        animateHoverTo (1.0f);

        if (auto callback = onRightClick)
            callback (e);

        return;
    }

    // Clearing the flag here keeps a left press from being treated as the end of an earlier right
    // press.
    rightClickPressed = false;

    // A button triggered on mouse-down may be deleted by its own click.
    const juce::Component::SafePointer<BarButton> self (this);
    juce::Button::mouseDown (e);

    if (self != nullptr)
        animateHoverTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    // The release of a right press ends here and never reaches Button::mouseUp, which is why a
    // right click cannot trigger the button.
    if (rightClickPressed)
    {
        rightClickPressed = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    return false;
}

void BarButton::timerCallback()
{
    // step advances the fade and returns true once the target is reached; that last frame is still
    // repainted so the final amount is drawn.
    if (hover.step())
        stopTimer();

    repaint();
}

//==============================================================================
juce::Path BarButton::roundedPath (juce::Rectangle<float> area, float radius) const
{
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                              roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    return path;
}

void BarButton::fillShape (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour) const
{
    g.setColour (colour);

    if (hasRoundedCorners())
        g.fillPath (roundedPath (bounds, cornerRadius));
    else
        g.fillRect (bounds);
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    // Light text comes from the light-text flag, the toggle state or the selected state; the
    // filled style applies its own rule instead.
    const auto lightText = useLightText || getToggleState() || selected;
    const auto hoverAmount = hover.getAmount();

    juce::Colour textColour;

    if (filledStyle)
    {
        auto background = hasCustomColours ? customBackground : juce::Colour::fromString ("FF2D2D2D");
        const auto baseText = hasCustomColours ? customText : juce::Colours::white;

        const auto& props = getProperties();
        const auto hasHoverProperty = props.contains ("hoverARGB");
        const auto hoverColour = hasHoverProperty ? colourFromProperty (props["hoverARGB"]) : juce::Colour (defaultHoverColour);

        // The hover colour blends in only when tinting is on or hoverARGB is set, and only above a
        // tiny amount; at amount 0.5 the background is halfway to the hover colour.
        if ((hoverTintEnabled || hasHoverProperty) && hoverAmount > 0.001f)
            background = background.interpolatedWith (hoverColour, juce::jlimit (0.0f, 1.0f, hoverAmount));

        fillShape (g, bounds, background);
        // In the filled style, toggle and selected states do not change the text; only
        // useLightText forces white.
        textColour = useLightText ? juce::Colours::white : baseText;
    }
    else if (flatStyle)
    {
        // A disabled flat button shows no hover, and its text always uses the dark colour.
        const auto amount = isEnabled() ? juce::jlimit (0.0f, 1.0f, hoverAmount) : 0.0f;
        fillShape (g, bounds, juce::Colour (flatBaseColour).interpolatedWith (juce::Colour (flatHoverColour), amount));
        textColour = juce::Colour (isEnabled() && lightText ? lightTextColour : darkTextColour);
    }
    else
    {
        fillShape (g, bounds, juce::Colour::fromString ("FF4C4C4C"));
        textColour = juce::Colour (lightText ? lightTextColour : darkTextColour);
    }

    // Text: the preset display is always centred; otherwise the layout's justification and indent.
    juce::Rectangle<int> textArea (1, 0, juce::jmax (width - 2, 0), juce::jmax (height, 0));
    auto textJustification = justification;

    // isPresetDisplay wins and ignores the indent. Otherwise an indent of 1 or more narrows both
    // sides; for example, width 100 and indent 10 give x 11 and width 78.
    if ((bool) getProperties()["isPresetDisplay"])
        textJustification = juce::Justification::centred;
    else if (indent >= 1)
        textArea = { 1 + indent, 0, juce::jmax (width - 2 - 2 * indent, 0), juce::jmax (height, 0) };

    g.setColour (textColour);
    g.setFont (font);
    // The final true lets drawText shorten text that is too long with an ellipsis.
    g.drawText (getButtonText(), textArea.toFloat(), textJustification, true);

    if (drawsOutline)
    {
        // The outline is inset one pixel so its 2-pixel stroke stays inside the bounds, and its
        // radius shrinks by the same inset so it follows the fill's curve.
        const juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0));
        juce::Path outline;

        if (hasRoundedCorners())
            outline = roundedPath (area, juce::jmax (cornerRadius - 1.0f, 0.0f));
        else
            outline.addRectangle (area);

        g.setColour (juce::Colour::fromString ("FF1c1c1c"));
        g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (! filledStyle && ! flatStyle && hoverAmount > 0.001f)
    {
        // The default style's 1-pixel white ring takes the hover amount as its alpha and sits on
        // half-pixel coordinates so the line covers whole pixels.
        const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0));
        g.setColour (juce::Colours::white.withAlpha (hoverAmount));

        if (hasRoundedCorners())
            g.strokePath (roundedPath (area, juce::jmax (cornerRadius - 0.5f, 0.0f)), juce::PathStrokeType (1.0f));
        else
            g.drawRect (area, 1.0f);
    }
}
