// libFuzzer target: any bytes as a preset file, loaded into the plug-in's real parameter tree.
// Whatever the bytes, loading must neither crash nor hang; the load's result is not judged here.
#include "tests/state/presets/PresetTestSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
    juce::File fuzzFolder()
    {
        // Memory-backed where the system has it: every input goes through a file.
        const juce::File shm ("/dev/shm");
        const auto base = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        return base.getNonexistentChildFile ("qel-preset-fuzz", {}, false);
    }

    struct FuzzTarget
    {
        juce::ScopedJuceInitialiser_GUI juce;
        qel::test::ParameterHost host;
        // No bases: the manager prepares no folders and resolves nothing.
        PresetManager manager { host.parameters, "Qel", juce::File(), juce::File() };
        juce::File folder = fuzzFolder();
        juce::File file = folder.getChildFile ("Fuzz.velquin");

        FuzzTarget() { folder.createDirectory(); }
        ~FuzzTarget() { folder.deleteRecursively(); }
    };
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzTarget target;

    if (target.file.replaceWithData (data, size) || size == 0)
        target.manager.loadPresetFile (target.file);

    return 0;
}
