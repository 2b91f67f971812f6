// libFuzzer target: whatever a host hands to setStateInformation (a damaged project, another
// plug-in's data, a hostile file) must neither crash nor misbehave under the address and
// undefined-behaviour sanitizers. Each input is restored, both slots are made live once (so
// every stored blob is loaded), and what the processor then saves must come back byte for byte
// through a second processor.
//
// The seed corpus in corpus/state holds states the plug-in writes. To regenerate it:
//     QEL_WRITE_SEED_CORPUS=tests/fuzz/corpus/state build-fuzz/tests/fuzz/qel_state_fuzzer
#include "engine/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

namespace
{
    std::filesystem::path temporaryHome;

    void removeTemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (temporaryHome, ignored);
    }

    // Like every test binary: the preset folders the processor creates go to a fresh folder.
    void useTemporaryHome()
    {
        std::string homeTemplate = (std::filesystem::temp_directory_path() / "qel-fuzz-home-XXXXXX").string();

        if (mkdtemp (homeTemplate.data()) == nullptr)
            std::abort();

        temporaryHome = homeTemplate;
        setenv ("HOME", temporaryHome.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (temporaryHome / ".config").c_str(), 1);
        std::atexit (removeTemporaryHome);
    }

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
            processor.uiShortcutsEnabled = false;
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
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useTemporaryHome();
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

    const auto startedOnA = processor.isStateA.load();
    startedOnA ? processor.switchToB() : processor.switchToA();
    startedOnA ? processor.switchToA() : processor.switchToB();

    const auto saved = save (processor);

    // What a host compares after restoring: the state saved again.
    checker.setStateInformation (freshState.getData(), (int) freshState.getSize());
    checker.setStateInformation (saved.getData(), (int) saved.getSize());

    if (save (checker) != saved)
        std::abort();

    // The processors' UI requests, delivered so that the queue does not grow.
    qel::test::pumpMessages();
    return 0;
}
