#include "engine/TransformerStage.h"

#include "engine/Saturation.h"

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
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto blend = onSmoother.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = channels[c][i];
            const auto shaped = saturate (TransformerStage::inputTrim * x * drive, tanh27);
            const auto y = bumpFilters[c].processSample (shaped * makeup);
            channels[c][i] = x + blend * (TransformerStage::outputTrim * y - x);
        }
    }
}
