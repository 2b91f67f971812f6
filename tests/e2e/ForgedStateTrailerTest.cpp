// A saved state whose VST3 client trailer was forged, as a crafted project file can forge it. The
// client takes the 64-bit size stored before "JUCEPrivateData" off the block's size; a size that
// does not fit the block must not make the plug-in read past it. The AddressSanitizer build runs
// these tests on its own bundle, where a read past the block fails them.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHost;
    using qel::test::direct::StateDocument;

    // Behind the plug-in's block: a zero, the private data (none here), its size and the marker.
    constexpr size_t markerSize = 15, trailerSize = 8 + 8 + markerSize, headerSize = 8;

    /** The state with the trailer's size field holding trailerSizeField, and, when given, the
        plug-in block's declared text length replaced. */
    std::vector<char> forged (std::vector<char> state, juce::uint64 trailerSizeField, std::optional<juce::uint32> declaredLength)
    {
        const auto field = juce::ByteOrder::swapIfBigEndian (trailerSizeField);
        std::memcpy (state.data() + state.size() - markerSize - 8, &field, 8);

        if (declaredLength.has_value())
        {
            const auto length = juce::ByteOrder::swapIfBigEndian (*declaredLength);
            std::memcpy (state.data() + 4, &length, 4);
        }

        return state;
    }

    /** The trailer size field with which the client hands on this many bytes of a block of
        blockSize bytes: it takes the field, the marker and both 64-bit words off the size. */
    juce::uint64 fieldHandingOn (size_t blockSize, juce::uint64 handedOn)
    {
        return (juce::uint64) blockSize - trailerSize - handedOn;
    }
} // namespace

TEST_F (DirectHost, AForgedTrailerSizeNeverMakesTheStateBeReadPastItsBlock)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    source->controller().setParamNormalized (source->parameterId ("Tone"), 0.3);
    source->controller().setParamNormalized (source->parameterId ("TUBE"), 0.65);
    const auto state = source->getState();
    const auto size = state.size();

    // The layout the client writes.
    ASSERT_GT (size, trailerSize + headerSize);
    ASSERT_EQ (std::string (state.end() - (std::ptrdiff_t) markerSize, state.end()), "JUCEPrivateData");
    ASSERT_EQ (std::vector<char> (state.end() - (std::ptrdiff_t) trailerSize, state.end() - (std::ptrdiff_t) markerSize), std::vector<char> (16, 0));

    struct Case
    {
        const char* name;
        juce::uint64 trailerSizeField;
        std::optional<juce::uint32> declaredLength;
        bool restoresTheDocument; // the plug-in's own block is whole: with no trailer, it is read
    };

    const Case cases[] {
        // The size wraps: 0x7ffffff0 bytes handed on, and a document that claims nearly as many.
        { "a wrapping size, a document claiming 2 GB", fieldHandingOn (size, 0x7ffffff0), 0x7fffff00u, false },
        // Handed on 64 bytes more than the block holds, and a document that ends in them.
        { "a size 64 bytes short, a document ending past the block", fieldHandingOn (size, size + 64), (juce::uint32) (size + 64 - headerSize - 1), false },
        { "a size larger than the block, the document whole", (juce::uint64) size, {}, true },
        { "the largest size, the document whole", ~(juce::uint64) 0, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto target = instantiate();
        ASSERT_NE (target, nullptr);
        const auto before = target->getState();

        const auto result = target->setState (forged (state, c.trailerSizeField, c.declaredLength));

        if (c.restoresTheDocument)
        {
            EXPECT_EQ (result, kResultTrue);
            EXPECT_EQ (StateDocument::liveValues (target->getState()), StateDocument::liveValues (state));
        }
        else
        {
            EXPECT_EQ (result, kResultFalse);
            EXPECT_TRUE (target->getState() == before) << "the settings changed";
        }
    }
}
