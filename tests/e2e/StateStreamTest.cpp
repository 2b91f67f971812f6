// What setState makes of the host's stream: one that hands out fewer bytes than asked (which
// IBStream allows), one that fails part-way, and documents the plug-in refuses.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/HostStream.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHost;
    using qel::test::direct::HostedPlugin;
    using qel::test::direct::HostStream;
    using qel::test::direct::StateDocument;

    /** Settings that differ from the defaults and from each other in several parameters. */
    void setUp (HostedPlugin& plugin, double tone, double tube, double limiterMode)
    {
        auto& controller = plugin.controller();
        controller.setParamNormalized (plugin.parameterId ("Tone"), tone);
        controller.setParamNormalized (plugin.parameterId ("TUBE"), tube);
        controller.setParamNormalized (plugin.parameterId ("Limiter Mode"), limiterMode);
    }

    /** What the VST3 client puts behind the plug-in's own block: its private data (none, as the
        plug-in names its bypass parameter), framed by its size and JUCE's marker. */
    constexpr char clientMarker[] = "JUCEPrivateData";
    constexpr int clientTrailerSize = 16 + (int) sizeof (clientMarker) - 1;

    std::vector<char> withClientTrailer (std::vector<char> block)
    {
        block.insert (block.end(), 16, 0);
        block.insert (block.end(), clientMarker, clientMarker + sizeof (clientMarker) - 1);
        return block;
    }

    /** The live values first, which tell what went wrong, then every byte. */
    void expectSameState (const std::vector<char>& given, const std::vector<char>& expected)
    {
        EXPECT_EQ (StateDocument::liveValues (given), StateDocument::liveValues (expected));
        EXPECT_TRUE (given == expected) << "the states differ";
    }

    std::vector<char> xmlBlock (const juce::String& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return { static_cast<const char*> (block.getData()), static_cast<const char*> (block.getData()) + block.getSize() };
    }
} // namespace

TEST_F (DirectHost, AStreamThatHandsOutFewerBytesThanAskedRestoresTheWholeState)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    setUp (*source, 0.3, 0.65, 1.0);
    const auto state = source->getState();

    for (const Steinberg::int32 bytesPerRead : { 1000, 333, 1 })
    {
        SCOPED_TRACE (juce::String (bytesPerRead) + " bytes per read");
        auto target = instantiate();
        ASSERT_NE (target, nullptr);

        auto stream = HostStream::holding (state);
        stream->limitBytesPerRead (bytesPerRead);

        EXPECT_EQ (target->component().setState (stream), kResultTrue);
        expectSameState (target->getState(), state);
    }
}

// What a stream gave before it failed is judged as a whole: a host whose stream claims more than it
// holds fails the read past its end (the client knows such hosts), so a read that fails after the
// plug-in's whole document loses nothing and loads it. Anything short of that is refused.
TEST_F (DirectHost, AStreamThatFailsPartWayLoadsOnlyAWholeDocument)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    setUp (*source, 0.3, 0.65, 1.0);
    const auto state = source->getState();
    const auto ownBlockSize = (Steinberg::int64) state.size() - clientTrailerSize;

    struct Case
    {
        const char* name;
        Steinberg::int64 failingPosition;
        bool loads;
    };

    const Case cases[] {
        { "at its start", 0, false },
        { "half way", ownBlockSize / 2, false },
        { "before the document's last byte", ownBlockSize - 1, false },
        { "in the client's trailer, after the whole document", (Steinberg::int64) state.size() - 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto target = instantiate();
        ASSERT_NE (target, nullptr);
        setUp (*target, 0.8, 0.1, 0.0);
        const auto before = target->getState();

        auto stream = HostStream::holding (state);
        stream->failReadsFrom (c.failingPosition);

        EXPECT_EQ (target->component().setState (stream), c.loads ? kResultTrue : kResultFalse);
        expectSameState (target->getState(), c.loads ? state : before);
    }
}

TEST_F (DirectHost, ADocumentThePlugInRefusesMakesSetStateFailAndTheSettingsStay)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    const auto state = source->getState();
    const std::vector<char> ownBlock (state.begin(), state.end() - clientTrailerSize);

    juce::Random random (27);
    std::vector<char> noise (2000);

    for (auto& byte : noise)
        byte = (char) random.nextInt (256);

    struct Case
    {
        const char* name;
        std::vector<char> state;
    };

    const Case cases[] {
        { "another plug-in's document", withClientTrailer (xmlBlock ("<OtherPlugIn version=\"1\"><PARAM id=\"toneTilt\" value=\"20\"/></OtherPlugIn>")) },
        { "bytes that are no document", noise },
        { "the plug-in's document cut short", withClientTrailer ({ ownBlock.begin(), ownBlock.begin() + (std::ptrdiff_t) ownBlock.size() / 2 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto target = instantiate();
        ASSERT_NE (target, nullptr);
        setUp (*target, 0.8, 0.1, 0.0);
        const auto before = target->getState();

        EXPECT_EQ (target->setState (c.state), kResultFalse);
        expectSameState (target->getState(), before);
    }
}
