// Keyboard shortcuts and the editor commands they send. Not wired yet: no key acts.
#include "ui/editor/QelAudioProcessorEditor.h"

InfoKeyListener::InfoKeyListener (QelAudioProcessorEditor& editorToControl)
    : editor (&editorToControl)
{
}

InfoKeyListener::~InfoKeyListener() = default;

bool InfoKeyListener::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

bool QelAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

void QelAudioProcessorEditor::handleCommandMessage (int)
{
}
