/*
 * Copies preset files from an older user folder into the current one without ever replacing
 * anything. copyLegacyPresets checks the source and starts an AdoptionRun. adoptFolder walks the
 * tree depth-first and skips every symbolic link. adoptFile maps each ".velquin" file to the same
 * relative place below the target and reads it without following links, and createWithBytes writes
 * it only while the name is still free. The whole walk shares the run's copy budget and stops once
 * it is spent.
 */
#include "state/presets/PresetLegacyAdoption.h"

#include "state/presets/PresetFileReader.h"
#include "state/presets/PresetPaths.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
    // Older folders are shallow; this only stops a pathological tree from taking the host with it.
    constexpr int maxFolderDepth = 16;

    struct AdoptionRun
    {
        juce::File source, target;
        // Counted down before each write attempt, so a write that fails still uses up one of the
        // run's copies.
        int copiesLeft = maxAdoptedPresetsPerRun;
    };

    // Creates destination only when nothing of that name exists, so a file that appeared since
    // the check is never overwritten either. A copy that fails half-way is removed again.
    bool createWithBytes (const juce::File& destination, const juce::MemoryBlock& bytes)
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        const auto path = destination.getFullPathName();
        // O_CREAT with O_EXCL fails when anything of that name exists, a symbolic link included,
        // so the check and the creation are one step.
        const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (fd < 0)
            return false;

        size_t written = 0;

        while (written < bytes.getSize())
        {
            const auto result = ::write (fd, static_cast<const char*> (bytes.getData()) + written, bytes.getSize() - written);

            // A write interrupted by a signal is retried; any other error or a zero-byte write
            // ends the loop short.
            if (result < 0 && errno == EINTR)
                continue;

            if (result <= 0)
                break;

            written += (size_t) result;
        }

        // Success needs every byte written and flushed; a short or unflushed file is unlinked
        // below.
        const auto ok = written == bytes.getSize() && ::fsync (fd) == 0;

        if (::close (fd) != 0 || ! ok)
        {
            ::unlink (path.toRawUTF8());
            return false;
        }

        return true;
#else
        if (destination.exists())
            return false;

        if (destination.replaceWithData (bytes.getData(), bytes.getSize()) && destination.getSize() == (juce::int64) bytes.getSize())
            return true;

        destination.deleteFile();
        return false;
#endif
    }

    void adoptFile (AdoptionRun& run, const juce::File& file)
    {
        // Backslashes become '/' so that a Windows relative path splits into the same parts as a
        // preset id.
        const auto relativePath = file.getRelativePathFrom (run.source).replaceCharacter ('\\', '/');

        if (! PresetPaths::isPlainRelativePath (relativePath))
            return;

        const auto destination = PresetPaths::childOf (run.target, relativePath);

        // A symbolic link at the destination is refused whether or not it resolves to anything.
        if (! PresetPaths::liesInside (destination, run.target) || destination.exists() || destination.isSymbolicLink())
            return;

        juce::MemoryBlock bytes;

        if (! PresetFileReader::readRegularFile (file, bytes, PresetFileReader::maxPresetFileBytes, false))
            return;

        const auto parent = destination.getParentDirectory();

        if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
            return;

        --run.copiesLeft;
        createWithBytes (destination, bytes);
    }

    void adoptFolder (AdoptionRun& run, const juce::File& folder, int depth)
    {
        // Folders up to 16 levels below the source are walked; anything deeper is ignored.
        if (depth > maxFolderDepth)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            if (run.copiesLeft <= 0)
                return;

            const auto file = entry.getFile();

            // Checked before isDirectory, so a link to a folder is neither descended into nor
            // copied.
            if (file.isSymbolicLink())
                continue;

            if (entry.isDirectory())
                adoptFolder (run, file, depth + 1);
            else if (file.getFileName().endsWith (PresetPaths::presetExtension))
                adoptFile (run, file);
        }
    }
} // namespace

void copyLegacyPresets (const juce::File& source, const juce::File& target)
{
    if (source == juce::File() || target == juce::File() || source.isSymbolicLink() || ! source.isDirectory())
        return;

    AdoptionRun run { source, target };
    adoptFolder (run, source, 0);
}
