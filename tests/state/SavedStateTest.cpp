/*
 * Tests the processor's saved state as the host sees it. Each test builds a processor, either
 * filled by fillEverything or left fresh, and saves and restores through the support helpers. It
 * then checks the byte layout, the order of the XML attributes and children, and the base-64 slot
 * blobs. It also checks that a restore into a new or the same instance saves the same bytes again,
 * which defaults fill in missing or malformed parts, and how older slot blobs are rewritten on
 * restore.
 */
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    // Names come back in the element's own order, so comparing the result with a StringArray
    // checks the order and the count as well as which attributes are present.
    juce::StringArray attributeNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));

        return names;
    }

    // Only direct children are listed, in document order; a repeated tag appears once for each
    // occurrence.
    juce::StringArray childNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (const auto* child : element.getChildIterator())
            names.add (child->getTagName());

        return names;
    }

    // A processor with something in every part of the saved state.
    void fillEverything (QelAudioProcessor& processor)
    {
        // toneTilt is set before A's baseline is captured and tubeMix after it, so A's live values
        // differ from its baseline and the save writes dirtyA as 1.
        setReal (processor, ParameterIds::toneTilt, 35.0f);
        processor.captureBaseline (0);
        setReal (processor, ParameterIds::tubeMix, 42.0f);
        processor.setSlotPresetPath (0, "User/Warm");
        // From here B is live, so the later edits land in B, and the save writes isStateA as 0.
        processor.switchToB();
        setReal (processor, ParameterIds::outHighCutFreq, 9000.0f);
        setReal (processor, ParameterIds::clipMode, 2.0f);
        processor.setSlotPresetPath (1, "Factory/FX Old Radio");
        // Shortcuts and bypass are written as root attributes rather than into either slot blob.
        processor.setShortcutsEnabled (false);
        setReal (processor, ParameterIds::bypassOn, 1.0f);
    }
} // namespace

TEST (SavedState, HasTheDocumentedLayout)
{
    QelAudioProcessor processor;
    fillEverything (processor);

    const auto state = saveState (processor);
    // The block starts with a four-byte marker; xmlOfBlock reads the XML that follows it.
    ASSERT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "VC2!");

    const auto xml = xmlOfBlock (state);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "QELStateV3_RESET");
    // The expected list fixes both the set of root attributes and their order, so adding or
    // reordering an attribute fails here.
    EXPECT_EQ (attributeNames (*xml), juce::StringArray ("isStateA", "uiShortcutsEnabled", "globalBypassOn", "pluginVersion"));
    EXPECT_EQ (childNames (*xml), juce::StringArray ("STATE_A", "STATE_B", "UI"));

    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (xml->getStringAttribute ("uiShortcutsEnabled"), "0");
    EXPECT_EQ (xml->getStringAttribute ("globalBypassOn"), "1");
    // This string has to match the version the processor writes.
    EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), "1.3.4");

    const auto* ui = xml->getChildByName ("UI");
    // The path is written twice, as presetAPath and as presetA with the same value, so state read
    // through either name finds it.
    EXPECT_EQ (attributeNames (*ui), juce::StringArray ("presetAPath", "presetBPath", "presetA", "presetB", "dirtyA", "dirtyB",
                                                        "hasBaselineA", "hasBaselineB", "baselineA01", "baselineB01"));
    EXPECT_EQ (ui->getStringAttribute ("presetAPath"), "User/Warm");
    EXPECT_EQ (ui->getStringAttribute ("presetA"), "User/Warm");
    EXPECT_EQ (ui->getStringAttribute ("presetBPath"), "Factory/FX Old Radio");
    EXPECT_EQ (ui->getStringAttribute ("dirtyA"), "1");
    EXPECT_EQ (ui->getStringAttribute ("hasBaselineB"), "1");
    // Baseline values are written with nine decimals, and only the leading entries are compared.
    EXPECT_TRUE (ui->getStringAttribute ("baselineA01").startsWith ("0.500000000,0.349999994,0.500000000,0.000000000,"));

    // Both blobs, in JUCE's base-64 form, each a sanitised parameter tree; B (live) is current.
    juce::MemoryBlock blobB;
    // The child's text is JUCE base-64; decoding must succeed before the blob can be parsed as a
    // parameter tree.
    ASSERT_TRUE (blobB.fromBase64Encoding (xml->getChildByName ("STATE_B")->getAllSubText()));
    const auto treeB = treeOfBlob (blobB);
    EXPECT_EQ (treeB.getType().toString(), "QELParamsV3_RESET");
    EXPECT_EQ (paramText (treeB, ParameterIds::clipMode), "2.0");
    // The sanitised blob leaves bypassOn out, so the lookup gives an empty string.
    EXPECT_EQ (paramText (treeB, ParameterIds::bypassOn), "");
    // This marker is what separates current trees from older ones, which
    // OldSlotBlobsAreMigratedOnRestore shows being rewritten.
    EXPECT_EQ (treeB["filterOffSentinelsVersion"].toString(), "1");
}

