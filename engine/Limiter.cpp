/*
 * Peak limiter for one or two channels. Each sample's reduction jumps straight up to what keeps
 * the sample under the ceiling, and otherwise decays towards that need through a per-sample
 * release coefficient; a hard clamp then bounds the result. One smoother crossfades between the
 * untouched and the limited signal as the mode turns the limiter on or off, and a second glides
 * the release coefficient when the mode changes. The per-channel reduction is kept between blocks,
 * and both process and skip begin with setMode.
 */
#include "engine/Limiter.h"

#include "engine/StereoFloat.h"

#include <cmath>

namespace
{
    // Process-wide constants, computed in single precision when the plug-in loads (not on
    // first use, which would put a guarded static initialisation on the audio thread).
    const float limiterCeiling = std::pow (10.0f, -0.0005f);
    // The exponents are dB / 20: -0.0005 for -0.01 dB gives about 0.99885, and -0.00015 for -0.003
    // dB gives about 0.99965.
    const float limiterClampLevel = std::pow (10.0f, -0.00015f);

    constexpr int offMode = 0;
    constexpr int aggroMode = 2;
    constexpr float glideSeconds = 0.023f;
} // namespace

float Limiter::ceiling() noexcept
{
    return limiterCeiling;
}

float Limiter::clampLevel() noexcept
{
    return limiterClampLevel;
}

float Limiter::releaseCoefficient (int clipMode, float sampleRate) noexcept
{
    const auto releaseSeconds = clipMode == aggroMode ? 0.01f : 0.15f;
    // At 48 kHz the 150 ms release gives exp(-1/7200), about 0.999861, and AGGRO's 10 ms gives
    // exp(-1/480), about 0.997919.
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * releaseSeconds));
}

//==============================================================================
void Limiter::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = (float) spec.sampleRate;
    setRampLength (limiterOnSmoother, spec.sampleRate, glideSeconds);
    setRampLength (limiterReleaseSmoother, spec.sampleRate, glideSeconds);
    reset();
}

void Limiter::reset() noexcept
{
    limiterGainReduction[0] = limiterGainReduction[1] = 0.0f;

    for (auto* smoother : { &limiterOnSmoother, &limiterReleaseSmoother })
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void Limiter::startAt (int clipModeIndex) noexcept
{
    limiterRelease = releaseCoefficient (clipModeIndex, sampleRate);
    lastClipMode = clipModeIndex;
    // Begins settled: full blend for any mode but OFF, and that mode's release coefficient with no
    // glide.
    limiterOnSmoother.setCurrentAndTargetValue (clipModeIndex != offMode ? 1.0f : 0.0f);
    limiterReleaseSmoother.setCurrentAndTargetValue (limiterRelease);
}

void Limiter::setMode (int clipModeIndex) noexcept
{
    setSmootherTarget (limiterOnSmoother, clipModeIndex != offMode ? 1.0f : 0.0f);

    // A new mode glides from the old release coefficient to its own.
    if (clipModeIndex != lastClipMode)
    {
        limiterRelease = releaseCoefficient (clipModeIndex, sampleRate);
        setSmootherTarget (limiterReleaseSmoother, limiterRelease);
        lastClipMode = clipModeIndex;
    }
}

bool Limiter::isFadedOut() const noexcept
{
    return limiterOnSmoother.getCurrentValue() <= 0.0f && limiterOnSmoother.getTargetValue() <= 0.0f;
}

void Limiter::process (const juce::dsp::AudioBlock<float>& block, int clipModeIndex) noexcept
{
    setMode (clipModeIndex);

    const auto numSamples = (int) block.getNumSamples();

    // Nothing to blend in, so the samples pass unchanged. The smoothers still advance by the block
    // and the reduction is dropped, so fading back in starts from no reduction.
    if (isFadedOut())
    {
        limiterGainReduction[0] = limiterGainReduction[1] = 0.0f;
        limiterOnSmoother.skip (numSamples);
        limiterReleaseSmoother.skip (numSamples);
        return;
    }

    // Taken once per block; a settled release coefficient stays constant for every sample.
    const auto releaseRamping = limiterReleaseSmoother.isSmoothing();

    if (block.getNumChannels() == 2)
        run<true> (block, releaseRamping);
    else
        run<false> (block, releaseRamping);

    if (! releaseRamping)
        limiterReleaseSmoother.skip (numSamples);
}

void Limiter::skip (int numSamples, int clipModeIndex) noexcept
{
    setMode (clipModeIndex);
    limiterOnSmoother.skip (numSamples);

    // As in process, a faded-out limiter forgets its reduction.
    if (isFadedOut())
        limiterGainReduction[0] = limiterGainReduction[1] = 0.0f;
}

// One channel in lane 0 (the other lane idles on silence) or both channels together, each with
// its own gain.
template <bool stereo>
void Limiter::run (const juce::dsp::AudioBlock<float>& block, bool releaseRamping) noexcept
{
    const StereoFloat ceilingLevel (limiterCeiling), clampAt (limiterClampLevel), one (1.0f);
    const auto numSamples = (int) block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;
    StereoFloat reduction { limiterGainReduction[0], stereo ? limiterGainReduction[1] : 0.0f };
    auto release = limiterReleaseSmoother.getCurrentValue();

    for (int i = 0; i < numSamples; ++i)
    {
        const StereoFloat on (limiterOnSmoother.getNextValue());

        if (releaseRamping)
            release = limiterReleaseSmoother.getNextValue();

        const StereoFloat r (release);
        const auto x = loadStereoFrame<stereo> (left, right, i);
        const auto magnitude = abs (x);
        // target is the fraction of gain to remove: |x| = 2 needs 1 - 0.99885 / 2, about 0.50058,
        // while any sample at or below the ceiling needs none.
        const auto target = one - select (magnitude > ceilingLevel, ceilingLevel / magnitude, one);

        // Instant attack, exponential release towards the reduction this sample needs. Where the
        // target gain is 1/2 or more both subtractions from 1 are exact, so an attack applies the
        // target gain itself.
        reduction = select (reduction < target, target, (one - r) * target + r * reduction);
        const auto y = clamp (x * (one - reduction), StereoFloat (0.0f) - clampAt, clampAt);
        // on blends per sample: at 0 it passes x unchanged, at 1 it gives the limited y.
        storeStereoFrame<stereo> (x + on * (y - x), left, right, i);
    }

    // Saved for the next block; in mono only lane 0 is kept, and the second channel's value stays
    // as it was.
    limiterGainReduction[0] = reduction.left();

    if constexpr (stereo)
        limiterGainReduction[1] = reduction.right();
}
