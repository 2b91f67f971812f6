#pragma once

#include "engine/QelAudioProcessor.h"

/** The processor's engine stages and its UI notification flag, opened up for tests (the
    processor names this struct its friend): each stage accessor returns the chain's stage of the
    same name, whose own interface the tests then use. */
struct QelAudioProcessorTestAccess
{
    explicit QelAudioProcessorTestAccess (QelAudioProcessor& p)
        : processor (p)
    {
    }

    QelAudioProcessor& processor;

    const GainStage& gains() const { return processor.chain.getGains(); }
    const TransformerStage& transformer() const { return processor.chain.getTransformer(); }
    const CharacterCore& characterCore() const { return processor.chain.getCharacterCore(); }
    const V3AndCrosstalk& v3AndCrosstalk() const { return processor.chain.getV3AndCrosstalk(); }
    const OutputFilters& outputFilters() const { return processor.chain.getOutputFilters(); }
    const FixedFilters& fixedFilters() const { return processor.chain.getFixedFilters(); }
    const Limiter& limiter() const { return processor.chain.getLimiter(); }
    const DryWetMix& dryWetMixer() const { return processor.chain.getDryWetMixer(); }

    void setDriftSeed (juce::int64 seed) { processor.chain.setDriftSeed (seed); }

    /** Whether a UI notification is queued and not yet delivered. */
    bool uiUpdatePending() const { return processor.uiUpdatePending.load(); }
};
