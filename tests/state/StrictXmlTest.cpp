// The one parser every document from outside goes through: what it accepts, what it refuses,
// and that it expands nothing and reads nothing but the text it is given.
#include "state/StrictXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using StrictXml::DocumentType;

    std::unique_ptr<juce::XmlElement> parse (const std::string& text, DocumentType documentType = DocumentType::allowed)
    {
        return StrictXml::parse (text.data(), text.size(), documentType);
    }

    std::string repeated (const std::string& text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }
} // namespace

TEST (StrictXml, ReadsElementsAttributesAndTextAsJuceWould)
{
    const auto xml = parse ("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!-- a comment -->\r\n"
                            "<root a=\"1\" b=\"x &amp; &lt;y&gt; &quot;&apos; &#x20AC;&#8364;\">\r\n"
                            "  <child id=\"c\"/>\r\n  <?ignored instruction?>\r\n"
                            "  <text>one <![CDATA[<two>]]> three</text>\r\n</root>\r\n");

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "root");
    EXPECT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("x & <y> \"' \xe2\x82\xac\xe2\x82\xac")))
        << "the declared encoding is ignored; the text is UTF-8";
    EXPECT_EQ (xml->getNumChildElements(), 2) << "white space between elements makes no text element";
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "c");
    EXPECT_EQ (xml->getChildByName ("text")->getAllSubText(), "one <two> three");
}

TEST (StrictXml, RefusesAnythingThatIsNotOneCompleteWellFormedDocument)
{
    const std::string cases[] {
        "",
        "   ",
        "text",
        "<?xml version=\"1.0\"?>",
        // Cut short where JUCE's parser would still return an element.
        "<root a=\"1\"",
        "<root a=\"1\">",
        "<root><child/></",
        "<root></root",
        "<root a=\"1\"/",
        // Damaged in the middle, or followed by more than white space and comments.
        "<root a=\"1\"&<child/></root>",
        "<root a=\"1\">&<child b=\"\" b=\"\">&#x;</child></root>",
        "<root a=\"1\" a=\"2\"/>",
        "<root><child></root>",
        "<root/><root/>",
        "<root/>text",
        "<root/>\xc3\xb0",
        "<root a=1/>",
        "<root a=\"<\"/>",
        // Characters XML cannot hold, spelled out, or as something that is not quite a
        // reference to one.
        "<root a=\"\x01\"/>",
        "<root>\xef\xbf\xbe</root>",
        "<root>&#X1;</root>",
        "<root>&#1</root>",
        "<root>&#x;&#1;</root>",
        "<root>&#1;</root",
        "<root a=\"\xff\xfe\"/>",
        "<root a=\"\xe2\x82\"/>",
        "<root/>&#x",
        "<root a=\"&#X1f",
        "<root>&#x110000;</root>",
    };

    for (const auto& text : cases)
        EXPECT_EQ (parse (text), nullptr) << text;
}

// JUCE's writer spelled a control character in a preset id as "&#1;"; a project saved that way
// was refused whole.
TEST (StrictXml, ReadsReferencesToCharactersXmlForbidsAsTheReplacementCharacter)
{
    const juce::String replacement (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));

    struct Case
    {
        std::string text;
        juce::String attribute, content;
    };

    const Case cases[] {
        { "<root a=\"x&#1;y\">&#0;&#x1F;&#31;</root>", "x" + replacement + "y", replacement + replacement + replacement },
        { "<root a=\"&#xFFFE;&#65535;&#xfffe;\">&#55296;&#xDFFF;</root>", replacement + replacement + replacement, replacement + replacement },
        { "<root a=\"&#0000000001;\">&#x000000000000000000000000000001;</root>", replacement, replacement },
        // What XML allows stays as it is, and only references are references.
        { "<root a=\"&#9;&#10;&#13;&#xFFFD;\">&#x10FFFF;&amp;#1;</root>",
          juce::String ("\t\n\r") + replacement, juce::String::charToString (0x10FFFF) + "&#1;" },
        { "<?xml version=\"1.0\"?><!-- &#1; --><?pi &#1;?><root a=\"&#1;\"><![CDATA[&#1;]]></root>", replacement, "&#1;" },
        { "<!DOCTYPE root [<!-- it's ]> --><!ATTLIST root b CDATA \"]>\">]><root a=\"&#1;\">&#1;</root>", replacement, replacement },
    };

    for (const auto& c : cases)
    {
        const auto xml = parse (c.text);
        ASSERT_NE (xml, nullptr) << c.text;
        EXPECT_EQ (xml->getStringAttribute ("a"), c.attribute) << c.text;
        EXPECT_EQ (xml->getAllSubText(), c.content) << c.text;
    }

    // Beyond Unicode is not a character at all.
    for (const std::string text : { "<root>&#99999999999999999999;</root>", "<root>&#x100000001;</root>", "<root>&#4294967297;</root>" })
        EXPECT_EQ (parse (text), nullptr) << text;
}

