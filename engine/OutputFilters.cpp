/*
 * Applies a switchable high-pass and then a switchable low-pass to each channel. Both are
 * Butterworth-Q TPT filters whose cutoffs glide, and each fades in or out as a per-sample
 * crossfade between its input and its filtered output. process updates the smoothers' targets from
 * the cut values and runs both channels together in the two lanes of StereoFloat. retuneTo
 * recomputes coefficients only when a cutoff has moved, while StereoTpt carries coefficients and
 * states through the loop and hands the states back at the end. skip moves the cutoff glides by
 * the block without touching audio.
 */
#include "engine/OutputFilters.h"

#include "engine/CutFilterValues.h"
#include "engine/StereoFloat.h"

namespace
{
    constexpr float butterworthQ = 0.707f;

    /** The same filter on both channels: coefficients and states of the two channels' filters
        in the two lanes. */
    struct StereoTpt
    {
        StereoFloat g, h, R2, s1, s2;

        // Both filters' states are loaded even for a mono block; the second lane's results are
        // then never written back.
        static StereoTpt begin (const TptFilter& left, const TptFilter& right) noexcept
        {
            StereoTpt t;
            t.loadCoefficients (left, right);
            t.s1 = { left.getKernel().s1, right.getKernel().s1 };
            t.s2 = { left.getKernel().s2, right.getKernel().s2 };
            return t;
        }

        void loadCoefficients (const TptFilter& left, const TptFilter& right) noexcept
        {
            const auto& l = left.getKernel();
            const auto& r = right.getKernel();
            g = { l.g, r.g };
            h = { l.h, r.h };
            R2 = { l.R2, r.R2 };
        }

        /** Puts back the states of the channels in use. */
        void end (TptFilter& left, TptFilter& right, int numChannels) const noexcept
        {
            left.setStates (s1.left(), s2.left());

            // A mono block leaves the second channel's states as they were.
            if (numChannels > 1)
                right.setStates (s1.right(), s2.right());
        }

        TptOutputs<StereoFloat> processSample (StereoFloat x) noexcept
        {
            return tptStep (x, g, h, R2, s1, s2);
        }
    };
} // namespace

void OutputFilters::prepare (const juce::dsp::ProcessSpec& spec) noexcept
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

    // The cutoff glides take 40 ms for the high-pass and 25 ms for the low-pass; the on/off fades
    // take 40 and 30 ms.
    setRampLength (highPassHzSmoother, spec.sampleRate, 0.04f);
    setRampLength (lowPassHzSmoother, spec.sampleRate, 0.025f);
    setRampLengthInDoublePrecision (highPassOnSmoother, spec.sampleRate, 0.04);
    setRampLengthInDoublePrecision (lowPassOnSmoother, spec.sampleRate, 0.03);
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
    // Starts settled at the current values: cutoffs are set directly on all four filters, and each
    // fade is fully on or fully off.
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
}

void OutputFilters::setTargets (float lowCutValue, float highCutValue) noexcept
{
    // A filter switched OFF keeps the cutoff it had and only fades out.
    const auto highPassOn = isHighPassEngaged (lowCutValue);
    const auto lowPassOn = isLowPassEngaged (highCutValue);

    if (highPassOn)
        setSmootherTarget (highPassHzSmoother, effectiveHighPassCutoff (lowCutValue, sampleRate));

    if (lowPassOn)
        setSmootherTarget (lowPassHzSmoother, effectiveLowPassCutoff (highCutValue, sampleRate));

    // The fade target follows engagement on every block, whether or not the cutoff moved.
    setSmootherTarget (highPassOnSmoother, highPassOn ? 1.0f : 0.0f);
    setSmootherTarget (lowPassOnSmoother, lowPassOn ? 1.0f : 0.0f);
}

void OutputFilters::process (const juce::dsp::AudioBlock<float>& block, float lowCutValue, float highCutValue) noexcept
{
    setTargets (lowCutValue, highCutValue);

    // Only mono and stereo blocks are filtered; any other channel count passes unchanged.
    if (block.getNumChannels() == 2)
        run<true> (block);
    else if (block.getNumChannels() == 1)
        run<false> (block);
}

