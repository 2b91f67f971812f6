#pragma once

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>

namespace qel::test
{
    /** Points HOME and XDG_CONFIG_HOME at a fresh folder below the system's temporary folder,
        and removes that folder again when it goes. JUCE finds the per-user application-data
        folder (where the preset store lives) through HOME on Linux, so a process that makes one
        first can never reach the real user's files. Made once, at the start of main. */
    class TemporaryHome
    {
    public:
        /** The folder is named prefix followed by six random characters. */
        explicit TemporaryHome (const char* prefix)
            : home (prefix)
        {
            if (! home.isValid())
                return;

            setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", home.file (".config").getFullPathName().toRawUTF8(), 1);
        }

        /** False when no folder could be made; HOME is then left as it was. */
        bool isValid() const { return home.isValid(); }

    private:
        const TemporaryFolder home;
    };
} // namespace qel::test
