// What the plug-in writes, it reads back: after any sequence of what a host, the editor and the
// preset store do, the saved state restored into a new instance saves to the same bytes, and no
// slot's dirty flag changes on the way.
#include "tests/state/StateTestSupport.h"

#include "state/presets/PresetFactoryInstaller.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qel::test;

namespace
{
    // what names the step for the failure trace; apply draws any values it needs from the same
    // generator as the step choice.
    struct Step
    {
        const char* what;
        std::function<void (QelAudioProcessor&, juce::Random&)> apply;
    };

    // nextInt (n) returns 0 to n - 1, so each id in ParameterIds::all is equally likely.
    juce::RangedAudioParameter& anyParameter (QelAudioProcessor& processor, juce::Random& random)
    {
        return parameter (processor, ParameterIds::all[random.nextInt ((int) std::size (ParameterIds::all))]);
    }

    // Slot 0 or 1; callers draw source and target separately, so a copy or paste may land on its
    // own slot.
    int anySlot (juce::Random& random)
    {
        return random.nextInt (2);
    }

    // Copies a slot to the other instance's slot the way the editor's clipboard does.
    void paste (QelAudioProcessor& from, int fromSlot, QelAudioProcessor& to, int toSlot)
    {
        juce::MemoryBlock blob;

        // A slot that yields no blob leaves the target untouched.
        if (! from.getSlotState (fromSlot, blob))
            return;

        // Read before the target is written, so a paste onto the same instance and slot carries
        // the source's baseline as it stood.
        const auto baseline = from.getSlotBaseline (fromSlot);

        // The metadata follows only an accepted blob: preset path, dirty flag, whether a baseline
        // exists, and the baseline.
        if (to.setSlotState (toSlot, blob))
            to.setSlotMeta (toSlot, from.getSlotPresetPath (fromSlot), from.getSlots().isDirty (fromSlot), from.getSlots().getSlotStatus (fromSlot).hasBaseline, baseline);
    }

    const std::vector<Step>& steps()
    {
        // Built once on first use and shared by every seed; only the generator differs.
        static const std::vector<Step> all {
            { "a host value", [] (QelAudioProcessor& p, juce::Random& r)
              { anyParameter (p, r).setValueNotifyingHost (r.nextFloat()); } },
            // An automation lane can hold any normalised value, also between the steps of a
            // boolean or a choice.
            { "a fractional value on a stepped parameter", [] (QelAudioProcessor& p, juce::Random& r)
              {
                  const char* stepped[] { ParameterIds::tonePost, ParameterIds::trafoOn, ParameterIds::clipMode, ParameterIds::bypassOn };
                  // 0.01 + 0.98 × r stays inside [0.01, 0.99), so a value never lands on 0 or 1; r
                  // = 0.5 gives 0.5.
                  parameter (p, stepped[r.nextInt (4)]).setValueNotifyingHost (0.01f + 0.98f * r.nextFloat());
              } },
            { "an edit", [] (QelAudioProcessor& p, juce::Random& r)
              {
                  auto& param = anyParameter (p, r);
                  const auto& range = param.getNormalisableRange();
                  // A real value drawn across the range, then normalised; for a range of 20 to
                  // 20000 and r = 0.25 that is 20 + 19980 × 0.25 = 5015.
                  param.setValueNotifyingHost (param.convertTo0to1 (range.start + (range.end - range.start) * r.nextFloat()));
              } },
            { "a switch", [] (QelAudioProcessor& p, juce::Random& r)
              { r.nextBool() ? p.switchToA() : p.switchToB(); } },
            { "a copy", [] (QelAudioProcessor& p, juce::Random& r)
              { p.copySlot (anySlot (r), anySlot (r)); } },
            { "a paste from another instance", [] (QelAudioProcessor& p, juce::Random& r)
              {
                  // A second instance whose slot 0 gets a random tilt and tonePost, so what is
                  // pasted differs from the target's own values.
                  QelAudioProcessor other;
                  setReal (other, ParameterIds::toneTilt, 100.0f * r.nextFloat());
                  other.parameters.getParameter (ParameterIds::tonePost)->setValueNotifyingHost (r.nextFloat());
                  paste (other, 0, p, anySlot (r));
              } },
            { "a paste within the instance", [] (QelAudioProcessor& p, juce::Random& r)
              { paste (p, anySlot (r), p, anySlot (r)); } },
            { "a preset load", [] (QelAudioProcessor& p, juce::Random& r)
              {
                  const auto presets = getShippedPresetList();
                  // The store's id is the relative path without the ".velquin" extension.
                  const auto id = presets[(size_t) r.nextInt ((int) presets.size())].relativePath.upToLastOccurrenceOf (".velquin", false, false);
                  loadPresetIntoLiveSlot (p, id);
              } },
            { "a reset", [] (QelAudioProcessor& p, juce::Random& r)
              { p.resetSlotToDefaults (anySlot (r)); } },
            { "an activation", [] (QelAudioProcessor& p, juce::Random&)
              { p.prepareToPlay (48000.0, 512); } },
            { "a restore of its own state", [] (QelAudioProcessor& p, juce::Random&)
              { restoreState (p, saveState (p)); } },
            { "a baseline capture", [] (QelAudioProcessor& p, juce::Random& r)
              { p.captureBaseline (anySlot (r)); } },
        };

        return all;
    }
} // namespace

// Each seed from 1 to 150 drives its own generator, so the 20 drawn steps and every value inside
// them repeat exactly for a failing seed.
TEST (StateRoundTrip, AnySequenceSavesRestoresAndSavesToTheSameBytes)
{
    for (int seed = 1; seed <= 150; ++seed)
    {
        juce::Random random (seed);
        QelAudioProcessor processor;
        juce::StringArray done;

        for (int i = 0; i < 20; ++i)
        {
            // The step is chosen from the seeded generator before apply draws its own values, so
            // the whole sequence depends only on the seed.
            const auto& step = steps()[(size_t) random.nextInt ((int) steps().size())];
            step.apply (processor, random);
            done.add (step.what);
        }

        // Set after the steps so every assertion below reports the seed and the steps that ran.
        SCOPED_TRACE ("seed " + juce::String (seed) + ": " + done.joinIntoString (", "));
        const auto saved = saveState (processor);
        // Saving must not itself change what the next save writes.
        ASSERT_EQ (saveState (processor), saved) << "saving twice";

        QelAudioProcessor restored;
        restoreState (restored, saved);
        const auto again = saveState (restored);
        ASSERT_EQ (again, saved) << describe (saved) << "\n"
                                 << describe (again);

        // Restoring must reproduce each slot's dirty flag as well as the bytes.
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ (restored.getSlots().isDirty (slot), processor.getSlots().isDirty (slot)) << "slot " << slot;

        // Restoring over the writer's own live state must give the same bytes as a fresh instance.
        restoreState (processor, saved);
        ASSERT_EQ (saveState (processor), saved) << "restored into the instance that wrote it";
    }
}