void OutputFilters::skip (int numSamples, float lowCutValue, float highCutValue) noexcept
{
    setTargets (lowCutValue, highCutValue);
    highPassHzSmoother.skip (numSamples);
    lowPassHzSmoother.skip (numSamples);
}

forcedinline bool OutputFilters::retuneTo (float highPassValue, float lowPassValue) noexcept
{
    const auto highPassHz = effectiveHighPassCutoff (highPassValue, sampleRate);
    const auto lowPassHz = effectiveLowPassCutoff (lowPassValue, sampleRate);

    // A move of 1e-4 Hz or less on both filters keeps the current coefficients, and the false
    // return tells run that it need not reload them.
    if (std::abs (highPassHz - lastHighPassHz) <= 1.0e-4f && std::abs (lowPassHz - lastLowPassHz) <= 1.0e-4f)
        return false;

    // Both channels' filters are retuned even for a mono block, so a later stereo block never
    // finds the second channel on a stale cutoff; the second takes the first's coefficients
    // rather than computing the same tangent again.
    outputHighPass[0].setCutoffFrequency (highPassHz);
    outputLowPass[0].setCutoffFrequency (lowPassHz);
    outputHighPass[1].copyTuningFrom (outputHighPass[0]);
    outputLowPass[1].copyTuningFrom (outputLowPass[0]);

    lastHighPassHz = highPassHz;
    lastLowPassHz = lowPassHz;
    return true;
}

/** Both channels' filters at once in the two lanes; a mono block runs in the first lane only. */
template <bool stereo>
void OutputFilters::run (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    // Taken once per block, so a glide that settles partway through keeps the per-sample path
    // until the block ends.
    const auto hzRamping = highPassHzSmoother.isSmoothing() || lowPassHzSmoother.isSmoothing();
    const auto highPassOnRamping = highPassOnSmoother.isSmoothing();
    const auto lowPassOnRamping = lowPassOnSmoother.isSmoothing();
    auto highPassOn = highPassOnSmoother.getCurrentValue();
    auto lowPassOn = lowPassOnSmoother.getCurrentValue();

    // Settled cutoffs are the same for every sample of the block.
    if (! hzRamping)
        retuneTo (highPassHzSmoother.getCurrentValue(), lowPassHzSmoother.getCurrentValue());

    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;
    auto highPass = StereoTpt::begin (outputHighPass[0], outputHighPass[1]);
    auto lowPass = StereoTpt::begin (outputLowPass[0], outputLowPass[1]);

    for (int i = 0; i < numSamples; ++i)
    {
        if (hzRamping)
        {
            const auto hp = highPassHzSmoother.getNextValue();
            const auto lp = lowPassHzSmoother.getNextValue();

            // Lane coefficients are reloaded only when a cutoff really moved; the states in the
            // lanes carry on untouched.
            if (retuneTo (hp, lp))
            {
                highPass.loadCoefficients (outputHighPass[0], outputHighPass[1]);
                lowPass.loadCoefficients (outputLowPass[0], outputLowPass[1]);
            }
        }

        if (highPassOnRamping)
            highPassOn = highPassOnSmoother.getNextValue();

        if (lowPassOnRamping)
            lowPassOn = lowPassOnSmoother.getNextValue();

        const auto x = loadStereoFrame<stereo> (left, right, i);
        // Each filter runs on every sample even while off, so its state follows the signal and a
        // fade-in starts from a current state. With on at 0 the output is x, and at 1 it is the
        // filtered value.
        const auto y1 = x + StereoFloat (highPassOn) * (highPass.processSample (x).highPass - x);
        const auto y = y1 + StereoFloat (lowPassOn) * (lowPass.processSample (y1).lowPass - y1);
        storeStereoFrame<stereo> (y, left, right, i);
    }

    // Without this, the next block would restart from the states held before this one.
    highPass.end (outputHighPass[0], outputHighPass[1], stereo ? 2 : 1);
    lowPass.end (outputLowPass[0], outputLowPass[1], stereo ? 2 : 1);
}
