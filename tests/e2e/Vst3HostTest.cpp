// Loads the built Qel.vst3 through JUCE's VST3 hosting and checks what a host sees.
#include "tests/e2e/Vst3Host.h"
#include "tests/e2e/Watchdog.h"
#include "tests/e2e/XDisplayDriver.h"
#include "tests/support/BusesLayouts.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The VST3 interfaces, to reach the hosted component as a host that is not built on JUCE does.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <malloc.h>
#include <thread>

namespace
{
    using qel::test::Vst3Host;

    /** The window tests click through the real pointer and need the keyboard focus: on the shared
        display other tests' windows could take either. So the whole process uses an X server of
        its own (where Xvfb and Openbox are at hand), started before any test connects to a
        display; a display switched under a connection JUCE already holds would end the process. */
    class PrivateDisplay : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
                qel::test::PrivateXServer::forThisProcess();
        }
    };

    [[maybe_unused]] const auto* const privateDisplay = ::testing::AddGlobalTestEnvironment (new PrivateDisplay);

    juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int) state.getSize());
        qel::test::pumpMessagesFor (20);
    }

    // The plug-in's own state inside what the VST3 host stores: the component's stream holds
    // our copyXmlToBinary block, followed by the VST3 client's private data.
    std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
    {
        const auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
            return {};

        juce::MemoryBlock component;

        if (! component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText()))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }
} // namespace

TEST_F (Vst3Host, BundleDescribesQelByVelquin)
{
    const auto description = describe();

    EXPECT_EQ (description.name, "Qel");
    EXPECT_EQ (description.manufacturerName, "Velquin");
    EXPECT_EQ (description.version, "1.3.4");
    EXPECT_EQ (description.category, "Fx|Distortion");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (Vst3Host, HostSeesExactlyTheTwelveParametersWithBypassAsItsBypass)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    struct Expected
    {
        const char* name;
        const char* defaultText;
    };

    const Expected expected[] {
        { "Bypass", "Off" },
        { "Input", "0.00" },
        { "Output", "0.00" },
        { "TRAFO", "On" },
        { "Output HPF", "OFF" },
        { "Output LPF", "OFF" },
        { "Global Mix", "100.00" },
        { "Limiter Mode", "SAFE" },
        { "Tone Post Tube/Tape", "Off" },
        { "Tone", "50.00" },
        { "TUBE", "0.00" },
        { "TAPE", "0.00" },
    };

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 12); // no second "Bypass" added by the VST3 client

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name) << i;
        EXPECT_EQ (parameters[i]->getText (parameters[i]->getDefaultValue(), 100), expected[i].defaultText) << expected[i].name;
        EXPECT_TRUE (parameters[i]->isAutomatable());
    }

    // JUCE's hosting takes the parameter that carries the VST3 bypass flag as the host's bypass.
    EXPECT_EQ (instance->getBypassParameter(), parameters[0]);
}

TEST_F (Vst3Host, AcceptsMonoAndStereoLayoutsOnly)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    EXPECT_TRUE (instance->checkBusesLayoutSupported (qel::test::busesLayout (stereo, stereo)));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (qel::test::busesLayout (mono, mono)));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (qel::test::busesLayout (mono, stereo)));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (qel::test::busesLayout (stereo, mono)));
}

TEST_F (Vst3Host, StateMovesBetweenTwoInstances)
{
    auto source = instantiate();
    auto target = instantiate();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    const auto& from = source->getParameters();
    from[1]->setValueNotifyingHost (0.75f); // Input
    from[9]->setValueNotifyingHost (0.2f);  // Tone
    from[7]->setValueNotifyingHost (1.0f);  // Limiter Mode: AGGRO
    qel::test::pumpMessagesFor (50);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    target->setStateInformation (state.getData(), (int) state.getSize());
    qel::test::pumpMessagesFor (50);

    const auto& to = target->getParameters();
    EXPECT_EQ (to[1]->getCurrentValueAsText(), "12.00");
    EXPECT_EQ (to[9]->getCurrentValueAsText(), "20.00");
    EXPECT_EQ (to[7]->getCurrentValueAsText(), "AGGRO");
}

