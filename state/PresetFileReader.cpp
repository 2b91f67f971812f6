#include "state/PresetFileReader.h"

#include "state/GuardedXml.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PresetFileReader
{
    namespace
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        bool isSmallRegularFile (const struct stat& info, size_t maxBytes)
        {
            return S_ISREG (info.st_mode) && info.st_size >= 0 && (juce::uint64) info.st_size <= (juce::uint64) maxBytes;
        }

        bool readFromDescriptor (int fd, juce::MemoryBlock& bytes, size_t maxBytes)
        {
            // One byte more than allowed, so a file that grew since it was checked is caught.
            juce::MemoryBlock buffer (maxBytes + 1, false);
            size_t total = 0;

            while (total < buffer.getSize())
            {
                const auto got = ::read (fd, static_cast<char*> (buffer.getData()) + total, buffer.getSize() - total);

                if (got < 0 && errno == EINTR)
                    continue;

                if (got < 0)
                    return false;

                if (got == 0)
                    break;

                total += (size_t) got;
            }

            if (total > maxBytes)
                return false;

            bytes.replaceAll (buffer.getData(), total);
            return true;
        }
#endif
    } // namespace

    bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes, size_t maxBytes, bool followSymbolicLinks)
    {
        bytes.reset();
        const auto path = file.getFullPathName();

        if (path.isEmpty())
            return false;

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        // Checked by name first, so that opening never touches a device, then again on the open
        // descriptor, so that a file swapped in between is caught. O_NONBLOCK keeps a FIFO that
        // appears in between from blocking the open.
        struct stat info
        {
        };

        if ((followSymbolicLinks ? ::stat (path.toRawUTF8(), &info) : ::lstat (path.toRawUTF8(), &info)) != 0
            || ! isSmallRegularFile (info, maxBytes))
            return false;

        auto flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

        if (! followSymbolicLinks)
            flags |= O_NOFOLLOW;

        const auto fd = ::open (path.toRawUTF8(), flags);

        if (fd < 0)
            return false;

        const auto ok = ::fstat (fd, &info) == 0
                     && isSmallRegularFile (info, maxBytes)
                     && readFromDescriptor (fd, bytes, maxBytes);
        ::close (fd);

        if (! ok)
            bytes.reset();

        return ok;
#else
        if (! file.existsAsFile() || (! followSymbolicLinks && file.isSymbolicLink())
            || file.getSize() > (juce::int64) maxBytes)
            return false;

        return file.loadFileAsData (bytes) && bytes.getSize() <= maxBytes;
#endif
    }

    juce::String decodeText (const juce::MemoryBlock& bytes)
    {
        // createStringFromData reads one byte past data that is nothing but a UTF-8 byte-order
        // mark, so it is given a copy followed by a zero byte.
        juce::MemoryBlock terminated (bytes.getSize() + 1, true);
        terminated.copyFrom (bytes.getData(), 0, bytes.getSize());
        return juce::String::createStringFromData (terminated.getData(), (int) bytes.getSize());
    }

    std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::MemoryBlock& bytes)
    {
        return GuardedXml::parse (decodeText (bytes), maxPresetMarkupOpenings, GuardedXml::DocumentType::allowed);
    }
} // namespace PresetFileReader