TEST (SavedState, EverythingSurvivesARestoreIntoANewInstance)
{
    QelAudioProcessor source;
    fillEverything (source);
    const auto state = saveState (source);

    QelAudioProcessor target;
    restoreState (target, state);

    // isStateA of 0 makes slot 1, B, the live slot.
    EXPECT_EQ (target.getSlots().liveSlot(), 1);
    EXPECT_FALSE (target.areShortcutsEnabled());
    EXPECT_TRUE (target.getSlots().areSlotsInitialised());
    EXPECT_EQ (real (target, ParameterIds::bypassOn), 1.0f);
    EXPECT_EQ (real (target, ParameterIds::outHighCutFreq), 9000.0f);
    EXPECT_EQ (real (target, ParameterIds::clipMode), 2.0f);
    EXPECT_EQ (target.getSlotPresetPath (0), "User/Warm");
    EXPECT_EQ (target.getSlotPresetPath (1), "Factory/FX Old Radio");

    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (target.getSlots().isDirty (slot), source.getSlots().isDirty (slot)) << slot;
        EXPECT_EQ (target.getSlots().getSlotStatus (slot).hasBaseline, source.getSlots().getSlotStatus (slot).hasBaseline) << slot;
        EXPECT_EQ (target.getSlotBaseline (slot), source.getSlotBaseline (slot)) << slot;
    }

    // The inactive slot's blob is restored byte for byte, and the full save at the next step must
    // also match.
    EXPECT_EQ (storedBlob (target, 0), storedBlob (source, 0));
    EXPECT_EQ (saveState (target), state);

    // Switching back finds A's values.
    target.switchToA();
    EXPECT_EQ (real (target, ParameterIds::tubeMix), 42.0f);
    EXPECT_EQ (real (target, ParameterIds::toneTilt), 35.0f);
    EXPECT_EQ (real (target, ParameterIds::bypassOn), 1.0f);
}

// Hosts and validators compare the state saved right after a restore with the one restored.
TEST (SavedState, SavingRightAfterARestoreGivesTheSameBytes)
{
    struct Case
    {
        const char* what;
        std::function<void (QelAudioProcessor&)> prepare;
    };

    // Each case leaves the processor in a different condition before the three comparisons in the
    // loop.
    const Case cases[] {
        { "fresh instance", [] (QelAudioProcessor&) {} },
        { "after activation", [] (QelAudioProcessor& p)
          { p.prepareToPlay (44100.0, 256); } },
        { "after edits", [] (QelAudioProcessor& p)
          {
              setReal (p, ParameterIds::inputGain, -3.5f);
              setReal (p, ParameterIds::outLowCutFreq, 120.0f);
              setReal (p, ParameterIds::tonePost, 1.0f);
          } },
        { "after switches", [] (QelAudioProcessor& p)
          {
              p.prepareToPlay (48000.0, 512);
              p.switchToB();
              setReal (p, ParameterIds::tapeMix, 70.0f);
              p.switchToA();
              p.switchToB();
          } },
        { "after a preset load", [] (QelAudioProcessor& p)
          {
              loadPresetIntoLiveSlot (p, "Factory/FX Old Radio");
              setReal (p, ParameterIds::toneTilt, 51.0f);
          } },
        { "everything", fillEverything },
    };

    // A new processor per case keeps one case's edits from leaking into the next.
    for (const auto& c : cases)
    {
        QelAudioProcessor processor;
        c.prepare (processor);

        const auto first = saveState (processor);
        EXPECT_EQ (saveState (processor), first) << c.what << ": saving twice";

        // The fresh instance restores first and saves again; on a mismatch, both XML texts are
        // printed so they can be compared.
        const auto second = saveThroughAFreshInstance (first);
        EXPECT_EQ (second, first) << c.what << "\n"
                                  << xmlOfBlock (first)->toString() << "\n"
                                  << xmlOfBlock (second)->toString();

        // Restoring into the instance that wrote it changes nothing either.
        restoreState (processor, first);
        // A restore over the writer's own state must also leave no trace, such as a changed dirty
        // flag or baseline.
        EXPECT_EQ (saveState (processor), first) << c.what << ": same instance";
    }
}

// pluginval from strictness 8: save, move each parameter to a random value and restore the
// saved state after each, then save again and compare.
TEST (SavedState, ValidatorSequenceGivesTheSameBytes)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    const auto saved = saveState (processor);
    // The fixed seed makes the sequence of random values the same on every run.
    juce::Random random (8);

    for (auto* p : processor.getParameters())
    {
        // Only one parameter differs from the saved state before each restore, so every restore
        // must bring back the full state, and the final save must match.
        p->setValueNotifyingHost (random.nextFloat());
        restoreState (processor, saved);
    }

    EXPECT_EQ (saveState (processor), saved);
}

