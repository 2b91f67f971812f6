// The saved state, the slot operations and the dirty-tracking listener run on different threads:
// the host's state thread, the message thread and the audio thread under automation. These cases
// run them against each other; the ThreadSanitizer build checks that nothing is shared without an
// atomic or a lock, the main build that the outcomes stay consistent.
#include "tests/state/StateTestSupport.h"

#include "state/presets/PresetFactoryInstaller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

using namespace qel::test;

namespace
{
    // A host's audio thread automating tracked parameters until told to stop.
    class Automation
    {
    public:
        Automation (QelAudioProcessor& p, std::initializer_list<const char*> idsToAutomate)
            : processor (p)
            , ids (idsToAutomate)
        {
            thread = std::thread ([this]
                                  {
                juce::Random random (7);

                while (! stop.load())
                {
                    for (const auto* id : ids)
                        parameter (processor, id).setValueNotifyingHost (random.nextFloat());

                    rounds.fetch_add (1);
                } });
        }

        ~Automation()
        {
            stop = true;
            thread.join();
        }

        void waitForRounds (int count) const
        {
            const auto target = rounds.load() + count;

            while (rounds.load() < target)
                std::this_thread::yield();
        }

    private:
        QelAudioProcessor& processor;
        std::vector<const char*> ids;
        std::atomic<bool> stop { false };
        std::atomic<int> rounds { 0 };
        std::thread thread;
    };

    // Runs two jobs on two threads, started together.
    template <typename First, typename Second>
    void runTogether (First&& first, Second&& second)
    {
        std::atomic<int> ready { 0 };
        const auto startTogether = [&ready]
        {
            ready.fetch_add (1);

            while (ready.load() < 2)
                std::this_thread::yield();
        };

        std::thread other ([&]
                           { startTogether(); second(); });
        startTogether();
        first();
        other.join();
    }

} // namespace

TEST (StateConcurrency, AutomationDuringSlotOperationsAndSaves)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.captureBaseline (0);

    {
        // tubeMix and outputGain are automated; the slot operations move the other parameters.
        Automation automation (processor, { ParameterIds::tubeMix, ParameterIds::outputGain });
        juce::Random random (3);

        for (int i = 0; i < 40; ++i)
        {
            processor.switchToB();
            processor.captureBaselineIfMissing (1);
            processor.switchToA();
            processor.copySlot (0, 1);
            processor.captureBaseline (0);

            juce::MemoryBlock state;
            processor.getStateInformation (state);
            ASSERT_NE (xmlOfBlock (state), nullptr);

            automation.waitForRounds (1);
        }
    }

    for (int slot = 0; slot < 2; ++slot)
        EXPECT_TRUE (processor.isValidStateBlob (storedBlob (processor, slot))) << slot;
}

TEST (StateConcurrency, SavesAndRestoresOnTheHostThreadWhileTheEditorSwitches)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setReal (processor, ParameterIds::toneTilt, 20.0f);
    const auto saved = saveState (processor);

    Automation automation (processor, { ParameterIds::tapeMix });

    runTogether (
        [&]
        {
            for (int i = 0; i < 60; ++i)
            {
                restoreState (processor, saved);
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                ASSERT_NE (xmlOfBlock (state), nullptr);
            }
        },
        [&]
        {
            for (int i = 0; i < 60; ++i)
            {
                processor.switchToB();
                processor.switchToA();
                juce::MemoryBlock blob;
                processor.getSlotState (1, blob);
                processor.setSlotMeta (1, processor.getSlotPresetPath (0), false, true, processor.getSlotBaseline (0));
            }
        });

    // Whatever interleaving happened, both slots still hold readable parameter trees.
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_TRUE (processor.isValidStateBlob (storedBlob (processor, slot))) << slot;
}

// Stepping through presets while the host saves and restores on its own thread, as an autosave
// or a project reload does: a preset reaches the live parameters through the parameter tree, which
// the host's state calls read and replace.
TEST (StateConcurrency, PresetLoadsWhileTheHostSavesAndRestores)
{
    QelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setReal (processor, ParameterIds::bypassOn, 1.0f);

    juce::StringArray ids;

    for (const auto& preset : getShippedPresetList())
        ids.add (preset.relativePath.upToLastOccurrenceOf (".velquin", false, false));

    std::atomic<bool> loading { true };
    auto hostRounds = 0;

    runTogether (
        [&]
        {
            for (int round = 0; round < 20; ++round)
                for (const auto& id : ids)
                    loadPresetIntoLiveSlot (processor, id);

            loading = false;
        },
        [&]
        {
            auto state = saveState (processor);

            for (; loading.load(); ++hostRounds)
            {
                if (hostRounds % 2 == 0)
                    restoreState (processor, state);
                else
                    processor.getStateInformation (state);
            }
        });

    EXPECT_GT (hostRounds, 0);

    for (auto* p : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
        EXPECT_TRUE (std::isfinite (ranged.getValue())) << ranged.paramID;
        EXPECT_TRUE (std::isfinite (real (processor, ranged.paramID.toRawUTF8()))) << ranged.paramID;
    }

    // Whatever interleaving happened, the state the host saves last restores to itself.
    const auto saved = saveState (processor);
    restoreState (processor, saved);
    EXPECT_EQ (saveState (processor), saved) << describe (saved);
    EXPECT_EQ (saveThroughAFreshInstance (saved), saved) << describe (saved);
}

