// The preset browser that the preset name opens in a call-out box. Not wired yet: the preset
// name opens nothing, so there is never a box to close or a hover lock to release.
#include "ui/editor/QelAudioProcessorEditor.h"

void QelAudioProcessorEditor::togglePresetBrowser()
{
}

void QelAudioProcessorEditor::closePresetBrowser()
{
    presetBrowserBox = nullptr;
}

void QelAudioProcessorEditor::clearMenuHoverLock()
{
}
