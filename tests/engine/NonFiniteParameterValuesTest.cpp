// A host can send a NaN or an infinite normalised value, through its edit controller or its
// automation. The VST3 client drops them before they reach a parameter, and the parameters ignore
// them as well, whoever calls setValue: each keeps the value it had, in the audio and in the saved
// state. (JUCE's parameters took them: a NaN passed their clamp and was kept, a choice rounding it
// to its first item; an infinity became an end of the range.)
#include "tests/engine/EngineTestSupport.h"
#include "state/slots/SlotBlobText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace
{
    using namespace qel::test;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    struct HostileValue
    {
        const char* name;
        float normalised;
        bool notifyingHost; // through setValueNotifyingHost, as JUCE's VST3 client does, or setValue
    };

    const HostileValue hostileValues[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), true },
        { "+Inf", std::numeric_limits<float>::infinity(), true },
        { "-Inf", -std::numeric_limits<float>::infinity(), true },
        { "NaN by setValue", std::numeric_limits<float>::quiet_NaN(), false },
        { "+Inf by setValue", std::numeric_limits<float>::infinity(), false },
        { "-Inf by setValue", -std::numeric_limits<float>::infinity(), false },
    };

    void set (juce::AudioProcessorParameter& parameter, float normalised, bool notifyingHost)
    {
        if (notifyingHost)
            parameter.setValueNotifyingHost (normalised);
        else
            parameter.setValue (normalised);
    }

    /** Every stage engaged, so that every parameter changes the sound; bypass off, the mix at 50 %.
        On a ChainHost the tape's drift is seeded, so that two of them sound alike. */
    template <typename Processor = ChainHost>
    std::unique_ptr<Processor> makeProcessor()
    {
        auto processor = std::make_unique<Processor>();
        engageTheCharacterCoreAtFull (*processor);
        engageEverything (*processor);
        setParameter (*processor, ParameterIds::toneTilt, 30.0f);

        if constexpr (std::is_same_v<Processor, ChainHost>)
            processor->chain.setDriftSeed (5);

        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    /** Loud enough for the limiter to work. */
    juce::AudioBuffer<float> programme()
    {
        return makeSignal (2, 6 * blockSize, sine (220.0, sampleRate, 2.0f));
    }

    bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** Every value attribute anywhere in the element, as text. */
    void collectValues (const juce::XmlElement& element, juce::StringArray& values)
    {
        if (element.hasAttribute ("value"))
            values.add (element.getStringAttribute ("value"));

        for (auto* child : element.getChildIterator())
            collectValues (*child, values);
    }

    /** Every number a saved state holds, as text: the values in both slots' parameter trees and
        both baselines. */
    juce::StringArray numbersIn (const juce::MemoryBlock& state)
    {
        juce::StringArray numbers;
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

        if (xml == nullptr)
            return numbers;

        for (const auto* slot : { "STATE_A", "STATE_B" })
        {
            juce::MemoryBlock blob;

            if (const auto* element = xml->getChildByName (slot); element != nullptr && SlotBlobText::decode (element->getAllSubText(), blob))
                if (const auto tree = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
                    collectValues (*tree, numbers);
        }

        if (const auto* ui = xml->getChildByName ("UI"))
            for (const auto* baseline : { "baselineA01", "baselineB01" })
                numbers.addTokens (ui->getStringAttribute (baseline), ",", {});

        return numbers;
    }
} // namespace

TEST (NonFiniteParameterValues, LeaveTheParameterAndTheSoundAsTheyWere)
{
    // For each parameter, one instance gets the hostile values one after the other, by both
    // routes; its twin gets none. Their parameters keep equal values, and their outputs stay
    // bit-identical and finite throughout.
    const auto count = makeProcessor()->getParameters().size();
    ASSERT_EQ (count, 12);

    for (int index = 0; index < count; ++index)
    {
        auto hostile = makeProcessor();
        auto twin = makeProcessor();
        auto& parameter = *hostile->getParameters()[index];
        auto& twinParameter = *twin->getParameters()[index];
        SCOPED_TRACE (parameter.getName (64).toStdString());

        // A value away from both ends and from the default, which a hostile value would move.
        parameter.setValueNotifyingHost (0.3f);
        twinParameter.setValueNotifyingHost (0.3f);

        for (const auto& value : hostileValues)
        {
            SCOPED_TRACE (value.name);
            set (parameter, value.normalised, value.notifyingHost);
            ASSERT_EQ (parameter.getValue(), twinParameter.getValue());

            auto heard = programme();
            auto expected = programme();
            processInBlocks (*hostile, heard, blockSize);
            processInBlocks (*twin, expected, blockSize);

            ASSERT_TRUE (allFinite (heard));
            ASSERT_TRUE (bitIdentical (heard, expected));
        }
    }
}

TEST (NonFiniteParameterValues, NeverReachTheAudioOrTheSavedState)
{
    // Every parameter hostile at once: the audio stays finite, the saved state holds the numbers
    // of a twin that got no hostile value, all finite, and a new instance restored from it holds
    // the values the twin's restore holds.
    for (const auto& value : hostileValues)
    {
        SCOPED_TRACE (value.name);
        auto processor = makeProcessor<QelAudioProcessor>();
        auto twin = makeProcessor<QelAudioProcessor>();

        for (auto* parameter : processor->getParameters())
            set (*parameter, value.normalised, value.notifyingHost);

        auto heard = programme();
        processInBlocks (*processor, heard, blockSize);
        EXPECT_TRUE (allFinite (heard));

        juce::MemoryBlock state, twinState;
        processor->getStateInformation (state);
        twin->getStateInformation (twinState);
        const auto numbers = numbersIn (state);
        EXPECT_EQ (numbers.size(), 2 * 11 + 2 * 11);
        EXPECT_EQ (numbers, numbersIn (twinState));

        for (const auto& text : numbers)
            EXPECT_TRUE (std::isfinite (text.getDoubleValue()) && ! text.containsIgnoreCase ("nan") && ! text.containsIgnoreCase ("inf")) << text;

        auto restored = std::make_unique<QelAudioProcessor>();
        auto twinRestored = std::make_unique<QelAudioProcessor>();
        restored->setStateInformation (state.getData(), (int) state.getSize());
        twinRestored->setStateInformation (twinState.getData(), (int) twinState.getSize());

        for (int i = 0; i < restored->getParameters().size(); ++i)
        {
            const auto* parameter = restored->getParameters()[i];
            EXPECT_EQ (parameter->getValue(), twinRestored->getParameters()[i]->getValue()) << parameter->getName (64);
        }
    }
}
