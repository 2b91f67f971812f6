#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InlineEditLabel;

/** The plug-in's knob: a Slider without a text box whose value is drawn over the knob while the
    user handles it, held for 2.5 s after release and then faded out over 0.5 s. A double-click
    opens an inline field over the knob in which a value can be typed; Return commits it, Escape
    or a click elsewhere discards it.

    Read-out settings are component properties: "knob_type" ("black"/"white" use Montserrat for
    the read-out, anything else Jost), "integerDisplay" (whole numbers) and "percentDisplay"
    (values x 100 while the range lies within 0..1). A knob bound to a parameter shows the
    parameter's own value text; typed text always goes through the knob's own strict parser. */
class InteractiveSlider : public juce::Slider,
                          public juce::Timer
{
public:
    /** The label of the inline entry; it knows nothing of the knob (InlineEditLabel.h). */
    using InlineEditLabel = ::InlineEditLabel;

    InteractiveSlider();
    ~InteractiveSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    void timerCallback() override;

    /** Closes an open inline entry at once, committing and restoring nothing. The editor calls it
        for its knobs while it is being destroyed. */
    void closeInlineEditor();

    /** Shows the read-out at full strength until the next mouse release. */
    void showValueOverlay();

    juce::Font getValueFont() const;

    /** Height of the read-out and entry font; the editor sets it per knob. */
    float valueFontHeight = 18.0f;

    //==============================================================================
    float getReadoutAlpha() const noexcept { return readoutAlpha; }
    bool isEditing() const noexcept { return editing; }
    InlineEditLabel* getInlineEditLabel() const noexcept;

    static constexpr int holdMs = 2500;
    static constexpr int fadeTickMs = 33;
    static constexpr int fadeMs = 500;

private:
    juce::Component::SafePointer<InlineEditLabel> inlineEditLabel;
    bool fadeStarted = false;
    juce::int64 fadeStartMs = 0;
    float readoutAlpha = 0.0f;
    bool editing = false;
    int normalDragPixels = 500;
    int fineDragPixels = 4000;
    double valueBeforeEdit = 0.0;
    bool editCommitted = false;

    double displayMultiplier() const;
    void updateDragSensitivity (const juce::MouseEvent& e);
    void commitInlineEdit();
    void inlineEditorHidden (juce::Component::SafePointer<InlineEditLabel> label);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
