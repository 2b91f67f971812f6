/*
 * These tests feed StateXml::parseBinary blocks in the layout copyXmlToBinary writes: a magic int,
 * a declared text length, the text, and a terminating zero. A well-formed block must parse to the
 * same XML JUCE's own reader gives. Every block whose header, length, termination, encoding or
 * content breaks the expected form must yield nullptr. Bytes after the terminating zero must be
 * ignored.
 */
#include "state/StateXml.h"
#include "tests/support/XmlBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
    // The wrapper around arbitrary text, including text JUCE's own writer would not produce,
    // followed by the terminating zero unless the text brings its own ending.
    juce::MemoryBlock wrapRaw (const std::string& text, std::optional<int> declaredLength = {}, bool terminate = true)
    {
        // The declared length defaults to the text size and excludes the zero, so "<a/>" gives 4 +
        // 4 + 4 + 1 = 13 bytes; passing a length or terminate = false builds the broken variants.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (declaredLength.value_or ((int) text.size()));
        out.write (text.data(), text.size());

        if (terminate)
            out.writeByte (0);

        return out.getMemoryBlock();
    }
} // namespace

TEST (StateXml, ReadsWhatCopyXmlToBinaryWrites)
{
    const auto block = qel::test::blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><UI presetA=\"Factory/Default\"/></QELStateV3_RESET>");
    const auto xml = StateXml::parseBinary (block);

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "QELStateV3_RESET");
    EXPECT_EQ (xml->getChildByName ("UI")->getStringAttribute ("presetA"), "Factory/Default");

    const auto reference = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    EXPECT_TRUE (xml->isEquivalentTo (reference.get(), false));
}

TEST (StateXml, RefusesBlocksItCannotTrust)
{
    // 5000 unclosed "<a>" openings, 15000 bytes, deeper than the parser is expected to accept.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";

    struct Case
    {
        juce::MemoryBlock block;
        const char* why;
    };

    const auto good = qel::test::blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><UI presetA=\"Factory/Default\"/></QELStateV3_RESET>");
    // Dropping the block's last byte removes only the terminating zero and keeps the header and
    // text intact.
    auto withoutZero = good;
    withoutZero.setSize (good.getSize() - 1);

    const Case cases[] {
        { {}, "empty" },
        { juce::MemoryBlock ("VC2!\x05", 5), "shorter than the header" },
        { wrapRaw ("<a/>", 0), "declared length 0" },
        { wrapRaw ("<a/>", -4), "negative declared length" },
        { []
          { auto b = wrapRaw ("<a/>"); b[0] = 'X'; return b; }(),
          "wrong magic" },
        { withoutZero, "the terminating zero cut off" },
        { wrapRaw ("<a/>", 1000), "a declared length beyond the block (a block cut short)" },
        { wrapRaw ("<a/>", 3), "a declared length that ends inside the text" },
        { wrapRaw (std::string ("<a/>\0<b/>", 9)), "a zero inside the declared text" },
        { wrapRaw ("<a/>", {}, false), "no terminating zero" },
        { wrapRaw ("<!DOCTYPE a><a/>"), "document type declaration" },
        { wrapRaw ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>"), "an entity declaration" },
        { wrapRaw (deep), "nesting thousands deep" },
        { wrapRaw ("<a b=\"\xe2\x82\""), "cut inside a multi-byte sequence at the end" },
        { wrapRaw ("<a b=\"\xff\xfe\"/>"), "not UTF-8" },
        { wrapRaw ("<QELStateV3_RESET isStateA=\"1\">"), "cut inside the XML" },
        { wrapRaw ("<QELStateV3_RESET isStateA=\"1\"><UI></"), "cut right after a closing tag's opening" },
        { wrapRaw ("<a/>&#x"), "a character reference cut off at the end" },
        { wrapRaw ("<a b=\"&#X1f"), "a character reference with digits cut off at the end" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateXml::parseBinary (c.block), nullptr) << c.why;
}

// Declared length 10 covers exactly <a b="1"/>; byte 10 is its zero, and the "<!DOCTYPE" after it,
// refused on its own above, must not be read.
TEST (StateXml, ReadsTheDeclaredTextUpToItsZeroAndNothingAfter)
{
    // Whatever follows the terminating zero is not read.
    const auto xml = StateXml::parseBinary (wrapRaw (std::string ("<a b=\"1\"/>\0<!DOCTYPE", 20), 10, false));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("b"), 1);

    // Processing instructions and comments are skipped; JUCE's own parser looped for ever on the first.
    EXPECT_NE (StateXml::parseBinary (wrapRaw ("<?xml version=\"1.0\"?><a><b/><?x?>text<!-- c --></a>")), nullptr);
}
