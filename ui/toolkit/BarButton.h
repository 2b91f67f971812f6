#pragma once

#include "ui/toolkit/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The plug-in's general button: a rounded bar with its own font, drawn in a default, flat or
    filled style, with a 150 ms smoothstep hover fade, an optional selected state and dark
    outline, and a right-click callback. It never reacts to keys: they go on to its parents.

    Component properties it reads: "hoverARGB" (int, the filled style's hover colour),
    "isPresetDisplay" (bool, text centred without indent) and "menuHoverLock" (bool, leaving the
    button keeps it lit while a menu opened from it is showing). */
class BarButton : public juce::Button, private juce::Timer
{
public:
    static constexpr juce::uint32 darkTextColour = 0xff1c1c1c;
    static constexpr juce::uint32 lightTextColour = 0xfff2f0e9;
    static constexpr juce::uint32 defaultHoverColour = 0xffd368ac;
    static constexpr juce::uint32 flatBaseColour = 0xff383838;
    static constexpr juce::uint32 flatHoverColour = 0xff4c4c4c;

    struct RoundedCorners
    {
        bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
    };

    BarButton (const juce::String& buttonText, const juce::Font& font);
    ~BarButton() override;

    /** Called on a right-button press in place of the normal click handling. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    /** Starts a 150 ms fade of the hover amount from where it is now to the target (clamped to 0..1). */
    void animateHoverTo (float target);
    float getHoverAmount() const noexcept { return hover.getAmount(); }
    bool isHoverFadeRunning() const noexcept { return isTimerRunning(); }

    void setFilledStyle() { filledStyle = true; }
    void setFlatStyle();
    void setHoverTintEnabled() { hoverTintEnabled = true; }
    void setCustomColours (juce::Colour background, juce::Colour textColour);

    void setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
    RoundedCorners getRoundedCorners() const noexcept { return { roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight }; }

    /** True when the corner radius is positive and at least one corner is rounded. */
    bool hasRoundedCorners() const noexcept;

    void setCornerRadius (float radius);
    float getCornerRadius() const noexcept { return cornerRadius; }

    void setDrawsOutline (bool shouldDrawOutline) { drawsOutline = shouldDrawOutline; }
    void setUseLightText (bool shouldUseLightText) { useLightText = shouldUseLightText; }
    void setTextLayout (juce::Justification newJustification, int newIndent);

    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Always false: a BarButton is never triggered by a key. */
    bool keyPressed (const juce::KeyPress& key) override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** One step of the hover fade, at the UiClock time. */
    void timerCallback() override;

private:
    void fillShape (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour) const;
    juce::Path roundedPath (juce::Rectangle<float> area, float radius) const;

    juce::Font font;
    bool selected = false;
    bool drawsOutline = false;
    bool useLightText = false;
    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomLeft = true, roundBottomRight = true;
    bool filledStyle = false;
    bool flatStyle = false;
    bool hoverTintEnabled = false;
    bool hasCustomColours = false;
    juce::Colour customBackground;
    juce::Colour customText;
    bool rightClickPressed = false;
    HoverFade hover;
    juce::Justification justification { juce::Justification::centred };
    int indent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
