#pragma once

#include <juce_dsp/juce_dsp.h>

/** A second-order filter section (transposed direct form II) over a shared set of JUCE IIR
    coefficients.

    It computes exactly what juce::dsp::IIR::Filter<float> computes for a second-order set, operation
    for operation, including the flush of states within +-1e-8 after a block. What it adds is a
    per-sample path the compiler can inline: JUCE's processSample checks the set's order through an
    out-of-line call on every sample, which costs more than the filter itself in the tape stage,
    where twenty-two filters run per stereo frame between non-linear steps.

    The set is shared by reference (the engine rebuilds its sets in place), so a retune reaches every
    section that holds it at its next sample; only sets of order two may be used. */
class Biquad
{
public:
    using CoefficientsPtr = juce::dsp::IIR::Coefficients<float>::Ptr;

    /** The shared coefficient set. */
    CoefficientsPtr coefficients;

    void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }

    void reset() noexcept { state = {}; }

    float processSample (float x) noexcept
    {
        auto kernel = beginRun();
        const auto y = kernel.processSample (x);
        endRun (kernel);
        return y;
    }

    /** Runs over a block in place, then flushes states within +-1e-8 to 0, as JUCE's block
        processing does. */
    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        auto&& input = context.getInputBlock();
        auto&& output = context.getOutputBlock();
        jassert (input.getNumChannels() == 1 && output.getNumChannels() == 1);

        processBlock (input.getChannelPointer (0), output.getChannelPointer (0), (int) input.getNumSamples());
    }

    void processBlock (const float* input, float* output, int numSamples) noexcept
    {
        auto kernel = beginRun();

        for (int i = 0; i < numSamples; ++i)
            output[i] = kernel.processSample (input[i]);

        kernel.snapToZero();
        endRun (kernel);
    }

    void snapToZero() noexcept
    {
        juce::dsp::util::snapToZero (state.s1);
        juce::dsp::util::snapToZero (state.s2);
    }

    //==============================================================================
    /** The section's coefficients and states copied out for a run of samples, so that a loop
        keeps them local instead of re-reading the shared set after every store. */
    struct Kernel
    {
        float b0, b1, b2, a1, a2;
        float s1, s2;

        float processSample (float x) noexcept
        {
            // The order of operations of juce::dsp::IIR::Filter, so results match bit for bit.
            const auto y = (x * b0) + s1;
            s1 = (x * b1) - (y * a1) + s2;
            s2 = (x * b2) - (y * a2);
            return y;
        }

        void snapToZero() noexcept
        {
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
        }
    };

    Kernel beginRun() const noexcept
    {
        jassert (coefficients != nullptr && coefficients->coefficients.size() == 5);
        const auto* c = coefficients->getRawCoefficients();
        return { c[0], c[1], c[2], c[3], c[4], state.s1, state.s2 };
    }

    void endRun (const Kernel& kernel) noexcept
    {
        state.s1 = kernel.s1;
        state.s2 = kernel.s2;
    }

private:
    struct State
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    State state;
};
