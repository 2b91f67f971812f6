#include "state/presets/PresetFileReader.h"

#include "state/StrictXml.h"

#include <algorithm>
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

        template <typename Unit>
        bool isXmlBlank (Unit c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r';
        }

        // How many of the units are left once the blanks and zeros that editors and copying tools
        // leave behind a document are dropped.
        template <typename Unit>
        size_t withoutTrailingBlanksAndZeros (const Unit* units, size_t numUnits)
        {
            while (numUnits > 0 && (isXmlBlank (units[numUnits - 1]) || units[numUnits - 1] == 0))
                --numUnits;

            return numUnits;
        }

        template <typename Unit>
        bool holdsZero (const Unit* units, size_t numUnits)
        {
            return std::find (units, units + numUnits, Unit (0)) != units + numUnits;
        }

        // The text of a preset file without the blanks and zeros behind its document; false when
        // a zero stands anywhere else (it would end the text early).
        bool readPresetText (const juce::MemoryBlock& bytes, juce::String& text)
        {
            if (startsWithUtf16ByteOrderMark (bytes))
            {
                auto units = utf16Units (bytes);
                const auto numUnits = withoutTrailingBlanksAndZeros (units.data(), units.size() - 1);

                if (holdsZero (units.data(), numUnits))
                    return false;

                units[numUnits] = 0;
                text = juce::String (juce::CharPointer_UTF16 (units.data()));
                return true;
            }

            const auto* data = static_cast<const char*> (bytes.getData());
            const auto numBytes = withoutTrailingBlanksAndZeros (data, bytes.getSize());

            if (holdsZero (data, numBytes))
                return false;

            text = decodeText (juce::MemoryBlock (data, numBytes));
            return true;
        }

        // Blank lines and spaces before the XML declaration are not XML, but hand-edited presets
        // have them, and JUCE's reader took such files. They are dropped only where markup
        // follows them: anything else (a byte-order mark among them) is left for the parser to
        // refuse.
        juce::String withoutLeadingBlanks (const juce::String& text)
        {
            auto p = text.getCharPointer();

            while (isXmlBlank (*p))
                ++p;

            return *p == '<' ? juce::String (p) : text;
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
        juce::String text;

        if (bytes.isEmpty() || ! readPresetText (bytes, text))
            return {};

        text = withoutLeadingBlanks (text);
        return StrictXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), StrictXml::DocumentType::allowed);
    }
} // namespace PresetFileReader
