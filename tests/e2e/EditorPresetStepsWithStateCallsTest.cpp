// A host that reads the component's state (or restores one) from inside performEdit, while a
// worker of its own autosaves, and a musician who steps through the presets with Shift+Left/Right
// in the open editor: a preset step calls performEdit from deep inside the plug-in, on the UI
// thread, while the autosave holds the plug-in's state from another thread. Nothing may deadlock,
// and every state either reads must be whole.
#include "tests/e2e/direct/DirectHostWithEditor.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHostWithEditor;
    using qel::test::direct::HostedPlugin;
    using qel::test::direct::StateDocument;

    enum class InPerformEdit
    {
        getState, // a host that snapshots the plug-in with every edit, for its undo history
        setState  // a host that puts a snapshot straight back
    };

    const char* describe (InPerformEdit call)
    {
        return call == InPerformEdit::getState ? "GetState" : "SetState";
    }

    void PrintTo (InPerformEdit call, std::ostream* os)
    {
        *os << describe (call);
    }

    juce::String presetOfSlotA (const std::vector<char>& state)
    {
        const auto document = StateDocument::read (state);
        const auto* ui = document == nullptr ? nullptr : document->getChildByName ("UI");
        return ui == nullptr ? juce::String ("<no state>") : ui->getStringAttribute ("presetAPath");
    }

    /** The states a host read, each checked to be whole: Qel's document with both slots' parameter
        trees, each with every parameter, and the editor's record. Read from any thread. */
    class StateReads
    {
    public:
        explicit StateReads (size_t parametersPerSlotToExpect)
            : parametersPerSlot (parametersPerSlotToExpect)
        {
        }

        void check (const std::vector<char>& state)
        {
            ++count;

            if (const auto fault = faultOf (state); ! fault.empty())
            {
                const std::lock_guard<std::mutex> lock (faultLock);

                if (faults++ == 0)
                    firstFault = fault;
            }
        }

        int numRead() const { return count; }
        int numNotWhole() const { return faults; }

        std::string describeFirstFault() const
        {
            const std::lock_guard<std::mutex> lock (faultLock);
            return firstFault;
        }

    private:
        std::string faultOf (const std::vector<char>& state) const
        {
            const auto document = StateDocument::read (state);

            if (document == nullptr)
                return "no document in " + std::to_string (state.size()) + " bytes";

            if (document->getChildByName ("UI") == nullptr)
                return "no UI record";

            for (const auto* slot : { "STATE_A", "STATE_B" })
            {
                juce::MemoryBlock blob;
                const auto* element = document->getChildByName (slot);

                if (element == nullptr || ! blob.fromBase64Encoding (element->getAllSubText()))
                    return std::string ("no blob for ") + slot;

                const auto tree = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

                if (tree == nullptr)
                    return std::string ("an unreadable blob for ") + slot;

                size_t found = 0;

                for ([[maybe_unused]] const auto* parameter : tree->getChildWithTagNameIterator ("PARAM"))
                    ++found;

                if (found != parametersPerSlot)
                    return std::string (slot) + " holds " + std::to_string (found) + " parameters";
            }

            return {};
        }

        const size_t parametersPerSlot;
        std::atomic<int> count { 0 }, faults { 0 };
        mutable std::mutex faultLock;
        std::string firstFault;
    };

    /** A host's autosave: reads the component's state over and over on a thread of its own, for
        as long as it lives. */
    class Autosave
    {
    public:
        Autosave (const HostedPlugin& plugin, StateReads& reads)
            : thread ([this, &plugin, &reads]
                      {
                while (! stop)
                    reads.check (plugin.getState()); })
        {
        }

        ~Autosave()
        {
            stop = true;
            thread.join();
        }

    private:
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    class PresetStepsWithAHostThatCallsTheStateInPerformEdit : public DirectHostWithEditor,
                                                               public ::testing::WithParamInterface<InPerformEdit>
    {
    protected:
        /** Types Shift with the key into the plug-in's window and runs the host's loop until the
            plug-in has reported an edit for it; false when none came within a generous bound. A
            step reports its edits from inside the call that handles the key, so the step is over
            when this returns. */
        bool stepPreset (const HostedPlugin& plugin, const char* key)
        {
            const auto editsBefore = plugin.handler().countPerformEdits();
            driver->typeKey (key, true);
            return runLoop.runUntil ([&]
                                     { return plugin.handler().countPerformEdits() > editsBefore; },
                                     std::chrono::seconds (10));
        }

        /** A step that must change slot A's preset: every step does, unless the host itself puts
            another state back. */
        ::testing::AssertionResult stepsThePreset (const HostedPlugin& plugin, const char* key)
        {
            const auto before = presetOfSlotA (plugin.getState());

            if (! stepPreset (plugin, key))
                return ::testing::AssertionFailure() << "Shift+" << key << " made the plug-in report no edit";

            if (const auto after = presetOfSlotA (plugin.getState()); after == before)
                return ::testing::AssertionFailure() << "Shift+" << key << " left the preset at " << after;

            return ::testing::AssertionSuccess();
        }
    };
} // namespace

