// Placeholder bodies for the character core (tone, tube and tape) and the tone-order crossfade:
// until they arrive the core leaves the signal unchanged, in its place in the chain.
#include "engine/QelAudioProcessor.h"

void QelAudioProcessor::updateToneOrderState (bool) {}

float QelAudioProcessor::updateTapeGate (float, int)
{
    return 0.0f;
}

bool QelAudioProcessor::updateToneActivity (int)
{
    return false;
}

void QelAudioProcessor::updateCharacterCoefficients (float, float, float, float, float) {}
void QelAudioProcessor::updateCharacterActivity (CharacterBlock&, float, float) {}
void QelAudioProcessor::copyToCrossfadeScratch (const juce::AudioBuffer<float>&, const CharacterBlock&) {}
void QelAudioProcessor::processCharacterBlock (CharacterChain&, juce::AudioBuffer<float>&, bool, const CharacterBlock&) {}
void QelAudioProcessor::processToneOrderCrossfade (juce::AudioBuffer<float>&, const CharacterBlock&) {}
void QelAudioProcessor::settleToneOrder() {}
void QelAudioProcessor::followTapeGateEnvelope (float, int) {}
