#pragma once

#include "engine/dsp/FilterPair.h"
#include "engine/dsp/LinearSmoother.h"

#include <juce_dsp/juce_dsp.h>

/** The transformer: a driven soft clipper followed by a +1.5 dB bump at 90 Hz, blended in per
    sample by its switch over 10 ms (one blend for both channels). While the blend rests at 0 the
    stage is skipped and the bump keeps its state. The drive comes from the tuning panel, 50..150 %
    of the nominal 1.85. */
class TransformerStage
{
public:
    static constexpr float inputTrim = 0.966051f;  // -0.3 dB into the shaper
    static constexpr float outputTrim = 0.831764f; // -1.6 dB after the bump
    static constexpr float nominalDrive = 1.85f;   // drive at the tuning panel's 100 %

    /** The shaper's drive for the tuning value in percent, clamped to 50..150 %. */
    static float drive (float drivePercent) noexcept
    {
        return juce::jlimit (0.5f, 1.5f, drivePercent / 100.0f) * nominalDrive;
    }

    /** Keeps the small-signal level of the driven shaper near unity. */
    static float makeup (float driveAmount) noexcept
    {
        return 1.0f / std::sqrt (driveAmount);
    }

    /** Designs the bump for the ProcessSpec's rate, clears it and sets the blend's ramp length. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the bump's states and ends the blend's glide at its target. */
    void reset() noexcept;

    /** The blend at rest, on or off. */
    void startAt (bool on) noexcept;

    void process (const juce::dsp::AudioBlock<float>& block, bool on, float drivePercent, bool tanh27) noexcept;

    /** The dry path: the blend moves on by the block. */
    void skip (int numSamples, bool on) noexcept;

    const FilterPair& getBumpFilters() const noexcept { return trafoBumpFilters; }
    const LinearSmoother& getOnSmoother() const noexcept { return trafoOnSmoother; }

private:
    FilterPair trafoBumpFilters;
    LinearSmoother trafoOnSmoother;
};
