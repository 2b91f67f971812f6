/*
 * Implements the wet-path stages: a block-wide output gain ramp, the V3 shaper, a fixed crosstalk
 * leak, and the output high-pass followed by the low-pass. The V3 stage and the filters each have
 * a two-lane path that runs left and right together in StereoFloat, and a path for other channel
 * counts. Their state (drift phases, filter kernels, smoothers, last tuned cutoffs) is held
 * outside and written back at the end of each block, so the next block continues from it.
 * OutputFilterState holds only references, so processOutputFilters advances the caller's own
 * smoothers and filters even though the struct is passed by value.
 */
#include "engine/OutputStages.h"

#include "engine/CutFilterValues.h"
#include "engine/DriftTable.h"
#include "engine/Saturation.h"
#include "engine/StereoFloat.h"

namespace
{
    // One channel (float) or both at once (StereoFloat), the same arithmetic in each lane.
    template <typename Sample>
    Sample v3Shape (Sample x, Sample k, Sample bias, Sample amount, bool tanh27) noexcept
    {
        using std::max;

        // This is the shaper's output for the bias alone. Subtracting it from shaped makes an
        // input of zero give zero, so the bias adds asymmetry without a DC step.
        const auto atBias = saturate (k * bias, tanh27);
        const auto shaped = saturate (k * (x + bias), tanh27);

        // The slope floor keeps the division tame if the bias ever sat deep in the shaper's flat part.
        const auto slope = max (k * (Sample (1.0f) - atBias * atBias), Sample (0.05f));
        // The difference is divided by the floored slope at the bias point, and amount then blends
        // it in against x. With amount 0 the result is x exactly.
        return x + amount * ((shaped - atBias) / slope - x);
    }
} // namespace

//==============================================================================
void applyOutputGainRamp (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                          juce::SmoothedValue<float>& gainSmoother) noexcept
{
    // The smoother is read before and after skipping the whole block, so each channel gets one
    // linear ramp between the two values. A settled smoother gives before equal to after, which is
    // a constant gain.
    const auto before = gainSmoother.getCurrentValue();
    gainSmoother.skip (numSamples);
    const auto after = gainSmoother.getCurrentValue();

    // Only the first numChannels channels are touched; any further channels keep their samples.
    for (int c = 0; c < numChannels; ++c)
        buffer.applyGainRamp (c, 0, numSamples, before, after);
}

//==============================================================================
float v3Saturate (float x, float k, float bias, float amount, bool tanh27) noexcept
{
    // The float instance of the same template the stereo path uses, so the mono and stereo
    // arithmetic match lane for lane.
    return v3Shape (x, k, bias, amount, tanh27);
}

void processV3Stage (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                     std::uint32_t (&phases)[2], float amountNow, bool tanh27) noexcept
{
    // Worked example: amountNow 5 gives 0.014 × 5 = 0.07, and amountNow 0 gives 0, which leaves
    // every sample unchanged.
    const auto amount = V3Stage::amountPerUnit * amountNow;

    if (numChannels == 2)
    {
        // Both channels together, each on its own row, step and phase.
        const auto* leftRow = driftTable.rows[V3Stage::tableRow (0)];
        const auto* rightRow = driftTable.rows[V3Stage::tableRow (1)];
        // Left uses row tableRow(0) = 1 with step 709, and right uses row 2 with step 709 + 149 =
        // 858. The phases are copied into locals and stored back after the loop.
        auto leftPhase = phases[0];
        auto rightPhase = phases[1];
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFloat drift { readDriftTable (leftPhase, V3Stage::phaseStep (0), leftRow),
                                      readDriftTable (rightPhase, V3Stage::phaseStep (1), rightRow) };
            // Both bias and k follow the drift sample. For example, a drift of 0.5 gives a bias of
            // 0.0008 and a k of 1.012 + 0.003 = 1.015.
            const auto bias = StereoFloat (0.0016f) * drift;
            const auto k = StereoFloat (1.012f) + StereoFloat (0.006f) * drift;
            const auto y = v3Shape<StereoFloat> ({ left[i], right[i] }, k, bias, amount, tanh27);
            left[i] = y.left();
            right[i] = y.right();
        }

        // Storing the advanced phases lets the next block continue the drift rather than
        // restarting it.
        phases[0] = leftPhase;
        phases[1] = rightPhase;
        return;
    }

    // This is the path for mono or for more than two channels, taken one channel at a time.
    for (int c = 0; c < numChannels; ++c)
    {
        const auto* row = driftTable.rows[V3Stage::tableRow (c)];
        const auto step = V3Stage::phaseStep (c);
        // Channels 0 and 2 share phases[0], and 1 and 3 share phases[1]. A later channel therefore
        // continues from the phase an earlier channel left. Rows wrap as (c + 1) & 3, so channel 3
        // reads row 0.
        auto phase = phases[c & 1];
        auto* samples = buffer.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto drift = readDriftTable (phase, step, row);
            const auto bias = 0.0016f * drift;
            const auto k = 1.012f + 0.006f * drift;
            samples[i] = v3Saturate (samples[i], k, bias, amount, tanh27);
        }

        phases[c & 1] = phase;
    }
}

