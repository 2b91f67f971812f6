// What a preset file, a saved state or a slot blob holds can never poison the plug-in: no value
// that is not a finite number reaches a parameter, whatever element carries it; a document that
// is cut short or damaged changes nothing at all; and whatever is accepted saves and restores.
#include "tests/state/StateTestSupport.h"

#include "state/StrictXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

using namespace qel::test;

namespace
{
    // Every parameter's value, real and normalised, is a finite number.
    ::testing::AssertionResult allParametersAreFinite (QelAudioProcessor& processor)
    {
        for (const auto* id : ParameterIds::all)
        {
            const auto realValue = real (processor, id);
            const auto normalised = parameter (processor, id).getValue();

            if (! std::isfinite (realValue) || ! std::isfinite (normalised))
                return ::testing::AssertionFailure() << id << " is " << realValue << " (normalised " << normalised << ")";
        }

        return ::testing::AssertionSuccess();
    }

    // The real value a parameter settles on when it is given this one.
    float settled (QelAudioProcessor& processor, const char* id, float value)
    {
        auto& p = parameter (processor, id);
        return p.convertFrom0to1 (p.convertTo0to1 (value));
    }

    float defaultOf (QelAudioProcessor& processor, const char* id)
    {
        auto& p = parameter (processor, id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }

    juce::File writePreset (const juce::String& name, const juce::String& text)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hostile").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    juce::MemoryBlock stateWithSlots (const juce::MemoryBlock& blobA, const juce::MemoryBlock& blobB, bool aIsLive)
    {
        return blockOfXml (juce::String ("<QELStateV3_RESET isStateA=\"") + (aIsLive ? "1" : "0") + "\"><STATE_A>" + blobA.toBase64Encoding()
                           + "</STATE_A><STATE_B>" + blobB.toBase64Encoding() + "</STATE_B></QELStateV3_RESET>");
    }

    // A finite number beyond a float's range, which the parameter takes as the end of its range
    // on that side.
    constexpr auto beyondTheTop = std::numeric_limits<float>::infinity();
    constexpr auto beyondTheBottom = -std::numeric_limits<float>::infinity();

    // Spellings of a value that JUCE's number reading accepts, and what it reads when that is a
    // finite number; nothing for the spellings that are refused.
    struct Spelling
    {
        const char* text;
        std::optional<float> reads;
    };

    const Spelling spellings[] {
        { "nan", {} },
        { "NaN", {} },
        { "-nan", {} },
        { "inf", {} },
        { "-inf", {} },
        { "+INF", {} },
        { "1e999", {} }, // infinite even in double precision
        { "-1e999", {} },
        { "3.5e38", beyondTheTop },
        { "1e39", beyondTheTop },
        { "1e40", beyondTheTop },
        { "-1e40", beyondTheBottom },
        // JUCE's reader gathers an exponent in an int, which these overflow.
        { "1e56764018029700", {} },
        { "-5.36e-56764018029700", 0.0f },
        { "0x1p3", 0.0f }, // JUCE reads the 0 and stops
        { "+5", 5.0f },
        { " \t5 ", 5.0f },
        { "5abc", 5.0f },
        { "1e1", 10.0f },
    };

    // The real value a parameter settles on when a document gives it what a spelling reads.
    float settledFromSpelling (QelAudioProcessor& processor, const char* id, float reads)
    {
        const auto& range = parameter (processor, id).getNormalisableRange();

        if (reads == beyondTheTop)
            return settled (processor, id, range.end);

        if (reads == beyondTheBottom)
            return settled (processor, id, range.start);

        return settled (processor, id, reads);
    }

    // A float with a linear range, a cut filter with its own mapping, a choice and a boolean.
    const char* const spelledParameters[] { ParameterIds::toneTilt, ParameterIds::outHighCutFreq, ParameterIds::clipMode, ParameterIds::tonePost };

    // The element that carries a value: a PARAM entry, or a child of any other type with the id.
    const char* const carriers[] { "PARAM", "GROUP" };

    bool holds (const juce::MemoryBlock& block, std::string_view text)
    {
        return std::string_view (static_cast<const char*> (block.getData()), block.getSize()).find (text) != std::string_view::npos;
    }

    juce::String entry (const char* carrier, const char* id, const char* value)
    {
        return juce::String ("<") + carrier + " id=\"" + id + "\" value=\"" + value + "\"/>";
    }
} // namespace

TEST (HostileDocuments, ValueSpellingsInAPresetNeverReachAParameter)
{
    QelAudioProcessor processor;

    for (const auto* carrier : carriers)
    {
        for (const auto* id : spelledParameters)
        {
            for (const auto& spelling : spellings)
            {
                SCOPED_TRACE (entry (carrier, id, spelling.text));
                setReal (processor, id, 7.0f);
                setReal (processor, ParameterIds::tubeMix, 1.0f);
                const auto before = real (processor, id);

                const auto file = writePreset ("Spelling.velquin", "<QELParamsV3_RESET filterOffSentinelsVersion=\"1\">" + entry (carrier, id, spelling.text)
                                                                       + "<PARAM id=\"tubeMix\" value=\"34\"/></QELParamsV3_RESET>");
                ASSERT_TRUE (processor.presetManager->loadPresetFile (file));

                EXPECT_TRUE (allParametersAreFinite (processor));
                EXPECT_EQ (real (processor, ParameterIds::tubeMix), 34.0f);

                // A preset's values are its PARAM entries; a child of another type is not read
                // while the preset holds an entry the plug-in can use (and a preset without a
                // tonePost entry turns it off).
                const auto isParam = juce::String (carrier) == "PARAM";

                if (spelling.reads.has_value() && isParam)
                    EXPECT_EQ (real (processor, id), settledFromSpelling (processor, id, *spelling.reads));
                else if (! isParam && juce::String (id) == ParameterIds::tonePost)
                    EXPECT_EQ (real (processor, id), 0.0f) << "the preset names no tonePost entry";
                else
                    EXPECT_EQ (real (processor, id), before) << "skipped like an empty value";
            }
        }
    }
}

TEST (HostileDocuments, ValueSpellingsInASlotBlobNeverReachAParameter)
{
    for (const auto* carrier : carriers)
    {
        for (const auto* id : spelledParameters)
        {
            for (const auto& spelling : spellings)
            {
                SCOPED_TRACE (entry (carrier, id, spelling.text));
                const auto blob = blockOfXml ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\">" + entry (carrier, id, spelling.text)
                                              + "</QELParamsV3_RESET>");

                // JUCE binds a parameter to the child carrying its id whatever its type. An entry
                // that is not a finite number counts as missing: the parameter's default.
                const auto expected = [&] (QelAudioProcessor& p)
                { return spelling.reads.has_value() ? settledFromSpelling (p, id, *spelling.reads) : defaultOf (p, id); };

                QelAudioProcessor pasted;
                setReal (pasted, id, 7.0f);
                ASSERT_TRUE (pasted.setSlotState (0, blob));
                EXPECT_TRUE (allParametersAreFinite (pasted));
                EXPECT_EQ (real (pasted, id), expected (pasted)) << "pasted into the live slot";

                setReal (pasted, id, 7.0f);
                ASSERT_TRUE (pasted.setSlotState (1, blob));
                EXPECT_EQ (real (pasted, id), settled (pasted, id, 7.0f)) << "pasted into the inactive slot";
                pasted.switchToB();
                EXPECT_TRUE (allParametersAreFinite (pasted));
                EXPECT_EQ (real (pasted, id), expected (pasted)) << "pasted into the inactive slot, then switched to";

                QelAudioProcessor restored;
                setReal (restored, id, 7.0f);
                restoreState (restored, stateWithSlots (blob, blob, false));
                EXPECT_TRUE (allParametersAreFinite (restored));
                EXPECT_EQ (real (restored, id), expected (restored)) << "restored as the live slot";

                setReal (restored, id, 7.0f);
                restored.switchToA();
                EXPECT_TRUE (allParametersAreFinite (restored));
                EXPECT_EQ (real (restored, id), expected (restored)) << "restored as the inactive slot, then switched to";

                for (auto* processor : { &pasted, &restored })
                {
                    const auto saved = saveState (*processor);
                    EXPECT_EQ (saveThroughAFreshInstance (saved), saved);
                }
            }
        }
    }
}

