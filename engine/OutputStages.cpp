#include "engine/OutputStages.h"

#include "engine/CutFilterValues.h"
#include "engine/DriftTable.h"
#include "engine/Saturation.h"

void applyOutputGainRamp (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                          juce::SmoothedValue<float>& gainSmoother) noexcept
{
    const auto before = gainSmoother.getCurrentValue();
    gainSmoother.skip (numSamples);
    const auto after = gainSmoother.getCurrentValue();

    for (int c = 0; c < numChannels; ++c)
        buffer.applyGainRamp (c, 0, numSamples, before, after);
}

//==============================================================================
float v3Saturate (float x, float k, float bias, float amount, bool tanh27) noexcept
{
    const auto atBias = saturate (k * bias, tanh27);
    const auto shaped = saturate (k * (x + bias), tanh27);

    // The slope floor keeps the division tame if the bias ever sat deep in the shaper's flat part.
    const auto slope = std::max (k * (1.0f - atBias * atBias), 0.05f);
    return x + amount * ((shaped - atBias) / slope - x);
}

void processV3Stage (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                     std::uint32_t (&phases)[2], float amountNow, bool tanh27) noexcept
{
    const auto amount = V3Stage::amountPerUnit * amountNow;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* row = driftTable.rows[V3Stage::tableRow (c)];
        const auto step = V3Stage::phaseStep (c);
        auto& phase = phases[c & 1];
        auto* samples = buffer.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto drift = readDriftTable (phase, step, row);
            const auto bias = 0.0016f * drift;
            const auto k = 1.012f + 0.006f * drift;
            samples[i] = v3Saturate (samples[i], k, bias, amount, tanh27);
        }
    }
}

//==============================================================================
void processCrosstalk (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    constexpr float leak = 0.001f;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        left[i] = l + leak * r;
        right[i] = r + leak * l;
    }
}

//==============================================================================
void processOutputFilters (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, float sampleRate,
                           OutputFilterState state) noexcept
{
    const auto hzRamping = state.highPassHz.isSmoothing() || state.lowPassHz.isSmoothing();
    const auto highPassOnRamping = state.highPassOn.isSmoothing();
    const auto lowPassOnRamping = state.lowPassOn.isSmoothing();
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto hp = hzRamping ? state.highPassHz.getNextValue() : state.highPassHz.getCurrentValue();
        const auto lp = hzRamping ? state.lowPassHz.getNextValue() : state.lowPassHz.getCurrentValue();
        const auto highPassHz = effectiveHighPassCutoff (hp, sampleRate);
        const auto lowPassHz = effectiveLowPassCutoff (lp, sampleRate);

        if (std::abs (highPassHz - state.lastHighPassHz) > 1.0e-4f || std::abs (lowPassHz - state.lastLowPassHz) > 1.0e-4f)
        {
            // Both channels' filters are retuned even for a mono block, so a later stereo block
            // never finds the second channel on a stale cutoff.
            for (int c = 0; c < 2; ++c)
            {
                state.highPass[c].setCutoffFrequency (highPassHz);
                state.lowPass[c].setCutoffFrequency (lowPassHz);
            }

            state.lastHighPassHz = highPassHz;
            state.lastLowPassHz = lowPassHz;
        }

        const auto highPassOn = highPassOnRamping ? state.highPassOn.getNextValue() : state.highPassOn.getCurrentValue();
        const auto lowPassOn = lowPassOnRamping ? state.lowPassOn.getNextValue() : state.lowPassOn.getCurrentValue();

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = channels[c][i];
            const auto y1 = x + highPassOn * (state.highPass[c].processSample (0, x) - x);
            channels[c][i] = y1 + lowPassOn * (state.lowPass[c].processSample (0, y1) - y1);
        }
    }
}
