/*
 * Supplies the shared fixtures for preset tests: a parameter host built on the plug-in's real
 * layout, plain file writing and reading, lookup of embedded factory presets, generated preset
 * XML, and POSIX-only helpers for named pipes, inode numbers and read-only folder trees.
 * makeReadOnly relies on a file-local walker that visits everything below a folder except symlinks
 * and reports errors through an error_code, so nothing throws. The host's setters go through the
 * host-notifying path, so listeners on the tree see each change.
 */
#include "tests/state/presets/PresetTestSupport.h"

#include "resources/EmbeddedResources.h"

#include <filesystem>
#include <sys/stat.h>

namespace qel::test
{
    ParameterHost::ParameterHost()
        : parameters (*this, nullptr, "QELParamsV3_RESET", createParameterLayout())
    {
        // Puts the same version attribute on the host's tree that presetXml writes on generated
        // files, so both carry the same marker.
        parameters.state.setProperty ("filterOffSentinelsVersion", 1, nullptr);
    }

    float ParameterHost::valueOf (const char* id) const
    {
        // Reads the real, denormalised value. The id must name a parameter in the layout, since
        // the returned pointer is used directly.
        return parameters.getRawParameterValue (id)->load();
    }

    void ParameterHost::setValue (const char* id, float realValue)
    {
        auto* parameter = parameters.getParameter (id);
        // setValueNotifyingHost takes a 0..1 value, so the real value is first mapped through the
        // parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    //==============================================================================
    namespace
    {
        namespace fs = std::filesystem;

        template <typename Visit>
        void forEachBelow (const juce::File& folder, Visit&& visit)
        {
            std::error_code error;
            const fs::path root (folder.getFullPathName().toStdString());

            // The error_code overloads keep the walk from throwing; the first error ends it,
            // including a root that does not exist.
            for (auto it = fs::recursive_directory_iterator (root, error); ! error && it != fs::recursive_directory_iterator(); it.increment (error))
                if (! it->is_symlink (error))
                    visit (it->path(), it->is_directory (error));
        }
    } // namespace

    void makeReadOnly (const juce::File& folder)
    {
        std::error_code error;
        const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const auto traversable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

        // Folders keep read and execute bits so they can still be listed and entered, while files
        // keep read only.
        forEachBelow (folder, [&] (const fs::path& path, bool isFolder)
                      { fs::permissions (path, isFolder ? readable | traversable : readable, error); });

        // The iterator does not visit the root itself, so its bits are set here.
        fs::permissions (fs::path (folder.getFullPathName().toStdString()), readable | traversable, error);
    }

    //==============================================================================
    void writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        // The two false arguments write UTF-8 without a byte-order mark, and a null line feed
        // keeps the text's own line endings.
        file.replaceWithText (text, false, false, nullptr);
    }

    juce::MemoryBlock readBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    juce::MemoryBlock embeddedPreset (const juce::String& fileName)
    {
        int size = 0;
        // Maps a file name to its resource symbol, for example "Default.velquin" becomes
        // "Default_velquin" and "My Preset.x" becomes "My_Preset_x".
        const auto resourceName = fileName.replaceCharacter ('.', '_').replaceCharacter (' ', '_');
        const auto* data = lookupEmbeddedResource (resourceName.toRawUTF8(), size);
        // An unknown name gives an empty block rather than a failure.
        return data == nullptr ? juce::MemoryBlock() : juce::MemoryBlock (data, (size_t) size);
    }

    juce::String presetXml (const std::vector<std::pair<juce::String, juce::String>>& entries, const juce::String& rootType)
    {
        juce::String text;
        // Ids and values are inserted without escaping, so they must not contain quotes or angle
        // brackets.
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" << rootType << " filterOffSentinelsVersion=\"1\">\n";

        for (const auto& [id, value] : entries)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";

        text << "</" << rootType << ">\n";
        return text;
    }

    bool makeFifo (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // Creates a path that exists but is not a regular file; 0644 is the mode before the umask
        // is applied.
        return ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
    }

    juce::int64 inodeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        // Returns -1 when stat fails, for example on a missing file, so a missing file never
        // matches a real inode.
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::int64) info.st_ino : -1;
    }
} // namespace qel::test
