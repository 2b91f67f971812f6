#pragma once

#include "engine/QelAudioProcessor.h"

/** The processor's engine stages and its UI notification flag, opened up for tests (the
    processor names this struct its friend): each accessor returns the member of the same name,
    whose own interface the tests then use. */
struct QelAudioProcessorTestAccess
{
    explicit QelAudioProcessorTestAccess (QelAudioProcessor& p)
        : processor (p)
    {
    }

    QelAudioProcessor& processor;

    GainStage& gains() { return processor.gains; }
    TransformerStage& transformer() { return processor.transformer; }
    CharacterCore& characterCore() { return processor.characterCore; }
    V3AndCrosstalk& v3AndCrosstalk() { return processor.v3AndCrosstalk; }
    OutputFilters& outputFilters() { return processor.outputFilters; }
    FixedFilters& fixedFilters() { return processor.fixedFilters; }
    Limiter& limiter() { return processor.limiter; }
    DryWetMix& dryWetMixer() { return processor.dryWetMixer; }

    /** Whether a UI notification is queued and not yet delivered. */
    bool uiUpdatePending() const { return processor.uiUpdatePending.load(); }
};
