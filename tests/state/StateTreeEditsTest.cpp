#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/StateTreeEdits.h"

#include <gtest/gtest.h>

namespace
{
    juce::ValueTree treeOf (const char* xmlText)
    {
        // treeOf reads XML text into a ValueTree that each test edits in place or passes to
        // StateTree; the tree is invalid if the text does not parse.
        return juce::ValueTree::fromXml (xmlText);
    }

    // Counts the node itself and every descendant at any depth, so an entry nested under another
    // element counts as well as a direct one; valueOf below looks only one level down.
    int countParams (const juce::ValueTree& tree, const char* id)
    {
        int count = tree.hasType ("PARAM") && tree["id"].toString() == id ? 1 : 0;

        for (const auto& child : tree)
            count += countParams (child, id);

        return count;
    }

    // The first direct child with this id, whatever its element type; "missing" tells an absent
    // entry apart from one whose value is empty.
    juce::String valueOf (const juce::ValueTree& tree, const char* id)
    {
        for (const auto& child : tree)
            if (child["id"].toString() == id)
                return child["value"].toString();

        return "missing";
    }
} // namespace

// Expected: isStateA goes from the root while other root attributes stay. Both direct bypassOn
// entries go, which leaves a count of 1 from the nested one. A nested tonePost is enough for none
// to be added.
TEST (StateTreeEdits, SanitisingTouchesOnlyTheRootAndItsDirectEntries)
{
    auto tree = treeOf ("<QELParamsV3_RESET isStateA=\"1\" other=\"2\">"
                        "  <PARAM id=\"bypassOn\" value=\"1.0\"/>"
                        "  <GROUP><PARAM id=\"bypassOn\" value=\"1.0\"/><PARAM id=\"tonePost\" value=\"1.0\"/></GROUP>"
                        "  <PARAM id=\"bypassOn\" value=\"0.0\"/>"
                        "</QELParamsV3_RESET>");

    StateTree::sanitiseStateTree (tree);

    EXPECT_FALSE (tree.hasProperty ("isStateA"));
    EXPECT_TRUE (tree.hasProperty ("other"));
    EXPECT_EQ (countParams (tree, ParameterIds::bypassOn), 1) << "the nested entry stays";
    EXPECT_EQ (countParams (tree, ParameterIds::tonePost), 1) << "a nested tonePost counts";

    // With no tonePost anywhere, one with value "0.0" is appended after the existing toneTilt, so
    // it ends up at index 1.
    auto bare = treeOf ("<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"40.0\"/></QELParamsV3_RESET>");
    StateTree::sanitiseStateTree (bare);
    EXPECT_EQ (valueOf (bare, ParameterIds::tonePost), "0.0");
    EXPECT_EQ (bare.getChild (1)["id"].toString(), ParameterIds::tonePost) << "appended at the end";
}

TEST (StateTreeEdits, MigratesOldCutFilterValuesOnce)
{
    struct Case
    {
        const char* version;
        const char* lowCut;
        const char* highCut;
        const char* expectedLow;
        const char* expectedHigh;
    };

    const Case cases[] {
        { nullptr, "10.00005", "20000", "0.0", "20001.0" },
        { nullptr, "10.001", "19999.9", "10.001", "19999.9" },
        { nullptr, "9.99991", "20000.00009", "0.0", "20001.0" },
        { "0", "10.0", "20000.0", "10.0", "20000.0" }, // marked (whatever the value): left alone
        { "1", "10.0", "20000.0", "10.0", "20000.0" },
    };

    for (const auto& c : cases)
    {
        // The high cut sits under X, so the case also checks that the migration reaches entries
        // below the root's direct children.
        auto tree = treeOf ("<QELParamsV3_RESET><PARAM id=\"outLowCutFreq\"/><X><PARAM id=\"outHighCutFreq\"/></X></QELParamsV3_RESET>");
        tree.getChild (0).setProperty ("value", c.lowCut, nullptr);
        tree.getChild (1).getChild (0).setProperty ("value", c.highCut, nullptr);

        if (c.version != nullptr)
            tree.setProperty ("filterOffSentinelsVersion", c.version, nullptr);

        StateTree::migrateFilterOffSentinels (tree);

        EXPECT_EQ (tree.getChild (0)["value"].toString(), c.expectedLow) << c.lowCut;
        EXPECT_EQ (tree.getChild (1).getChild (0)["value"].toString(), c.expectedHigh) << c.highCut << " (nested)";
        // An unmarked tree comes out marked "1"; a marked one keeps its own marker.
        EXPECT_EQ (tree["filterOffSentinelsVersion"].toString(), c.version == nullptr ? "1" : c.version);
    }
}

// Every direct bypassOn entry is removed and one carrying the live value is appended. That leaves
// "a" at index 0 and the new entry at index 1, two children in all.
TEST (StateTreeEdits, CarryingOverReplacesDirectEntriesWithTheLiveOne)
{
    const auto live = treeOf ("<P><PARAM id=\"bypassOn\" value=\"1.0\"/></P>");
    auto tree = treeOf ("<P><PARAM id=\"bypassOn\" value=\"0.0\"/><PARAM id=\"a\"/><PARAM id=\"bypassOn\" value=\"0.0\"/></P>");

    EXPECT_TRUE (StateTree::carryOverParam (live, tree, ParameterIds::bypassOn));
    EXPECT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (1)["value"].toString(), "1.0");

    // When the live tree lacks the id the call returns false, and the tree's entries for that id
    // are still removed.
    EXPECT_FALSE (StateTree::carryOverParam (treeOf ("<P/>"), tree, ParameterIds::bypassOn));
    EXPECT_EQ (countParams (tree, ParameterIds::bypassOn), 0);
}

