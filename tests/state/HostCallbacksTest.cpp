// A host may call back into the state from inside a notification that a change of the state
// sends: JUCE's VST3 client calls the host's performEdit from the processor's parameter-change
// notification, on the thread that changed the parameter, and some hosts take a snapshot of the
// state there while they autosave on a worker. An AudioProcessorListener stands in for that host.
#include "tests/state/StateTestSupport.h"

#include "state/presets/PresetFactoryInstaller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

using namespace qel::test;

namespace
{
    // Runs job on a thread of its own and waits for it. A job that has not finished after a
    // minute is deadlocked: the process then ends with a failure, as a hung test would stall the
    // whole run.
    void runOrEndOnDeadlock (const char* what, const std::function<void()>& job)
    {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        bool finished = false;

        std::thread worker ([&]
                            {
            job();
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
            finishedChanged.notify_one(); });

        std::unique_lock<std::mutex> lock (mutex);

        if (! finishedChanged.wait_for (lock, std::chrono::seconds (60), [&finished]
                                        { return finished; }))
        {
            std::fprintf (stderr, "%s has not finished after 60 s: deadlocked\n", what);
            std::fflush (stderr);
            std::_Exit (EXIT_FAILURE);
        }

        lock.unlock();
        worker.join();
    }

    // The host's side of performEdit: runs onEdit on the thread that changed a parameter, from
    // inside the notification.
    class EditingHost : public juce::AudioProcessorListener
    {
    public:
        EditingHost (QelAudioProcessor& processorToUse, std::function<void()> onEditToUse)
            : processor (processorToUse)
            , onEdit (std::move (onEditToUse))
        {
            processor.addListener (this);
        }

        ~EditingHost() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { onEdit(); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    private:
        QelAudioProcessor& processor;
        const std::function<void()> onEdit;
    };

    // The host's autosave: saves on a worker until it goes.
    class Autosave
    {
    public:
        explicit Autosave (QelAudioProcessor& processor)
        {
            thread = std::thread ([this, &processor]
                                  {
                while (! stop.load())
                {
                    saveState (processor);
                    saves.fetch_add (1);
                } });
        }

        ~Autosave()
        {
            stop = true;
            thread.join();
        }

        int count() const { return saves.load(); }

    private:
        std::atomic<bool> stop { false };
        std::atomic<int> saves { 0 };
        std::thread thread;
    };

    juce::StringArray shippedPresetIds()
    {
        juce::StringArray ids;

        for (const auto& preset : getShippedPresetList())
            ids.add (preset.relativePath.upToLastOccurrenceOf (".velquin", false, false));

        return ids;
    }

    // Live values of its own and the other slot given others, so that every step below changes
    // parameters.
    void prepareSlots (QelAudioProcessor& processor)
    {
        processor.prepareToPlay (48000.0, 512);
        setReal (processor, ParameterIds::toneTilt, 30.0f);
        ASSERT_TRUE (processor.setSlotState (1, slotBlobWith (processor, { { ParameterIds::toneTilt, 80.0f }, { ParameterIds::tapeMix, 60.0f } })));
    }

    struct Step
    {
        const char* name;
        std::function<void (QelAudioProcessor&)> run;
    };