TEST_F (Vst3Host, CompareStateSurvivesANewInstanceAndSavesBackIdentically)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (48000.0, 512); // fills slot B
    source->releaseResources();

    const auto& from = source->getParameters();
    from[9]->setValueNotifyingHost (0.3f);  // Tone
    from[10]->setValueNotifyingHost (0.6f); // TUBE
    from[0]->setValueNotifyingHost (1.0f);  // Bypass
    qel::test::pumpMessagesFor (50);

    const auto saved = saveState (*source);
    const auto ours = pluginStateXml (saved);
    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (ours->getTagName(), "QELStateV3_RESET");
    EXPECT_EQ (ours->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (ours->getChildByName ("UI")->getStringAttribute ("hasBaselineA"), "1");
    EXPECT_NE (ours->getChildByName ("STATE_B")->getAllSubText(), "0.");

    auto target = instantiate();
    ASSERT_NE (target, nullptr);
    restoreState (*target, saved);

    const auto& to = target->getParameters();
    EXPECT_EQ (to[9]->getCurrentValueAsText(), "30.00");
    EXPECT_EQ (to[10]->getCurrentValueAsText(), "60.00");
    EXPECT_EQ (to[0]->getCurrentValueAsText(), from[0]->getCurrentValueAsText());

    // A host that compares the state right after a restore with the one it restored.
    EXPECT_EQ (saveState (*target), saved);

    // A fresh instance's state comes back the same as well.
    auto fresh = instantiate();
    ASSERT_NE (fresh, nullptr);
    const auto freshState = saveState (*fresh);
    auto other = instantiate();
    ASSERT_NE (other, nullptr);
    restoreState (*other, freshState);
    EXPECT_EQ (saveState (*other), freshState);
}

// pluginval (strictness 8 and above): save, move each parameter to a random value and restore
// the saved state after each, then save again and compare.
TEST_F (Vst3Host, ValidatorStateSequenceGivesTheSameBytes)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    const auto saved = saveState (*instance);
    juce::Random random (8);

    for (auto* parameter : instance->getParameters())
    {
        parameter->setValueNotifyingHost (random.nextFloat());
        qel::test::pumpMessagesFor (5);
        restoreState (*instance, saved);
    }

    EXPECT_EQ (saveState (*instance), saved);
    instance->releaseResources();
}

TEST_F (Vst3Host, ProcessesAudioThroughTheHostedInstance)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) (block * 512 + i)));

        instance->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }

    instance->releaseResources();
}

TEST_F (Vst3Host, NonFiniteHostValuesAndSamplesLeaveTheAudioAndTheStateFinite)
{
    // What a broken host or an upstream plug-in may send: NaN and infinite normalised values on
    // every parameter, through the hosted instance's parameters (the edit controller and the
    // processor's parameter queue), and blocks holding NaN, infinite and huge samples.
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int block = 0;

    for (const auto value : hostile)
    {
        for (auto* parameter : instance->getParameters())
            parameter->setValueNotifyingHost (value);

        for (int round = 0; round < 4; ++round, ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.5f * std::sin (0.03f * (float) (block * 512 + i)));

            if (round == 1)
            {
                buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
                buffer.setSample (1, 70, -std::numeric_limits<float>::infinity());
                buffer.setSample (0, 300, 1.0e30f);
            }

            instance->processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << block << ", channel " << c << ", sample " << i;
        }

        qel::test::pumpMessagesFor (20);
        const auto xml = pluginStateXml (saveState (*instance));
        ASSERT_NE (xml, nullptr);

        // Every number of the state: the values in both slots' parameter trees (blobs in JUCE's
        // base-64 form) and both baselines.
        juce::StringArray numbers;
        std::function<void (const juce::XmlElement&)> collectValues = [&] (const juce::XmlElement& element)
        {
            if (element.hasAttribute ("value"))
                numbers.add (element.getStringAttribute ("value"));

            for (auto* child : element.getChildIterator())
                collectValues (*child);
        };

        for (const auto* slot : { "STATE_A", "STATE_B" })
        {
            juce::MemoryBlock blob;
            ASSERT_NE (xml->getChildByName (slot), nullptr);
            ASSERT_TRUE (blob.fromBase64Encoding (xml->getChildByName (slot)->getAllSubText()));
            const auto tree = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
            ASSERT_NE (tree, nullptr);
            collectValues (*tree);
        }

        ASSERT_NE (xml->getChildByName ("UI"), nullptr);

        for (const auto* baseline : { "baselineA01", "baselineB01" })
            numbers.addTokens (xml->getChildByName ("UI")->getStringAttribute (baseline), ",", {});

        EXPECT_EQ (numbers.size(), 2 * 11 + 2 * 11);

        for (const auto& text : numbers)
            EXPECT_TRUE (std::isfinite (text.getDoubleValue()) && ! text.containsIgnoreCase ("nan") && ! text.containsIgnoreCase ("inf")) << text;
    }

    instance->releaseResources();
}

