// The processor's window is made here, beside the window's own code, so that nothing in engine/
// includes a window.
#include "ui/editor/QelAudioProcessorEditor.h"

juce::AudioProcessorEditor* QelAudioProcessor::createEditor()
{
    return new QelAudioProcessorEditor (*this);
}
