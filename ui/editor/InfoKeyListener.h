#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's keyboard shortcuts: turns the shortcut keys into commands for a component's
    handleCommandMessage while the shortcut switch is on and no text field has the focus. It holds
    only a safe pointer to that component, so a late key never reaches a deleted one. */
class InfoKeyListener : public juce::KeyListener
{
public:
    /** commandForKey gives the command a key sends, or 0 for a key that is no shortcut;
        shortcutsEnabled reads the switch at each key. */
    InfoKeyListener (juce::Component& commandTarget, std::function<int (const juce::KeyPress&)> commandForKey,
                     std::function<bool()> shortcutsEnabled);
    ~InfoKeyListener() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** True while a text field (or a component inside one) has the keyboard focus. */
    static bool isTextEditorFocused();

private:
    juce::Component::SafePointer<juce::Component> target;
    std::function<int (const juce::KeyPress&)> commandForKey;
    std::function<bool()> shortcutsEnabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
