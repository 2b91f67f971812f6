/*
 * Checks that holdsLiveTypeTree accepts only bytes that parse to a tree whose root is the live
 * parameter type, whether or not that tree has children. It rejects empty bytes, bytes that are
 * not XML, the whole-state root, a foreign root and XML that has been cut off.
 */
#include "state/slots/SlotBlob.h"
#include "tests/support/XmlBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using qel::test::blockOfXml;

TEST (SlotBlob, HoldsALiveTypeTreeOnlyForABlobOfTheLiveTreeType)
{
    juce::MemoryBlock truncated = blockOfXml ("<QELParamsV3_RESET><PARAM id=\"tubeMix\" value=\"10\"/></QELParamsV3_RESET>");
    // Cutting the bytes in half leaves XML that no longer parses, although its start is still the
    // right type.
    truncated.setSize (truncated.getSize() / 2);

    const std::vector<std::pair<juce::MemoryBlock, bool>> cases {
        { {}, false },
        { juce::MemoryBlock ("not a blob", 10), false },
        { blockOfXml ("<QELParamsV3_RESET><PARAM id=\"tubeMix\" value=\"10\"/></QELParamsV3_RESET>"), true },
        { blockOfXml ("<QELParamsV3_RESET/>"), true },
        { blockOfXml ("<QELStateV3_RESET isStateA=\"1\"/>"), false },
        { blockOfXml ("<OtherPlugin/>"), false },
        { truncated, false },
    };

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (SlotBlob::holdsLiveTypeTree (cases[i].first), cases[i].second) << "case " << i;
}