namespace
{
    /** Renders blocks of a 1 kHz sine through a hosted instance, the way a host does with its
        bypass switch on or off, and keeps the input of the last block. */
    struct BypassRender
    {
        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 480; // 10 ms; the bypass fades over 20 ms

        explicit BypassRender (juce::AudioPluginInstance& instanceToUse)
            : instance (instanceToUse)
        {
            instance.prepareToPlay (sampleRate, blockSize);
        }

        ~BypassRender() { instance.releaseResources(); }

        void block (bool hostBypass)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    input.setSample (c, i, 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) (position + i) / sampleRate));

            output.makeCopyOf (input);
            juce::MidiBuffer midi;

            // A JUCE host bypasses a plug-in that names its bypass parameter through that parameter.
            if (hostBypass)
                instance.processBlockBypassed (output, midi);
            else
                instance.processBlock (output, midi);

            position += blockSize;
        }

        /** How far the output of the last block strays from its input over one cycle (48
            samples) starting at from, relative to the input. */
        double strayAt (int from) const
        {
            double difference = 0.0, level = 0.0;

            for (int c = 0; c < 2; ++c)
                for (int i = from; i < from + 48; ++i)
                {
                    difference += juce::square ((double) output.getSample (c, i) - (double) input.getSample (c, i));
                    level += juce::square ((double) input.getSample (c, i));
                }

            return std::sqrt (difference / level);
        }

        bool outputIsTheInput() const
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (output.getSample (c, i) != input.getSample (c, i))
                        return false;

            return true;
        }

        juce::AudioPluginInstance& instance;
        juce::AudioBuffer<float> input { 2, blockSize }, output { 2, blockSize };
        juce::int64 position = 0;
    };
} // namespace

TEST_F (Vst3Host, TheHostsBypassFadesTheWetSignalOutAndInAsBypassDoes)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    instance->getParameters()[1]->setValueNotifyingHost (0.75f); // Input +12 dB: wet and dry differ
    BypassRender render (*instance);

    for (int i = 0; i < 10; ++i)
        render.block (false);

    const auto wet = render.strayAt (0);
    ASSERT_GT (wet, 1.0);

    // The host's switch: Qel's own bypass goes on and the wet signal fades out over 20 ms, the
    // first half in this block, instead of being cut in one sample.
    render.block (true);
    EXPECT_EQ (bypass->getValue(), 1.0f);
    EXPECT_LT (render.strayAt (0), wet);
    EXPECT_GT (render.strayAt (0), render.strayAt (BypassRender::blockSize - 48));
    EXPECT_GT (render.strayAt (BypassRender::blockSize - 48), 0.25 * wet);
    EXPECT_FALSE (render.outputIsTheInput());

    render.block (true);
    render.block (true);
    EXPECT_TRUE (render.outputIsTheInput()); // bit for bit, input gain and all

    // Saved as Qel saves its bypass, read by a new instance as its bypass.
    const auto saved = saveState (*instance);
    EXPECT_EQ (pluginStateXml (saved)->getStringAttribute ("globalBypassOn"), "1");

    // Switched off, the wet signal fades back in.
    render.block (false);
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_LT (render.strayAt (0), render.strayAt (BypassRender::blockSize - 48));
    EXPECT_GT (render.strayAt (0), 0.0);

    auto restored = instantiate();
    ASSERT_NE (restored, nullptr);
    restoreState (*restored, saved);
    EXPECT_EQ (restored->getBypassParameter()->getValue(), 1.0f);
}

