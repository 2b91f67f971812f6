#include "state/ParameterValueReading.h"

#include <cmath>
#include <limits>

std::optional<float> readFiniteParameterValue (const juce::var& value)
{
    const auto number = (double) value;

    // Narrowing a double beyond a float's range is undefined, not infinite, so it is tested first.
    if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
        return {};

    return (float) number;
}
