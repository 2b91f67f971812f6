#pragma once

#include "engine/stages/character/CharacterChainState.h"
#include "engine/dsp/Decibels.h"
#include "engine/dsp/FastExpLog.h"
#include "engine/dsp/Saturation.h"
#include "engine/dsp/StereoBiquad.h"
#include "engine/dsp/StereoFloat.h"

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
        static constexpr float drivePerShare = 10.0f; // the drive grows from 1 to 11 with the saturated share
        static constexpr float makeDownDb = -10.0f;   // the level drop at the full amount

        TubeStage (CharacterChainState& chainToUse, bool useTanh27, int numChannelsToUse) noexcept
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

        /** The values that follow the amount, for a block with the amount at rest. */
        forcedinline void setAmount (float tubeNow) noexcept
        {
            setShares (tubeNow);
            makeDown = decibelsToGain (makeDownDecibels (tubeNow));
        }

        /** The same values for one sample while the amount glides, the make-down through the
            inline exponential (FastExpLog.h) instead of a call into the maths library. */
        forcedinline void glideAmount (float tubeNow) noexcept { glideAmount (tubeNow, fastDecibelsToGain (makeDownDecibels (tubeNow))); }

        /** glideAmount with the make-down's gain worked out already, for a loop that works out
            two levels at once. */
        forcedinline void glideAmount (float tubeNow, float makeDownGain) noexcept
        {
            setShares (tubeNow);
            makeDown = makeDownGain;
        }

        /** The level drop at an amount, in dB. */
        static float makeDownDecibels (float tubeNow) noexcept { return makeDownDb * tubeNow; }

        forcedinline StereoFloat processSample (StereoFloat x) noexcept
        {
            const auto y = prePeak.processSample (x);
            const auto s = saturate (y * drive, tanh27);

            // The dry part of the blend is the unfiltered input.
            return postPeak.processSample (dryShare * x + saturatedShare * s) * makeDown;
        }

    private:
        forcedinline void setShares (float tubeNow) noexcept
        {
            const auto share = tubeCurve (tubeNow);
            saturatedShare = share;
            dryShare = 1.0f - share;
            drive = drivePerShare * share + 1.0f;
        }

        CharacterChainState& chain;
        const bool tanh27;
        const int numChannels;
        Section prePeak, postPeak;
        // Per-block values (per sample while the amount glides), held in both lanes: the share of
        // the saturated signal in the blend, which also sets the drive; the dry input's share; and
        // the make-down, the level drop that follows the amount.
        StereoFloat saturatedShare { 0.0f };
        StereoFloat dryShare { 1.0f };
        StereoFloat drive { 1.0f };
        StereoFloat makeDown { 1.0f };
    };

} // namespace QEL_STEREO_LANES
