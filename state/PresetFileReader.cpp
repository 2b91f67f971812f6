#include "state/PresetFileReader.h"

#include "state/StrictXml.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

    namespace
    {
        bool startsWithUtf16ByteOrderMark (const juce::MemoryBlock& bytes)
        {
            return bytes.getSize() >= 2
                && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes.getData())
                    || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes.getData()));
        }

        // UTF-16 code units after the byte-order mark, in this machine's order and ending in a
        // zero; an odd last byte is ignored, as JUCE ignores it.
        std::vector<juce::CharPointer_UTF16::CharType> utf16Units (const juce::MemoryBlock& bytes)
        {
            const auto* data = static_cast<const juce::uint8*> (bytes.getData());
            const auto bigEndian = juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data);
            const auto numUnits = bytes.getSize() / 2 - 1;
            std::vector<juce::CharPointer_UTF16::CharType> units;
            units.reserve (numUnits + 1);

            for (size_t i = 0; i < numUnits; ++i)
            {
                const auto* unit = data + 2 + 2 * i;
                const auto value = bigEndian ? juce::ByteOrder::bigEndianShort (unit) : juce::ByteOrder::littleEndianShort (unit);
                units.push_back ((juce::CharPointer_UTF16::CharType) value);
            }

            units.push_back (0);
            return units;
        }

        bool holdsZeroCharacter (const juce::MemoryBlock& bytes)
        {
            if (startsWithUtf16ByteOrderMark (bytes))
            {
                const auto units = utf16Units (bytes);
                return std::find (units.begin(), units.end() - 1, 0) != units.end() - 1;
            }

            return std::memchr (bytes.getData(), 0, bytes.getSize()) != nullptr;
        }
    } // namespace

    juce::String decodeText (const juce::MemoryBlock& bytes)
    {
        if (startsWithUtf16ByteOrderMark (bytes))
        {
            const auto units = utf16Units (bytes);
            return juce::String (juce::CharPointer_UTF16 (units.data()));
        }

        // createStringFromData reads one byte past data that is nothing but a UTF-8 byte-order
        // mark, so it is given a copy followed by a zero byte.
        juce::MemoryBlock terminated (bytes.getSize() + 1, true);
        terminated.copyFrom (bytes.getData(), 0, bytes.getSize());
        return juce::String::createStringFromData (terminated.getData(), (int) bytes.getSize());
    }

    std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::MemoryBlock& bytes)
    {
        if (bytes.isEmpty() || holdsZeroCharacter (bytes))
            return {};

        const auto text = decodeText (bytes);
        return StrictXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), StrictXml::DocumentType::allowed);
    }
} // namespace PresetFileReader
