#include "engine/stages/FixedFilters.h"

#include "engine/dsp/StereoBiquad.h"

namespace
{
    /** Both filters over the block in one pass, both channels at once (a mono block in the first
        lane only). Neither filter's state depends on the other's, so a sample through both at a
        time computes exactly what a pass of each over the whole block computes, and the block is
        read and written once instead of twice. */
    template <bool stereo, typename GuardSections>
    void runBothFilters (FilterPair& guard, FilterPair& dcBlocker, const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();
        auto* left = block.getChannelPointer (0);
        auto* right = stereo ? block.getChannelPointer (1) : nullptr;
        auto lowPass = GuardSections::begin (guard[0], guard[1]);
        auto highPass = StereoPreciseBiquad::begin (dcBlocker[0], dcBlocker[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto guarded = lowPass.processSample (loadStereoFrame<stereo> (left, right, i));
            storeStereoFrame<stereo> (highPass.processSample (guarded), left, right, i);
        }

        // Tails far below audibility end in exact zeros instead of decaying for ever.
        lowPass.snapToZero();
        highPass.snapToZero();

        const auto numChannels = stereo ? 2 : 1;
        lowPass.end (guard[0], guard[1], numChannels);
        highPass.end (dcBlocker[0], dcBlocker[1], numChannels);
    }

    template <bool stereo>
    void runInTheGuardsPrecision (FilterPair& guard, FilterPair& dcBlocker, const juce::dsp::AudioBlock<float>& block) noexcept
    {
        if (guard[0].runsPrecise())
            runBothFilters<stereo, StereoPreciseBiquad> (guard, dcBlocker, block);
        else
            runBothFilters<stereo, StereoBiquad> (guard, dcBlocker, block);
    }
} // namespace

void FixedFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    dcBlocker.makeFixedDesign (spec.sampleRate, { BiquadDesign::Shape::highPass, 10.0f, 0.707f });
    dcBlocker.runInDoublePrecision();
    reset();
}

void FixedFilters::reset() noexcept
{
    nyquistGuardLowPass.reset();
    dcBlocker.reset();
}

void FixedFilters::shareGuardLowPass (const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept
{
    nyquistGuardLowPass.share (set, preciseSet);
}

void FixedFilters::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    jassert (dcBlocker[0].runsPrecise());

    if (block.getNumChannels() == 2)
        runInTheGuardsPrecision<true> (nyquistGuardLowPass, dcBlocker, block);
    else if (block.getNumChannels() == 1)
        runInTheGuardsPrecision<false> (nyquistGuardLowPass, dcBlocker, block);
}
