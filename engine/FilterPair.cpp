#include "engine/FilterPair.h"

#include "engine/StereoBiquad.h"

void FilterPair::reset() noexcept
{
    for (auto& filter : filters)
        filter.reset();
}

void FilterPair::share (const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept
{
    for (auto& filter : filters)
    {
        filter.coefficients = set;
        filter.preciseCoefficients = preciseSet;
    }
}

void FilterPair::shareWith (const FilterPair& other) noexcept
{
    share (other.filters[0].coefficients, other.filters[0].preciseCoefficients);
}

void FilterPair::makeFixedDesign (double sampleRate, const BiquadDesign& design)
{
    share (new juce::dsp::IIR::Coefficients<float> (makeBiquadCoefficients<float> (sampleRate, design)),
           new juce::dsp::IIR::Coefficients<double> (makeBiquadCoefficients<double> (sampleRate, design)));
}

void FilterPair::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();

    // Each section flushes its states within +-1e-8 to zero at the end of the block, so that tails
    // far below audibility end in exact zeros instead of decaying for ever.
    if (numChannels == 2 && ! filters[0].runsPrecise())
    {
        // Both channels at once, with the same results as one after the other.
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        auto sections = StereoBiquad::begin (filters[0], filters[1]);

        for (int i = 0; i < numSamples; ++i)
            storeStereoFrame<true> (sections.processSample (loadStereoFrame<true> (left, right, i)), left, right, i);

        sections.snapToZero();
        sections.end (filters[0], filters[1], 2);
        return;
    }

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel);
        filters[channel].processBlock (samples, samples, numSamples);
    }
}
