#include "state/StateXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
    juce::MemoryBlock wrap (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        const auto xml = juce::parseXML (xmlText);
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // The wrapper around arbitrary text, including text JUCE's own parser would not produce.
    juce::MemoryBlock wrapRaw (const std::string& text, std::optional<int> declaredLength = {})
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (declaredLength.value_or ((int) text.size()));
        out.write (text.data(), text.size());
        return out.getMemoryBlock();
    }
} // namespace

TEST (StateXml, ReadsWhatCopyXmlToBinaryWrites)
{
    const auto block = wrap ("<QELStateV3_RESET isStateA=\"1\"><UI presetA=\"Factory/Default\"/></QELStateV3_RESET>");
    const auto xml = StateXml::parseBinary (block);

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "QELStateV3_RESET");
    EXPECT_EQ (xml->getChildByName ("UI")->getStringAttribute ("presetA"), "Factory/Default");

    const auto reference = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    EXPECT_TRUE (xml->isEquivalentTo (reference.get(), false));
}

TEST (StateXml, RefusesBlocksItCannotTrust)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";

    struct Case
    {
        juce::MemoryBlock block;
        const char* why;
    };

    const Case cases[] {
        { {}, "empty" },
        { juce::MemoryBlock ("VC2!\x05", 5), "shorter than the header" },
        { wrapRaw ("<a/>", 0), "declared length 0" },
        { wrapRaw ("<a/>", -4), "negative declared length" },
        { []
          { auto b = wrapRaw ("<a/>"); b[0] = 'X'; return b; }(),
          "wrong magic" },
        { wrapRaw ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>"), "document type declaration" },
        { wrapRaw (deep), "nesting thousands deep" },
        { wrapRaw ("<a b=\"\xe2\x82\""), "cut inside a multi-byte sequence at the end" },
        { wrapRaw ("<a b=\"\xff\xfe\"/>"), "not UTF-8" },
        { wrapRaw ("<QELStateV3_RESET isStateA=\"1\">"), "cut inside the XML" },
        // JUCE's parser would never return from this one.
        { wrapRaw ("<?xml version=\"1.0\"?><a><b/><?x?>text</a>"), "a processing instruction followed by text" },
        { wrapRaw ("<a><?x?>text</a>"), "a processing instruction without a declaration" },
        // JUCE's parser would read on past the end of the text.
        { wrapRaw ("<a/>&#x"), "a character reference cut off at the end" },
        { wrapRaw ("<a b=\"&#X1f"), "a character reference with digits cut off at the end" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateXml::parseBinary (c.block), nullptr) << c.why;
}

TEST (StateXml, TakesTheDeclaredLengthAndStopsAtTheTerminatingZero)
{
    // A declared length beyond the block is cut to the block, as getXmlFromBinary does.
    EXPECT_NE (StateXml::parseBinary (wrapRaw ("<a/>", 1000)), nullptr);

    // The text ends at its zero; what follows is not read.
    EXPECT_NE (StateXml::parseBinary (wrapRaw (std::string ("<a/>\0<!DOCTYPE", 14))), nullptr);
}

TEST (StateXml, AllowsMarkupUpToTheLimit)
{
    // "<a>", n - 2 empty children and "</a>" hold n openings.
    const auto flat = [] (int openings)
    {
        std::string text = "<a>";
        for (int i = 0; i < openings - 2; ++i)
            text += "<b/>";
        return text + "</a>";
    };

    EXPECT_NE (StateXml::parseBinary (wrapRaw (flat (StateXml::maximumMarkupOpenings))), nullptr);
    EXPECT_EQ (StateXml::parseBinary (wrapRaw (flat (StateXml::maximumMarkupOpenings + 1))), nullptr);
}
