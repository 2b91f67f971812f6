// libFuzzer target: whatever a host hands to setStateInformation (a damaged project, another
// plug-in's data, a hostile file) must neither crash nor misbehave under the address and
// undefined-behaviour sanitizers. After every input each parameter holds a finite value inside
// its range, and so does every value the restored slots store; an input the strict reader
// refuses changes nothing at all; an input that restores is made live in both slots (so that
// every stored blob is loaded), and what the processor then saves must come back byte for byte
// through a second processor.
//
// The seed corpus in corpus/state holds states the plug-in writes and damaged ones that once
// showed a fault. To regenerate it (from the repository folder, which it reads a preset from):
//     QEL_WRITE_SEED_CORPUS=tests/fuzz/corpus/state build-address/tests/fuzz/qel_state_fuzzer
// To run it for a given time (here 20 minutes) from the repository folder:
//     build-address/tests/fuzz/qel_state_fuzzer -max_total_time=1200 -timeout=10 \
//         -rss_limit_mb=2048 -dict=tests/fuzz/state.dict build-address/tests/fuzz/state/corpus \
//         tests/fuzz/corpus/state
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/ParameterValueReading.h"
#include "state/StateXml.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XmlBlock.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
    juce::MemoryBlock save (QelAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void setReal (QelAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void fail (const char* what)
    {
        std::fprintf (stderr, "qel_state_fuzzer: %s\n", what);
        std::abort();
    }

    bool liesInRange (const juce::RangedAudioParameter& parameter, double value)
    {
        const auto& range = parameter.getNormalisableRange();
        return value >= (double) range.start && value <= (double) range.end;
    }

    void checkAllParametersAreFinite (QelAudioProcessor& processor)
    {
        for (const auto* id : ParameterIds::all)
        {
            const auto realValue = processor.parameters.getRawParameterValue (id)->load();
            const auto* parameter = processor.parameters.getParameter (id);

            if (! std::isfinite (realValue) || ! std::isfinite (parameter->getValue()))
                fail ("a parameter is not a finite number");

            if (! liesInRange (*parameter, realValue))
                fail ("a parameter lies outside its range");
        }
    }

    // Whatever a restored state's slots held, the blobs stored from them hold only finite values
    // inside each parameter's range: a value that read as a finite number was clamped on the way
    // in. (The inactive one is stored as restored; the live one was also loaded.)
    void checkStoredSlotValues (QelAudioProcessor& processor)
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            const auto blob = processor.getSlots().copyOfStoredBlob (slot);

            const auto tree = StateXml::parseBinary (blob);

            if (tree == nullptr)
                continue;

            for (const auto* entry : tree->getChildIterator())
            {
                const auto* parameter = processor.parameters.getParameter (entry->getStringAttribute ("id"));

                if (parameter != nullptr && entry->hasAttribute ("value")
                    && ! liesInRange (*parameter, readParameterNumber (entry->getStringAttribute ("value"))))
                    fail ("a stored slot holds a value outside its parameter's range");
            }
        }
    }

    // Whether the restore may take the input at all: one complete document with the state's root.
    bool isReadableState (const std::uint8_t* data, std::size_t size)
    {
        const auto xml = StateXml::parseBinary (data, size);
        return xml != nullptr && xml->getTagName().equalsIgnoreCase ("QELStateV3_RESET");
    }

    juce::String stateWithBlobText (const juce::String& blobText, bool aIsLive)
    {
        return juce::String ("<QELStateV3_RESET isStateA=\"") + (aIsLive ? "1" : "0") + "\" uiShortcutsEnabled=\"1\" globalBypassOn=\"0\">"
             + "<STATE_A>" + blobText + "</STATE_A><STATE_B>" + blobText + "</STATE_B>"
             + "<UI presetA=\"Factory/Default\" hasBaselineA=\"1\" baselineA01=\"0.5,0.5,0.5\"/></QELStateV3_RESET>";
    }

    // Bytes in the form copyXmlToBinary writes, around any text: "VC2!", its length, the text, a
    // zero. For texts no XML reader should take, so none is asked to.
    juce::MemoryBlock wrapRaw (const juce::MemoryBlock& text)
    {
        juce::MemoryOutputStream block;
        block.write ("VC2!", 4);
        block.writeInt ((int) text.getSize());
        block.write (text.getData(), text.getSize());
        block.writeByte (0);
        return block.getMemoryBlock();
    }

    void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& state)
    {
        if (! folder.getChildFile (name).replaceWithData (state.getData(), state.getSize()))
            std::abort();
    }

    // States the plug-in writes: fresh, edited, with B live, bypassed, with old blobs that still
    // need the cut-filter migration.
    void writeSeedCorpus (const juce::File& folder)
    {
        folder.createDirectory();

        {
            QelAudioProcessor processor;
            writeSeed (folder, "fresh", save (processor));
        }

        {
            QelAudioProcessor processor;
            processor.prepareToPlay (48000.0, 512);
            setReal (processor, ParameterIds::toneTilt, 35.0f);
            setReal (processor, ParameterIds::outLowCutFreq, 120.0f);
            processor.setSlotPresetPath (0, "User/My Sound");
            writeSeed (folder, "edited", save (processor));

            processor.switchToB();
            setReal (processor, ParameterIds::tubeMix, 60.0f);
            setReal (processor, ParameterIds::clipMode, 2.0f);
            setReal (processor, ParameterIds::bypassOn, 1.0f);
            processor.setShortcutsEnabled (false);
            writeSeed (folder, "b-live-bypassed", save (processor));
        }

        {
            juce::MemoryBlock old;
            const auto tree = juce::parseXML ("<QELParamsV3_RESET><PARAM id=\"outLowCutFreq\" value=\"10.0\"/>"
                                              "<PARAM id=\"outHighCutFreq\" value=\"20000.0\"/><PARAM id=\"bypassOn\" value=\"1.0\"/></QELParamsV3_RESET>");
            juce::AudioProcessor::copyXmlToBinary (*tree, old);

            const auto state = juce::parseXML ("<QELStateV3_RESET isStateA=\"0\" uiShortcutsEnabled=\"1\" globalBypassOn=\"0\">"
                                               "<STATE_A>"
                                               + old.toBase64Encoding() + "</STATE_A><STATE_B>" + old.toBase64Encoding() + "</STATE_B>"
                                                                                                                           "<UI presetA=\"Factory/Default\" dirtyB=\"1\" hasBaselineB=\"1\" baselineB01=\"0.5,0.5,0.5\"/>"
                                                                                                                           "</QELStateV3_RESET>");
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*state, block);
            writeSeed (folder, "old-blobs", block);
        }

        // Values JUCE's number reading takes that are not finite, on PARAM entries and on a child
        // of another type that carries a parameter's id (JUCE binds a parameter to either).
        const auto spelled = qel::test::blockOfXml ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"toneTilt\" value=\"nan\"/>"
                                                    "<PARAM id=\"outHighCutFreq\" value=\"1e999\"/><PARAM id=\"clipMode\" value=\"-inf\"/>"
                                                    "<GROUP id=\"tonePost\" value=\"inf\"/><X id=\"inputGain\" value=\" +3.5e38\"/></QELParamsV3_RESET>");
        writeSeed (folder, "value-spellings", qel::test::blockOfXml (stateWithBlobText (spelled.toBase64Encoding(), false)));

        // A blob whose count was lowered: its bytes end inside the tree.
        const auto text = spelled.toBase64Encoding();
        const auto count = text.upToFirstOccurrenceOf (".", false, false).getIntValue();
        writeSeed (folder, "lowered-count", qel::test::blockOfXml (stateWithBlobText (juce::String (count / 2) + text.fromFirstOccurrenceOf (".", true, false), true)));

        // A blob of another tree type, which once became the live tree's type; one as an older
        // version stored it, without the cut-filter mark.
        writeSeed (folder, "foreign-tree-type", qel::test::blockOfXml (stateWithBlobText (qel::test::blockOfXml ("<OTHER><PARAM id=\"toneTilt\" value=\"20\"/></OTHER>").toBase64Encoding(), true)));
        writeSeed (folder, "older-tree-type", qel::test::blockOfXml (stateWithBlobText (qel::test::blockOfXml ("<QELParamsV2><PARAM id=\"outLowCutFreq\" value=\"10.0\"/><PARAM id=\"tubeMix\" value=\"61\"/></QELParamsV2>").toBase64Encoding(), false)));

        // Finite numbers beyond a float's range, which the parameters take as their range's ends.
        const auto beyond = qel::test::blockOfXml ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"inputGain\" value=\"1e40\"/>"
                                                   "<PARAM id=\"tubeMix\" value=\"-1e40\"/><PARAM id=\"outHighCutFreq\" value=\"3.5e38\"/></QELParamsV3_RESET>");
        writeSeed (folder, "values-beyond-a-float", qel::test::blockOfXml (stateWithBlobText (beyond.toBase64Encoding(), true)));

        // A state an earlier build wrote, with a control character in a preset id spelled as the
        // reference "&#1;" that XML forbids.
        {
            juce::MemoryBlock earlier;

            if (! juce::File::getCurrentWorkingDirectory().getChildFile ("tests/state/fixtures/control-character-in-preset-id.state").loadFileAsData (earlier))
                std::abort();

            writeSeed (folder, "control-character-in-preset-id", earlier);
        }

        // A blob holding far more than the plug-in reads, within the restore's limits: many
        // elements, deep nesting, a long attribute. What is saved after it must restore.
        {
            const auto nested = juce::String::repeatedString ("<N>", 150) + "<PARAM id=\"toneTilt\" value=\"20\"/>" + juce::String::repeatedString ("</N>", 150);
            const auto wide = qel::test::blockOfXml ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\" note=\"" + juce::String::repeatedString ("x", 4000) + "\">"
                                                     + juce::String::repeatedString ("<EXTRA a=\"1\"/>", 200) + nested
                                                     + "<PARAM id=\"tubeMix\" value=\"42\"/></QELParamsV3_RESET>");
            writeSeed (folder, "wide-blob", qel::test::blockOfXml (stateWithBlobText (wide.toBase64Encoding(), true)));
        }

        // The preset that once made JUCE's parser read past its string, as a slot blob.
        {
            juce::MemoryBlock preset;

            if (! juce::File::getCurrentWorkingDirectory().getChildFile ("tests/state/presets/corpus/preset-overflow-after-attribute.velquin").loadFileAsData (preset))
                std::abort();

            writeSeed (folder, "overflowing-preset-as-blob", qel::test::blockOfXml (stateWithBlobText (wrapRaw (preset).toBase64Encoding(), true)));
        }

        // A state cut inside the root's start tag, which JUCE's own reader took as a state.
        {
            QelAudioProcessor processor;
            auto cut = save (processor);
            cut.setSize (60);
            writeSeed (folder, "cut-inside-root-tag", cut);
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Like every test binary: the preset folders the processor creates go to a fresh folder,
    // removed again when the fuzzer exits.
    static const qel::test::TemporaryHome home ("qel-fuzz-home-");

    if (! home.isValid())
        std::abort();

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (const auto* seedFolder = std::getenv ("QEL_WRITE_SEED_CORPUS"))
    {
        writeSeedCorpus (juce::File::getCurrentWorkingDirectory().getChildFile (seedFolder));
        qel::test::pumpMessages();
        std::exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    // Constructing a processor prepares the preset folders, which would take most of the time;
    // two processors are kept instead and brought back to a fresh processor's state (which
    // replaces every part of the compare state) before each input.
    static QelAudioProcessor processor, checker;
    static const auto freshState = save (processor);

    processor.setStateInformation (freshState.getData(), (int) freshState.getSize());
    processor.setStateInformation (data, (int) size);
    checkAllParametersAreFinite (processor);
    checkStoredSlotValues (processor);

    if (! isReadableState (data, size) && save (processor) != freshState)
        fail ("a state the reader refuses changed the processor");

    const auto startedOnA = (processor.getSlots().liveSlot() == 0);
    startedOnA ? processor.switchToB() : processor.switchToA();
    checkAllParametersAreFinite (processor);
    startedOnA ? processor.switchToA() : processor.switchToB();
    checkAllParametersAreFinite (processor);

    const auto saved = save (processor);

    // What a host compares after restoring: the state saved again.
    checker.setStateInformation (freshState.getData(), (int) freshState.getSize());
    checker.setStateInformation (saved.getData(), (int) saved.getSize());
    checkAllParametersAreFinite (checker);

    if (save (checker) != saved)
        fail ("a state the processor wrote did not save again to the same bytes");

    // The processors' UI requests, delivered so that the queue does not grow.
    qel::test::pumpMessages();
    return 0;
}
