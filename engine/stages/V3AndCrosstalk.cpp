/*
 * Shapes a block in place with the V3 shaper and then leaks each channel into the other. process
 * runs processV3 only when V3 is on, then processCrosstalk only for a two-channel block, so the
 * leak always follows the shaper. processV3 reads each channel's drift from its own table row,
 * advancing a per-channel phase by a per-channel step. It turns that drift into a small bias and
 * drive for the shaper, and stores the phases back after the block so the wander carries on into
 * the next one.
 */
#include "engine/stages/V3AndCrosstalk.h"

#include "engine/stages/DriftTable.h"
#include "engine/dsp/Saturation.h"
#include "engine/dsp/StereoFloat.h"

namespace
{
    // One channel (float) or both at once (StereoFloat), the same arithmetic in each lane.
    template <typename Sample>
    Sample v3Shape (Sample x, Sample k, Sample bias, Sample amount, bool tanh27) noexcept
    {
        using std::max;

        const auto atBias = saturate (k * bias, tanh27);
        const auto shaped = saturate (k * (x + bias), tanh27);

        // The slope floor keeps the division tame if the bias ever sat deep in the shaper's flat part.
        const auto slope = max (k * (Sample (1.0f) - atBias * atBias), Sample (0.05f));
        // At x = 0 the shaped value equals atBias, so the result is 0 for any amount; an amount of
        // 0 returns x unchanged.
        return x + amount * ((shaped - atBias) / slope - x);
    }
} // namespace

float v3Saturate (float x, float k, float bias, float amount, bool tanh27) noexcept
{
    // The one-channel path uses the same template as each stereo lane, so both give the same
    // arithmetic.
    return v3Shape (x, k, bias, amount, tanh27);
}

void V3AndCrosstalk::process (const juce::dsp::AudioBlock<float>& block, bool v3On, float amountNow, bool tanh27) noexcept
{
    if (v3On)
        processV3 (block, amountNow, tanh27);

    if (block.getNumChannels() == 2)
        processCrosstalk (block);
}

void V3AndCrosstalk::processV3 (const juce::dsp::AudioBlock<float>& block, float amountNow, bool tanh27) noexcept
{
    const auto amount = amountPerUnit * amountNow;
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = (int) block.getNumChannels();

    if (numChannels == 2)
    {
        // Both channels together, each on its own row, step and phase.
        const auto* leftRow = driftTable.rows[tableRow (0)];
        const auto* rightRow = driftTable.rows[tableRow (1)];
        auto leftPhase = driftPhase[0];
        auto rightPhase = driftPhase[1];
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFloat drift { readDriftTable (leftPhase, phaseStep (0), leftRow),
                                      readDriftTable (rightPhase, phaseStep (1), rightRow) };
            // For example, a drift of 1 gives a bias of 0.0016 and a k of 1.018.
            const auto bias = StereoFloat (0.0016f) * drift;
            const auto k = StereoFloat (1.012f) + StereoFloat (0.006f) * drift;
            const auto y = v3Shape<StereoFloat> ({ left[i], right[i] }, k, bias, amount, tanh27);
            left[i] = y.left();
            right[i] = y.right();
        }

        // The loop advanced local copies of the phases; storing them here lets the next block
        // continue the wander.
        driftPhase[0] = leftPhase;
        driftPhase[1] = rightPhase;
        return;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* row = driftTable.rows[tableRow (c)];
        const auto step = phaseStep (c);
        // Only two phases are stored; c & 1 keeps the index within them.
        auto phase = driftPhase[c & 1];
        auto* samples = block.getChannelPointer ((size_t) c);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto drift = readDriftTable (phase, step, row);
            const auto bias = 0.0016f * drift;
            const auto k = 1.012f + 0.006f * drift;
            samples[i] = v3Saturate (samples[i], k, bias, amount, tanh27);
        }

        driftPhase[c & 1] = phase;
    }
}

void V3AndCrosstalk::processCrosstalk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        // Both inputs are read before either is written, so each side leaks the other's unleaked
        // sample: l = 1, r = 0 gives 1 and 0.001.
        const auto l = left[i];
        const auto r = right[i];
        left[i] = l + crosstalkLeak * r;
        right[i] = r + crosstalkLeak * l;
    }
}
