// The VST3 client tells its host whether a state was loaded by restoring through the processor's
// CheckedStateRestore, which it finds as the client does, from the juce::AudioProcessor. The
// answer is true exactly when the processor took the block; a block it refused changed nothing.
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qel::test;

namespace
{
    struct Case
    {
        juce::MemoryBlock block;
        bool taken;
        const char* why;
    };

    juce::MemoryBlock withXml (const juce::MemoryBlock& state, const std::function<void (juce::XmlElement&)>& edit)
    {
        auto xml = xmlOfBlock (state);
        edit (*xml);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);
        return edited;
    }
} // namespace

TEST (CheckedStateRestore, AnswersWhetherTheProcessorTookTheBlock)
{
    QelAudioProcessor source;
    setReal (source, ParameterIds::toneTilt, 22.0f);
    source.setSlotPresetPath (1, "User/Saved");
    const auto good = saveState (source);

    auto withBytesAfter = good;
    withBytesAfter.append ("\0\0\0\0JUCEPrivateData", 19);

    auto cut = good;
    cut.setSize (good.getSize() / 2);

    auto withoutItsLastByte = good;
    withoutItsLastByte.setSize (good.getSize() - 1);

    juce::MemoryBlock noise (3000);
    juce::Random random (27);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    const Case cases[] {
        { good, true, "the state as written" },
        { withBytesAfter, true, "the state with bytes after it, as from a trailer that is none" },
        { withXml (good, [] (auto& xml)
                   { xml.getChildByName ("STATE_A")->deleteAllTextElements(); }),
          true, "a state whose live slot text is empty (read with what the slot held)" },
        { {}, false, "nothing" },
        { cut, false, "the state cut inside its text" },
        { withoutItsLastByte, false, "the state without its terminating zero" },
        { withXml (good, [] (auto& xml)
                   { xml.setTagName ("SOMETHING_ELSE"); }),
          false, "another root" },
        { blockOfXml ("<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"90.0\"/></QELParamsV3_RESET>"), false, "a slot blob, not a state" },
        { noise, false, "noise" },
    };

    for (const auto& [block, taken, why] : cases)
    {
        QelAudioProcessor processor;
        setReal (processor, ParameterIds::toneTilt, 60.0f);
        const auto before = saveState (processor);

        juce::AudioProcessor& asTheClientHoldsIt = processor;
        auto* checked = dynamic_cast<CheckedStateRestore*> (&asTheClientHoldsIt);
        ASSERT_NE (checked, nullptr);

        EXPECT_EQ (checked->restoreStateInformation (block.getData(), (int) block.getSize()), taken) << why;
        EXPECT_EQ (processor.getSlots().areSlotsInitialised(), taken) << why;

        if (taken)
            EXPECT_EQ (processor.getSlotPresetPath (1), "User/Saved") << why;
        else
            EXPECT_EQ (saveState (processor), before) << why;
    }
}
