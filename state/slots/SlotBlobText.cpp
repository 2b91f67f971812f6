#include "state/slots/SlotBlobText.h"

namespace
{
    // JUCE's decoder takes a character when (character - 43) indexes its 80-entry table, and
    // skips every other character.
    bool carriesSixBits (juce::juce_wchar c)
    {
        return c >= 43 && c < 43 + 80;
    }

    // The declared byte count, or -1 when it is not a plain decimal number within the limit.
    juce::int64 readByteCount (const juce::String& countText)
    {
        const auto trimmed = countText.trim();

        if (trimmed.isEmpty())
            return -1;

        juce::int64 count = 0;

        for (auto c : trimmed)
        {
            if (c < '0' || c > '9')
                return -1;

            count = count * 10 + (c - '0');

            if (count > (juce::int64) SlotBlobText::maximumBlobSize)
                return -1;
        }

        return count;
    }
} // namespace

namespace SlotBlobText
{
    juce::String encode (const juce::MemoryBlock& blob)
    {
        return blob.toBase64Encoding();
    }

    bool decode (const juce::String& text, juce::MemoryBlock& blob)
    {
        const auto dot = text.indexOfChar ('.');

        if (dot < 0)
            return false;

        const auto count = readByteCount (text.substring (0, dot));

        if (count < 0)
            return false;

        juce::int64 characters = 0;

        for (auto p = text.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
            if (carriesSixBits (*p))
                ++characters;

        if (count > characters * 6 / 8)
            return false;

        juce::MemoryBlock decoded;

        if (! decoded.fromBase64Encoding (text))
            return false;

        blob.swapWith (decoded);
        return true;
    }
} // namespace SlotBlobText
