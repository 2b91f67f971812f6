/*
 * Keeps one pointer per parameter into the tree's atomic values: attachTo fills them once, and
 * then takeSnapshot reads each with a single relaxed load per block. The snapshot turns the raw
 * values into engine units: switches are on above 0.5, the three percentage controls are divided
 * by 100, the choice index is truncated to an int, and gains, cutoffs and tilt pass through
 * unchanged. A snapshot taken before attachTo, or for an id the tree lacks, gets that parameter's
 * default.
 */
#include "engine/parameters/ParameterValues.h"

#include "engine/parameters/ParameterIds.h"

#include <cmath>

namespace
{
    float load (const std::atomic<float>* value, float defaultValue) noexcept
    {
        // The relaxed load reads each value on its own, with no ordering among the twelve. A null
        // pointer and a NaN or infinite value both end up at the default.
        const auto v = value != nullptr ? value->load (std::memory_order_relaxed) : defaultValue;
        return std::isfinite (v) ? v : defaultValue;
    }
} // namespace

//==============================================================================
void ParameterValues::attachTo (juce::AudioProcessorValueTreeState& parameters)
{
    // JUCE's getRawParameterValue returns null for an id the tree does not hold; load then falls
    // back to the default.
    bypassOnValue = parameters.getRawParameterValue (ParameterIds::bypassOn);
    inputGainValue = parameters.getRawParameterValue (ParameterIds::inputGain);
    outputGainValue = parameters.getRawParameterValue (ParameterIds::outputGain);
    trafoOnValue = parameters.getRawParameterValue (ParameterIds::trafoOn);
    outLowCutFreqValue = parameters.getRawParameterValue (ParameterIds::outLowCutFreq);
    outHighCutFreqValue = parameters.getRawParameterValue (ParameterIds::outHighCutFreq);
    globalMixValue = parameters.getRawParameterValue (ParameterIds::globalMix);
    clipModeValue = parameters.getRawParameterValue (ParameterIds::clipMode);
    tonePostValue = parameters.getRawParameterValue (ParameterIds::tonePost);
    toneTiltValue = parameters.getRawParameterValue (ParameterIds::toneTilt);
    tubeMixValue = parameters.getRawParameterValue (ParameterIds::tubeMix);
    tapeMixValue = parameters.getRawParameterValue (ParameterIds::tapeMix);
}

ParameterSnapshot ParameterValues::takeSnapshot() const noexcept
{
    const ParameterSnapshot defaults;
    ParameterSnapshot s;
    // Switches are stored as 0 or 1 floats, so the 0.5 threshold reads them as off or on.
    s.bypassOn = load (bypassOnValue, 0.0f) > 0.5f;
    s.inputGainDb = load (inputGainValue, defaults.inputGainDb);
    s.outputGainDb = load (outputGainValue, defaults.outputGainDb);
    s.trafoOn = load (trafoOnValue, 1.0f) > 0.5f;
    s.lowCutValue = load (outLowCutFreqValue, defaults.lowCutValue);
    s.highCutValue = load (outHighCutFreqValue, defaults.highCutValue);
    // 0..100 becomes 0..1, and a missing value gives 100, that is, fully wet.
    s.mixValue = load (globalMixValue, 100.0f) / 100.0f;
    // The cast truncates toward zero, so a stored 1.9 becomes index 1.
    s.clipModeIndex = (int) load (clipModeValue, (float) defaults.clipModeIndex);
    s.tonePostRequested = load (tonePostValue, 0.0f) > 0.5f;
    s.tilt = load (toneTiltValue, defaults.tilt);
    s.tube = load (tubeMixValue, 0.0f) / 100.0f;
    s.tape = load (tapeMixValue, 0.0f) / 100.0f;
    return s;
}
