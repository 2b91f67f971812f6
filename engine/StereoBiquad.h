#pragma once

#include "engine/Biquad.h"
#include "engine/StereoFloat.h"

inline namespace QEL_STEREO_LANES
{

/** The two sections of a channel pair run together: lane 0 is the first channel's section, lane 1
    the second's. Taken from the sections for a run of samples and put back after it; only the
    channels in use are put back, so a mono run leaves the second section as it was. */
struct StereoBiquad
{
    StereoFloat b0, b1, b2, a1, a2;
    StereoFloat s1, s2;

    static StereoBiquad begin (const Biquad& left, const Biquad& right) noexcept
    {
        const auto l = left.beginRun();
        const auto r = right.beginRun();

        return { { l.b0, r.b0 }, { l.b1, r.b1 }, { l.b2, r.b2 }, { l.a1, r.a1 }, { l.a2, r.a2 }, { l.s1, r.s1 }, { l.s2, r.s2 } };
    }

    void end (Biquad& left, Biquad& right, int numChannels) const noexcept
    {
        left.endRun ({ b0.left(), b1.left(), b2.left(), a1.left(), a2.left(), s1.left(), s2.left() });

        if (numChannels > 1)
            right.endRun ({ b0.right(), b1.right(), b2.right(), a1.right(), a2.right(), s1.right(), s2.right() });
    }

    StereoFloat processSample (StereoFloat x) noexcept
    {
        // The order of operations of Biquad::Kernel (and so of juce::dsp::IIR::Filter).
        const auto y = (x * b0) + s1;
        s1 = (x * b1) - (y * a1) + s2;
        s2 = (x * b2) - (y * a2);
        return y;
    }

    void snapToZero() noexcept
    {
        s1 = ::snapToZero (s1);
        s2 = ::snapToZero (s2);
    }
};

} // namespace QEL_STEREO_LANES
