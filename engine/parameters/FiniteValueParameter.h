#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

/** A host parameter of one of JUCE's types (juce::AudioParameterFloat, AudioParameterBool or
    AudioParameterChoice) that ignores a normalised value which is not a finite number: setValue
    with a NaN or an infinity leaves the parameter as it was. JUCE's own types take them: a NaN
    passes their clamp and is kept (a choice rounds it to its first item), an infinity becomes an
    end of the range; a NaN in a slider's value then never settles.

    JUCE declares setValue private in those types, so a subclass could override it but never hand
    a finite value on to JUCE's own. This class therefore owns the JUCE parameter and passes every
    call to it: for finite values, ranges, steps, texts and flags are JUCE's own, bit for bit.
    Its id, name and attributes are the JUCE parameter's.

    setValueNotifyingHost still tells the listeners the value it was given; the format client
    filters what a host sends before it gets here. */
template <typename JuceParameter>
class FiniteValueParameter final : public juce::RangedAudioParameter
{
public:
    explicit FiniteValueParameter (std::unique_ptr<JuceParameter> juceParameter)
        : juce::RangedAudioParameter (idOf (*juceParameter), juceParameter->name, attributesOf (*juceParameter))
        , parameter (std::move (juceParameter))
    {
    }

    float getValue() const override { return juceOwn().getValue(); }

    void setValue (float newValue) override
    {
        if (std::isfinite (newValue))
            juceOwn().setValue (newValue);
    }

    float getDefaultValue() const override { return juceOwn().getDefaultValue(); }
    juce::String getName (int maximumLength) const override { return juceOwn().getName (maximumLength); }
    juce::String getLabel() const override { return juceOwn().getLabel(); }
    int getNumSteps() const override { return juceOwn().getNumSteps(); }
    bool isDiscrete() const override { return juceOwn().isDiscrete(); }
    bool isBoolean() const override { return juceOwn().isBoolean(); }
    juce::String getText (float normalisedValue, int maximumLength) const override { return juceOwn().getText (normalisedValue, maximumLength); }
    float getValueForText (const juce::String& text) const override { return juceOwn().getValueForText (text); }
    bool isOrientationInverted() const override { return juceOwn().isOrientationInverted(); }
    bool isAutomatable() const override { return juceOwn().isAutomatable(); }
    bool isMetaParameter() const override { return juceOwn().isMetaParameter(); }
    Category getCategory() const override { return juceOwn().getCategory(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return parameter->getNormalisableRange(); }

private:
    static juce::ParameterID idOf (const JuceParameter& p) { return { p.paramID, p.getVersionHint() }; }

    static juce::AudioProcessorParameterWithIDAttributes attributesOf (const juce::AudioProcessorParameter& p)
    {
        return juce::AudioProcessorParameterWithIDAttributes()
            .withLabel (p.getLabel())
            .withCategory (p.getCategory())
            .withMeta (p.isMetaParameter())
            .withAutomatable (p.isAutomatable())
            .withInverted (p.isOrientationInverted());
    }

    // JUCE's types keep these overrides private; their public base declares them.
    juce::AudioProcessorParameter& juceOwn() noexcept { return *parameter; }
    const juce::AudioProcessorParameter& juceOwn() const noexcept { return *parameter; }

    std::unique_ptr<JuceParameter> parameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteValueParameter)
};