TEST (SavedState, RestoredPresetIdsAndBaselinesAreStoredAsRead)
{
    QelAudioProcessor processor;
    // The path has surrounding spaces and does not exist, and the baseline values lie outside 0 to
    // 1.
    const auto state = blockOfXml ("<QELStateV3_RESET isStateA=\"0\"><UI presetAPath=\" User/Nowhere \" presetBPath=\"User/Gone\""
                                   " hasBaselineA=\"1\" baselineA01=\"1.500000000,-0.25\" hasBaselineB=\"1\" baselineB01=\"0.5\"/></QELStateV3_RESET>");
    restoreState (processor, state);

    // Preset paths are kept as read: no trimming and no existence check.
    EXPECT_EQ (processor.getSlotPresetPath (0), " User/Nowhere ");
    EXPECT_EQ (processor.getSlotPresetPath (1), "User/Gone");
    EXPECT_EQ (processor.getSlotBaseline (0)[0], 1.5f);
    EXPECT_EQ (processor.getSlotBaseline (0)[1], -0.25f);

    const auto saved = xmlOfBlock (saveState (processor));
    const auto* ui = saved->getChildByName ("UI");
    EXPECT_EQ (ui->getStringAttribute ("presetAPath"), " User/Nowhere ");
    // The list is written back with nine decimals and padded with zeros after the two values
    // given.
    EXPECT_TRUE (ui->getStringAttribute ("baselineA01").startsWith ("1.500000000,-0.250000000,0.000000000"));
}

TEST (SavedState, MissingPartsTakeTheirDefaults)
{
    struct Case
    {
        const char* xml;
        std::function<void (QelAudioProcessor&)> check;
    };

    const Case cases[] {
        { "<QELStateV3_RESET/>", [] (QelAudioProcessor& p)
          {
              // An empty root gives A as live, shortcuts on, and Factory/Default as A's path; only
              // the live slot gets a baseline.
              EXPECT_EQ (p.getSlots().liveSlot(), 0);
              EXPECT_TRUE (p.areShortcutsEnabled());
              EXPECT_TRUE (p.getSlots().areSlotsInitialised());
              EXPECT_EQ (p.getSlotPresetPath (0), "Factory/Default");
              EXPECT_TRUE (p.getSlots().getSlotStatus (0).hasBaseline) << "the live slot gains a baseline";
              EXPECT_FALSE (p.getSlots().getSlotStatus (1).hasBaseline);
          } },
        { "<QELStateV3_RESET><UI presetA=\"User/Old\" presetB=\"User/Other\" presetBPath=\"User/New\"/></QELStateV3_RESET>", [] (QelAudioProcessor& p)
          {
              // presetA is used when presetAPath is missing, but presetBPath wins over presetB.
              EXPECT_EQ (p.getSlotPresetPath (0), "User/Old");
              EXPECT_EQ (p.getSlotPresetPath (1), "User/New");
          } },
        { "<QELStateV3_RESET><UI/></QELStateV3_RESET>", [] (QelAudioProcessor& p)
          {
              EXPECT_EQ (p.getSlotPresetPath (0), "Factory/Default");
              EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Default");
          } },
        { "<QELStateV3_RESET><UI hasBaselineA=\"1\" baselineA01=\"0.1,0.2,0.3\" hasBaselineB=\"yes\" baselineB01=\"1e-05,abc\"/></QELStateV3_RESET>", [] (QelAudioProcessor& p)
          {
              // A baseline has 11 entries, so a three-value list is padded with eight zeros.
              const std::vector<float> a { 0.1f, 0.2f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0 };
              EXPECT_EQ (p.getSlotBaseline (0), a);
              // With hasBaselineB not a non-zero integer, B's baseline is all zeros even though a
              // list is given.
              EXPECT_EQ (p.getSlotBaseline (1), std::vector<float> (11, 0.0f));
              EXPECT_FALSE (p.getSlots().getSlotStatus (1).hasBaseline) << "\"yes\" is not a non-zero integer";
          } },
        { "<QELStateV3_RESET isStateA=\" yes\" uiShortcutsEnabled=\"0\"/>", [] (QelAudioProcessor& p)
          {
              // The unreadable isStateA leaves A live, the same as when it is absent.
              EXPECT_EQ (p.getSlots().liveSlot(), 0);
              EXPECT_FALSE (p.areShortcutsEnabled());
          } },
        { "<qelstatev3_reset isStateA=\"0\"/>", [] (QelAudioProcessor& p)
          {
              // isStateA of 0 takes effect under the lowercase root, so B is live.
              EXPECT_EQ (p.getSlots().liveSlot(), 1) << "the root's letter case does not matter";
          } },
    };

    for (const auto& c : cases)
    {
        QelAudioProcessor processor;
        restoreState (processor, blockOfXml (c.xml));
        c.check (processor);
    }
}

