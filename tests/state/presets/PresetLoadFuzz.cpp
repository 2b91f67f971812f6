// libFuzzer target: any bytes as a preset file, loaded into the plug-in's real parameter tree.
// Whatever the bytes, loading must neither crash nor hang, and every parameter holds a finite
// value inside its range afterwards. Line ends and zero bytes appended to the file change nothing.
// A file that is refused changes no parameter; after one that loads, the preset the plug-in then
// writes loads into a fresh tree and gives every parameter the same value, and the state the
// whole plug-in saves with that preset live restores and saves to the same bytes (whatever the
// file held besides its entries, the limits of what is read back agree with it).
//
// Seeded with the factory presets and with the hostile files in corpus/ (each once showed a
// fault). To run it for a given time (here 20 minutes) from the repository folder:
//     build-address/tests/qel_preset_load_fuzz -max_total_time=1200 -timeout=10 -max_len=16384 \
//         -dict=tests/state/presets/preset.dict build-address/tests/preset-load-corpus \
//         resources/presets tests/state/presets/corpus
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/presets/PresetFileReader.h"
#include "tests/state/StateTestSupport.h"
#include "tests/state/presets/PresetTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
    void fail (const char* what)
    {
        std::fprintf (stderr, "qel_preset_load_fuzz: %s\n", what);
        std::abort();
    }

    // Memory-backed where the system has it: every input goes through a file.
    std::filesystem::path scratchBase()
    {
        return juce::File ("/dev/shm").isDirectory() ? "/dev/shm" : std::filesystem::path();
    }

    // Every parameter's real value, checked to be finite (and its normalised value too) and to
    // lie inside its range.
    std::vector<float> finiteValues (qel::test::ParameterHost& host)
    {
        std::vector<float> values;

        for (const auto* id : ParameterIds::all)
        {
            const auto realValue = host.valueOf (id);
            const auto* parameter = host.parameters.getParameter (id);
            const auto& range = parameter->getNormalisableRange();

            if (! std::isfinite (realValue) || ! std::isfinite (parameter->getValue()))
                fail ("a parameter is not a finite number");

            if (realValue < range.start || realValue > range.end)
                fail ("a parameter lies outside its range");

            values.push_back (realValue);
        }

        return values;
    }

    bool startsWithUtf16ByteOrderMark (const std::uint8_t* data, std::size_t size)
    {
        return size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    }

    struct FuzzTarget
    {
        juce::ScopedJuceInitialiser_GUI juce;
        qel::test::ParameterHost host, checker;
        // No bases: the managers prepare no folders and resolve nothing.
        PresetManager manager { host.liveTree, "Qel", juce::File(), juce::File() };
        PresetManager checkerManager { checker.liveTree, "Qel", juce::File(), juce::File() };
        const juce::ValueTree freshState = host.parameters.copyState();
        // This process's own: workers started together (-fork, -jobs) must not share the input.
        const qel::test::TemporaryFolder scratch { "qel-preset-fuzz-", scratchBase() };
        juce::File file = scratch.file ("Fuzz.velquin");
        juce::File written = scratch.file ("Written.velquin");

        // The whole plug-in, for the saved state; constructed once, as it prepares the preset
        // folders, and brought back to its fresh state before each use.
        QelAudioProcessor processor, restored;
        const juce::MemoryBlock freshProcessorState = qel::test::saveState (processor);

        FuzzTarget()
        {
            if (! scratch.isValid())
                fail ("no scratch folder could be made");
        }
    };
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Like every test binary, far from the real user's files.
    static const qel::test::TemporaryHome home ("qel-preset-fuzz-home-");

    if (! home.isValid())
        std::abort();

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzTarget target;

    // Each input starts from the same parameters.
    target.host.parameters.replaceState (target.freshState.createCopy());
    const auto before = finiteValues (target.host);

    if (! target.file.replaceWithData (data, size) && size > 0)
        return 0;

    const auto loaded = target.manager.loadPresetFile (target.file);
    const auto after = finiteValues (target.host);

    // Line ends and zero bytes behind the document, as editors and copying tools leave them,
    // change nothing: the same file with them loads exactly when it did, to the same values.
    if (! startsWithUtf16ByteOrderMark (data, size) && size + 4 <= PresetFileReader::maxPresetFileBytes)
    {
        juce::MemoryBlock padded (data, size);
        padded.append ("\r\n\0\0", 4);
        target.checker.parameters.replaceState (target.freshState.createCopy());

        if (! target.file.replaceWithData (padded.getData(), padded.getSize()))
            return 0;

        if (target.checkerManager.loadPresetFile (target.file) != loaded)
            fail ("blanks and zeros after a preset changed whether it loads");

        if (loaded && finiteValues (target.checker) != after)
            fail ("blanks and zeros after a preset changed what it sets");

        target.file.replaceWithData (data, size);
    }

    if (! loaded)
    {
        if (after != before)
            fail ("a preset that was refused changed a parameter");

        return 0;
    }

    // What the plug-in writes, it reads back: loaded into a fresh tree, the same values.
    if (! target.manager.writePresetFileAtomically (target.written).wasOk())
        fail ("the plug-in could not write a preset");

    target.checker.parameters.replaceState (target.freshState.createCopy());

    if (! target.checkerManager.loadPresetFile (target.written))
        fail ("a preset the plug-in wrote does not load");

    if (finiteValues (target.checker) != after)
        fail ("a preset the plug-in wrote did not load to the same values");

    // The same file in the plug-in, then its state saved, restored elsewhere and saved again.
    qel::test::restoreState (target.processor, target.freshProcessorState);

    if (! target.processor.presetManager->loadPresetFile (target.file))
        fail ("the plug-in refused a preset its manager took");

    const auto saved = qel::test::saveState (target.processor);
    qel::test::restoreState (target.restored, target.freshProcessorState);
    qel::test::restoreState (target.restored, saved);

    for (const auto* id : ParameterIds::all)
        if (! std::isfinite (target.restored.parameters.getRawParameterValue (id)->load()))
            fail ("a restored parameter is not a finite number");

    if (qel::test::saveState (target.restored) != saved)
        fail ("the state saved after a preset load did not restore to the same bytes");

    // The processors' UI requests, delivered so that the queue does not grow.
    qel::test::pumpMessages();
    return 0;
}
