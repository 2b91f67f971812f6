/*
 * Implements the toolkit's look-and-feels: a base that answers getTypefaceForFont with an embedded
 * face whenever one loaded, a dialog variant with rounded text fields and no window chrome, and a
 * private hit-box variant, built by makeHitboxLookAndFeel, that paints only a hover plate.
 */
#include "ui/toolkit/VelquinLookAndFeels.h"

#include "ui/toolkit/InfoPanelToggleHitboxButton.h"
#include "ui/toolkit/UiFonts.h"

namespace
{
    juce::Typeface::Ptr embeddedTypefaceFor (const juce::Font& font)
    {
        // typefaceForFont returns null when the chosen face failed to load; Montserrat Medium is
        // tried next and may also be null.
        if (auto typeface = UiFonts::typefaceForFont (font))
            return typeface;

        return UiFonts::montserratMediumTypeface();
    }

    class VelquinHitboxLNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down) override
        {
            float amount = 0.0f;

            // Hit-box buttons fade with their own hover amount, while other buttons switch fully
            // on when hovered or pressed; at amount 0.5 the plate's alpha is 0.4.
            if (auto* hitbox = dynamic_cast<InfoPanelToggleHitboxButton*> (&button))
                amount = hitbox->getHoverAmount();
            else if (highlighted || down)
                amount = 1.0f;

            if (amount <= 0.001f)
                return;

            g.setColour (juce::Colour::fromString ("FF1C1C1C").withAlpha (0.8f * amount));
            g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 12.0f);
        }

        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    };
} // namespace

juce::Typeface::Ptr VelquinGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = embeddedTypefaceFor (font))
        return typeface;

    // JUCE dereferences whatever a look-and-feel answers, so never hand it null.
    return LookAndFeel_V4::getTypefaceForFont (font);
}

VelquinDialogLookAndFeel::VelquinDialogLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour::fromString ("FF4c4c4c"));
}

void VelquinDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    g.setColour (textEditor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 12.0f);
}

void VelquinDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    // Passing true also counts focus held by a child of the editor.
    if (! textEditor.hasKeyboardFocus (true))
        return;

    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 12.0f);
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Each call returns a new instance; the caller owns it and must keep it alive while any component
// still uses it.
std::unique_ptr<juce::LookAndFeel> makeHitboxLookAndFeel()
{
    return std::make_unique<VelquinHitboxLNF>();
}