// JUCE binds a parameter to the last direct child that carries its id, whatever its type; a
// value was once read only from PARAM children.
TEST (HostileDocuments, AChildOfAnyTypeCarryingAnIdIsReadLikeAParam)
{
    const auto blobWith = [] (const juce::String& children)
    { return blockOfXml ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\">" + children + "</QELParamsV3_RESET>"); };

    {
        QelAudioProcessor processor;
        ASSERT_TRUE (processor.setSlotState (0, blobWith ("<PARAM id=\"toneTilt\" value=\"20\"/><FOO id=\"toneTilt\" value=\"nan\"/>")));
        EXPECT_TRUE (allParametersAreFinite (processor));
        EXPECT_EQ (real (processor, ParameterIds::toneTilt), 50.0f) << "the last child binds; it is not a number, so the default";
    }

    {
        // Bound to the non-PARAM child, the parameter once stopped taking preset values: the
        // preset's value was written into that child and never reached it.
        QelAudioProcessor processor;
        ASSERT_TRUE (processor.setSlotState (0, blobWith ("<FOO id=\"toneTilt\" value=\"30\"/>")));
        EXPECT_EQ (real (processor, ParameterIds::toneTilt), 30.0f);

        const auto preset = writePreset ("Tilt.velquin", "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"70\"/></QELParamsV3_RESET>");
        ASSERT_TRUE (processor.presetManager->loadPresetFile (preset));
        EXPECT_EQ (real (processor, ParameterIds::toneTilt), 70.0f);
    }

    {
        // A preset whose only entry is such a child replaces the state with what binds.
        QelAudioProcessor processor;
        setReal (processor, ParameterIds::toneTilt, 12.0f);
        const auto preset = writePreset ("Group.velquin", "<QELParamsV3_RESET><GROUP id=\"toneTilt\" value=\"nan\"/><GROUP id=\"tubeMix\" value=\"44\"/></QELParamsV3_RESET>");
        ASSERT_TRUE (processor.presetManager->loadPresetFile (preset));
        EXPECT_TRUE (allParametersAreFinite (processor));
        EXPECT_EQ (real (processor, ParameterIds::toneTilt), 50.0f);
        EXPECT_EQ (real (processor, ParameterIds::tubeMix), 44.0f);
    }
}

