/*
 * Runs the transformer stage over a block, choosing a template instance by channel count and by
 * bump-filter precision. The instance runs each sample through trim, drive, soft saturation,
 * makeup and the bump. It then mixes that result with the dry input by the on-smoother's value.
 * The bump sections are copied out at the start of the block and written back at its end.
 */
#include "engine/TransformerStage.h"

#include "engine/Saturation.h"
#include "engine/StereoBiquad.h"
#include "engine/StereoFloat.h"

namespace
{
    /** The stage over the block, both channels at once (a mono block in the first lane only), the
        bump filters as Section: StereoBiquad, or StereoBiquadAnyPrecision where the bump needs
        double precision. */
    template <bool stereo, typename Section>
    void runTransformer (juce::AudioBuffer<float>& buffer, int numSamples, juce::SmoothedValue<float>& onSmoother,
                         FilterPair& bumpFilters, float drive, bool tanh27) noexcept
    {
        // At 100 % the drive is 1.85, so makeup = 1 / sqrt (1.85) ≈ 0.735.
        const auto makeup = TransformerStage::makeup (drive);
        auto* left = buffer.getWritePointer (0);
        // In the mono instance there is no right pointer; only the first lane is loaded and
        // stored.
        auto* right = stereo ? buffer.getWritePointer (1) : nullptr;
        auto bump = Section::begin (bumpFilters[0], bumpFilters[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            // The blend is read per sample, so turning the stage on or off glides instead of
            // clicking.
            const StereoFloat blend (onSmoother.getNextValue());
            const auto x = loadStereoFrame<stereo> (left, right, i);
            const auto shaped = saturate (StereoFloat (TransformerStage::inputTrim) * x * StereoFloat (drive), tanh27);
            const auto y = bump.processSample (shaped * StereoFloat (makeup));
            // A blend of 0 leaves x as it was, and 1 gives outputTrim × y; values in between mix
            // the two linearly.
            storeStereoFrame<stereo> (x + blend * (StereoFloat (TransformerStage::outputTrim) * y - x), left, right, i);
        }

        // The states are written back for as many channels as were processed.
        bump.end (bumpFilters[0], bumpFilters[1], stereo ? 2 : 1);
    }
} // namespace

void processTransformer (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                         juce::SmoothedValue<float>& onSmoother, FilterPair& bumpFilters,
                         float drivePercent, bool tanh27) noexcept
{
    // When the blend rests at 0 now and at its target, the smoother is still advanced by the block
    // length, so it stays in step with the audio.
    if ((onSmoother.getCurrentValue() <= 0.0f && onSmoother.getTargetValue() <= 0.0f) || numChannels < 1)
    {
        onSmoother.skip (numSamples);
        return;
    }

    // The tuning value is clamped: 200 % gives 1.5 × 1.85 = 2.775.
    const auto drive = TransformerStage::drive (drivePercent);
    // The first bump filter alone decides the precision for both lanes.
    const auto precise = bumpFilters[0].runsPrecise();

    // Any channel count other than two takes the mono instance, which processes channel 0 only.
    if (numChannels == 2)
    {
        if (precise)
            runTransformer<true, StereoBiquadAnyPrecision> (buffer, numSamples, onSmoother, bumpFilters, drive, tanh27);
        else
            runTransformer<true, StereoBiquad> (buffer, numSamples, onSmoother, bumpFilters, drive, tanh27);
    }
    else
    {
        if (precise)
            runTransformer<false, StereoBiquadAnyPrecision> (buffer, numSamples, onSmoother, bumpFilters, drive, tanh27);
        else
            runTransformer<false, StereoBiquad> (buffer, numSamples, onSmoother, bumpFilters, drive, tanh27);
    }
}
