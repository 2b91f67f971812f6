#pragma once

#include <juce_core/juce_core.h>

// Slot blobs travel inside the saved state as text in JUCE's own base-64 form: the byte count in
// decimal, a '.', then one character per six bits from JUCE's 64-character table. It is not
// RFC 4648 Base64; saved projects depend on this exact form.
namespace SlotBlobText
{
    /** Largest slot blob a saved state may carry. A slot blob is about a kilobyte. */
    inline constexpr size_t maximumBlobSize = 64 * 1024;

    juce::String encode (const juce::MemoryBlock& blob);

    /** Decodes the text into blob. JUCE's decoder trusts the count and sizes the block by it
        before looking at the characters ("-1.A" throws std::bad_alloc, a count in the billions
        allocates gigabytes), so the count is checked first: it must be decimal digits (blanks
        around them allowed), at most maximumBlobSize, and no more bytes than the characters
        after the '.' hold. Otherwise, and for a text without '.', blob is left as it was and
        the result is false. "0." is valid and empties the blob. */
    bool decode (const juce::String& text, juce::MemoryBlock& blob);
} // namespace SlotBlobText
