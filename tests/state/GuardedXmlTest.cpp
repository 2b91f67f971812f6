// The rules both readers share, whichever of them a rule first came from: what a preset file
// may not hold, a saved state may not either, and the other way round.
#include "state/GuardedXml.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int limit = 16;

    using GuardedXml::DocumentType;
} // namespace

TEST (GuardedXml, RefusesWhatTheParserCannotTakeWhateverTheDocumentType)
{
    const juce::String cases[] {
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>",
        "<!DOCTYPE a [<!entity e \"x\">]><a>&e;</a>",
        "<a><?x?>text</a>",
        "<?xml version=\"1.0\"?><a><b/><?x?>text</a>",
        // Only XML's own white space may stand before the declaration.
        "\v<?xml version=\"1.0\"?><a/>",
        "<a/>&#x",
        "<a b=\"&#X1f",
        // Every '<' counts, also those that close an element or open a comment.
        "<a>" + juce::String::repeatedString ("<!---->", limit - 1) + "</a>",
    };

    for (const auto& text : cases)
        for (const auto documentType : { DocumentType::allowed, DocumentType::refused })
            EXPECT_EQ (GuardedXml::parse (text, limit, documentType), nullptr) << text;
}

TEST (GuardedXml, ReadsADocumentTypeDeclarationOnlyWhereItIsAllowed)
{
    const juce::String text ("<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"a.dtd\">\n<a b=\"1\"/>");

    const auto xml = GuardedXml::parse (text, limit, DocumentType::allowed);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("b"), 1);

    EXPECT_EQ (GuardedXml::parse (text, limit, DocumentType::refused), nullptr);
    EXPECT_EQ (GuardedXml::parse (text.replace ("DOCTYPE", "doctype"), limit, DocumentType::refused), nullptr);
}

TEST (GuardedXml, ReadsMarkupUpToTheLimit)
{
    // "<a>", n - 2 empty children and "</a>" hold n openings.
    const auto flat = [] (int openings)
    { return "<a>" + juce::String::repeatedString ("<b/>", openings - 2) + "</a>"; };

    EXPECT_NE (GuardedXml::parse (flat (limit), limit, DocumentType::refused), nullptr);
    EXPECT_EQ (GuardedXml::parse (flat (limit + 1), limit, DocumentType::refused), nullptr);
}
