// Keyboard shortcuts and the editor commands they send. The shortcut keys act only while the
// processor's shortcut switch is on; G (the tuning panel) acts always. No key acts while a text
// field has the focus, so typing a value or a preset name never triggers anything.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "engine/parameters/ParameterIds.h"

InfoKeyListener::InfoKeyListener (QelAudioProcessorEditor& editorToControl)
    : editor (&editorToControl)
{
}

InfoKeyListener::~InfoKeyListener() = default;

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* target = editor.getComponent();

    if (target == nullptr || QelAudioProcessorEditor::isTextEditorFocused())
        return false;

    if (! target->audioProcessor.areShortcutsEnabled())
        return false;

    const auto command = QelAudioProcessorEditor::commandForShortcut (key);

    if (command == 0)
        return false;

    target->handleCommandMessage (command);
    return true;
}

//==============================================================================
int QelAudioProcessorEditor::commandForShortcut (const juce::KeyPress& key)
{
    const auto asInt = [] (CommandIds command)
    { return static_cast<int> (command); };

    // Letters count by the character typed, whatever modifiers are held; the arrows need Shift.
    switch (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()))
    {
        case 'i':
            return asInt (CommandIds::toggleAdvancedPanel);
        case 'a':
            return asInt (CommandIds::toggleSlot);
        case 'b':
            return asInt (CommandIds::toggleBypass);
        case 'c':
            return asInt (CommandIds::copySlotToOther);
        case 'm':
            return asInt (CommandIds::toggleTrafo);
        case 'p':
            return asInt (CommandIds::togglePresetBrowser);
        default:
            break;
    }

    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return asInt (CommandIds::nextPreset);

        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return asInt (CommandIds::previousPreset);
    }

    return 0;
}

bool QelAudioProcessorEditor::isTextEditorFocused()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

bool QelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (isTextEditorFocused())
        return false;

    if (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()) == 'g')
    {
        toggleTuningPanel();
        return true;
    }

    return false;
}

void QelAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (static_cast<CommandIds> (commandId))
    {
        case CommandIds::toggleAdvancedPanel:
            // The same path as a click on "+": its listener flashes it and its onClick opens or
            // closes the panel, which applying the button's state once more leaves as it is.
            advancedPanelButton.setToggleState (! advancedPanelButton.getToggleState(), juce::sendNotificationSync);
            toggleAdvancedPanel();
            break;

        case CommandIds::toggleSlot:
            selectSlot (1 - liveSlot());
            break;

        case CommandIds::toggleBypass:
            ControlSetup::flipParameter (audioProcessor.parameters, ParameterIds::bypassOn);
            break;

        case CommandIds::toggleTrafo:
            ControlSetup::flipParameter (audioProcessor.parameters, ParameterIds::trafoOn);
            break;

        case CommandIds::copySlotToOther:
            copyLiveSlotToOther();
            break;

        case CommandIds::togglePresetBrowser:
            togglePresetBrowser();
            break;

        case CommandIds::nextPreset:
            buttonClicked (&nextPresetButton);
            break;

        case CommandIds::previousPreset:
            buttonClicked (&prevPresetButton);
            break;
    }
}
