// Dirty tracking: each compare slot remembers the values its preset had (its baseline) and
// whether they have been changed since. The listener runs on whichever thread changed a tracked
// parameter, the host's audio thread under automation included, so everything it reaches is
// atomic, takes no lock and allocates nothing.
#include "state/slots/CompareSlots.h"

#include "state/NormalisedValue.h"
#include "state/slots/CompareSlotIndex.h"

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

int CompareSlots::trackedIndexOf (const juce::String& parameterID) const noexcept
{
    for (int i = 0; i < numTrackedParameters; ++i)
        if (trackedParams[i] != nullptr && &parameterID == &trackedParams[i]->paramID)
            return i;

    for (int i = 0; i < numTrackedParameters; ++i)
        if (trackedParamIds[i] == parameterID)
            return i;

    return -1;
}

void CompareSlots::parameterChanged (int trackedIndex)
{
    if (trackedIndex < 0 || trackedIndex >= numTrackedParameters || isDirtyTrackingSuppressed())
        return;

    // The comparison reads every tracked parameter's current value, not just this one.
    updateDirtyFlag (liveSlot(), trackedIndex);
}

void CompareSlots::updateDirtyFlag (int slot, int changedFirst)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load())
    {
        slotDirty[slot] = false;
        return;
    }

    const auto differsFromBaseline = [this, slot] (int i)
    {
        const auto* parameter = trackedParams[i];

        if (parameter == nullptr)
            return false;

        const auto& rule = trackedRules[i];
        const auto current = quantiseTrackedValue (parameter, rule, currentNormalised (*parameter));
        return trackedCompareKey (*parameter, rule, current) != slotBaselineKey[slot][i].load();
    };

    // Dirty when any parameter differs, so the one that just changed may answer alone.
    auto dirty = changedFirst >= 0 && changedFirst < numTrackedParameters && differsFromBaseline (changedFirst);

    for (int i = 0; i < numTrackedParameters && ! dirty; ++i)
        dirty = i != changedFirst && differsFromBaseline (i);

    if (slotDirty[slot].exchange (dirty) != dirty)
        requestUIUpdate();
}

void CompareSlots::setBaselineValue (int slot, int trackedIndex, float normalised)
{
    slotBaseline[slot][trackedIndex] = normalised;

    if (const auto* parameter = trackedParams[trackedIndex])
    {
        const auto& rule = trackedRules[trackedIndex];
        slotBaselineKey[slot][trackedIndex] = trackedCompareKey (*parameter, rule, quantiseTrackedValue (parameter, rule, normalised));
    }
}

void CompareSlots::captureBaseline (int slot)
{
    slot = clampSlot (slot);
    const LiveParameterTree::ScopedChange change (liveTree);

    // A change arriving on another thread while the values are read is ignored; tracking
    // resumes as soon as they are.
    suppressDirtyTracking();

    for (int i = 0; i < numTrackedParameters; ++i)
        setBaselineValue (slot, i, trackedParams[i] != nullptr ? clampNormalised (currentNormalised (*trackedParams[i])) : 0.0f);

    slotHasBaseline[slot] = true;
    slotDirty[slot] = false;

    clearDirtySuppression();
}

void CompareSlots::captureBaselineIfMissing (int slot)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load())
        captureBaseline (slot);
}

void CompareSlots::suppressDirtyTracking()
{
    dirtySuppressUntilMs.raiseTo (juce::Time::getMillisecondCounter() + suppressionMs);
}

void CompareSlots::clearDirtySuppression()
{
    dirtySuppressUntilMs.clear();
}

bool CompareSlots::isDirtyTrackingSuppressed() const
{
    return dirtySuppressUntilMs.isPending (juce::Time::getMillisecondCounter());
}
