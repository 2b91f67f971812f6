#pragma once

#include "engine/CharacterChain.h"
#include "engine/Decibels.h"
#include "engine/Saturation.h"
#include "engine/StereoBiquad.h"
#include "engine/StereoFloat.h"

#include <cmath>

inline namespace QEL_STEREO_LANES
{

    /** The tube stage of one chain over a run of frames: a peak in front of a driven soft saturator,
        blended with the dry input, a peak after it and a level drop that follows the drive. Section
        runs its filters: a StereoBiquad, or a StereoBiquadAnyPrecision where a set needs double
        precision. */
    template <typename Section>
    class TubeStage
    {
    public:
        TubeStage (CharacterChain& chainToUse, bool useTanh27, int numChannelsToUse) noexcept
            : chain (chainToUse)
            , tanh27 (useTanh27)
            , numChannels (numChannelsToUse)
            , prePeak (Section::begin (chain.tubePrePeak.filters[0], chain.tubePrePeak.filters[1]))
            , postPeak (Section::begin (chain.tubePostPeak.filters[0], chain.tubePostPeak.filters[1]))
        {
        }

        void finish() noexcept
        {
            prePeak.end (chain.tubePrePeak.filters[0], chain.tubePrePeak.filters[1], numChannels);
            postPeak.end (chain.tubePostPeak.filters[0], chain.tubePostPeak.filters[1], numChannels);
        }

        void setAmount (float tubeNow) noexcept
        {
            const auto f = tubeCurve (tubeNow);
            blend = f;
            dryShare = 1.0f - f;
            drive = 10.0f * f + 1.0f;
            level = decibelsToGain (-10.0f * tubeNow);
        }

        forcedinline StereoFloat processSample (StereoFloat x) noexcept
        {
            const auto y = prePeak.processSample (x);
            const auto s = saturate (y * drive, tanh27);

            // The dry part of the blend is the unfiltered input.
            return postPeak.processSample (dryShare * x + blend * s) * level;
        }

    private:
        CharacterChain& chain;
        const bool tanh27;
        const int numChannels;
        Section prePeak, postPeak;
        // Per-block values (per sample while the amount glides), held in both lanes.
        StereoFloat blend { 0.0f };    // F: share of the saturated signal, which also sets the drive
        StereoFloat dryShare { 1.0f }; // 1 - F
        StereoFloat drive { 1.0f };    // 1 + 10 F
        StereoFloat level { 1.0f };    // G: the make-down that follows the drive
    };

} // namespace QEL_STEREO_LANES
