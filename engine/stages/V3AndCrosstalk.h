#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

/** The last colouring before the output filters: the V3 stage, a nearly transparent shaper whose
    bias and drive wander slowly along the drift table (enabled and set by the tuning panel), then
    a fixed -60 dB leak of each channel into the other when the block is stereo. */
class V3AndCrosstalk
{
public:
    static constexpr float amountPerUnit = 0.014f; // the tuning knob's 0..5 gives 0..0.07
    static constexpr std::uint32_t firstChannelStep = 709;
    static constexpr std::uint32_t stepPerChannel = 149;
    static constexpr float crosstalkLeak = 0.001f; // -60 dB

    /** How far a channel's phase moves per sample: one table period takes 2^32 / 709 samples on
        the first channel (about 137 s at 44.1 kHz) and 2^32 / 858 on the second. */
    static std::uint32_t phaseStep (int channel) noexcept
    {
        return firstChannelStep + stepPerChannel * (std::uint32_t) channel;
    }

    /** The drift table row a channel wanders along. */
    static int tableRow (int channel) noexcept
    {
        return (channel + 1) & 3;
    }

    /** The phases run on across activations and are never reset: nothing to prepare. */
    void prepare (const juce::dsp::ProcessSpec&) noexcept {}
    void reset() noexcept {}

    /** The V3 shaper when v3On (amountNow is the tuning panel's 0..5), then the crosstalk of a
        stereo block. With V3 off its phases stand still. */
    void process (const juce::dsp::AudioBlock<float>& block, bool v3On, float amountNow, bool tanh27) noexcept;

    /** The V3 shaper alone: each channel on its own drift table row with its own phase. */
    void processV3 (const juce::dsp::AudioBlock<float>& block, float amountNow, bool tanh27) noexcept;

    /** The crosstalk alone, on a block of two channels. */
    static void processCrosstalk (const juce::dsp::AudioBlock<float>& block) noexcept;

    std::uint32_t getDriftPhase (int channel) const noexcept { return driftPhase[channel]; }

private:
    std::uint32_t driftPhase[2] { 0x10203040u, 0x55667788u };
};

/** The V3 shaper on one sample: the shaped signal is re-centred on the shaper's value at the bias
    and divided by its slope there, so that only the curvature (and its slow asymmetry) remains;
    amount blends it in. */
float v3Saturate (float x, float k, float bias, float amount, bool tanh27) noexcept;
