#include "engine/stages/OutputFilters.h"

#include "engine/parameters/CutFilterValues.h"
#include "engine/dsp/StereoFloat.h"

#include <type_traits>

namespace
{
    constexpr float butterworthQ = 0.707f;

    /** The same filter on both channels: coefficients and states of the two channels' filters
        in the two lanes, with g + R2 worked out once per tuning. */
    struct StereoTpt
    {
        StereoFloat g, h, R2, gPlusR2, s1, s2;

        static StereoTpt begin (const TptFilter& left, const TptFilter& right) noexcept
        {
            StereoTpt t;
            const auto& l = left.getKernel();
            const auto& r = right.getKernel();
            t.R2 = { l.R2, r.R2 };
            t.tune ({ l.g, r.g }, { l.h, r.h });
            t.s1 = { l.s1, r.s1 };
            t.s2 = { l.s2, r.s2 };
            return t;
        }

        void tune (StereoFloat newG, StereoFloat newH) noexcept
        {
            g = newG;
            h = newH;
            gPlusR2 = g + R2;
        }

        /** Takes the first channel's tuning for both lanes: the stage tunes both channels alike. */
        void tuneLike (const TptFilter& filter) noexcept
        {
            tune (filter.getKernel().g, filter.getKernel().h);
        }

        /** Puts back the states of the channels in use. */
        void end (TptFilter& left, TptFilter& right, int numChannels) const noexcept
        {
            left.setStates (s1.left(), s2.left());

            if (numChannels > 1)
                right.setStates (s1.right(), s2.right());
        }

        TptOutputs<StereoFloat> processSample (StereoFloat x) noexcept
        {
            return tptStepWithSum (x, g, h, gPlusR2, s1, s2);
        }
    };

    using Blend = OutputFilters::Blend;

    Blend blendOf (const LinearSmoother& smoother) noexcept
    {
        if (! smoother.isSmoothing())
        {
            if (smoother.getCurrentValue() == 0.0f)
                return Blend::out;

            if (smoother.getCurrentValue() == 1.0f)
                return Blend::in;
        }

        return Blend::gliding;
    }

    /** A filter's output blended into its input. At rest the blend's factor is left out: fully
        out the input passes as it is (the filter still runs, so that it fades in again from its
        own state); fully in, input + (output - input) is what the factor of 1 gives, bit for bit,
        which is not always the output itself. */
    template <Blend blend>
    forcedinline StereoFloat blendIn (StereoFloat input, StereoFloat output, LinearSmoother& amount) noexcept
    {
        if constexpr (blend == Blend::out)
            return input;
        else if constexpr (blend == Blend::in)
            return input + (output - input);
        else
            return input + StereoFloat (amount.getNextValue()) * (output - input);
    }

    /** A cutoff gliding in whole hertz. Its smoothed value moves on every sample, its whole-hertz
        cutoff only where the value crosses a half, so the loop only compares the value with the
        edges of the whole hertz it rounds to, and works the cutoff out again where it leaves them. */
    struct WholeHertzGlide
    {
        LinearSmoother hz;

        // The values that round to the whole hertz last worked out: [lowerEdge, upperEdge); none
        // before the first.
        float lowerEdge = 1.0f, upperEdge = 0.0f;

        float next() noexcept { return hz.getNextValue(); }

        bool leavesItsHertz (float value) const noexcept { return ! (value >= lowerEdge && value < upperEdge); }

        /** The whole hertz the value rounds to, whose edges the glide now compares with. */
        float settleOn (float value) noexcept
        {
            // A value of at least 1/2 rounds, halves up, to r exactly when it lies in [r - 1/2, r + 1/2).
            const auto r = CutFilterValues::wholeHertz (value);
            const auto positive = r >= 1.0f;
            lowerEdge = positive ? r - 0.5f : 1.0f;
            upperEdge = positive ? r + 0.5f : 0.0f;
            return r;
        }
    };

    /** Calls visit with the flag as a compile-time constant. */
    template <typename Visitor>
    void withFlag (bool flag, Visitor&& visit)
    {
        if (flag)
            visit (std::true_type {});
        else
            visit (std::false_type {});
    }

    template <typename Visitor>
    void withBlend (Blend blend, Visitor&& visit)
    {
        switch (blend)
        {
            case Blend::out:
                visit (std::integral_constant<Blend, Blend::out> {});
                return;
            case Blend::in:
                visit (std::integral_constant<Blend, Blend::in> {});
                return;
            case Blend::gliding:
                visit (std::integral_constant<Blend, Blend::gliding> {});
                return;
        }
    }
} // namespace

void OutputFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;

    for (int c = 0; c < 2; ++c)
    {
        outputHighPass[c].setType (TptFilter::Type::highpass);
        outputLowPass[c].setType (TptFilter::Type::lowpass);

        for (auto* filter : { &outputHighPass[c], &outputLowPass[c] })
        {
            filter->setResonance (butterworthQ);
            filter->prepare (spec);
        }
    }

    const auto highestCutoff = juce::jmin (CutFilterRange::highestCutoff, CutFilterValues::highestCutoffBelowNyquist (sampleRate));
    const auto R2 = outputHighPass[0].getKernel().R2;
    tuningPerHertz.resize ((size_t) highestCutoff + 1);

    for (size_t hz = 0; hz < tuningPerHertz.size(); ++hz)
        tuningPerHertz[hz] = TptFilter::tuningFor ((float) hz, spec.sampleRate, R2);

    setRampLength (highPassHzSmoother, spec.sampleRate, 0.04f);
    setRampLength (lowPassHzSmoother, spec.sampleRate, 0.025f);
    setRampLengthInDoublePrecision (highPassOnSmoother, spec.sampleRate, 0.04);
    setRampLengthInDoublePrecision (lowPassOnSmoother, spec.sampleRate, 0.03);
    lastLowCutValue = lastHighCutValue = std::numeric_limits<float>::quiet_NaN();
}

void OutputFilters::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        outputHighPass[c].reset();
        outputLowPass[c].reset();
    }

    for (auto* smoother : { &highPassHzSmoother, &lowPassHzSmoother, &highPassOnSmoother, &lowPassOnSmoother })
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void OutputFilters::startAt (float lowCutValue, float highCutValue) noexcept
{
    const auto highPassHz = effectiveHighPassCutoff (lowCutValue, sampleRate);
    const auto lowPassHz = effectiveLowPassCutoff (highCutValue, sampleRate);

    for (int c = 0; c < 2; ++c)
    {
        outputHighPass[c].setCutoffFrequency (highPassHz);
        outputLowPass[c].setCutoffFrequency (lowPassHz);
    }

    highPassHzSmoother.setCurrentAndTargetValue (highPassHz);
    lowPassHzSmoother.setCurrentAndTargetValue (lowPassHz);
    highPassOnSmoother.setCurrentAndTargetValue (isHighPassEngaged (lowCutValue) ? 1.0f : 0.0f);
    lowPassOnSmoother.setCurrentAndTargetValue (isLowPassEngaged (highCutValue) ? 1.0f : 0.0f);
    lastLowCutValue = lowCutValue;
    lastHighCutValue = highCutValue;
}

void OutputFilters::setTargets (float lowCutValue, float highCutValue) noexcept
{
    if (lowCutValue == lastLowCutValue && highCutValue == lastHighCutValue)
        return;

    lastLowCutValue = lowCutValue;
    lastHighCutValue = highCutValue;

    // A filter switched OFF keeps the cutoff it had and only fades out.
    const auto highPassOn = isHighPassEngaged (lowCutValue);
    const auto lowPassOn = isLowPassEngaged (highCutValue);

    if (highPassOn)
        setSmootherTarget (highPassHzSmoother, effectiveHighPassCutoff (lowCutValue, sampleRate));

    if (lowPassOn)
        setSmootherTarget (lowPassHzSmoother, effectiveLowPassCutoff (highCutValue, sampleRate));

    setSmootherTarget (highPassOnSmoother, highPassOn ? 1.0f : 0.0f);
    setSmootherTarget (lowPassOnSmoother, lowPassOn ? 1.0f : 0.0f);
}