TEST (HostileDocuments, EveryPrefixOfASavedStateChangesNothing)
{
    QelAudioProcessor source;
    source.prepareToPlay (48000.0, 512);
    setReal (source, ParameterIds::toneTilt, 35.0f);
    source.setSlotPresetPath (0, "User/Warm");
    source.switchToB();
    setReal (source, ParameterIds::tubeMix, 60.0f);
    source.setShortcutsEnabled (false);
    const auto good = saveState (source);

    QelAudioProcessor target;
    setReal (target, ParameterIds::inputGain, -3.0f);
    target.setSlotPresetPath (1, "User/Before");
    saveState (target); // the first save captures the live slot's baseline
    const auto before = saveState (target);

    for (int size = 0; size < (int) good.getSize(); ++size)
    {
        target.setStateInformation (good.getData(), size);
        ASSERT_EQ (saveState (target), before) << "a prefix of " << size << " of " << good.getSize() << " bytes";
        ASSERT_FALSE (target.getSlots().areSlotsInitialised()) << size;
    }

    restoreState (target, good);
    EXPECT_EQ (saveState (target), good);
}

TEST (HostileDocuments, EveryPrefixOfAPresetFileThatCutsTheRootChangesNothing)
{
    QelAudioProcessor processor;
    setReal (processor, ParameterIds::toneTilt, 12.0f);
    saveState (processor);
    const auto before = saveState (processor);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (processor.presetManager->resolvePresetFile ("Factory/FX Old Radio").loadFileAsData (bytes));
    const juce::String text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto end = text.lastIndexOf ("</QELParamsV3_RESET>") + (int) std::strlen ("</QELParamsV3_RESET>");
    ASSERT_GT (end, 100);

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Prefix.velquin");

    for (int size = 0; size < end; ++size)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), (size_t) size));
        ASSERT_FALSE (processor.presetManager->loadPresetFile (file)) << "a prefix of " << size << " bytes";
        ASSERT_EQ (saveState (processor), before) << size;
    }

    // From the root's end tag on, the document is complete (what follows is only line ends).
    for (auto size = (size_t) end; size <= bytes.getSize(); ++size)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), size));
        EXPECT_TRUE (processor.presetManager->loadPresetFile (file)) << size;
    }
}