//==============================================================================
void processCrosstalk (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // A gain of 0.001 is 20·log10(0.001) = −60 dB. Channel 1 is written unconditionally, so the
    // buffer needs two channels.
    constexpr float leak = 0.001f;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // Both samples are read before either is written, so each side receives the other's
        // original sample, not an already leaked one.
        const auto l = left[i];
        const auto r = right[i];
        left[i] = l + leak * r;
        right[i] = r + leak * l;
    }
}

//==============================================================================
namespace
{
    /** The same filter on both channels: coefficients and states of the two channels' filters
        in the two lanes. */
    struct StereoTpt
    {
        // Each lane holds one channel: g, h and R2 are the coefficients, and s1 and s2 are the
        // states.
        StereoFloat g, h, R2, s1, s2;

        static StereoTpt begin (const TptFilter& left, const TptFilter& right) noexcept
        {
            StereoTpt t;
            t.loadCoefficients (left, right);
            t.s1 = { left.getKernel().s1, right.getKernel().s1 };
            t.s2 = { left.getKernel().s2, right.getKernel().s2 };
            return t;
        }

        // Only the coefficients are reloaded and the states stay in the lanes, so a retune in
        // mid-block keeps the filter's memory.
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
            // For a mono block only the first channel's states are stored, so the unused second
            // lane never overwrites the second filter.
            left.setStates (s1.left(), s2.left());

            if (numChannels > 1)
                right.setStates (s1.right(), s2.right());
        }

