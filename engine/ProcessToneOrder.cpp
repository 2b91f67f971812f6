// The processor's side of the tone-order crossfade: while the tone filters move before or after the
// tube and tape stages, the secondary chain runs the block in the new order next to the primary one
// in the old order, from the same control states, and the output fades from one to the other.
#include "engine/QelAudioProcessor.h"

#include "engine/CharacterCore.h"
#include "engine/ToneOrderCrossfade.h"

void QelAudioProcessor::updateToneOrderState (bool requestedToneAfter)
{
    if (advanceToneOrder (requestedToneAfter, toneOrderCrossfadeActive, activeToneOrder, pendingToneOrder, toneOrderCrossfade)
        == ToneOrderChange::restartSecondary)
        resetSecondaryChain();
}

void QelAudioProcessor::copyToCrossfadeScratch (const juce::AudioBuffer<float>& buffer, const CharacterBlock& core)
{
    // A channel the buffer marks as clear is copied as silence.
    for (int c = 0; c < core.numChannels; ++c)
        crossfadeScratch.copyFrom (c, 0, buffer, c, 0, core.numSamples);

    crossfadeStartTubeSmoother = tubeSmoother;
    crossfadeStartTapeSmoother = tapeSmoother;
    crossfadeStartTapeGateEnvelope = tapeGateEnvelope;
}

void QelAudioProcessor::processToneOrderCrossfade (juce::AudioBuffer<float>& buffer, const CharacterBlock& core)
{
    // The secondary chain runs from the control states the primary one started from; the primary
    // run's final states are the ones kept.
    const auto tubeAfterPrimary = tubeSmoother;
    const auto tapeAfterPrimary = tapeSmoother;
    const auto gateAfterPrimary = tapeGateEnvelope;

    tubeSmoother = crossfadeStartTubeSmoother;
    tapeSmoother = crossfadeStartTapeSmoother;
    tapeGateEnvelope = crossfadeStartTapeGateEnvelope;

    processCharacterBlock (secondaryChain, crossfadeScratch, pendingToneOrder, core);

    tubeSmoother = tubeAfterPrimary;
    tapeSmoother = tapeAfterPrimary;
    tapeGateEnvelope = gateAfterPrimary;

    blendToneOrderCrossfade (buffer, crossfadeScratch, toneOrderCrossfade, core.numSamples, core.numChannels);

    switch (toneOrderFadeEnd (toneOrderCrossfade))
    {
        case ToneOrderFadeEnd::completed:
            completeToneCrossfade();
            activeToneOrder = pendingToneOrder;
            break;

        case ToneOrderFadeEnd::cancelled:
            pendingToneOrder = activeToneOrder;
            break;

        case ToneOrderFadeEnd::running:
            return;
    }

    toneOrderCrossfadeActive = false;
    toneOrderCrossfade.setCurrentAndTargetValue (1.0f);
}

void QelAudioProcessor::settleToneOrder()
{
    // With the output dry nothing is heard of either order, so a requested order takes effect at
    // once, without a fade.
    activeToneOrder = pendingToneOrder;
    toneOrderCrossfadeActive = false;
    toneOrderCrossfade.setCurrentAndTargetValue (1.0f);
    resetSecondaryChain();
}

void QelAudioProcessor::resetSecondaryChain() noexcept
{
    for (auto pair : characterChainFilterPairs)
        (secondaryChain.*pair).reset();

    copyDetectorStates (primaryChain, secondaryChain);
}

void QelAudioProcessor::completeToneCrossfade() noexcept
{
    // The primary chain goes on in the new order with its own tube and tape filters, fresh tone
    // filters and the detector of the chain it fades to.
    primaryChain.toneLowShelf.reset();
    primaryChain.toneHighShelf.reset();
    primaryChain.tonePeak.reset();

    copyDetectorStates (secondaryChain, primaryChain);
}
