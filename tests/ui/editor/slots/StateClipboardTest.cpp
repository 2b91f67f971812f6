/*
 * Tests a process-wide clipboard that holds a state blob, a preset id, a dirty flag and a baseline
 * of floats. It checks that getStateClipboard gives one object on every thread, and that replace
 * and read move all five fields in and out as one value. It also checks that a reader racing a
 * writer never gets fields from two different replacements.
 */
#include "ui/editor/slots/StateClipboard.h"
#include "tests/support/XmlBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using qel::test::blockOfXml;

TEST (StateClipboard, IsOneObjectForTheWholeProcess)
{
    auto* here = &getStateClipboard();
    StateClipboard* elsewhere = nullptr;
    std::thread ([&]
                 { elsewhere = &getStateClipboard(); })
        .join();

    // Both threads got the same address, so the accessor hands out one shared instance rather than
    // one per thread.
    EXPECT_EQ (here, elsewhere);
}

TEST (StateClipboard, CopiesAllFiveFieldsInAndOutTogether)
{
    StateClipboard clipboard;
    EXPECT_TRUE (clipboard.read().state.isEmpty());
    EXPECT_TRUE (clipboard.read().presetId.isEmpty());

    const auto blob = blockOfXml ("<QELParamsV3_RESET/>");
    clipboard.replace ({ blob, "User/Mine", true, true, std::vector<float> (11, 0.25f) });

    auto copy = clipboard.read();
    EXPECT_EQ (copy.state, blob);
    EXPECT_EQ (copy.presetId, "User/Mine");
    EXPECT_TRUE (copy.dirty);
    EXPECT_TRUE (copy.hasBaseline);
    EXPECT_EQ (copy.baseline, std::vector<float> (11, 0.25f));

    // What was read out is a copy: changing it leaves the clipboard alone, so it pastes again.
    copy.presetId = "changed";
    EXPECT_EQ (clipboard.read().presetId, "User/Mine");

    // Replacing with a default-constructed value clears the clipboard: empty state, empty id and
    // no baseline.
    clipboard.replace ({});
    EXPECT_TRUE (clipboard.read().state.isEmpty());
    EXPECT_FALSE (clipboard.read().hasBaseline);
}

TEST (StateClipboard, AReaderNeverSeesHalfOfAReplacement)
{
    // The clipboard belongs to the whole process; its lock keeps the five fields together for
    // whichever thread copies them in or out.
    StateClipboard clipboard;
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };

    std::thread writer ([&]
                        {
        for (int i = 0; i < 2000; ++i)
        {
            // Every field of each write is tied to its parity, so a mixed read shows as a
            // mismatch, such as presetId "odd" with a five-byte state or a two-element baseline.
            const bool odd = (i % 2) != 0;
            clipboard.replace ({ juce::MemoryBlock ((size_t) (odd ? 3 : 5), true), odd ? "odd" : "even", odd, odd,
                                 std::vector<float> (odd ? 1 : 2, 0.0f) });
        }
        stop = true; });

    while (! stop)
    {
        const auto copy = clipboard.read();

        // Reads before the first replacement return the empty default, which belongs to neither
        // parity, so they are skipped.
        if (copy.presetId.isEmpty())
            continue;

        const bool odd = copy.presetId == "odd";
        if (copy.state.getSize() != (odd ? 3u : 5u) || copy.dirty != odd || copy.hasBaseline != odd || copy.baseline.size() != (odd ? 1u : 2u))
            ++torn;
    }

    writer.join();
    EXPECT_EQ (torn.load(), 0);
}