TEST_P (PresetStepsWithAHostThatCallsTheStateInPerformEdit, NeitherDeadlockNorReadAStateInPart)
{
    // A host with audio running, as when a musician steps through presets; preparing also gives
    // slot B its settings, so that both slots are whole from the start.
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->setupProcessing (48000.0, 512), kResultOk);
    ASSERT_EQ (plugin->startProcessing(), kResultOk);
    StateReads atRest (StateDocument::liveValues (plugin->getState()).size());
    atRest.check (plugin->getState());
    ASSERT_EQ (atRest.numNotWhole(), 0) << atRest.describeFirstFault();

    auto editor = openEditor (*plugin, "opening the editor");
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (runsUntilIdle ("running the editor before the first key"));

    const auto window = pluginWindow (*editor);
    ASSERT_NE (window, 0u);
    driver->focus (window);

    {
        const auto watchdog = watch ("the first preset step");
        ASSERT_TRUE (stepsThePreset (*plugin, "Right")) << "the keys do not reach the plug-in's window";
    }

    const auto parametersPerSlot = StateDocument::liveValues (plugin->getState()).size();
    ASSERT_GT (parametersPerSlot, 0u);
    StateReads inPerformEdit (parametersPerSlot), byAutosave (parametersPerSlot);
    std::atomic<int> restoresRefused { 0 };

    plugin->handler().onPerformEdit ([&] (Vst::ParamID, Vst::ParamValue)
                                     {
        auto state = plugin->getState();
        inPerformEdit.check (state);

        if (GetParam() == InPerformEdit::setState && plugin->setState (state) != kResultTrue)
            ++restoresRefused; });

    {
        const auto watchdog = watch ("stepping presets while the host autosaves and calls the state in performEdit");
        const Autosave autosave (*plugin, byAutosave);

        for (int i = 0; i < 40; ++i)
        {
            const auto* key = i % 4 == 3 ? "Left" : "Right";

            // A host that puts its snapshot back may undo the step it took the snapshot in, and
            // then the next step may find nothing to change; what counts there is that every
            // step ends and the editor comes to rest.
            if (GetParam() == InPerformEdit::getState)
            {
                EXPECT_TRUE (stepsThePreset (*plugin, key)) << "step " << i;
            }
            else
            {
                driver->typeKey (key, true);
                EXPECT_TRUE (runsUntilIdle ("running the editor after a step")) << "step " << i;
            }
        }

        EXPECT_TRUE (runsUntilIdle ("running the editor after the steps"));
    }

    plugin->handler().onPerformEdit ({});

    EXPECT_GT (inPerformEdit.numRead(), 0);
    EXPECT_GT (byAutosave.numRead(), 0);
    EXPECT_EQ (inPerformEdit.numNotWhole(), 0) << inPerformEdit.describeFirstFault();
    EXPECT_EQ (byAutosave.numNotWhole(), 0) << byAutosave.describeFirstFault();

    // The plug-in restores a state asked for from performEdit once the step is done; one asked
    // for from the notifications of that late restore is refused, or a host that restores from
    // every performEdit would never stop. Only then may a restore be refused.
    if (GetParam() == InPerformEdit::getState)
    {
        EXPECT_EQ (restoresRefused.load(), 0);
    }

    // The instance still answers: the next key still steps the preset.
    {
        const auto watchdog = watch ("a preset step after the autosave");
        EXPECT_TRUE (stepsThePreset (*plugin, "Right"));
    }

    const auto watchdog = watch ("closing the editor", callLimit);
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P (GetStateOrSetState, PresetStepsWithAHostThatCallsTheStateInPerformEdit,
                          ::testing::Values (InPerformEdit::getState, InPerformEdit::setState),
                          [] (const auto& testInfo)
                          { return describe (testInfo.param); });