    // Every kind of change that writes the live parameters, as the editor and the host make them.
    std::vector<Step> changesOfTheLiveParameters()
    {
        const auto restored = savedStateWith (1, { 25.0f, 35.0f }, { 75.0f, 85.0f }, "Restored");

        return {
            { "preset load", [] (QelAudioProcessor& p)
              { loadPresetIntoLiveSlot (p, "Factory/Vox Analog Crunch"); } },
            { "preset store load", [] (QelAudioProcessor& p)
              { p.getPresets().loadPresetFile (p.getPresets().resolvePresetFile ("Factory/FX Old Radio")); } },
            { "switch", [] (QelAudioProcessor& p)
              { p.switchToB(); } },
            { "copy onto the live slot", [] (QelAudioProcessor& p)
              { p.copySlot (1, 0); } },
            { "paste onto the live slot", [] (QelAudioProcessor& p)
              {
                  SlotRecord record;
                  p.getSlots().getSlotRecord (1, record);
                  p.getSlots().setSlotRecord (0, record);
              } },
            { "reset of the live slot", [] (QelAudioProcessor& p)
              { p.resetSlotToDefaults (0); } },
            { "restore", [restored] (QelAudioProcessor& p)
              { restoreState (p, restored); } },
        };
    }
} // namespace

// The step replaces the parameter tree, and JUCE sets each parameter inside the tree's lock; the
// host's save from there must neither wait for the worker's save, which waits for that lock, nor
// for itself.
TEST (HostCallbacks, SavesFromNotificationsWhileAWorkerAutosavesNeverDeadlock)
{
    QelAudioProcessor processor;
    prepareSlots (processor);
    const auto steps = changesOfTheLiveParameters();

    std::atomic<int> hostSaves { 0 };
    const EditingHost host (processor, [&]
                            {
                                saveState (processor);
                                hostSaves.fetch_add (1); });
    const Autosave autosave (processor);
    const auto ids = shippedPresetIds();

    runOrEndOnDeadlock ("stepping through presets and slots", [&]
                        {
        for (int round = 0; round < 4; ++round)
        {
            for (const auto& id : ids)
            {
                loadPresetIntoLiveSlot (processor, id);
                processor.getPresets().loadPresetFile (processor.getPresets().resolvePresetFile (id));
            }

            for (const auto& step : steps)
                step.run (processor);

            processor.switchToA();
        } });

    EXPECT_GT (hostSaves.load(), 0);
    EXPECT_GT (autosave.count(), 0);
}

// A host that restores from inside the notification neither waits for itself nor lands in the
// middle of the change: its restore takes effect once the change is done, so the state is then
// the document it restored, whole.
TEST (HostCallbacks, RestoringFromANotificationTakesEffectWhenTheChangeEnds)
{
    const auto document = savedStateWith (0, { 15.0f, 95.0f }, { 90.0f, 5.0f }, "Host");

    for (const auto& step : changesOfTheLiveParameters())
    {
        QelAudioProcessor processor;
        prepareSlots (processor);

        std::atomic<bool> armed { true };
        const EditingHost host (processor, [&]
                                {
                                    if (armed.exchange (false))
                                        restoreState (processor, document); });

        runOrEndOnDeadlock (step.name, [&]
                            { step.run (processor); });

        EXPECT_FALSE (armed.load()) << step.name << " sent no notification";
        EXPECT_EQ (saveState (processor), document) << step.name << "\n"
                                                    << describe (saveState (processor));
    }
}

// A save from inside the notification sees the change half done; it must leave the slots as they
// are (no blob stored, no baseline taken from half the values), so that the change ends as it
// would without the host.
TEST (HostCallbacks, ASaveFromANotificationChangesNothing)
{
    const std::vector<Step> steps {
        { "switch there and back", [] (QelAudioProcessor& p)
          {
              p.switchToB();
              p.switchToA();
          } },
        { "switch to a slot without a baseline", [] (QelAudioProcessor& p)
          { p.switchToB(); } },
        { "restore of a live slot without a baseline", [] (QelAudioProcessor& p)
          {
              const auto blob = slotBlobWith (p, { { ParameterIds::toneTilt, 85.0f }, { ParameterIds::tubeMix, 40.0f }, { ParameterIds::tapeMix, 20.0f } });
              restoreState (p, blockOfXml ("<QELStateV3_RESET isStateA=\"1\"><STATE_A>" + blob.toBase64Encoding() + "</STATE_A></QELStateV3_RESET>"));
          } },
    };

    for (const auto& step : steps)
    {
        QelAudioProcessor withHost, withoutHost;

        for (auto* processor : { &withHost, &withoutHost })
            prepareSlots (*processor);

        {
            const EditingHost host (withHost, [&withHost]
                                    { saveState (withHost); });
            runOrEndOnDeadlock (step.name, [&]
                                { step.run (withHost); });
        }

        step.run (withoutHost);
        EXPECT_EQ (saveState (withHost), saveState (withoutHost)) << step.name << "\n"
                                                                  << describe (saveState (withHost));
    }
}
