#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

/** The three outputs of one state-variable filter step. */
template <typename Sample>
struct TptOutputs
{
    Sample highPass, bandPass, lowPass;
};

/** One sample through a topology-preserving state-variable filter, in the order of operations of
    juce::dsp::StateVariableTPTFilter, so that results match it bit for bit. Sample is float or a
    StereoFloat (both channels at once). The caller gives g + R2, which it can work out once for as
    long as the tuning holds. */
template <typename Sample>
forcedinline TptOutputs<Sample> tptStepWithSum (Sample x, Sample g, Sample h, Sample gPlusR2, Sample& s1, Sample& s2) noexcept
{
    const auto yHP = h * (x - s1 * gPlusR2 - s2);
    const auto yBP = yHP * g + s1;
    s1 = yHP * g + yBP;
    const auto yLP = yBP * g + s2;
    s2 = yBP * g + yLP;
    return { yHP, yBP, yLP };
}

/** The same step, g + R2 worked out on the way. */
template <typename Sample>
forcedinline TptOutputs<Sample> tptStep (Sample x, Sample g, Sample h, Sample R2, Sample& s1, Sample& s2) noexcept
{
    return tptStepWithSum (x, g, h, g + R2, s1, s2);
}

/** One channel of a topology-preserving state-variable filter (high-pass or low-pass).

    It computes exactly what juce::dsp::StateVariableTPTFilter<float> computes for its first
    channel: the same coefficient formulas with the same mix of single and double precision, and
    the same operations in the same order per sample. What it adds is a per-sample path the
    compiler can inline and a kernel that can be taken out for a run of samples (and run for two
    channels at once); JUCE's per-sample call is out of line with a switch on the type, which
    costs more than the filter itself in the output stage, where four of them run per frame. */
class TptFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    TptFilter() noexcept { update(); }

    void setType (Type newType) noexcept { type = newType; }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    void setCutoffFrequency (float newCutoffHz) noexcept
    {
        jassert (newCutoffHz > 0.0f && newCutoffHz < (float) (sampleRate * 0.5));
        cutoffFrequency = newCutoffHz;
        update();
    }

    /** The two coefficients that depend on the cutoff. */
    struct Tuning
    {
        float g = 0.0f, h = 0.0f;
    };

    /** The coefficients setCutoffFrequency gives a filter of this rate and R2 (1 / resonance). */
    static Tuning tuningFor (float cutoffHz, double sampleRate, float R2) noexcept
    {
        const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
        return { g, static_cast<float> (1.0 / (1.0 + R2 * g + g * g)) };
    }

    /** Tunes the filter to a cutoff with coefficients tuningFor gave for its rate and R2, worked
        out ahead; the same as setCutoffFrequency, without the tangent. */
    void setTuning (float cutoffHz, Tuning tuning) noexcept
    {
        cutoffFrequency = cutoffHz;
        kernel.g = tuning.g;
        kernel.h = tuning.h;
    }

    double getSampleRate() const noexcept { return sampleRate; }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        reset();
        update();
    }

    void reset() noexcept { kernel.s1 = kernel.s2 = 0.0f; }

    float processSample (float x) noexcept
    {
        const auto outputs = kernel.processSample (x);
        return type == Type::highpass ? outputs.highPass : (type == Type::lowpass ? outputs.lowPass : outputs.bandPass);
    }

    //==============================================================================
    /** The coefficients and states, as a value a loop can keep in registers. */
    struct Kernel
    {
        float g = 0.0f, h = 0.0f, R2 = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;

        TptOutputs<float> processSample (float x) noexcept
        {
            return tptStep (x, g, h, R2, s1, s2);
        }
    };

    const Kernel& getKernel() const noexcept { return kernel; }

    /** Takes back the states of a kernel run (the coefficients stay the filter's own). */
    void setStates (float s1, float s2) noexcept
    {
        kernel.s1 = s1;
        kernel.s2 = s2;
    }

private:
    void update() noexcept
    {
        kernel.R2 = static_cast<float> (1.0 / resonance);
        setTuning (cutoffFrequency, tuningFor (cutoffFrequency, sampleRate, kernel.R2));
    }

    Type type = Type::lowpass;
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    Kernel kernel;
};
