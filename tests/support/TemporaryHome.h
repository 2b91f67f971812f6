#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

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
        {
            std::string pathTemplate = (std::filesystem::temp_directory_path() / (std::string (prefix) + "XXXXXX")).string();

            if (mkdtemp (pathTemplate.data()) == nullptr)
            {
                std::perror ("mkdtemp");
                return;
            }

            home = pathTemplate;
            setenv ("HOME", home.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        }

        ~TemporaryHome()
        {
            std::error_code ignored;

            if (! home.empty())
                std::filesystem::remove_all (home, ignored);
        }

        /** False when no folder could be made; HOME is then left as it was. */
        bool isValid() const { return ! home.empty(); }

        TemporaryHome (const TemporaryHome&) = delete;
        TemporaryHome& operator= (const TemporaryHome&) = delete;

    private:
        std::filesystem::path home;
    };
} // namespace qel::test