//==============================================================================
namespace
{
    // Bytes the process holds from the heap, as glibc counts them.
    size_t heapInUse()
    {
        return mallinfo2().uordblks;
    }

    struct OpenEditor
    {
        explicit OpenEditor (juce::AudioPluginInstance& instance)
            : editor (instance.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;

            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
            editor->setTopLeftPosition (100, 100);
            editor->setVisible (true);
            editor->toFront (true);

            // A click sent before the window manager has mapped and focused the window can miss
            // it on a busy machine, so wait for the focus, as a musician's first click would.
            if (auto* peer = editor->getPeer())
            {
                qel::test::pumpMessagesUntil (
                    [peer]
                    {
                        peer->grabFocus(); // acts once the window is mapped
                        return peer->isFocused();
                    },
                    5000);
            }

            qel::test::pumpMessagesFor (150);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
} // namespace

TEST_F (Vst3Host, EditorOpensInAWindowOf752By384AndReopensWithoutLeaking)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display for a real window";

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    // The host's component takes the size the plug-in's view reports, and so does its window.
    {
        OpenEditor open (*instance);
        ASSERT_NE (open.editor, nullptr);
        EXPECT_EQ (open.editor->getWidth(), 752);
        EXPECT_EQ (open.editor->getHeight(), 384);
        EXPECT_TRUE (open.editor->isShowing());

        auto* peer = open.editor->getPeer();
        ASSERT_NE (peer, nullptr);
        EXPECT_EQ (peer->getBounds().getWidth(), 752);
        EXPECT_EQ (peer->getBounds().getHeight(), 384);
    }
    qel::test::pumpMessagesFor (100);

    // Ten more closings and reopenings, each at the same size. They also fill what JUCE and the
    // allocator keep for reuse (glyph and image caches, timer and listener lists), which grows
    // for the first openings and then levels off.
    for (int i = 0; i < 10; ++i)
    {
        OpenEditor open (*instance);
        ASSERT_NE (open.editor, nullptr) << "opening " << i;
        EXPECT_EQ (open.editor->getWidth(), 752);
        EXPECT_EQ (open.editor->getHeight(), 384);
    }
    qel::test::pumpMessagesFor (100);

    // What one open editor takes from the heap, to judge what ten closed ones leave behind.
    const auto closed = heapInUse();
    size_t openCost = 0;
    {
        OpenEditor open (*instance);
        ASSERT_NE (open.editor, nullptr);
        openCost = heapInUse() - closed;
    }
    qel::test::pumpMessagesFor (100);

    // An editor that left even a tenth of itself behind would grow the heap by a whole open
    // editor over every ten openings; what is left stays under a quarter of one. The heap is the
    // whole process's, so a round in which one of JUCE's own threads or caches happens to grow
    // is measured again: a leak grows every round, noise does not.
    auto growth = std::numeric_limits<size_t>::max();

    for (int round = 0; round < 3 && growth >= openCost / 4; ++round)
    {
        const auto before = heapInUse();

        for (int i = 0; i < 10; ++i)
        {
            OpenEditor open (*instance);
            ASSERT_NE (open.editor, nullptr);
        }
        qel::test::pumpMessagesFor (100);

        const auto after = heapInUse();
        growth = std::min (growth, after > before ? after - before : size_t (0));
    }