// A pasted slot is refused unless it holds a whole parameter tree: a blob cut anywhere, even
// just before its final zero, leaves both slots and the live parameters as they were.
TEST (HostileDocuments, EveryPrefixOfASlotBlobIsRefusedAndChangesNothing)
{
    QelAudioProcessor source;
    setReal (source, ParameterIds::toneTilt, 35.0f);
    setReal (source, ParameterIds::clipMode, 2.0f);
    juce::MemoryBlock blob;
    ASSERT_TRUE (source.getSlotState (0, blob));

    QelAudioProcessor target;
    target.prepareToPlay (48000.0, 512);
    setReal (target, ParameterIds::toneTilt, 80.0f);
    saveState (target);
    const auto before = saveState (target);

    for (size_t size = 0; size < blob.getSize(); ++size)
    {
        const juce::MemoryBlock prefix (blob.getData(), size);

        for (int slot = 0; slot < 2; ++slot)
        {
            ASSERT_FALSE (target.setSlotState (slot, prefix)) << "a prefix of " << size << " of " << blob.getSize() << " bytes into slot " << slot;
            ASSERT_EQ (saveState (target), before) << size;
        }
    }

    ASSERT_TRUE (target.setSlotState (0, blob));
    EXPECT_EQ (real (target, ParameterIds::toneTilt), 35.0f);
}

// A pasted slot may hold far more than the plug-in reads, within what the strict reader takes.
// Only what binds to a parameter is stored, so the state written afterwards stays within the
// restore's own limits (a slot blob of at most 64 KiB) and comes back byte for byte.
TEST (HostileDocuments, AWidePastedSlotSavesAndRestoresToTheSameBytes)
{
    const auto huge = juce::String::repeatedString ("x", 300 * 1024);
    const auto nested = juce::String::repeatedString ("<N>", 200) + "<PARAM id=\"toneTilt\" value=\"20\"/>" + juce::String::repeatedString ("</N>", 200);
    const auto extra = juce::String::repeatedString ("<EXTRA a=\"&gt;&gt;&gt;\" b=\"1\" c=\"2\"/>", 250);
    const auto wide = blockOfXml ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\" note=\"" + huge + "\">" + extra + nested
                                  + "<PARAM id=\"tubeMix\" value=\"42\" other=\"" + huge + "\"/></QELParamsV3_RESET>");
    ASSERT_GT (wide.getSize(), 600u * 1024);

    for (int slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE ("into slot " + juce::String (slot));
        QelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (processor.setSlotState (slot, wide));

        if (slot == 1)
            processor.switchToB();

        EXPECT_EQ (real (processor, ParameterIds::tubeMix), 42.0f);
        EXPECT_EQ (real (processor, ParameterIds::toneTilt), 50.0f) << "an entry below another child is not bound";

        const auto saved = saveState (processor);
        EXPECT_LT (saved.getSize(), 8192u) << "nothing of what is never read is carried";
        EXPECT_EQ (saveThroughAFreshInstance (saved), saved);
    }
}

