/*
 * Routes key presses to a component's handleCommandMessage. A key is passed on when the target is
 * gone, a text editor or a component inside one has the focus, or the shortcut switch reads off.
 * Otherwise commandForKey maps the key, and a nonzero command is sent and the key consumed.
 */
#include "ui/editor/InfoKeyListener.h"

InfoKeyListener::InfoKeyListener (juce::Component& commandTarget, std::function<int (const juce::KeyPress&)> commandFor,
                                  std::function<bool()> readsShortcutsEnabled)
    : target (&commandTarget)
    , commandForKey (std::move (commandFor))
    , shortcutsEnabled (std::move (readsShortcutsEnabled))
{
}

InfoKeyListener::~InfoKeyListener() = default;

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* component = target.getComponent();

    // Returning false leaves the key to the next listener or to the focused text field.
    if (component == nullptr || isTextEditorFocused())
        return false;

    if (! shortcutsEnabled())
        return false;

    const auto command = commandForKey (key);

    // Zero marks a key that is no shortcut; it travels on unconsumed.
    if (command == 0)
        return false;

    component->handleCommandMessage (command);
    return true;
}

bool InfoKeyListener::isTextEditorFocused()
{
    // Walks from the focused component up through its parents, so a caret inside any part of a
    // text editor counts.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