// A host that autosaves on a worker while it loads a project: each restore is one step for the
// saver, which gets the whole state before it or the whole state after it, and the live values
// after it are the document's, not those a save in between put back into the restored blob.
TEST (StateConcurrency, RestoresRacingASaverAreWholeAndKeepTheirLiveValues)
{
    struct Document
    {
        juce::MemoryBlock state;
        SlotValues live;
    };

    const Document documents[] {
        { savedStateWith (0, { 20.0f, 30.0f }, { 35.0f, 45.0f }, "One"), { 20.0f, 30.0f } },
        { savedStateWith (1, { 65.0f, 55.0f }, { 80.0f, 70.0f }, "Two"), { 80.0f, 70.0f } },
    };

    for (const auto& document : documents)
        ASSERT_EQ (saveThroughAFreshInstance (document.state), document.state) << describe (document.state);

    QelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    restoreState (processor, documents[1].state);

    std::atomic<bool> restoring { true };
    std::atomic<int> saves { 0 };
    auto mixedSaves = 0;
    juce::MemoryBlock firstMixed;

    std::thread saver ([&]
                       {
        while (restoring.load())
        {
            const auto state = saveState (processor);
            saves.fetch_add (1);

            if (state != documents[0].state && state != documents[1].state && mixedSaves++ == 0)
                firstMixed = state;
        } });

    auto lost = 0;
    juce::String firstLost;

    for (int i = 0; i < 2000; ++i)
    {
        const auto& document = documents[i % 2];
        restoreState (processor, document.state);

        const SlotValues live { real (processor, ParameterIds::toneTilt), real (processor, ParameterIds::tubeMix) };

        if ((live.toneTilt != document.live.toneTilt || live.tubeMix != document.live.tubeMix) && lost++ == 0)
            firstLost << "restore " << i << " left tone tilt " << live.toneTilt << " and tube mix " << live.tubeMix;
    }

    restoring = false;
    saver.join();

    EXPECT_EQ (lost, 0) << firstLost;
    EXPECT_EQ (mixedSaves, 0) << describe (firstMixed);
    EXPECT_GT (saves.load(), 0);
}

// The first activation's fill must not come between a restore's blobs and its "initialised"
// mark: a slot restored as empty stays empty whichever runs first.
TEST (StateConcurrency, FirstActivationNeverFillsASlotRestoredAsEmpty)
{
    // A's blob is a full parameter tree, so that loading it keeps the restore busy after the
    // blobs are in place.
    juce::MemoryBlock blobA;
    QelAudioProcessor().captureLiveState (blobA);
    const auto state = blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><STATE_A>" + blobA.toBase64Encoding() + "</STATE_A><STATE_B>0.</STATE_B></QELStateV3_RESET>");

    for (int i = 0; i < 100; ++i)
    {
        QelAudioProcessor processor;

        // The activation starts a little later each round, so that the rounds sweep it across
        // the whole restore.
        runTogether ([&]
                     { restoreState (processor, state); },
                     [&]
                     {
                         const auto start = std::chrono::steady_clock::now();
                         while (std::chrono::steady_clock::now() - start < std::chrono::microseconds (i * 4))
                         {
                         }

                         processor.prepareToPlay (48000.0, 512);
                     });

        EXPECT_TRUE (storedBlob (processor, 1).isEmpty()) << "round " << i;
        EXPECT_TRUE (processor.getSlots().areSlotsInitialised());
    }
}

// A change from the audio thread must not land in the middle of a baseline: every capture
// leaves the suppression window closed, and the listener keeps running afterwards.
TEST (StateConcurrency, BaselinesCapturedDuringAutomation)
{
    QelAudioProcessor processor;
    Automation automation (processor, { ParameterIds::toneTilt, ParameterIds::clipMode });

    for (int i = 0; i < 500; ++i)
    {
        processor.captureBaseline (i % 2);
        EXPECT_FALSE (processor.isDirtyTrackingSuppressed());
    }

    // The listener keeps running: the automation goes on marking the live slot as edited.
    auto markedDirty = false;

    for (int round = 0; round < 1000 && ! markedDirty; ++round)
    {
        automation.waitForRounds (1);
        markedDirty = processor.getSlots().isDirty (processor.getSlots().liveSlot());
    }

    EXPECT_TRUE (markedDirty);
}
