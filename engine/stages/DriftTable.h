#pragma once

#include <cstdint>

/** The V3 stage's modulation waveforms: four rows, each one period of a slowly wandering random
    wave of 2048 values with zero mean, a largest value of exactly 1, a smallest value between
    -0.88 and -0.79, an RMS value between 0.39 and 0.44, and steps of at most 0.05 between
    neighbours (across the wrap too). Only rows 1 and 2 are read. */
struct DriftTable
{
    static constexpr int numRows = 4;
    static constexpr int rowLength = 2048;

    DriftTable();

    float rows[numRows][rowLength];
};

/** Built once when the plug-in loads, so the audio thread only ever reads it. */
extern const DriftTable driftTable;

/** Advances the phase accumulator by step (wrapping at 2^32) and returns the row's value at the
    new phase, interpolated linearly between neighbouring entries: the top 11 bits pick the entry,
    the remaining 21 bits the fraction. */
inline float readDriftTable (std::uint32_t& phase, std::uint32_t step, const float* row) noexcept
{
    phase += step;
    const auto index = phase >> 21;
    const auto fraction = (float) (phase & 0x1FFFFFu) * (1.0f / 2097152.0f);
    const auto current = row[index];
    const auto next = row[(index + 1) & (DriftTable::rowLength - 1)];
    return current + (next - current) * fraction;
}