void OutputFilters::process (const juce::dsp::AudioBlock<float>& block, float lowCutValue, float highCutValue) noexcept
{
    setTargets (lowCutValue, highCutValue);

    const auto numChannels = block.getNumChannels();

    if (numChannels < 1)
        return;

    const auto hzRamping = highPassHzSmoother.isSmoothing() || lowPassHzSmoother.isSmoothing();

    // Settled cutoffs are the same for every sample of the block.
    if (! hzRamping)
    {
        retune (outputHighPass, lastHighPassHz, effectiveHighPassCutoff (highPassHzSmoother.getCurrentValue(), sampleRate));
        retune (outputLowPass, lastLowPassHz, effectiveLowPassCutoff (lowPassHzSmoother.getCurrentValue(), sampleRate));
    }

    withFlag (numChannels == 2, [&] (auto stereo)
              { withFlag (hzRamping, [&] (auto ramping)
                          { withBlend (blendOf (highPassOnSmoother), [&] (auto highPassBlend)
                                       { withBlend (blendOf (lowPassOnSmoother), [&] (auto lowPassBlend)
                                                    { run<decltype (stereo)::value, decltype (ramping)::value, decltype (highPassBlend)::value, decltype (lowPassBlend)::value> (block); }); }); }); });
}

void OutputFilters::skip (int numSamples, float lowCutValue, float highCutValue) noexcept
{
    setTargets (lowCutValue, highCutValue);
    highPassHzSmoother.skip (numSamples);
    lowPassHzSmoother.skip (numSamples);
}

TptFilter::Tuning OutputFilters::tuningFor (float cutoffHz) const noexcept
{
    // Cutoffs lie within 10..20000 Hz; only one held at 0.49 fs can fall between whole hertz.
    const auto index = (int) cutoffHz;

    if ((float) index == cutoffHz && (size_t) index < tuningPerHertz.size())
        return tuningPerHertz[(size_t) index];

    return TptFilter::tuningFor (cutoffHz, outputHighPass[0].getSampleRate(), outputHighPass[0].getKernel().R2);
}

// Both channels' filters are retuned even for a mono block, so a later stereo block never finds
// the second channel on a stale cutoff.
bool OutputFilters::retune (TptFilter (&filters)[2], float& lastHz, float cutoffHz) noexcept
{
    if (std::abs (cutoffHz - lastHz) <= 1.0e-4f)
        return false;

    const auto tuning = tuningFor (cutoffHz);
    filters[0].setTuning (cutoffHz, tuning);
    filters[1].setTuning (cutoffHz, tuning);
    lastHz = cutoffHz;
    return true;
}

/** Both channels' filters at once in the two lanes; a mono block runs in the first lane only. The
    loop works on copies of the smoothers, which it can keep in registers (the members could share
    memory with the samples as far as the compiler knows), and puts them back after the block. */
template <bool stereo, bool hzRamping, OutputFilters::Blend highPassBlend, OutputFilters::Blend lowPassBlend>
void OutputFilters::run (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;
    auto highPassOn = highPassOnSmoother;
    auto lowPassOn = lowPassOnSmoother;
    WholeHertzGlide highPassHz { highPassHzSmoother }, lowPassHz { lowPassHzSmoother };
    auto highPass = StereoTpt::begin (outputHighPass[0], outputHighPass[1]);
    auto lowPass = StereoTpt::begin (outputLowPass[0], outputLowPass[1]);

    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (hzRamping)
        {
            const auto hp = highPassHz.next();
            const auto lp = lowPassHz.next();

            if (highPassHz.leavesItsHertz (hp)
                && retune (outputHighPass, lastHighPassHz, CutFilterValues::cutoffInUse (highPassHz.settleOn (hp), sampleRate)))
                highPass.tuneLike (outputHighPass[0]);

            if (lowPassHz.leavesItsHertz (lp)
                && retune (outputLowPass, lastLowPassHz, CutFilterValues::cutoffInUse (lowPassHz.settleOn (lp), sampleRate)))
                lowPass.tuneLike (outputLowPass[0]);
        }

        const auto x = loadStereoFrame<stereo> (left, right, i);
        const auto y1 = blendIn<highPassBlend> (x, highPass.processSample (x).highPass, highPassOn);
        const auto y = blendIn<lowPassBlend> (y1, lowPass.processSample (y1).lowPass, lowPassOn);
        storeStereoFrame<stereo> (y, left, right, i);
    }

    highPass.end (outputHighPass[0], outputHighPass[1], stereo ? 2 : 1);
    lowPass.end (outputLowPass[0], outputLowPass[1], stereo ? 2 : 1);

    if constexpr (hzRamping)
    {
        highPassHzSmoother = highPassHz.hz;
        lowPassHzSmoother = lowPassHz.hz;
    }

    if constexpr (highPassBlend == Blend::gliding)
        highPassOnSmoother = highPassOn;

    if constexpr (lowPassBlend == Blend::gliding)
        lowPassOnSmoother = lowPassOn;
}