// A count lowered by damage inside an intact state cuts its blob short. JUCE's lenient parser
// took the cut blob as a tree with fewer entries, and the restore reset the live parameters it
// no longer named to their defaults; the blob now stays as it was, like one with a bad count.
TEST (HostileDocuments, LoweredBase64CountsLeaveThatBlobAsItWas)
{
    QelAudioProcessor source;
    source.prepareToPlay (48000.0, 512);
    setReal (source, ParameterIds::toneTilt, 35.0f);
    setReal (source, ParameterIds::outputGain, -4.0f);
    source.switchToB();
    setReal (source, ParameterIds::tubeMix, 60.0f);
    source.switchToA();
    const auto good = xmlOfBlock (saveState (source));

    for (const auto* slotElement : { "STATE_A", "STATE_B" })
    {
        const auto text = good->getChildByName (slotElement)->getAllSubText();
        const auto count = text.upToFirstOccurrenceOf (".", false, false).getIntValue();

        for (const auto lowered : { count - 1, count - 2, count / 2, 20, 9, 1 })
        {
            SCOPED_TRACE (juce::String (slotElement) + " count " + juce::String (lowered) + " of " + juce::String (count));
            auto damaged = std::make_unique<juce::XmlElement> (*good);
            damaged->getChildByName (slotElement)->deleteAllTextElements();
            damaged->getChildByName (slotElement)->addTextElement (juce::String (lowered) + text.fromFirstOccurrenceOf (".", true, false));
            juce::MemoryBlock state;
            juce::AudioProcessor::copyXmlToBinary (*damaged, state);

            QelAudioProcessor target;
            setReal (target, ParameterIds::toneTilt, 80.0f);
            setReal (target, ParameterIds::outputGain, 6.0f);
            saveState (target); // A's blob now holds these values
            const auto blobsBefore = std::make_pair (storedBlob (target, 0), storedBlob (target, 1));

            restoreState (target, state);

            const auto damagedSlot = juce::String (slotElement) == "STATE_A" ? 0 : 1;
            // As text: JUCE compares two empty blocks through a null pointer.
            EXPECT_EQ (storedBlob (target, damagedSlot).toBase64Encoding(), (damagedSlot == 0 ? blobsBefore.first : blobsBefore.second).toBase64Encoding());
            EXPECT_TRUE (allParametersAreFinite (target));

            if (damagedSlot == 0)
            {
                EXPECT_EQ (real (target, ParameterIds::toneTilt), 80.0f) << "A's blob as it was is live";
                EXPECT_EQ (real (target, ParameterIds::outputGain), 6.0f);
            }
            else
            {
                EXPECT_EQ (real (target, ParameterIds::toneTilt), 35.0f) << "the intact A is live";
                EXPECT_EQ (real (target, ParameterIds::outputGain), -4.0f);
            }
        }
    }
}

