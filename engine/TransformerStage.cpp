#include "engine/TransformerStage.h"

#include "engine/Saturation.h"
#include "engine/StereoBiquad.h"

namespace
{
    // saturate() on both channels of a frame at once: the arithmetic of Saturation.h, lane by lane.
    StereoFloat saturateBoth (StereoFloat x, bool tanh27) noexcept
    {
        if (! tanh27)
            return { std::tanh (x.left()), std::tanh (x.right()) };

        const auto y = clamp (x, StereoFloat (-3.0f), StereoFloat (3.0f));
        const auto ySquared = y * y;
        return y * (StereoFloat (27.0f) + ySquared) / (StereoFloat (27.0f) + StereoFloat (9.0f) * ySquared);
    }
} // namespace

void processTransformer (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                         juce::SmoothedValue<float>& onSmoother, FilterPair& bumpFilters,
                         float drivePercent, bool tanh27) noexcept
{
    if (onSmoother.getCurrentValue() <= 0.0f && onSmoother.getTargetValue() <= 0.0f)
    {
        onSmoother.skip (numSamples);
        return;
    }

    const auto drive = TransformerStage::drive (drivePercent);
    const auto makeup = TransformerStage::makeup (drive);

    if (numChannels == 2)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        auto bump = StereoBiquad::begin (bumpFilters[0], bumpFilters[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFloat blend (onSmoother.getNextValue());
            const StereoFloat x { left[i], right[i] };
            const auto shaped = saturateBoth (StereoFloat (TransformerStage::inputTrim) * x * StereoFloat (drive), tanh27);
            const auto y = bump.processSample (shaped * StereoFloat (makeup));
            const auto out = x + blend * (StereoFloat (TransformerStage::outputTrim) * y - x);
            left[i] = out.left();
            right[i] = out.right();
        }

        bump.end (bumpFilters[0], bumpFilters[1], 2);
        return;
    }

    if (numChannels < 1)
    {
        onSmoother.skip (numSamples);
        return;
    }

    auto* samples = buffer.getWritePointer (0);
    auto bump = bumpFilters[0].beginRun();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto blend = onSmoother.getNextValue();
        const auto x = samples[i];
        const auto shaped = saturate (TransformerStage::inputTrim * x * drive, tanh27);
        const auto y = bump.processSample (shaped * makeup);
        samples[i] = x + blend * (TransformerStage::outputTrim * y - x);
    }

    bumpFilters[0].endRun (bump);
}
