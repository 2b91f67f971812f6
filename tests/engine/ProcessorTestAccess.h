#pragma once

#include "engine/QelAudioProcessor.h"

/** The engine's private DSP state, opened up for tests (the processor names this struct its
    friend). Each accessor returns a reference to the member of the same name. */
struct QelAudioProcessorTestAccess
{
    explicit QelAudioProcessorTestAccess (QelAudioProcessor& p)
        : processor (p)
    {
    }

    QelAudioProcessor& processor;

#define QEL_TEST_ACCESS(member)  \
    auto& member()               \
    {                            \
        return processor.member; \
    }

    QEL_TEST_ACCESS (gains)
    QEL_TEST_ACCESS (transformer)
    QEL_TEST_ACCESS (v3AndCrosstalk)
    QEL_TEST_ACCESS (outputFilters)
    QEL_TEST_ACCESS (fixedFilters)
    QEL_TEST_ACCESS (limiter)
    QEL_TEST_ACCESS (dryWetMixer)

    QEL_TEST_ACCESS (primaryChain)
    QEL_TEST_ACCESS (secondaryChain)
    QEL_TEST_ACCESS (crossfadeScratch)
    QEL_TEST_ACCESS (characterCoefficients)
    QEL_TEST_ACCESS (preciseCharacterCoefficients)
    QEL_TEST_ACCESS (tapeEnvAttackCoeff)
    QEL_TEST_ACCESS (tapeEnvReleaseCoeff)
    QEL_TEST_ACCESS (driftSmoothingCoeff)
    QEL_TEST_ACCESS (detectorAttackCoeff)
    QEL_TEST_ACCESS (detectorReleaseFastCoeff)
    QEL_TEST_ACCESS (detectorReleaseSlowCoeff)
    QEL_TEST_ACCESS (detectorHighPassCoeff)
    QEL_TEST_ACCESS (tapeDriftRandom)
    QEL_TEST_ACCESS (lastCoefficientInputs)
    QEL_TEST_ACCESS (toneHoldSamples)
    QEL_TEST_ACCESS (tapeGateOpen)
    QEL_TEST_ACCESS (tapeGateHoldSamples)
    QEL_TEST_ACCESS (tubeSmoother)
    QEL_TEST_ACCESS (tapeSmoother)
    QEL_TEST_ACCESS (tiltSmoother)
    QEL_TEST_ACCESS (tubeCoefficientSmoother)
    QEL_TEST_ACCESS (tapeCoefficientSmoother)
    QEL_TEST_ACCESS (tapeCurveSmoother)
    QEL_TEST_ACCESS (toneOrderCrossfadeActive)
    QEL_TEST_ACCESS (activeToneOrder)
    QEL_TEST_ACCESS (pendingToneOrder)
    QEL_TEST_ACCESS (toneOrderCrossfade)
    QEL_TEST_ACCESS (tapeGateEnvelope)
    QEL_TEST_ACCESS (tapeGateCoefficient)

#undef QEL_TEST_ACCESS

    /** One chain's run with the processor's control states and the given per-block values. */
    void processCharacterBlock (CharacterChain& chain, juce::AudioBuffer<float>& buffer, bool toneAfter, const CharacterBlock& block)
    {
        processor.processCharacterBlock (chain, buffer, toneAfter, block);
    }
};
