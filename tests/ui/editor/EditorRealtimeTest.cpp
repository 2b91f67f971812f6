// The editor's parameter listener runs on the host's audio thread under automation: it must
// neither allocate nor block there.
#include "EditorTestSupport.h"

#include "tests/support/RealtimeGuard.h"

#include <vector>

namespace
{
    class EditorRealtime : public qel::test::EditorFixture
    {
    };
} // namespace

TEST_F (EditorRealtime, ParameterListenerNeitherAllocatesNorLocksOnTheCallingThread)
{
#if ! QEL_REALTIME_GUARD
    GTEST_SKIP() << "the real-time check counts nothing in this build";
#else
    // Posting the update message is JUCE's (it takes the message queue's lock); with one already
    // pending, triggering another is a compare-and-set. That is the listener's steady state under
    // automation, and what is measured here.
    editor->triggerAsyncUpdate();
    ASSERT_TRUE (editor->slotCopies.slotHasBaselineCopy (0)); // so the listener copies the dirty flag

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
    qel::test::RealtimeViolations violations;
    int dirtyFlips = 0;

    std::thread audioThread ([&]
                             {
                                 qel::test::ScopedRealtimeCheck check;

                                 for (int round = 0; round < 50; ++round)
                                 {
                                     // The processor's own listener would have flipped its flag first.
                                     setProcessorDirtyFlag (0, (round % 2) == 0, kept);

                                     for (const auto& id : parameterIds)
                                         editor->parameterChanged (id, (float) (round % 3) * 0.5f);

                                     if (editor->slotCopies.slotDirtyCopy (0) == ((round % 2) == 0))
                                         ++dirtyFlips;
                                 }

                                 violations = check.violations(); });
    audioThread.join();

    EXPECT_EQ (violations.allocations, 0);
    EXPECT_EQ (violations.deallocations, 0);
    EXPECT_EQ (violations.blockingCalls, 0);

    // The dirty path did run: every round copied the processor's flag.
    EXPECT_EQ (dirtyFlips, 50);
    EXPECT_TRUE (editor->bypassStateChanged.load());
    EXPECT_TRUE (editor->toggleButtonsNeedRefresh.load());
    EXPECT_TRUE (editor->clipButtonNeedsRefresh.load());
    EXPECT_TRUE (editor->displayNeedsRefresh.load());

    setProcessorDirtyFlag (0, false, kept);
    qel::test::pumpMessages();
#endif
}
