#pragma once

#include "engine/StereoFloat.h"

#include <cmath>

inline namespace QEL_STEREO_LANES
{

    // The shapers of Saturation.h on both channels of a frame at once: the same arithmetic, lane by
    // lane, so each lane gives exactly what the one-channel form gives.

    inline StereoFloat rationalTanh (StereoFloat x) noexcept
    {
        const auto y = clamp (x, -3.0f, 3.0f);
        const auto ySquared = y * y;
        return y * (27.0f + ySquared) / (27.0f + 9.0f * ySquared);
    }

    inline StereoFloat saturate (StereoFloat x, bool tanh27) noexcept
    {
        if (tanh27)
            return rationalTanh (x);

        return { std::tanh (x.left()), std::tanh (x.right()) };
    }

} // namespace QEL_STEREO_LANES
