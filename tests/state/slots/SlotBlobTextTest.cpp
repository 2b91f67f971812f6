/*
 * Checks SlotBlobText, which writes a blob in JUCE's own text form, a byte count, a '.', then
 * base64 characters. Decoding succeeds only when the count is a plain unsigned decimal no larger
 * than maximumBlobSize and the characters can fill it. On any rejection the destination blob is
 * left exactly as it was.
 */
#include "state/slots/SlotBlobText.h"

#include <gtest/gtest.h>

namespace
{
    template <size_t size>
    juce::MemoryBlock bytes (const char (&text)[size])
    {
        // The array size includes the terminating NUL, so one is subtracted. The blob is then
        // exactly the literal's bytes, embedded zero bytes included.
        return juce::MemoryBlock (text, size - 1);
    }
} // namespace

TEST (SlotBlobText, RoundTripsJucesOwnBase64Form)
{
    const auto blob = bytes ("VC2!\x05\x00\x00\x00<a/>");
    const auto text = SlotBlobText::encode (blob);

    EXPECT_TRUE (text.startsWith ("12."));
    // The encoded text must equal JUCE's own toBase64Encoding output.
    EXPECT_EQ (text, blob.toBase64Encoding()); // JUCE's form, not RFC 4648

    juce::MemoryBlock decoded;
    ASSERT_TRUE (SlotBlobText::decode (text, decoded));
    EXPECT_EQ (decoded, blob);
}

TEST (SlotBlobText, DamagedCountsLeaveTheBlobAsItWas)
{
    struct Case
    {
        const char* text;
        const char* why;
    };

    const Case cases[] {
        { "-1.AAAA", "negative count (JUCE throws std::bad_alloc)" },
        { "99999999999.AA", "count in the billions (JUCE allocates about 1.2 GB)" },
        { "4294967297.AAAAAAAAAAAAAAAAAAAAAAAAAAAA", "count that wraps to 1 in 32 bits" },
        { "65537.AAAA", "above 64 KiB" },
        { "8.AAAA", "more bytes than the text holds" },
        { ".AAAA", "no count" },
        { "1x.AAAA", "count that is not a number" },
        { "+3.AAAA", "signed count" },
        { "AAAA", "no '.'" },
        { "", "empty" },
    };

    const auto before = bytes ("previous content");

    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy, so any partial write by a failed decode would show.
        auto blob = before;
        EXPECT_FALSE (SlotBlobText::decode (c.text, blob)) << c.why;
        EXPECT_EQ (blob, before) << c.why;
    }
}

TEST (SlotBlobText, AcceptsEveryCountTheTextCanHold)
{
    auto blob = bytes ("previous content");

    // "0." is how JUCE writes an empty blob.
    ASSERT_TRUE (SlotBlobText::decode ("0.", blob));
    EXPECT_TRUE (blob.isEmpty());

    // Four characters carry three bytes; blanks around the count and between the characters are
    // what JUCE's decoder skips as well.
    ASSERT_TRUE (SlotBlobText::decode (" 3 .AAAA", blob));
    EXPECT_EQ (blob.getSize(), 3u);
    ASSERT_TRUE (SlotBlobText::decode ("3.AA\nAA", blob));
    EXPECT_EQ (blob.getSize(), 3u);

    // The largest allowed size is zero-filled with one marked byte, so a round trip that shifted
    // or truncated bytes would show.
    juce::MemoryBlock large (SlotBlobText::maximumBlobSize, true);
    large[100] = 7;
    ASSERT_TRUE (SlotBlobText::decode (large.toBase64Encoding(), blob));
    EXPECT_EQ (blob, large);
}