        TptOutputs<StereoFloat> processSample (StereoFloat x) noexcept
        {
            return tptStep (x, g, h, R2, s1, s2);
        }
    };

    /** Moves the cutoffs (whole hertz) of both channels' filters, when they changed. */
    struct Retuner
    {
        OutputFilterState& state;
        float sampleRate;

        bool retuneTo (float hp, float lp) noexcept
        {
            // Both cut values are converted to cutoffs for this sample rate before being compared
            // with the last tuned ones.
            const auto highPassHz = effectiveHighPassCutoff (hp, sampleRate);
            const auto lowPassHz = effectiveLowPassCutoff (lp, sampleRate);

            // Only when both cutoffs match the last tuned ones within 1e-4 is the retune skipped.
            // A change in either retunes all four filters. False tells the caller its loaded
            // coefficients are still current.
            if (std::abs (highPassHz - state.lastHighPassHz) <= 1.0e-4f && std::abs (lowPassHz - state.lastLowPassHz) <= 1.0e-4f)
                return false;

            // Both channels' filters are retuned even for a mono block, so a later stereo block
            // never finds the second channel on a stale cutoff; the second takes the first's
            // coefficients rather than computing the same tangent again.
            state.highPass[0].setCutoffFrequency (highPassHz);
            state.lowPass[0].setCutoffFrequency (lowPassHz);
            state.highPass[1].copyTuningFrom (state.highPass[0]);
            state.lowPass[1].copyTuningFrom (state.lowPass[0]);

            // These are references to the owner's fields, so the next block compares against these
            // values too.
            state.lastHighPassHz = highPassHz;
            state.lastLowPassHz = lowPassHz;
            return true;
        }
    };
    /** Both channels' filters at once in the two lanes; a mono block runs in the first lane only. */
    template <bool stereo>
    void runOutputFilters (juce::AudioBuffer<float>& buffer, int numSamples, float sampleRate, OutputFilterState& state) noexcept
    {
        // This is decided once per block. If either Hz smoother is moving, both cutoffs are
        // followed sample by sample.
        const auto hzRamping = state.highPassHz.isSmoothing() || state.lowPassHz.isSmoothing();
        const auto highPassOnRamping = state.highPassOn.isSmoothing();
        const auto lowPassOnRamping = state.lowPassOn.isSmoothing();
        // The blends are read once. They are advanced per sample only while ramping, and otherwise
        // stay constant for the whole block.
        auto highPassOn = state.highPassOn.getCurrentValue();
        auto lowPassOn = state.lowPassOn.getCurrentValue();
        Retuner retuner { state, sampleRate };

        // Settled cutoffs are the same for every sample of the block.
        if (! hzRamping)
            retuner.retuneTo (state.highPassHz.getCurrentValue(), state.lowPassHz.getCurrentValue());

        auto* left = buffer.getWritePointer (0);
        auto* right = stereo ? buffer.getWritePointer (1) : nullptr;
        auto highPass = StereoTpt::begin (state.highPass[0], state.highPass[1]);
        auto lowPass = StereoTpt::begin (state.lowPass[0], state.lowPass[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            if (hzRamping)
            {
                const auto hp = state.highPassHz.getNextValue();
                const auto lp = state.lowPassHz.getNextValue();

                // The coefficients are copied into the lanes only when retuneTo actually retuned,
                // not on every ramping sample.
                if (retuner.retuneTo (hp, lp))
                {
                    highPass.loadCoefficients (state.highPass[0], state.highPass[1]);
                    lowPass.loadCoefficients (state.lowPass[0], state.lowPass[1]);
                }
            }

            if (highPassOnRamping)
                highPassOn = state.highPassOn.getNextValue();

            if (lowPassOnRamping)
                lowPassOn = state.lowPassOn.getNextValue();

            const auto x = loadStereoFrame<stereo> (left, right, i);
            // Worked example: a highPassOn of 0.25 gives x + 0.25·(hp − x) = 0.75x + 0.25hp. The
            // filter runs even at a blend of 0, so its state stays current for when it fades in.
            const auto y1 = x + StereoFloat (highPassOn) * (highPass.processSample (x).highPass - x);
            // The low-pass filters the high-pass blend y1, which places the two in series with the
            // high-pass first.
            const auto y = y1 + StereoFloat (lowPassOn) * (lowPass.processSample (y1).lowPass - y1);
            storeStereoFrame<stereo> (y, left, right, i);
        }

        // The lane states go back into the filters so the next block starts from them.
        highPass.end (state.highPass[0], state.highPass[1], stereo ? 2 : 1);
        lowPass.end (state.lowPass[0], state.lowPass[1], stereo ? 2 : 1);
    }
} // namespace

void processOutputFilters (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, float sampleRate,
                           OutputFilterState state) noexcept
{
    // Only one or two channels are filtered. Any other count leaves the buffer and all the
    // smoothers untouched.
    if (numChannels == 2)
        runOutputFilters<true> (buffer, numSamples, sampleRate, state);
    else if (numChannels == 1)
        runOutputFilters<false> (buffer, numSamples, sampleRate, state);
}