    EXPECT_GT (openCost, 0u);
    EXPECT_LT (growth, openCost / 4) << "heap grew " << growth << " bytes over ten openings in every round; one open editor takes " << openCost;
}

//==============================================================================
namespace
{
    // Points of the plug-in's window (752 x 384) that a user clicks.
    namespace Spot
    {
        const juce::Point<int> previous { 189, 32 }, next { 499, 32 }, presetName { 344, 32 }, slotA { 545, 32 }, slotB { 579, 32 };
        const juce::Point<int> bypass { 679, 32 };
        const juce::Point<int> nowhere { 724, 372 }; // bare background, away from every control

        // The state menu of A drops down at (465, 37), 160 x 128, four items of 32 px; it covers
        // the lower edge of B.
        const juce::Point<int> copyAToB { 545, 53 };
        const juce::Point<int> slotBBelowTheMenusEdge { 579, 45 };

        // The preset browser drops down at (172, 55) with 28 px rows inside a 4 px margin.
        juce::Point<int> browserRow (int row) { return { 344, 55 + 4 + 28 * row + 14 }; }

        // SAVE of the preset-name dialog (640 x 224, centred).
        const juce::Point<int> saveButton { 56 + 182 + 64, 80 + 170 + 16 };
    } // namespace Spot

    // Areas of the plug-in's window: the preset name and BYP in the preset bar, and a strip that
    // the state menu of A covers below the bar.
    const juce::Rectangle<int> presetNameArea { 206, 15, 276, 34 };
    const juce::Rectangle<int> bypassArea { 656, 17, 46, 30 }; // inside its rounded, blended edge
    const juce::Rectangle<int> underTheStateMenu { 465, 70, 160, 90 };

    juce::String uiAttribute (juce::AudioPluginInstance& instance, const char* name)
    {
        const auto xml = pluginStateXml (saveState (instance));
        const auto* ui = xml == nullptr ? nullptr : xml->getChildByName ("UI");
        return ui == nullptr ? juce::String ("<no state>") : ui->getStringAttribute (name);
    }

    juce::StringArray parameterTexts (juce::AudioPluginInstance& instance)
    {
        juce::StringArray texts;

        for (auto* parameter : instance.getParameters())
            texts.add (parameter->getName (100) + "=" + parameter->getCurrentValueAsText());

        return texts;
    }

    /** The plug-in's window inside an open editor, driven through the real pointer. */
    class PluginWindow
    {
    public:
        PluginWindow (qel::test::XDisplayDriver& driverToUse, juce::AudioProcessorEditor& hostEditor)
            : driver (driverToUse)
        {
            if (auto* peer = hostEditor.getPeer())
                window = driver.findWindowOfSize ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), 752, 384);
        }

        bool isValid() const { return window != 0; }

        void click (juce::Point<int> spot, int settleMs = 250, int button = 1)
        {
            driver.click (window, spot.x, spot.y, button);
            qel::test::pumpMessagesFor (settleMs);
        }

        /** The preset name as drawn, once the pointer is away and every flash has faded. */
        std::vector<std::uint32_t> presetName() { return settled (presetNameArea); }

        /** An area as drawn, once the pointer is away and every flash and fade has ended. */
        std::vector<std::uint32_t> settled (juce::Rectangle<int> area)
        {
            driver.click (window, Spot::nowhere.x, Spot::nowhere.y);
            qel::test::pumpMessagesFor (700);
            return capture (area);
        }

        /** An area as drawn right now. */
        std::vector<std::uint32_t> capture (juce::Rectangle<int> area) const
        {
            return driver.capture (window, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        }

    private:
        qel::test::XDisplayDriver& driver;
        unsigned long window = 0;
    };
} // namespace

