/*
 * Turns the core's time constants into one-pole coefficients at a sample rate, each exp (-1 /
 * (seconds * fs)), so a signal closes about 63% of its gap in that time.
 */
#include "engine/stages/character/CharacterCoreCoefficients.h"

#include <cmath>

CharacterCoreCoefficients CharacterCoreCoefficients::forSampleRate (float fs) noexcept
{
    CharacterCoreCoefficients c;
    c.sampleRate = fs;
    c.tapeEnvAttackCoeff = std::exp (-1.0f / (0.0005f * fs));
    c.tapeEnvReleaseCoeff = std::exp (-1.0f / (0.01f * fs));
    // A time constant of one second.
    c.driftSmoothingCoeff = std::exp (-1.0f / fs);
    c.detectorAttackCoeff = std::exp (-1.0f / (0.004f * fs));
    c.detectorReleaseFastCoeff = std::exp (-1.0f / (0.05f * fs));
    c.detectorReleaseSlowCoeff = std::exp (-1.0f / (0.2f * fs));
    // The 90 Hz corner as exp (-2 pi 90 / fs): about 0.988 at 48 kHz.
    c.detectorHighPassCoeff = std::exp (-6.2831855f * 90.0f / fs);
    c.tapeGateCoefficient = c.tapeEnvReleaseCoeff; // the gate fades with the envelope's 10 ms release
    return c;
}
