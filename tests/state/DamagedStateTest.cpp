// A damaged or hostile project must never crash the host, and what cannot be read changes nothing.
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    class DamagedState : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            setReal (processor, ParameterIds::toneTilt, 22.0f);
            processor.setSlotPresetPath (1, "User/Before");
            good = saveState (processor);
        }

        juce::String goodXmlText()
        {
            return xmlOfBlock (good)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        }

        QelAudioProcessor processor;
        juce::MemoryBlock good;
    };

    juce::MemoryBlock randomBytes (juce::Random& random, int size)
    {
        juce::MemoryBlock block ((size_t) size);

        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = (char) random.nextInt (256);

        return block;
    }
} // namespace

TEST_F (DamagedState, UnreadableBlocksChangeNothing)
{
    juce::Random random (99);

    auto cut = good;
    cut.setSize (good.getSize() / 2);

    // The same wrapper around the text with one quote missing.
    const auto brokenText = xmlOfBlock (good)->toString().replaceFirstOccurrenceOf ("isStateA=\"1\"", "isStateA=\"1");
    juce::MemoryOutputStream brokenXml;
    brokenXml.write ("VC2!", 4);
    brokenXml.writeInt ((int) brokenText.getNumBytesAsUTF8());
    brokenXml << brokenText;
    brokenXml.writeByte (0);

    const std::pair<juce::MemoryBlock, const char*> cases[] {
        { {}, "empty" },
        { randomBytes (random, 3), "three random bytes" },
        { randomBytes (random, 5000), "random bytes" },
        { cut, "cut inside the XML text" },
        { brokenXml.getMemoryBlock(), "a valid wrapper around broken XML" },
        { blockOfXml ("<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"90.0\"/></QELParamsV3_RESET>"), "a slot blob, not a state" },
        { blockOfXml ("<SOMETHING_ELSE isStateA=\"0\"/>"), "another root" },
        { juce::MemoryBlock (goodXmlText().toRawUTF8(), goodXmlText().getNumBytesAsUTF8()), "XML without the wrapper" },
    };

    for (const auto& [block, why] : cases)
    {
        QelAudioProcessor fresh;
        setReal (fresh, ParameterIds::toneTilt, 22.0f);
        fresh.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_FALSE (fresh.getSlots().areSlotsInitialised()) << why;
        EXPECT_EQ (real (fresh, ParameterIds::toneTilt), 22.0f) << why;
        EXPECT_EQ (fresh.getSlots().liveSlot(), 0) << why;
        EXPECT_TRUE (storedBlob (fresh, 0).isEmpty()) << why;

        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (saveState (processor), good) << why;
    }

    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (good.getData(), -5);
    EXPECT_EQ (saveState (processor), good);
}

// JUCE's decoder trusts the count before the '.': a damaged count used to throw std::bad_alloc
// out of setStateInformation or allocate gigabytes. Now only that blob is left as it was.
TEST_F (DamagedState, AbsurdBase64CountsLeaveOnlyThatBlob)
{
    setReal (processor, ParameterIds::toneTilt, 37.0f);
    processor.prepareToPlay (48000.0, 512); // B holds tilt 37, the saved A holds 22
    const auto blobBBefore = storedBlob (processor, 1);
    ASSERT_FALSE (blobBBefore.isEmpty());

    auto source = xmlOfBlock (good);
    source->setAttribute ("isStateA", 0);
    source->setAttribute ("uiShortcutsEnabled", 0);
    source->getChildByName ("UI")->setAttribute ("presetBPath", "User/After");

    for (const auto* count : { "-1.AAAA", "99999999999.AA", "2000000000.AA", "70000.AAAA" })
    {
        source->getChildByName ("STATE_B")->deleteAllTextElements();
        source->getChildByName ("STATE_B")->addTextElement (count);

        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*source, state);
        restoreState (processor, state);

        EXPECT_EQ (storedBlob (processor, 1), blobBBefore) << count;
        EXPECT_EQ (processor.getSlots().liveSlot(), 1) << count;
        EXPECT_FALSE (processor.areShortcutsEnabled()) << count;
        EXPECT_EQ (processor.getSlotPresetPath (1), "User/After") << count;
        EXPECT_EQ (real (processor, ParameterIds::toneTilt), 37.0f) << count << ": B's stored values are live";
    }
}