// A preset is accepted with far more than the plug-in reads: many elements, deep nesting, a huge
// attribute. What it leaves in the live state once made the saved state unreadable (a slot blob
// beyond the restore's limits); now only what binds to a parameter is kept.
TEST (HostileDocuments, AWidePresetSavesAndRestoresToTheSameBytes)
{
    const auto huge = juce::String::repeatedString ("x", 200 * 1024);
    const auto nested = juce::String::repeatedString ("<N>", 200) + "<PARAM id=\"unknownDeep\" value=\"20\"/>" + juce::String::repeatedString ("</N>", 200);
    const auto extra = juce::String::repeatedString ("<EXTRA a=\"&gt;&gt;&gt;&gt;&gt;&gt;\"/>", 250);

    struct Case
    {
        const char* what;
        juce::String entries;
    };

    const Case cases[] {
        { "applied entry by entry", "<PARAM id=\"toneTilt\" value=\"66\"/>" },
        { "nothing usable, so the state is replaced", "<PARAM id=\"unknown\" value=\"66\"/><PARAM id=\"toneTilt\" value=\"\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = "<QELParamsV3_RESET filterOffSentinelsVersion=\"" + huge + "\" other=\"" + huge.substring (0, 40000) + "\">"
                        + extra + nested + c.entries + "</QELParamsV3_RESET>";
        const auto file = writePreset ("Wide.velquin", text);
        ASSERT_LE (file.getSize(), 256 * 1024);

        QelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (processor.presetManager->loadPresetFile (file));
        EXPECT_TRUE (allParametersAreFinite (processor));

        // Into the other slot as well, as a paste does.
        juce::MemoryBlock live;
        ASSERT_TRUE (processor.getSlotState (0, live));
        ASSERT_TRUE (processor.setSlotState (1, live));

        const auto saved = saveState (processor);
        EXPECT_LT (saved.getSize(), 8192u) << "nothing of what is never read is carried";
        EXPECT_EQ (saveThroughAFreshInstance (saved), saved);

        juce::String id;
        juce::File written;
        ASSERT_TRUE (processor.presetManager->saveUserPreset ("Wide Again", id, written).wasOk());
        EXPECT_TRUE (processor.presetManager->loadPresetFile (written));
    }
}

// A host can set a parameter to NaN through its controller. The state and the presets written
// afterwards must not carry "nan" on to whatever reads them.
TEST (HostileDocuments, ANonFiniteParameterIsNeverWritten)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // As JUCE's VST3 controller passes a host's value on (its clamp lets NaN through).
    for (const auto* id : spelledParameters)
        parameter (processor, id).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    parameter (processor, ParameterIds::inputGain).setValueNotifyingHost (std::numeric_limits<float>::infinity());

    const auto saved = saveState (processor);
    const auto xml = xmlOfBlock (saved);

    for (const auto* slotElement : { "STATE_A", "STATE_B" })
    {
        juce::MemoryBlock blob;
        ASSERT_TRUE (blob.fromBase64Encoding (xml->getChildByName (slotElement)->getAllSubText()));
        const auto tree = xmlOfBlock (blob)->toString();
        EXPECT_FALSE (tree.containsIgnoreCase ("nan") || tree.containsIgnoreCase ("inf")) << tree;
    }

    QelAudioProcessor restored;
    restoreState (restored, saved);
    EXPECT_TRUE (allParametersAreFinite (restored));
    EXPECT_EQ (real (restored, ParameterIds::toneTilt), 50.0f) << "written as its default";
    const auto again = saveState (restored);
    EXPECT_EQ (again, saved) << describe (saved) << "\n"
                             << describe (again);

    juce::String id;
    juce::File written;
    ASSERT_TRUE (processor.presetManager->saveUserPreset ("After NaN", id, written).wasOk());
    EXPECT_FALSE (written.loadFileAsString().containsIgnoreCase ("nan"));
}

// A preset id comes from a file name, which can hold characters an XML document cannot. Earlier
// builds let JUCE write them as references that XML forbids ("&#1;"); the strict reader refused
// such a project whole, and it reopened with none of its settings.
TEST (HostileDocuments, AStateAnEarlierBuildWroteWithAControlCharacterInAPresetIdRestores)
{
    juce::MemoryBlock written;
    ASSERT_TRUE (juce::File (QEL_STATE_FIXTURES_DIR).getChildFile ("control-character-in-preset-id.state").loadFileAsData (written));
    ASSERT_TRUE (holds (written, "presetAPath=\"User/Take&#1;Mix\""));

    QelAudioProcessor processor;
    restoreState (processor, written);

    EXPECT_TRUE (processor.getSlots().areSlotsInitialised());
    EXPECT_EQ (processor.getSlotPresetPath (0), juce::String (juce::CharPointer_UTF8 ("User/Take\xef\xbf\xbdMix")));
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 31.0f);
    EXPECT_EQ (real (processor, ParameterIds::inputGain), -3.5f);
    EXPECT_EQ (real (processor, ParameterIds::tubeMix), 0.0f);

    processor.switchToB();
    EXPECT_EQ (real (processor, ParameterIds::tubeMix), 60.0f);
    processor.switchToA();

    const auto saved = saveState (processor);
    EXPECT_EQ (saveThroughAFreshInstance (saved), saved);
}

