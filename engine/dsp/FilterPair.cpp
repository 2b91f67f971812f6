/*
 * Holds a left and a right Biquad section that are given the same coefficient sets. It can build
 * those sets from a fixed design or take them from another pair. It processes a block either as
 * one stereo frame per sample or channel by channel.
 */
#include "engine/dsp/FilterPair.h"

#include "engine/dsp/StereoBiquad.h"

void FilterPair::reset() noexcept
{
    for (auto& filter : filters)
        filter.reset();
}

// Both sections receive the same reference-counted sets, so rebuilding a set in place retunes
// both.
void FilterPair::share (const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept
{
    for (auto& filter : filters)
    {
        filter.coefficients = set;
        filter.preciseCoefficients = preciseSet;
    }
}

// Only the first section's sets are read from the other pair; both sections here then share them.
void FilterPair::shareWith (const FilterPair& other) noexcept
{
    share (other.filters[0].coefficients, other.filters[0].preciseCoefficients);
}

// This marks both sections alike, and each section's runsPrecise still needs a precise set to take
// effect.
void FilterPair::runInDoublePrecision (bool shouldRunThere) noexcept
{
    for (auto& filter : filters)
        filter.runInDoublePrecision = shouldRunThere;
}

void FilterPair::makeFixedDesign (double sampleRate, const BiquadDesign& design)
{
    // The single-precision set holds the double design rounded to float after normalising, and the
    // precise set holds it unrounded.
    share (new juce::dsp::IIR::Coefficients<float> (designBiquad<float> (sampleRate, design)),
           new juce::dsp::IIR::Coefficients<double> (designBiquad<double> (sampleRate, design)));
}

namespace
{
    /** Both channels at once, with the same results as one after the other. */
    template <typename Section>
    void processBothChannels (FilterPair& pair, const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        // The states are copied out of both sections and kept in local variables for the loop.
        auto sections = Section::begin (pair.filters[0], pair.filters[1]);

        for (int i = 0; i < numSamples; ++i)
            storeStereoFrame<true> (sections.processSample (loadStereoFrame<true> (left, right, i)), left, right, i);

        // Flushing before end means the written-back states are already the flushed ones.
        sections.snapToZero();
        sections.end (pair.filters[0], pair.filters[1], 2);
    }
} // namespace

void FilterPair::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = (int) block.getNumChannels();

    // Each section flushes its states within +-1e-8 to zero at the end of the block, so that tails
    // far below audibility end in exact zeros instead of decaying for ever.
    if (numChannels == 2)
    {
        // The left section's precision decides both lanes.
        if (filters[0].runsPrecise())
            processBothChannels<StereoPreciseBiquad> (*this, block);
        else
            processBothChannels<StereoBiquad> (*this, block);

        return;
    }

    // Any other channel count runs each channel through its own section, and each section chooses
    // its own precision and flushes its own states.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel);
        filters[channel].processBlock (samples, samples, (int) block.getNumSamples());
    }
}
