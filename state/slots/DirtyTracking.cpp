// Dirty tracking: each compare slot remembers the values its preset had (its baseline) and
// whether they have been changed since. The listener runs on whichever thread changed a tracked
// parameter, the host's audio thread under automation included, so everything it reaches is
// atomic, takes no lock and allocates nothing.
#include "engine/QelAudioProcessor.h"
#include "state/slots/CompareSlotIndex.h"
#include "state/NormalisedValue.h"

namespace
{
    // Long enough to cover reading the eleven values; captureBaseline clears it as soon as it is done.
    constexpr std::uint32_t suppressionMs = 200;

    // A parameter's normalised value, its default when it is NaN (a host can set one through its
    // controller): the saved state writes such a parameter as its default, and what a slot is
    // compared with must be what a restore brings back.
    float currentNormalised (const juce::RangedAudioParameter& parameter) noexcept
    {
        const auto value = parameter.getValue();
        return std::isnan (value) ? parameter.getDefaultValue() : value;
    }
} // namespace

void QelAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (isDirtyTrackingSuppressed())
        return;

    for (const auto& id : trackedParamIds)
    {
        if (id == parameterID)
        {
            // The comparison reads every tracked parameter's current value, not just this one.
            updateDirtyFlag (liveSlot());
            return;
        }
    }
}

void QelAudioProcessor::updateDirtyFlag (int slot)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load())
    {
        slotDirty[slot] = false;
        return;
    }

    bool dirty = false;

    for (int i = 0; i < numTrackedParameters && ! dirty; ++i)
    {
        const auto* parameter = trackedParams[i];

        if (parameter == nullptr)
            continue;

        const auto& rule = trackedRules[i];
        const auto current = quantiseTrackedValue (parameter, rule, currentNormalised (*parameter));
        const auto baseline = quantiseTrackedValue (parameter, rule, slotBaseline[slot][i].load());
        dirty = ! trackedValuesMatch (parameter, rule, current, baseline);
    }

    if (slotDirty[slot].exchange (dirty) != dirty)
        requestUIUpdate();
}

void QelAudioProcessor::captureBaseline (int slot)
{
    slot = clampSlot (slot);

    // A change arriving on another thread while the values are read is ignored; tracking
    // resumes as soon as they are.
    suppressDirtyTracking();

    for (int i = 0; i < numTrackedParameters; ++i)
        slotBaseline[slot][i] = trackedParams[i] != nullptr ? clampNormalised (currentNormalised (*trackedParams[i])) : 0.0f;

    slotHasBaseline[slot] = true;
    slotDirty[slot] = false;

    clearDirtySuppression();
}

void QelAudioProcessor::captureBaselineIfMissing (int slot)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load())
        captureBaseline (slot);
}

void QelAudioProcessor::suppressDirtyTracking()
{
    const auto until = juce::Time::getMillisecondCounter() + suppressionMs;
    auto current = dirtySuppressUntilMs.load();

    // Only ever raises the deadline.
    while (current < until && ! dirtySuppressUntilMs.compare_exchange_weak (current, until))
    {
    }
}

void QelAudioProcessor::clearDirtySuppression()
{
    dirtySuppressUntilMs = 0;
}

bool QelAudioProcessor::isDirtyTrackingSuppressed() const
{
    return juce::Time::getMillisecondCounter() < dirtySuppressUntilMs.load();
}
