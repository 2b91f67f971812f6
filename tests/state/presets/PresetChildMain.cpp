// A helper program the preset tests start as a separate process, for what cannot happen inside
// the test process: work done once per process (the factory installation), writes as an
// unprivileged user (read-only folders mean nothing to root) and writes under a file-size limit.
// It prints what it finds as key=value lines.
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/presets/PresetFactoryInstaller.h"
#include "tests/state/presets/PresetTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    void print (const juce::String& key, const juce::var& value)
    {
        std::cout << key << "=" << value.toString() << std::endl;
    }

    // Later writes beyond the limit fail with EFBIG instead of killing the process.
    void limitFileSize (const juce::String& bytes)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const auto limit = (rlim_t) bytes.getLargeIntValue();
        const rlimit fileSize { limit, limit };
        setrlimit (RLIMIT_FSIZE, &fileSize);
    }

    int run (const juce::StringArray& args)
    {
        const auto& command = args[0];

        if (command == "whoami")
        {
            print ("uid", (int) getuid());
            return 0;
        }

        if (command == "construct-twice" && args.size() == 3)
        {
            // construct-twice <user base> <common base>: two managers in one process, of which
            // only the first may rewrite Default.velquin.
            const juce::File userBase (args[1]), commonBase (args[2]);
            const auto defaultPreset = userBase.getChildFile ("Velquin/Qel/Presets/Factory/Default.velquin");
            qel::test::ParameterHost host;

            for (int round = 1; round <= 2; ++round)
            {
                PresetManager manager (host.liveTree, "Qel", userBase, commonBase);
                print ("inode" + juce::String (round), qel::test::inodeOf (defaultPreset));
                print ("ensure" + juce::String (round), manager.ensureFactoryPresets());
            }

            return 0;
        }

        if (command == "install" && args.size() == 2)
        {
            // install <presets root>
            const auto report = installShippedPresets (juce::File (args[1]), getShippedPresetList());
            print ("missing", report.missing);
            print ("failed", report.failed);
            print ("deleteFailed", report.deleteFailed);
            print ("manifestWritten", report.manifestWritten);
            return 0;
        }

        if (command == "save" && args.size() >= 4)
        {
            // save <user base> <common base> <name> [file size limit]: saves with toneTilt at 80.
            qel::test::ParameterHost host;
            PresetManager manager (host.liveTree, "Qel", juce::File (args[1]), juce::File (args[2]));
            host.setValue (ParameterIds::toneTilt, 80.0f);

            if (args.size() >= 5)
                limitFileSize (args[4]);

            juce::String id;
            juce::File file;
            const auto result = manager.saveUserPreset (args[3], id, file);
            print ("code", result.code);
            print ("message", result.message);
            print ("id", id);
            return 0;
        }

        if (command == "processor" && args.size() == 2)
        {
            // processor <home>: a real processor whose per-user folder lies below that home.
            setenv ("HOME", args[1].toRawUTF8(), 1);
            QelAudioProcessor processor;
            print ("toneTilt", processor.parameters.getRawParameterValue (ParameterIds::toneTilt)->load());
            print ("slotA", processor.getSlotPresetPath (0));
            print ("dirtyA", processor.getSlots().isDirty (0));
            return 0;
        }

        std::cout << "unknown command" << std::endl;
        return 2;
    }
} // namespace

int main (int argc, char** argv)
{
    // Like every test process, far from the real user's files.
    const qel::test::TemporaryHome home ("qel-preset-child-");

    if (! home.isValid())
        return 3;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    int result = 2;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = args.isEmpty() ? 2 : run (args);
    }

    return result;
}
