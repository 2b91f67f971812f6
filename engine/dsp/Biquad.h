#pragma once

#include "engine/dsp/FilterStability.h"

#include <juce_dsp/juce_dsp.h>

/** One sample through a transposed direct form II section, in the order of operations of
    juce::dsp::IIR::Filter, so that results match it bit for bit. Sample is float, double or a
    StereoFloat (both channels at once). */
template <typename Sample>
forcedinline Sample biquadStep (Sample x, Sample b0, Sample b1, Sample b2, Sample a1, Sample a2, Sample& s1, Sample& s2) noexcept
{
    const auto y = (x * b0) + s1;
    s1 = (x * b1) - (y * a1) + s2;
    s2 = (x * b2) - (y * a2);
    return y;
}

/** A second-order filter section (transposed direct form II) over a shared set of JUCE IIR
    coefficients.

    It computes exactly what juce::dsp::IIR::Filter<float> computes for a second-order set, operation
    for operation, including the flush of states within +-1e-8 after a block. What it adds is a
    per-sample path the compiler can inline: JUCE's processSample checks the set's order through an
    out-of-line call on every sample, which costs more than the filter itself in the tape stage,
    where twenty-two filters run per stereo frame between non-linear steps.

    The set is shared by reference (the engine rebuilds its sets in place), so a retune reaches every
    section that holds it at its next sample; only sets of order two may be used.

    A section whose poles sit close to z = 1 (a filter far below the sample rate: the 10 Hz DC
    blocker, the low bumps and shelves) amplifies the rounding of its own recursion in single
    precision by up to 115 dB, into a low-frequency noise that never decays while signal flows, and
    its coefficients rounded to single precision move its corner. Such a section is marked to run in
    double precision at every rate (runInDoublePrecision): single-precision samples in and out, the
    coefficients and the recursion in double, as juce::dsp::IIR::Filter<double> computes them. Any
    other section does the same where its single-precision set falls outside the stability triangle
    (a filter far below a very high sample rate). The states are kept in double precision for both,
    so a section moves between the two without a jump. */
class Biquad
{
public:
    using CoefficientsPtr = juce::dsp::IIR::Coefficients<float>::Ptr;
    using PreciseCoefficientsPtr = juce::dsp::IIR::Coefficients<double>::Ptr;

    /** The shared coefficient set. */
    CoefficientsPtr coefficients;

    /** The same design in double precision, shared like the set and rebuilt with it. Empty for a
        section that may never run in double precision. */
    PreciseCoefficientsPtr preciseCoefficients;

    /** Set for a section whose poles sit close to z = 1: it runs on preciseCoefficients at every
        rate. */
    bool runInDoublePrecision = false;

    /** True while the section runs in double precision: it is marked to, or its set is unstable in
        single precision; and the double-precision design is at hand. Decided per run of samples. */
    bool runsPrecise() const noexcept
    {
        if (preciseCoefficients == nullptr)
            return false;

        const auto* c = coefficients->getRawCoefficients();
        return runInDoublePrecision || ! hasStablePoles (c[3], c[4]);
    }

    void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }

    void reset() noexcept { state = {}; }

    float processSample (float x) noexcept
    {
        if (runsPrecise())
            return runSample (beginPreciseRun(), x);

        return runSample (beginRun(), x);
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
        if (runsPrecise())
            runBlock (beginPreciseRun(), input, output, numSamples);
        else
            runBlock (beginRun(), input, output, numSamples);
    }

    void snapToZero() noexcept
    {
        juce::dsp::util::snapToZero (state.s1);
        juce::dsp::util::snapToZero (state.s2);
    }

    //==============================================================================
    /** The section's coefficients and states copied out for a run of samples, so that a loop
        keeps them local instead of re-reading the shared set after every store. */
    template <typename NumericType>
    struct KernelOf
    {
        NumericType b0, b1, b2, a1, a2;
        NumericType s1, s2;

        NumericType processSample (NumericType x) noexcept
        {
            return biquadStep (x, b0, b1, b2, a1, a2, s1, s2);
        }

        void snapToZero() noexcept
        {
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
        }
    };

    using Kernel = KernelOf<float>;
    using PreciseKernel = KernelOf<double>;

    Kernel beginRun() const noexcept
    {
        jassert (coefficients != nullptr && coefficients->coefficients.size() == 5);
        const auto* c = coefficients->getRawCoefficients();
        return { c[0], c[1], c[2], c[3], c[4], (float) state.s1, (float) state.s2 };
    }

    PreciseKernel beginPreciseRun() const noexcept
    {
        jassert (preciseCoefficients != nullptr && preciseCoefficients->coefficients.size() == 5);
        const auto* c = preciseCoefficients->getRawCoefficients();
        return { c[0], c[1], c[2], c[3], c[4], state.s1, state.s2 };
    }

    template <typename NumericType>
    void endRun (const KernelOf<NumericType>& kernel) noexcept
    {
        state.s1 = kernel.s1;
        state.s2 = kernel.s2;
    }

private:
    template <typename AnyKernel>
    float runSample (AnyKernel kernel, float x) noexcept
    {
        const auto y = (float) kernel.processSample (x);
        endRun (kernel);
        return y;
    }

    template <typename AnyKernel>
    void runBlock (AnyKernel kernel, const float* input, float* output, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = (float) kernel.processSample (input[i]);

        kernel.snapToZero();
        endRun (kernel);
    }

    struct State
    {
        // Single-precision runs store only single-precision values here, so they read back
        // exactly what they wrote.
        double s1 = 0.0, s2 = 0.0;
    };

    State state;
};
