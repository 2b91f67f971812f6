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

    QEL_TEST_ACCESS (primaryChain)
    QEL_TEST_ACCESS (secondaryChain)
    QEL_TEST_ACCESS (nyquistGuardLowPass)
    QEL_TEST_ACCESS (dcBlocker)
    QEL_TEST_ACCESS (outputHighPass)
    QEL_TEST_ACCESS (outputLowPass)
    QEL_TEST_ACCESS (crossfadeScratch)
    QEL_TEST_ACCESS (trafoBumpFilters)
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
    QEL_TEST_ACCESS (lastHighPassHz)
    QEL_TEST_ACCESS (lastLowPassHz)
    QEL_TEST_ACCESS (tapeGateOpen)
    QEL_TEST_ACCESS (tapeGateHoldSamples)
    QEL_TEST_ACCESS (limiterGain)
    QEL_TEST_ACCESS (limiterRelease)
    QEL_TEST_ACCESS (lastClipMode)
    QEL_TEST_ACCESS (dryWetMixer)
    QEL_TEST_ACCESS (mixSmoother)
    QEL_TEST_ACCESS (tubeSmoother)
    QEL_TEST_ACCESS (tapeSmoother)
    QEL_TEST_ACCESS (inputGainSmoother)
    QEL_TEST_ACCESS (outputGainSmoother)
    QEL_TEST_ACCESS (highPassHzSmoother)
    QEL_TEST_ACCESS (lowPassHzSmoother)
    QEL_TEST_ACCESS (highPassOnSmoother)
    QEL_TEST_ACCESS (lowPassOnSmoother)
    QEL_TEST_ACCESS (tiltSmoother)
    QEL_TEST_ACCESS (tubeCoefficientSmoother)
    QEL_TEST_ACCESS (tapeCoefficientSmoother)
    QEL_TEST_ACCESS (tapeCurveSmoother)
    QEL_TEST_ACCESS (trafoOnSmoother)
    QEL_TEST_ACCESS (driftPhase)
    QEL_TEST_ACCESS (limiterOnSmoother)
    QEL_TEST_ACCESS (limiterReleaseSmoother)
    QEL_TEST_ACCESS (toneOrderCrossfadeActive)
    QEL_TEST_ACCESS (activeToneOrder)
    QEL_TEST_ACCESS (pendingToneOrder)
    QEL_TEST_ACCESS (toneOrderCrossfade)
    QEL_TEST_ACCESS (tapeGateEnvelope)
    QEL_TEST_ACCESS (tapeGateCoefficient)

#undef QEL_TEST_ACCESS

    void mixDryWet (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels)
    {
        processor.mixDryWet (buffer, numSamples, numChannels);
    }

    /** One chain's run with the processor's control states and the given per-block values. */
    void processCharacterBlock (CharacterChain& chain, juce::AudioBuffer<float>& buffer, bool toneAfter, const CharacterBlock& block)
    {
        processor.processCharacterBlock (chain, buffer, toneAfter, block);
    }
};
