// Starting the helper program qel_preset_child, linked into the test binary only.
#include "tests/state/presets/PresetTestSupport.h"

#include <unistd.h>

namespace qel::test
{
    namespace
    {
        const char* const setprivPath = "/usr/bin/setpriv";
        const juce::String unprivilegedId { "65534" }; // nobody
    }                                                  // namespace

    // As root, the helper is started through setpriv with uid and gid 65534 and no extra groups,
    // so folder permissions apply to it. Otherwise it runs as the current user. If it cannot
    // start, started stays false.
    ChildRun runPresetChild (const juce::StringArray& arguments, bool asUnprivilegedUser)
    {
        juce::StringArray command;

        if (asUnprivilegedUser && geteuid() == 0)
            command.addArray ({ setprivPath, "--reuid=" + unprivilegedId, "--regid=" + unprivilegedId, "--clear-groups" });

        command.add (QEL_PRESET_CHILD_PATH);
        command.addArray (arguments);

        ChildRun run;
        juce::ChildProcess child;

        if (! child.start (command))
            return run;

        run.started = true;
        run.output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        run.exitCode = (int) child.getExitCode();

        // Each line holding '=' is split at its first '=', so a value may contain '=' itself;
        // other lines show up only in output.
        for (const auto& line : juce::StringArray::fromLines (run.output))
            if (line.containsChar ('='))
                run.values[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false);

        return run;
    }

    // Returns an empty string when read-only tests can run: a non-root user needs nothing, and
    // root needs setpriv and a probe run reporting a nonzero uid.
    juce::String readOnlyTestingUnavailableReason()
    {
        if (geteuid() != 0)
            return {};

        if (! juce::File (setprivPath).existsAsFile())
            return "running as root without setpriv, so no folder can be read-only to the writer";

        const auto probe = runPresetChild ({ "whoami" }, true);

        if (probe.exitCode != 0 || probe["uid"].isEmpty() || probe["uid"] == "0")
            return "running as root and the helper could not drop to an unprivileged user: " + probe.output;

        return {};
    }
} // namespace qel::test