TEST (SavedState, SavedBypassIsRestoredOverTheLiveOne)
{
    QelAudioProcessor source;
    setReal (source, ParameterIds::bypassOn, 1.0f);
    const auto state = saveState (source);

    QelAudioProcessor target;
    restoreState (target, state);
    EXPECT_EQ (real (target, ParameterIds::bypassOn), 1.0f) << "neither blob holds the bypass";

    // Only the root attribute is changed, to show that the restored bypass comes from it and not
    // from the processor's current value.
    const auto unbypassed = blockOfXml (xmlOfBlock (state)->toString().replace ("globalBypassOn=\"1\"", "globalBypassOn=\"0\""));
    restoreState (target, unbypassed);
    EXPECT_EQ (real (target, ParameterIds::bypassOn), 0.0f);
}

TEST (SavedState, BaselineWithoutListIsAllZeros)
{
    QelAudioProcessor processor;
    restoreState (processor, blockOfXml ("<QELStateV3_RESET><UI hasBaselineA=\"1\" dirtyA=\"0\"/></QELStateV3_RESET>"));

    // A baseline flag without a list gives 11 zeros.
    EXPECT_EQ (processor.getSlotBaseline (0), std::vector<float> (11, 0.0f));
    // The dirty flag is recomputed from the live values and the baseline, so the saved dirtyA of 0
    // is overridden.
    EXPECT_TRUE (processor.getSlots().isDirty (0)) << "the live values differ from an all-zero baseline";
}

TEST (SavedState, EmptyLiveBlobKeepsTheLiveValues)
{
    QelAudioProcessor processor;
    // Activation fills the slot blobs, so B's stored blob keeps toneTilt at 50 while the live
    // value becomes 33.
    processor.prepareToPlay (48000.0, 512);
    setReal (processor, ParameterIds::toneTilt, 33.0f);
    const auto blobBBefore = storedBlob (processor, 1);

    restoreState (processor, blockOfXml ("<QELStateV3_RESET isStateA=\"0\"><STATE_B></STATE_B></QELStateV3_RESET>"));

    EXPECT_EQ (processor.getSlots().liveSlot(), 1);
    EXPECT_EQ (storedBlob (processor, 1), blobBBefore) << "a text without '.' leaves the blob";
    // Even though B's blob is left unchanged, the restore still loads it into the live parameters,
    // so toneTilt returns to 50.
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 50.0f) << "B's stored values became live";

    QelAudioProcessor fresh;
    setReal (fresh, ParameterIds::toneTilt, 33.0f);
    // Without activation, B has no stored blob, and so nothing replaces the live values.
    restoreState (fresh, blockOfXml ("<QELStateV3_RESET isStateA=\"0\"><STATE_B></STATE_B></QELStateV3_RESET>"));
    EXPECT_TRUE (storedBlob (fresh, 1).isEmpty());
    EXPECT_EQ (real (fresh, ParameterIds::toneTilt), 33.0f) << "an empty live blob leaves the values";
}

TEST (SavedState, OldSlotBlobsAreMigratedOnRestore)
{
    QelAudioProcessor processor;
    // The tree has no filterOffSentinelsVersion, so it is treated as old and rewritten on restore.
    const auto old = blockOfXml ("<QELParamsV3_RESET><PARAM id=\"outLowCutFreq\" value=\"10.0\"/><PARAM id=\"outHighCutFreq\" value=\"20000.0\"/>"
                                 "<PARAM id=\"toneTilt\" value=\"61.0\"/></QELParamsV3_RESET>");
    const auto text = old.toBase64Encoding();

    restoreState (processor, blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><STATE_A>" + text + "</STATE_A><STATE_B>" + text + "</STATE_B></QELStateV3_RESET>"));

    // Migration turns outLowCutFreq 10 into 0 and outHighCutFreq 20000 into 20001, and leaves
    // toneTilt unchanged.
    EXPECT_EQ (real (processor, ParameterIds::outLowCutFreq), 0.0f);
    EXPECT_EQ (real (processor, ParameterIds::outHighCutFreq), 20001.0f);
    EXPECT_EQ (real (processor, ParameterIds::toneTilt), 61.0f);

    // The inactive slot's stored blob is rewritten as well: it gains the marker and a tonePost
    // entry of 0.0.
    const auto inactive = treeOfBlob (storedBlob (processor, 1));
    EXPECT_EQ (inactive["filterOffSentinelsVersion"].toString(), "1");
    EXPECT_EQ (paramText (inactive, ParameterIds::outHighCutFreq), "20001.0");
    EXPECT_EQ (paramText (inactive, ParameterIds::tonePost), "0.0");
}
