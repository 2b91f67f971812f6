#include "state/slots/SlotBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
    juce::MemoryBlock blobOf (const juce::String& xmlText)
    {
        juce::MemoryBlock blob;

        if (const auto xml = juce::parseXML (xmlText))
            juce::AudioProcessor::copyXmlToBinary (*xml, blob);

        return blob;
    }
} // namespace

TEST (SlotBlob, HoldsALiveTypeTreeOnlyForABlobOfTheLiveTreeType)
{
    juce::MemoryBlock truncated = blobOf ("<QELParamsV3_RESET><PARAM id=\"tubeMix\" value=\"10\"/></QELParamsV3_RESET>");
    truncated.setSize (truncated.getSize() / 2);

    const std::vector<std::pair<juce::MemoryBlock, bool>> cases {
        { {}, false },
        { juce::MemoryBlock ("not a blob", 10), false },
        { blobOf ("<QELParamsV3_RESET><PARAM id=\"tubeMix\" value=\"10\"/></QELParamsV3_RESET>"), true },
        { blobOf ("<QELParamsV3_RESET/>"), true },
        { blobOf ("<QELStateV3_RESET isStateA=\"1\"/>"), false },
        { blobOf ("<OtherPlugin/>"), false },
        { truncated, false },
    };

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (SlotBlob::holdsLiveTypeTree (cases[i].first), cases[i].second) << "case " << i;
}
