#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QelAudioProcessorEditor;

/** The editor's keyboard shortcuts: turns the shortcut keys into editor commands while the
    processor's shortcut switch is on and no text field has the focus. It only holds a safe
    pointer to the editor, so a late key never reaches a deleted editor. */
class InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (QelAudioProcessorEditor& editorToControl);
    ~InfoKeyListener() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    juce::Component::SafePointer<QelAudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
