// The compare-slot controls: A and B, and the state menu behind a right click on them. Not wired
// yet: a click only flashes the button and the state menu never opens.
#include "ui/editor/QelAudioProcessorEditor.h"

void QelAudioProcessorEditor::selectSlot (int)
{
}

void QelAudioProcessorEditor::showStateMenu (int, juce::Component&)
{
}

void QelAudioProcessorEditor::closeStateMenu()
{
    stateMenuBox = nullptr;
}