// The same references in a preset and in a pasted slot, as JUCE writes them from a character
// XML forbids.
TEST (HostileDocuments, ReferencesToCharactersXmlForbidsReadAsTheReplacementCharacter)
{
    const auto control = juce::String::charToString (1);

    QelAudioProcessor processor;
    const auto preset = writePreset ("Control.velquin", "<QELParamsV3_RESET note=\"a&#1;b\"><PARAM id=\"toneTilt\" value=\"33&#31;\"/>"
                                                        "<PARAM id=\"tubeMix&#xFFFF;\" value=\"9\"/></QELParamsV3_RESET>");
    setReal (processor, ParameterIds::tubeMix, 12.0f);
    ASSERT_TRUE (processor.presetManager->loadPresetFile (preset));
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 33.0f);
    EXPECT_EQ (real (processor, ParameterIds::tubeMix), 12.0f) << "an id with U+FFFD names no parameter";

    juce::XmlElement tree ("QELParamsV3_RESET");
    tree.setAttribute ("filterOffSentinelsVersion", 1);
    tree.setAttribute ("note", "a" + control + "b");
    auto* entry = tree.createNewChildElement ("PARAM");
    entry->setAttribute ("id", "toneTilt");
    entry->setAttribute ("value", "44" + control);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (tree, blob);
    ASSERT_TRUE (holds (blob, "value=\"44&#1;\""));

    for (int slot = 0; slot < 2; ++slot)
        ASSERT_TRUE (processor.setSlotState (slot, blob)) << slot;

    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 44.0f);
    processor.switchToB();
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 44.0f);

    const auto saved = saveState (processor);
    EXPECT_EQ (saveThroughAFreshInstance (saved), saved);
}

// What the plug-in writes for such an id is U+FFFD itself, which reads back as written.
TEST (HostileDocuments, PresetIdsWithCharactersXmlCannotHoldStillRestore)
{
    QelAudioProcessor processor;
    const auto odd = juce::String ("User/a") + juce::String::charToString (1) + "b" + juce::String::charToString (0xFFFF);
    processor.setSlotPresetPath (0, odd);
    setReal (processor, ParameterIds::toneTilt, 31.0f);
    const auto saved = saveState (processor);

    QelAudioProcessor restored;
    restoreState (restored, saved);
    EXPECT_EQ (real (restored, ParameterIds::toneTilt), 31.0f);
    EXPECT_EQ (restored.getSlotPresetPath (0), StrictXml::withOnlyXmlCharacters (odd));
    EXPECT_EQ (saveState (restored), saved);
}

// A preset that names no usable entry replaces the live tree; one written before the cut filters
// had OFF values of their own carries no mark, and the live tree once lost its mark with it. The
// states saved afterwards then read as old ones, which a restore migrates and marks, so the state
// saved again differed from the one restored (found by the preset fuzzer).
TEST (HostileDocuments, APresetWithoutTheCutFilterMarkStillSavesAndRestoresToTheSameBytes)
{
    const char* const presets[] {
        "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"\"/></QELParamsV3_RESET>",
        "<QELParamsV3_RESET><GROUP id=\"outHighCutFreq\" value=\"20000\"/></QELParamsV3_RESET>",
    };

    for (const auto* text : presets)
    {
        SCOPED_TRACE (text);
        QelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (processor.presetManager->loadPresetFile (writePreset ("Unmarked.velquin", text)));
        const auto highCut = real (processor, ParameterIds::outHighCutFreq);

        const auto saved = saveState (processor);
        QelAudioProcessor restored;
        restoreState (restored, saved);
        EXPECT_EQ (real (restored, ParameterIds::outHighCutFreq), highCut);
        EXPECT_EQ (saveState (restored), saved) << describe (saved);
    }
}
