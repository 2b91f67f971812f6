#include "engine/stages/Limiter.h"

#include "engine/dsp/StereoFloat.h"

#include <cmath>

namespace
{
    // Process-wide constants, computed in single precision when the plug-in loads (not on
    // first use, which would put a guarded static initialisation on the audio thread).
    const float limiterCeiling = std::pow (10.0f, -0.0005f);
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

    if (isFadedOut())
    {
        limiterGainReduction[0] = limiterGainReduction[1] = 0.0f;
        limiterOnSmoother.skip (numSamples);
        limiterReleaseSmoother.skip (numSamples);
        return;
    }

    const auto fullyOn = ! limiterOnSmoother.isSmoothing() && limiterOnSmoother.getCurrentValue() == 1.0f;
    const auto releaseRamping = limiterReleaseSmoother.isSmoothing();

    if (block.getNumChannels() == 2)
        runFor<true> (block, fullyOn, releaseRamping);
    else
        runFor<false> (block, fullyOn, releaseRamping);

    if (! releaseRamping)
        limiterReleaseSmoother.skip (numSamples);
}

template <bool stereo>
void Limiter::runFor (const juce::dsp::AudioBlock<float>& block, bool fullyOn, bool releaseRamping) noexcept
{
    if (fullyOn)
        releaseRamping ? run<stereo, true, true> (block) : run<stereo, true, false> (block);
    else
        releaseRamping ? run<stereo, false, true> (block) : run<stereo, false, false> (block);
}

void Limiter::skip (int numSamples, int clipModeIndex) noexcept
{
    setMode (clipModeIndex);
    limiterOnSmoother.skip (numSamples);

    if (isFadedOut())
        limiterGainReduction[0] = limiterGainReduction[1] = 0.0f;
}

// One channel in lane 0 (the other lane idles on silence) or both channels together, each with
// its own gain. The loop works on copies of the smoothers, which it can keep in registers (the
// members could share memory with the samples as far as the compiler knows), and puts them back
// after the block.
template <bool stereo, bool fullyOn, bool releaseRamping>
void Limiter::run (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const StereoFloat ceilingLevel (limiterCeiling), clampAt (limiterClampLevel), zero (0.0f), one (1.0f);
    const auto numSamples = (int) block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;
    auto onGlide = limiterOnSmoother;
    auto releaseGlide = limiterReleaseSmoother;
    StereoFloat reduction { limiterGainReduction[0], stereo ? limiterGainReduction[1] : 0.0f };
    StereoFloat release (releaseGlide.getCurrentValue());
    StereoFloat keep (one - release);

    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (releaseRamping)
        {
            release = StereoFloat (releaseGlide.getNextValue());
            keep = one - release;
        }

        const auto x = loadStereoFrame<stereo> (left, right, i);

        // The reduction this sample needs: 1 - ceiling / |x| above the ceiling, where the quotient
        // is below 1, and 0 wherever the quotient reaches 1 (|x| at or below the ceiling, silence
        // included, where it is infinite).
        const auto target = max (zero, one - ceilingLevel / abs (x));

        // Instant attack, exponential release towards the reduction this sample needs. Where the
        // target gain is 1/2 or more both subtractions from 1 are exact, so an attack applies the
        // target gain itself.
        reduction = select (reduction < target, target, keep * target + release * reduction);
        const auto y = clamp (x * (one - reduction), zero - clampAt, clampAt);

        // Fully on, x + (y - x) is what the blend's factor of 1 gives, bit for bit.
        if constexpr (fullyOn)
        {
            storeStereoFrame<stereo> (x + (y - x), left, right, i);
        }
        else
        {
            const StereoFloat on (onGlide.getNextValue());
            storeStereoFrame<stereo> (x + on * (y - x), left, right, i);
        }
    }

    if constexpr (! fullyOn)
        limiterOnSmoother = onGlide;

    if constexpr (releaseRamping)
        limiterReleaseSmoother = releaseGlide;

    limiterGainReduction[0] = reduction.left();

    if constexpr (stereo)
        limiterGainReduction[1] = reduction.right();
}
