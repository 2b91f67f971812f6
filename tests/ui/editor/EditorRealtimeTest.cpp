// The editor's parameter listener runs on the host's audio thread under automation: it must
// neither allocate nor block there.
#include "EditorTestSupport.h"

#include "tests/support/RealtimeGuard.h"

#include <vector>

namespace
{
    class EditorRealtime : public qel::test::EditorFixture
    {
    protected:
        juce::String display() const { return widget<BarButton> ("presetDisplay").getButtonText(); }

        /** Sets a parameter (normalised) without telling its listeners. */
        void setQuietly (const char* id, float normalisedValue)
        {
            static_cast<juce::AudioProcessorParameter&> (parameter (id)).setValue (normalisedValue);
        }
    };
} // namespace

TEST_F (EditorRealtime, ParameterListenerNeitherAllocatesNorLocksOnTheCallingThread)
{
#if ! QEL_REALTIME_GUARD
    GTEST_SKIP() << "the real-time check counts nothing in this build";
#else
    ASSERT_TRUE (processor->getSlots().getSlotStatus (0).hasBaseline); // so the listener copies the dirty flag
    ASSERT_EQ (display(), " Default ");

    const char* ids[] {
        ParameterIds::bypassOn,
        ParameterIds::inputGain,
        ParameterIds::outputGain,
        ParameterIds::trafoOn,
        ParameterIds::outLowCutFreq,
        ParameterIds::outHighCutFreq,
        ParameterIds::globalMix,
        ParameterIds::clipMode,
        ParameterIds::tonePost,
        ParameterIds::toneTilt,
        ParameterIds::tubeMix,
        ParameterIds::tapeMix,
    };

    // The ids arrive as the parameter tree holds them: String objects made before the audio thread runs.
    std::vector<juce::String> parameterIds (std::begin (ids), std::end (ids));
    parameterIds.emplace_back ("notTracked");

    const auto kept = slotFlags (0);
    const auto trafo = parameter (ParameterIds::trafoOn).getValue();
    const auto tone = parameter (ParameterIds::tonePost).getValue();
    const auto clip = parameter (ParameterIds::clipMode).getValue();
    qel::test::RealtimeViolations violations;

    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE (round);

        // Posting the update message is JUCE's (it takes the message queue's lock); with one
        // already pending, triggering another is a compare-and-set. That is the listener's steady
        // state under automation, and what is measured here.
        editor->triggerAsyncUpdate();

        // The switches take values that only the listener's refresh can bring to their buttons:
        // set without notifying anyone, as if the notification were the one the listener hears.
        setQuietly (ParameterIds::trafoOn, (float) (round % 2));
        setQuietly (ParameterIds::tonePost, (float) ((round + 1) % 2));
        setQuietly (ParameterIds::clipMode, (float) (round % 3) * 0.5f);

        std::thread audioThread ([&]
                                 {
                                     qel::test::ScopedRealtimeCheck check;

                                     // The processor's own listener would have flipped its flag first.
                                     setProcessorDirtyFlag (0, (round % 2) == 0, kept);

                                     for (const auto& id : parameterIds)
                                         editor->parameterChanged (id, (float) (round % 3) * 0.5f);

                                     const auto found = check.violations();
                                     violations.allocations += found.allocations;
                                     violations.deallocations += found.deallocations;
                                     violations.blockingCalls += found.blockingCalls; });
        audioThread.join();

        // Every path of the listener ran: the asynchronous update shows what each one recorded.
        qel::test::pumpMessages();

        EXPECT_EQ (display(), (round % 2) == 0 ? " Default * " : " Default "); // the dirty flag was copied

        const auto bypassed = (round % 3) == 2; // 1.0 is on, 0.0 and 0.5 are off
        auto& veil = widget<EphemeralOverlay> ("bypassOverlay");
        EXPECT_EQ (veil.isVisible() && veil.mode == EphemeralOverlay::Mode::fadeInAndHold, bypassed);

        EXPECT_EQ (hoverColourOf (widget<BarButton> ("trafoButton")), (round % 2) == 1 ? 0xfff07b5fu : 0xff4c4c4cu);
        EXPECT_EQ (widget<BarButton> ("toneButton").getButtonText(), (round % 2) == 0 ? "TONE: POST" : "TONE: PRE");
        EXPECT_EQ (widget<BarButton> ("clipModeButton").getButtonText(), juce::StringArray ({ "OFF", "SAFE", "AGGRO" })[round % 3]);
    }

    EXPECT_EQ (violations.allocations, 0);
    EXPECT_EQ (violations.deallocations, 0);
    EXPECT_EQ (violations.blockingCalls, 0);

    setQuietly (ParameterIds::trafoOn, trafo);
    setQuietly (ParameterIds::tonePost, tone);
    setQuietly (ParameterIds::clipMode, clip);
    setProcessorDirtyFlag (0, false, kept);
    qel::test::pumpMessages();
#endif
}
