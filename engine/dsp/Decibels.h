#pragma once

#include <cmath>

/** A level in dB as a linear gain factor, with -100 dB and below as silence: the engine's one
    conversion, for the gain parameters, the designs' gains and the stages' level changes alike. */
inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}
