/*
 * A label whose editor is a transparent, centred text field in the owner's colour and font. The
 * field gives Return to onReturnPressed when that is set and otherwise falls back to the
 * TextEditor's usual handling.
 */
#include "ui/toolkit/InlineEditLabel.h"

void InlineEditLabel::InlineConfirmTextEditor::returnPressed()
{
    // A copy, so that the handler may replace or clear the callback while it runs.
    if (auto handler = onReturnPressed)
        handler();
    else
        juce::TextEditor::returnPressed();
}

InlineEditLabel::InlineEditLabel (juce::Colour textColourToUse, const juce::Font& valueFontToUse)
    : juce::Label ({}, {})
    , textColour (textColourToUse)
    , valueFont (valueFontToUse)
{
}

InlineEditLabel::InlineConfirmTextEditor* InlineEditLabel::getConfirmEditor() const
{
    // Returns null when no editor is open or when the open editor is of another type.
    return dynamic_cast<InlineConfirmTextEditor*> (getCurrentTextEditor());
}

juce::TextEditor* InlineEditLabel::createEditorComponent()
{
    auto* field = new InlineConfirmTextEditor();
    field->setOpaque (false);

    // Background, outlines and selection highlight are all cleared, so only the text and the caret
    // show over the knob.
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        field->setColour (id, juce::Colours::transparentBlack);

    for (auto id : { (int) juce::TextEditor::textColourId, (int) juce::TextEditor::highlightedTextColourId,
                     (int) juce::CaretComponent::caretColourId })
        field->setColour (id, textColour);

    field->setJustification (juce::Justification::centred);
    field->setFont (valueFont);
    field->applyFontToAllText (valueFont);
    // Without a new line, Return reaches returnPressed instead of being inserted into the text.
    field->setReturnKeyStartsNewLine (false);
    // The field does not select all its text when focused, so the owner places the caret itself.
    field->setSelectAllWhenFocused (false);
    field->setScrollbarsShown (false);
    field->setBorder ({});
    field->setCaretVisible (true);
    return field;
}