// A slot blob of another tree type, as an older version stored its slots. Loading it as it stood
// made the live tree take its type, and every preset and pasted slot of this plug-in counted as
// foreign from then on; refusing it lost the user's values. It now gives its values under the
// live type.
TEST_F (DamagedState, ASlotOfAnotherTreeTypeRestoresItsValuesUnderTheLiveType)
{
    const auto olderSlot = [] (const char* tilt)
    {
        return blockOfXml (juce::String ("<QELParamsV2><PARAM id=\"toneTilt\" value=\"") + tilt + "\"/><PARAM id=\"tubeMix\" value=\"61.0\"/>"
                           + "<PARAM id=\"outLowCutFreq\" value=\"10.0\"/><PARAM id=\"bypassOn\" value=\"1.0\"/></QELParamsV2>");
    };

    restoreState (processor, blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><STATE_A>" + olderSlot ("44.0").toBase64Encoding() + "</STATE_A><STATE_B>"
                                         + olderSlot ("71.0").toBase64Encoding() + "</STATE_B></QELStateV3_RESET>"));

    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 44.0f);
    EXPECT_EQ (real (processor, ParameterIds::tubeMix), 61.0f);
    EXPECT_EQ (real (processor, ParameterIds::outLowCutFreq), 0.0f) << "an unmarked tree is migrated: 10 Hz meant OFF";
    EXPECT_EQ (real (processor, ParameterIds::bypassOn), 0.0f) << "the bypass is the processor's";
    EXPECT_EQ (processor.parameters.copyState().getType().toString(), "QELParamsV3_RESET");

    processor.switchToB();
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 71.0f);
    EXPECT_EQ (real (processor, ParameterIds::tubeMix), 61.0f);

    const auto saved = saveState (processor);

    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ (treeOfBlob (storedBlob (processor, slot)).getType().toString(), "QELParamsV3_RESET") << slot;

    EXPECT_EQ (saveThroughAFreshInstance (saved), saved);

    // A paste is refused instead: refused, it changes nothing and loses nothing.
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_FALSE (processor.setSlotState (slot, olderSlot ("20.0"))) << slot;
        EXPECT_EQ (saveState (processor), saved) << slot;
    }

    ASSERT_TRUE (processor.setSlotState (1, slotBlobWith (processor, { { ParameterIds::toneTilt, 61.0f } })));
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 61.0f) << "a slot of the plug-in's own type still pastes";
}

TEST_F (DamagedState, HugeAndOddAttributeValuesReadAsTheTablesSay)
{
    const juce::String hugeNumber = juce::String::repeatedString ("9", 400);
    const auto state = blockOfXml ("<QELStateV3_RESET isStateA=\"" + hugeNumber + "\" uiShortcutsEnabled=\"-2147483648\" globalBypassOn=\"4294967296\">"
                                                                                  "<UI dirtyA=\"99999999999\" hasBaselineB=\"1\" baselineB01=\""
                                   + hugeNumber + ",1" + juce::String::repeatedString ("0", 40) + ",nan,inf,-0\""
                                                                                                  " presetBPath=\""
                                   + juce::String::repeatedString ("x/", 5000) + "\"/></QELStateV3_RESET>");
    setReal (processor, ParameterIds::bypassOn, 1.0f);

    restoreState (processor, state);

    EXPECT_EQ (processor.getSlots().liveSlot(), 1) << "true only for a leading 1, t or y";
    EXPECT_TRUE (processor.areShortcutsEnabled()) << "non-zero";
    EXPECT_EQ (real (processor, ParameterIds::bypassOn), 0.0f) << "2^32 reads as 0, as JUCE reads it";
    EXPECT_EQ (processor.getSlotPresetPath (1).length(), 10000);

    const auto b = processor.getSlotBaseline (1);
    EXPECT_EQ (b[0], 0.0f) << "too large for a float";
    EXPECT_EQ (b[1], 0.0f);
    EXPECT_EQ (b[2], 0.0f);
    EXPECT_EQ (b[3], 0.0f);

    const auto saved = saveState (processor);
    EXPECT_EQ (saveThroughAFreshInstance (saved), saved);
}

// JUCE writes a parameter's value back into its tree only when the parameter changes, so an odd
// value in a restored slot used to stay in the saved state or not depending on what the instance
// held before the restore, and a host comparing saves saw two states for one project.
TEST (DamagedStateValues, OddParameterValuesSaveAlikeWhateverTheInstanceHeldBefore)
{
    struct Case
    {
        const char* what;
        const char* id;
        const char* slotTree;
    };

    const Case cases[] {
        { "out of range", ParameterIds::globalMix,
          "<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"globalMix\" value=\"-50\"/></QELParamsV3_RESET>" },
        { "not a number", ParameterIds::globalMix,
          "<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"globalMix\" value=\"abc\"/></QELParamsV3_RESET>" },
        { "inside the OFF zone", ParameterIds::outHighCutFreq,
          "<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"outHighCutFreq\" value=\"20000.0\"/></QELParamsV3_RESET>" },
        { "an element that is not PARAM", ParameterIds::outHighCutFreq,
          "<QELParamsV3_RESET><PARQM id=\"outHighCutFreq\" value=\"20000.0\"/></QELParamsV3_RESET>" },
    };

    for (const auto& c : cases)
    {
        const auto state = blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><STATE_A>" + blockOfXml (c.slotTree).toBase64Encoding()
                                       + "</STATE_A></QELStateV3_RESET>");

        QelAudioProcessor fresh;
        restoreState (fresh, state);
        const auto savedByFresh = saveState (fresh);

        // An instance that already held the value the restore ends with.
        QelAudioProcessor used;
        setReal (used, c.id, real (fresh, c.id));
        restoreState (used, state);
        const auto savedByUsed = saveState (used);

        EXPECT_EQ (savedByUsed, savedByFresh) << c.what << "\n"
                                              << xmlOfBlock (savedByFresh)->toString() << "\n"
                                              << xmlOfBlock (savedByUsed)->toString();
        EXPECT_EQ (saveThroughAFreshInstance (savedByFresh), savedByFresh) << c.what;
    }
}