// Direct and nested entries get their parameter's default (toneTilt 50, outHighCutFreq 20001,
// nested globalMix 100); an id with no parameter keeps its text "7.0".
TEST (StateTreeEdits, ResettingWritesEachParametersDefault)
{
    QelAudioProcessor processor;
    auto tree = treeOf ("<QELParamsV3_RESET>"
                        "  <PARAM id=\"toneTilt\" value=\"12.0\"/>"
                        "  <PARAM id=\"outHighCutFreq\" value=\"500.0\"/>"
                        "  <N><PARAM id=\"globalMix\" value=\"3.0\"/></N>"
                        "  <PARAM id=\"unknown\" value=\"7.0\"/>"
                        "</QELParamsV3_RESET>");

    StateTree::resetParamValuesToDefaults (tree, processor.parameters);

    EXPECT_EQ ((float) tree.getChild (0)["value"], 50.0f);
    EXPECT_EQ ((float) tree.getChild (1)["value"], 20001.0f);
    EXPECT_EQ ((float) tree.getChild (2).getChild (0)["value"], 100.0f);
    EXPECT_EQ (tree.getChild (3)["value"].toString(), "7.0");
}

// JUCE binds a parameter to the last direct child carrying its id, whatever the child's type,
// and reads its value as JUCE reads any number ("nan", "inf" and "1e999" included). A finite
// number is kept clamped to the parameter's range.
TEST (StateTreeEdits, ReducingKeepsOnlyFiniteValuesBoundToParameters)
{
    // Of the root's attributes, only the marker survives, rewritten as "1". Each bound parameter
    // becomes one PARAM with only id and value, in the order its last direct child appears. For
    // toneTilt that is FOO, so 40.5 is kept and its extra attribute, text and children are
    // dropped. Entries are dropped for tubeMix, which is only nested, for unknown, and for nan,
    // 1e999, -inf and -NaN. The last outHighCutFreq is -NaN, so 9000 is not used. " +7abc" reads
    // as 7, and "0x10" ends as 0.0. 3.5e38 and -1e40 clamp to 1.0 and 0.0, and the valueless
    // tapeMix entry stays valueless.
    QelAudioProcessor processor;

    const auto tree = treeOf ("<QELParamsV3_RESET filterOffSentinelsVersion=\"0\" isStateA=\"1\" other=\"2\">"
                              "  <PARAM id=\"toneTilt\" value=\"10\"/>"
                              "  <GROUP><PARAM id=\"tubeMix\" value=\"5\"/></GROUP>"
                              "  <FOO id=\"toneTilt\" value=\"40.5\" extra=\"x\">text<PARAM id=\"outputGain\" value=\"3\"/></FOO>"
                              "  <PARAM id=\"unknown\" value=\"1\"/>"
                              "  <PARAM id=\"inputGain\" value=\"nan\"/>"
                              "  <PARAM id=\"outputGain\" value=\"1e999\"/>"
                              "  <X id=\"tapeMix\"/>"
                              "  <PARAM id=\"globalMix\" value=\" +7abc\"/>"
                              "  <PARAM id=\"clipMode\" value=\"-inf\"/>"
                              "  <PARAM id=\"trafoOn\" value=\"3.5e38\"/>"
                              "  <PARAM id=\"outLowCutFreq\" value=\"-1e40\"/>"
                              "  <PARAM id=\"outHighCutFreq\" value=\"9000\"/><PARAM id=\"outHighCutFreq\" value=\"-NaN\"/>"
                              "  <PARAM id=\"tonePost\" value=\"0x10\"/>"
                              "</QELParamsV3_RESET>");

    const auto reduced = StateTree::reduceToBoundParameters (tree, processor.parameters);

    EXPECT_EQ (reduced.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<QELParamsV3_RESET filterOffSentinelsVersion=\"1\">"
               "<PARAM id=\"toneTilt\" value=\"40.5\"/>"
               "<PARAM id=\"tapeMix\"/>"
               "<PARAM id=\"globalMix\" value=\"7.0\"/>"
               "<PARAM id=\"trafoOn\" value=\"1.0\"/>"
               "<PARAM id=\"outLowCutFreq\" value=\"0.0\"/>"
               "<PARAM id=\"tonePost\" value=\"0.0\"/>"
               "</QELParamsV3_RESET>");

    // What the plug-in writes is kept as it is.
    const auto written = treeOf ("<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"><PARAM id=\"toneTilt\" value=\"0.699999988079071\"/>"
                                 "<PARAM id=\"inputGain\" value=\"-5.364418029785156e-7\"/></QELParamsV3_RESET>");
    // Full-precision float text such as 0.699999988079071 passes through unchanged, so reducing
    // what the plug-in saved does not alter its bytes.
    EXPECT_TRUE (StateTree::reduceToBoundParameters (written, processor.parameters).isEquivalentTo (written));
    // A root with no entries at all gets no marker.
    EXPECT_FALSE (StateTree::reduceToBoundParameters (treeOf ("<QELParamsV3_RESET/>"), processor.parameters).hasProperty ("filterOffSentinelsVersion"));
}
