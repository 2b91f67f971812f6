#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace qel::test
{
    /** A fresh folder of this object's own, removed with everything below it when the object
        goes. mkdtemp picks the name and makes the folder in one step: processes started together
        (a fuzzer's workers, test binaries run side by side) each get their own, where a name
        picked first and made later could be taken by all of them. The folder is readable by
        every user, so that a child process that dropped its privileges can reach it. */
    class TemporaryFolder
    {
    public:
        /** Named prefix followed by six random characters, below base (when empty, the system's
            temporary folder). When none can be made, folder is the empty juce::File. */
        explicit TemporaryFolder (const std::string& prefix = "qel-test-", const std::filesystem::path& base = {})
            : folder (make (prefix, base))
        {
        }

        ~TemporaryFolder()
        {
            if (! isValid())
                return;

            namespace fs = std::filesystem;
            std::error_code error;
            const fs::path root (folder.getFullPathName().toStdString());

            // Read-only folders below must become writable again before they can go.
            for (auto it = fs::recursive_directory_iterator (root, error); ! error && it != fs::recursive_directory_iterator(); it.increment (error))
                if (! it->is_symlink (error) && it->is_directory (error))
                    fs::permissions (it->path(), fs::perms::owner_all, fs::perm_options::add, error);

            fs::remove_all (root, error);
        }

        bool isValid() const { return folder != juce::File(); }

        juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

        const juce::File folder;

        TemporaryFolder (const TemporaryFolder&) = delete;
        TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    private:
        static juce::File make (const std::string& prefix, std::filesystem::path base)
        {
            std::error_code error;

            if (base.empty())
                base = std::filesystem::temp_directory_path (error);

            auto pattern = (base / (prefix + "XXXXXX")).string();

            if (error || ::mkdtemp (pattern.data()) == nullptr)
            {
                const auto why = error ? error.message() : std::string (std::strerror (errno));
                std::fprintf (stderr, "could not make a folder %sXXXXXX below %s: %s\n", prefix.c_str(), base.c_str(), why.c_str());
                return {};
            }

            ::chmod (pattern.c_str(), 0755);
            return juce::File (pattern);
        }
    };
} // namespace qel::test
