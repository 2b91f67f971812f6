#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The label that a knob (InteractiveSlider, which names it InteractiveSlider::InlineEditLabel)
    lays over itself for typed entry. Its text field is transparent and centred in the knob's value
    font and colour, so the entry looks like the read-out it replaces. */
class InlineEditLabel : public juce::Label
{
public:
    /** A text field that hands Return to its owner instead of posting JUCE's return message. */
    class InlineConfirmTextEditor : public juce::TextEditor
    {
    public:
        void returnPressed() override;

        std::function<void()> onReturnPressed;
    };

    InlineEditLabel (juce::Colour textColourToUse, const juce::Font& valueFontToUse);

    InlineConfirmTextEditor* getConfirmEditor() const;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    juce::Colour textColour;
    juce::Font valueFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineEditLabel)
};