TEST_F (Vst3Host, PresetsAndSlotsChosenInTheEditorComeBackWithTheHostState)
{
    qel::test::XDisplayDriver x;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr || ! x.isUsable())
        GTEST_SKIP() << "needs a display with the XTest extension (CI runs the tests under xvfb-run)";

    const auto userPreset = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("Velquin/Qel/Presets/User/My Preset.velquin");
    userPreset.deleteFile();

    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    auto& tube = *source->getParameters()[10];
    auto& tone = *source->getParameters()[9];

    std::vector<std::uint32_t> nameShownForA, nameShownForB;
    juce::StringArray valuesOfA;
    juce::MemoryBlock saved;

    {
        OpenEditor open (*source);
        ASSERT_NE (open.editor, nullptr);
        PluginWindow plugin (x, *open.editor);
        ASSERT_TRUE (plugin.isValid());
        ASSERT_EQ (uiAttribute (*source, "presetAPath"), "Factory/Default");

        // "<" and ">" walk the factory presets in their natural order.
        plugin.click (Spot::next);
        EXPECT_EQ (uiAttribute (*source, "presetAPath"), "Factory/Drums Big Rooms");
        plugin.click (Spot::next);
        EXPECT_EQ (uiAttribute (*source, "presetAPath"), "Factory/Drums Bigger Kick");
        plugin.click (Spot::previous);
        plugin.click (Spot::previous);
        EXPECT_EQ (uiAttribute (*source, "presetAPath"), "Factory/Default");

        // An edit from the host marks the slot.
        tube.setValueNotifyingHost (0.35f);
        qel::test::pumpMessagesFor (100);
        EXPECT_EQ (uiAttribute (*source, "dirtyA"), "1");

        // Save it as a user preset: the browser, its factory folder folded, "Save Preset", and
        // SAVE on the proposed name.
        plugin.click (Spot::presetName, 400);
        plugin.click (Spot::browserRow (0));
        plugin.click (Spot::browserRow (2), 400);
        plugin.click (Spot::saveButton, 400);

        EXPECT_TRUE (userPreset.existsAsFile());
        EXPECT_EQ (uiAttribute (*source, "presetAPath"), "User/My Preset");
        EXPECT_EQ (uiAttribute (*source, "dirtyA"), "0");
        nameShownForA = plugin.presetName();
        valuesOfA = parameterTexts (*source);

        // B starts from A's values; ">" loads the preset after its own, and an edit marks it.
        plugin.click (Spot::slotB);
        EXPECT_EQ (uiAttribute (*source, "presetBPath"), "Factory/Default");
        plugin.click (Spot::next);
        EXPECT_EQ (uiAttribute (*source, "presetBPath"), "Factory/Drums Big Rooms");
        tone.setValueNotifyingHost (0.8f);
        qel::test::pumpMessagesFor (100);
        EXPECT_EQ (uiAttribute (*source, "dirtyB"), "1");
        EXPECT_EQ (uiAttribute (*source, "presetAPath"), "User/My Preset");

        nameShownForB = plugin.presetName();
        saved = saveState (*source);
    }
    qel::test::pumpMessagesFor (100);

    ASSERT_FALSE (nameShownForA.empty());
    EXPECT_NE (nameShownForA, nameShownForB);

    // A new instance given the saved state shows the same preset, marker and values.
    auto target = instantiate();
    ASSERT_NE (target, nullptr);
    restoreState (*target, saved);
    EXPECT_EQ (parameterTexts (*target), parameterTexts (*source));

    for (const char* name : { "presetAPath", "presetBPath", "dirtyA", "dirtyB" })
        EXPECT_EQ (uiAttribute (*target, name), uiAttribute (*source, name)) << name;

    {
        OpenEditor open (*target);
        ASSERT_NE (open.editor, nullptr);
        PluginWindow plugin (x, *open.editor);
        ASSERT_TRUE (plugin.isValid());

        EXPECT_TRUE (plugin.presetName() == nameShownForB) << "the restored editor shows another preset name for B";

        plugin.click (Spot::slotA);
        EXPECT_TRUE (plugin.presetName() == nameShownForA) << "the restored editor shows another preset name for A";
        EXPECT_EQ (parameterTexts (*target), valuesOfA);
    }
    qel::test::pumpMessagesFor (100);
}

