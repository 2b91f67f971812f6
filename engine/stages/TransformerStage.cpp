#include "engine/stages/TransformerStage.h"

#include "engine/dsp/Saturation.h"
#include "engine/dsp/StereoBiquad.h"
#include "engine/dsp/StereoFloat.h"

namespace
{
    /** The stage over the block, both channels at once (a mono block in the first lane only), the
        bump filters in double precision. The blend works on a copy of its smoother, kept in
        registers, and its factor is left out while it rests fully in. The arithmetic stays the
        stage's own to the last bit, in its order: the character core after it would carry a last
        bit's difference on, some 50 dB louder. */
    template <bool stereo, bool fullyOn, bool tanh27>
    void runTransformer (const juce::dsp::AudioBlock<float>& block, LinearSmoother& onSmoother, FilterPair& bumpFilters,
                         float drive) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();
        const StereoFloat inputTrim (TransformerStage::inputTrim), outputTrim (TransformerStage::outputTrim);
        const StereoFloat driveAmount (drive), makeup (TransformerStage::makeup (drive));
        auto* left = block.getChannelPointer (0);
        auto* right = stereo ? block.getChannelPointer (1) : nullptr;
        auto blend = onSmoother;
        auto bump = StereoPreciseBiquad::begin (bumpFilters[0], bumpFilters[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = loadStereoFrame<stereo> (left, right, i);
            const auto shaped = saturate (inputTrim * x * driveAmount, tanh27);
            const auto y = outputTrim * bump.processSample (shaped * makeup);

            // Fully on, x + (y - x) is what the blend's factor of 1 gives, bit for bit.
            if constexpr (fullyOn)
                storeStereoFrame<stereo> (x + (y - x), left, right, i);
            else
                storeStereoFrame<stereo> (x + StereoFloat (blend.getNextValue()) * (y - x), left, right, i);
        }

        bump.end (bumpFilters[0], bumpFilters[1], stereo ? 2 : 1);

        if constexpr (! fullyOn)
            onSmoother = blend;
    }

    template <bool stereo>
    void runTransformerFor (const juce::dsp::AudioBlock<float>& block, LinearSmoother& onSmoother, FilterPair& bumpFilters,
                            float drive, bool tanh27) noexcept
    {
        const auto fullyOn = ! onSmoother.isSmoothing() && onSmoother.getCurrentValue() == 1.0f;

        if (tanh27)
            fullyOn ? runTransformer<stereo, true, true> (block, onSmoother, bumpFilters, drive)
                    : runTransformer<stereo, false, true> (block, onSmoother, bumpFilters, drive);
        else
            fullyOn ? runTransformer<stereo, true, false> (block, onSmoother, bumpFilters, drive)
                    : runTransformer<stereo, false, false> (block, onSmoother, bumpFilters, drive);
    }
} // namespace

void TransformerStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The bump's poles sit close to z = 1: in single precision it would leave a low-frequency
    // round-off noise behind, so it runs in double precision.
    trafoBumpFilters.makeFixedDesign (spec.sampleRate, { BiquadDesign::Shape::peak, 90.0f, 0.5f, std::pow (10.0f, 0.075f) });
    trafoBumpFilters.runInDoublePrecision();
    setRampLength (trafoOnSmoother, spec.sampleRate, 0.01f);
    reset();
}

void TransformerStage::reset() noexcept
{
    trafoBumpFilters.reset();
    trafoOnSmoother.setCurrentAndTargetValue (trafoOnSmoother.getTargetValue());
}

void TransformerStage::startAt (bool on) noexcept
{
    trafoOnSmoother.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
}

void TransformerStage::process (const juce::dsp::AudioBlock<float>& block, bool on, float drivePercent, bool tanh27) noexcept
{
    setSmootherTarget (trafoOnSmoother, on ? 1.0f : 0.0f);

    const auto numChannels = block.getNumChannels();

    if ((trafoOnSmoother.getCurrentValue() <= 0.0f && trafoOnSmoother.getTargetValue() <= 0.0f) || numChannels < 1)
    {
        trafoOnSmoother.skip ((int) block.getNumSamples());
        return;
    }

    const auto driveAmount = drive (drivePercent);

    if (numChannels == 2)
        runTransformerFor<true> (block, trafoOnSmoother, trafoBumpFilters, driveAmount, tanh27);
    else
        runTransformerFor<false> (block, trafoOnSmoother, trafoBumpFilters, driveAmount, tanh27);
}

void TransformerStage::skip (int numSamples, bool on) noexcept
{
    setSmootherTarget (trafoOnSmoother, on ? 1.0f : 0.0f);
    trafoOnSmoother.skip (numSamples);
}