TEST (StrictXml, ExpandsNoEntityAndReadsNoOtherFile)
{
    const std::string cases[] {
        // Declared entities of every kind, used or not.
        "<!DOCTYPE root [<!ENTITY e \"x\">]><root/>",
        "<!DOCTYPE root [<!ENTITY e \"x&e;\">]><root>&e;</root>",
        "<!DOCTYPE root [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><root v=\"&b;\"/>",
        "<!DOCTYPE root [<!ENTITY % p \"x\">]><root/>",
        "<!DOCTYPE root [<!ENTITY e SYSTEM \"/etc/hostname\">]><root>&e;</root>",
        "<!DOCTYPE root [<!ENTITY e SYSTEM \"x.gif\" NDATA gif>]><root/>",
        // References to entities that nothing declares; with an external subset XML lets a
        // parser skip them, which would change what the document says.
        "<root>&e;</root>",
        "<root a=\"&e;\"/>",
        "<!DOCTYPE root SYSTEM \"/etc/hostname\"><root>&e;</root>",
        "<!DOCTYPE root SYSTEM \"/etc/hostname\"><root a=\"1&e;2\"/>",
        "<!DOCTYPE root [%p;]><root a=\"&e;\"/>",
        "<!DOCTYPE root PUBLIC \"-//x//y\" \"/etc/hostname\"><root>&e;</root>",
    };

    for (const auto& text : cases)
        EXPECT_EQ (parse (text), nullptr) << text;
}

TEST (StrictXml, TakesADocumentTypeDeclarationOnlyWhereItIsAllowed)
{
    // The external subset names a file that would change the attribute's value if it were read.
    const std::string text ("<?xml version=\"1.0\"?>\n<!DOCTYPE root SYSTEM \"/etc/hostname\" [<!ATTLIST root b CDATA \"9\">]>\n<root a=\"1\"/>");

    const auto xml = parse (text, DocumentType::allowed);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);
    EXPECT_FALSE (xml->hasAttribute ("b")) << "attributes a declaration adds by default are not taken";

    EXPECT_EQ (parse (text, DocumentType::refused), nullptr);
    EXPECT_EQ (parse ("<!DOCTYPE root><root/>", DocumentType::refused), nullptr);
}

TEST (StrictXml, ReadsUpToTheLimits)
{
    const auto flat = [] (int elements)
    { return "<root>" + repeated ("<child/>", elements - 1) + "</root>"; };

    const auto deep = [] (int elements)
    { return repeated ("<e>", elements) + repeated ("</e>", elements); };

    const auto attributes = [] (int count)
    {
        std::string text = "<root";

        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"\"";

        return text + "/>";
    };

    EXPECT_NE (parse (flat (StrictXml::maximumElements)), nullptr);
    EXPECT_EQ (parse (flat (StrictXml::maximumElements + 1)), nullptr);
    EXPECT_NE (parse (deep (StrictXml::maximumElements)), nullptr);
    EXPECT_EQ (parse (deep (StrictXml::maximumElements + 1)), nullptr);
    EXPECT_EQ (parse (deep (100000)), nullptr);
    EXPECT_NE (parse (attributes (StrictXml::maximumAttributes)), nullptr);
    EXPECT_EQ (parse (attributes (StrictXml::maximumAttributes + 1)), nullptr);
}

TEST (StrictXml, KeepsOnlyCharactersXmlCanHoldInWhatIsWritten)
{
    const juce::String clean (juce::CharPointer_UTF8 ("User/Bass \xe2\x82\xac \xf0\x9f\x8e\xb8\t\r\n"));
    EXPECT_EQ (StrictXml::withOnlyXmlCharacters (clean), clean);

    juce::String dirty ("a");
    dirty << juce::String::charToString (1) << "b" << juce::String::charToString (0xFFFE) << "c" << juce::String::charToString (0x1F);
    EXPECT_EQ (StrictXml::withOnlyXmlCharacters (dirty), juce::String (juce::CharPointer_UTF8 ("a\xef\xbf\xbd"
                                                                                               "b\xef\xbf\xbd"
                                                                                               "c\xef\xbf\xbd")));

    // What JUCE writes from the cleaned text reads back as the cleaned text.
    juce::XmlElement element ("root");
    element.setAttribute ("id", StrictXml::withOnlyXmlCharacters (dirty));
    const auto written = element.toString (juce::XmlElement::TextFormat().singleLine());
    const auto read = parse (written.toStdString());
    ASSERT_NE (read, nullptr) << written;
    EXPECT_EQ (read->getStringAttribute ("id"), StrictXml::withOnlyXmlCharacters (dirty));
}