//==============================================================================
namespace
{
    /** A hosted instance with its editor open in a window of a test-owned X server, driven
        through the real pointer. */
    class Vst3HostWindow : public Vst3Host
    {
    protected:
        void SetUp() override
        {
            driver = std::make_unique<qel::test::XDisplayDriver>();

            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr || ! driver->isUsable())
                GTEST_SKIP() << "needs a display with the XTest extension (CI runs the tests under xvfb-run)";

            instance = instantiate();
            ASSERT_NE (instance, nullptr);
            open = std::make_unique<OpenEditor> (*instance);
            ASSERT_NE (open->editor, nullptr);
            plugin = std::make_unique<PluginWindow> (*driver, *open->editor);
            ASSERT_TRUE (plugin->isValid());
        }

        void TearDown() override
        {
            plugin.reset();
            open.reset();
            qel::test::pumpMessagesFor (100);
            instance.reset();
        }

        /** What a host does that keeps the keyboard focus in its own window. */
        void hostTakesTheFocus()
        {
            driver->focus ((unsigned long) (juce::pointer_sized_uint) open->editor->getPeer()->getNativeHandle());
            qel::test::pumpMessagesFor (600); // JUCE 7 checks the foreground every 200 ms
        }

        std::unique_ptr<qel::test::XDisplayDriver> driver;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<OpenEditor> open;
        std::unique_ptr<PluginWindow> plugin;
    };
} // namespace

TEST_F (Vst3HostWindow, TheHostsBypassLightsBypAndBypLightsTheHostsBypass)
{
    BypassRender render (*instance);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    render.block (false);
    const auto off = plugin->settled (bypassArea);

    render.block (true);
    const auto onByHost = plugin->settled (bypassArea);
    EXPECT_NE (onByHost, off);

    render.block (false);
    EXPECT_EQ (plugin->settled (bypassArea), off);

    // The button and the host's switch are one control.
    plugin->click (Spot::bypass);
    EXPECT_EQ (plugin->settled (bypassArea), onByHost);
    EXPECT_EQ (hostBypass->getValue(), 1.0f);
    EXPECT_EQ (pluginStateXml (saveState (*instance))->getStringAttribute ("globalBypassOn"), "1");
}

TEST_F (Vst3HostWindow, PopupsStayOpenWhileTheHostKeepsTheKeyboardFocus)
{
    // JUCE 7's own call-out launcher closes its box within 200 ms of the plug-in's window losing
    // the focus; here the musician takes their time and still picks from it.
    plugin->click (Spot::presetName, 400);
    hostTakesTheFocus();
    plugin->click (Spot::browserRow (2));
    EXPECT_EQ (uiAttribute (*instance, "presetAPath"), "Factory/Bass Huge Low End");

    plugin->click (Spot::slotA, 400, 3);
    hostTakesTheFocus();
    plugin->click (Spot::copyAToB);
    EXPECT_EQ (uiAttribute (*instance, "presetBPath"), "Factory/Bass Huge Low End");
}

TEST_F (Vst3HostWindow, AClickDuringTheStateMenusFadeReachesTheControlUnderIt)
{
    plugin->click (Spot::next);
    ASSERT_EQ (uiAttribute (*instance, "presetAPath"), "Factory/Drums Big Rooms");
    const auto withoutMenu = plugin->settled (underTheStateMenu);

    plugin->click (Spot::slotA, 400, 3);
    plugin->click (Spot::copyAToB, 20); // the menu starts its 150 ms fade
    const auto duringTheFade = plugin->capture (underTheStateMenu);
    plugin->click (Spot::slotBBelowTheMenusEdge, 400);

    EXPECT_NE (duringTheFade, withoutMenu); // the click came while the menu still showed
    EXPECT_EQ (uiAttribute (*instance, "presetBPath"), "Factory/Drums Big Rooms");
    EXPECT_EQ (pluginStateXml (saveState (*instance))->getStringAttribute ("isStateA"), "0");
}

