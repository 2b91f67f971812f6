#include "state/presets/PresetAtomicWrite.h"

#include "state/presets/PresetPaths.h"

#include <atomic>
#include <cstdio>

namespace PresetAtomicWrite
{
    namespace
    {
        // File systems hold names of at most 255 bytes. The temporary name starts with as much
        // of the target's name as leaves room for its own parts, so that any target name that
        // fits has a temporary name that fits too.
        constexpr int maximumNameBytes = 255;
        constexpr int maximumTagBytes = 16 + 8; // two hexadecimal numbers, 64 and 32 bits

        juce::String leadingBytesOf (const juce::String& name, int maximumBytes)
        {
            juce::String result;
            int bytes = 0;

            for (const auto c : name)
            {
                bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);

                if (bytes > maximumBytes)
                    break;

                result += juce::String::charToString (c);
            }

            return result;
        }

        juce::File makeTemporarySibling (const juce::File& target)
        {
            static std::atomic<juce::uint32> sequence { 0 };
            juce::Random random;
            const auto folder = target.getParentDirectory();
            const juce::String prefix ("."), infix (".tmp-");
            const auto name = leadingBytesOf (target.getFileName(), maximumNameBytes - prefix.length() - infix.length() - maximumTagBytes);

            for (int attempt = 0; attempt < 16; ++attempt)
            {
                const auto tag = juce::String::toHexString (random.nextInt64()) + juce::String::toHexString ((int) sequence++);
                const auto candidate = PresetPaths::childOf (folder, prefix + name + infix + tag);

                if (candidate != juce::File() && ! candidate.exists() && ! candidate.isSymbolicLink())
                    return candidate;
            }

            return {};
        }

        bool renameOver (const juce::File& source, const juce::File& target)
        {
#if JUCE_WINDOWS
            return source.replaceFileIn (target);
#else
            // rename() replaces target in one step; JUCE's replaceFileIn falls back to deleting
            // the target and copying, which is not atomic.
            return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
        }
    } // namespace

    Outcome replaceWithBytes (const juce::File& target, const void* data, size_t size, size_t bufferSize)
    {
        const auto temporaryPath = makeTemporarySibling (target);

        if (temporaryPath == juce::File())
            return Outcome::cannotOpenTemporary;

        // Deletes the temporary file on every road that does not rename it.
        const juce::TemporaryFile temporary (target, temporaryPath);

        {
            juce::FileOutputStream out (temporaryPath, bufferSize);

            if (! out.openedOk())
                return Outcome::cannotOpenTemporary;

            const auto wrote = size == 0 || out.write (data, size);
            out.flush();

            if (! wrote || out.getStatus().failed())
                return Outcome::writeFailed;
        }

        if (temporaryPath.getSize() != (juce::int64) size)
            return Outcome::writeFailed;

        return renameOver (temporaryPath, target) ? Outcome::written : Outcome::replaceFailed;
    }
} // namespace PresetAtomicWrite

bool writeBytesAtomically (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || file == juce::File())
        return false;

    const auto parent = file.getParentDirectory();

    if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
        return false;

    if (! parent.hasWriteAccess())
        return false;

    return PresetAtomicWrite::replaceWithBytes (file, data, size, 32768) == PresetAtomicWrite::Outcome::written
        && file.existsAsFile()
        && file.getSize() == (juce::int64) size;
}