//==============================================================================
namespace
{
    /** A host's own thread that saves the plug-in's state every 2 ms, as an autosave does, or
        restores a state saved at its start every 2 ms, as undoing or reloading a project does.
        It calls the VST3 component directly: JUCE's hosting would hold the message manager's lock
        around each call, which a host need not do. */
    class HostStateThread
    {
    public:
        HostStateThread (juce::AudioPluginInstance& instance, bool restoring)
            : component (componentOf (instance))
        {
            if (component == nullptr)
                return;

            thread = std::thread ([this, restoring]
                                  {
                juce::MemoryBlock saved;

                for (; ! stop.load(); ++calls)
                {
                    if (restoring && ! saved.isEmpty())
                    {
                        Steinberg::MemoryStream stream (saved.getData(), (Steinberg::TSize) saved.getSize());
                        component->setState (&stream);
                    }
                    else
                    {
                        Steinberg::MemoryStream stream;
                        component->getState (&stream);
                        saved.replaceAll (stream.getData(), (size_t) stream.getSize());
                    }

                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                } });
        }

        ~HostStateThread()
        {
            stop = true;

            if (thread.joinable())
                thread.join();
        }

        bool isRunning() const { return thread.joinable(); }

        std::atomic<int> calls { 0 };

    private:
        static Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
        {
            struct Visitor : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
                Steinberg::Vst::IComponent* found = nullptr;
            } visitor;

            instance.getExtensions (visitor);
            return visitor.found;
        }

        Steinberg::Vst::IComponent* component = nullptr;
        std::atomic<bool> stop { false };
        std::thread thread;
    };
} // namespace

// The musician steps through the presets with Shift+Left/Right while the host saves, then
// restores, on a thread of its own.
TEST_F (Vst3HostWindow, PresetStepsWhileTheHostSavesOrRestoresOnItsOwnThread)
{
    const auto typeShifted = [this] (const char* key)
    {
        driver->typeKey (key, true);
        qel::test::pumpMessagesFor (10);
    };

    plugin->click (Spot::nowhere);
    typeShifted ("Right");
    qel::test::pumpMessagesUntil ([&]
                                  { return uiAttribute (*instance, "presetAPath") == "Factory/Drums Big Rooms"; },
                                  5000);
    ASSERT_EQ (uiAttribute (*instance, "presetAPath"), "Factory/Drums Big Rooms") << "the keys do not reach the plug-in's window";

    for (const auto restoring : { false, true })
    {
        SCOPED_TRACE (restoring ? "restoring" : "saving");
        const qel::test::Watchdog watchdog (restoring ? "stepping presets while the host restores" : "stepping presets while the host saves",
                                            std::chrono::seconds (30));
        HostStateThread host (*instance, restoring);
        ASSERT_TRUE (host.isRunning());

        for (int i = 0; i < 100; ++i)
            typeShifted (i % 4 == 3 ? "Left" : "Right");

        EXPECT_GT (host.calls.load(), 0);
    }

    // The instance still answers: its state reads back, and the next key still loads a preset.
    // On a busy machine keys typed above may still be arriving (a late Left after the Right below
    // would put the preset back), so the preset is read once it has stood still for a whole
    // second, and the last key is given time to land.
    auto before = uiAttribute (*instance, "presetAPath");

    for (int quietRounds = 0, round = 0; quietRounds < 10 && round < 200; ++round)
    {
        qel::test::pumpMessagesFor (100);
        const auto now = uiAttribute (*instance, "presetAPath");
        quietRounds = now == before ? quietRounds + 1 : 0;
        before = now;
    }

    EXPECT_TRUE (before.startsWith ("Factory/")) << before;
    typeShifted ("Right");
    qel::test::pumpMessagesUntil ([&]
                                  { return uiAttribute (*instance, "presetAPath") != before; },
                                  5000);
    EXPECT_NE (uiAttribute (*instance, "presetAPath"), before);

    for (const auto& text : parameterTexts (*instance))
        EXPECT_FALSE (text.endsWith ("=")) << text;
}
