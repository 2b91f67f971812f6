#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/state/presets/PresetTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qel::test;

namespace
{
    // Points HOME (where JUCE finds the per-user application-data folder) at a folder of the
    // test's own for as long as it lives.
    class ScopedHome
    {
    public:
        explicit ScopedHome (const juce::File& home)
            : previous (std::getenv ("HOME"))
        {
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome() { setenv ("HOME", previous.c_str(), 1); }

    private:
        std::string previous;
    };

    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
} // namespace

TEST (PresetProcessorStart, AFreshProcessorStartsOnTheFactoryDefault)
{
    TemporaryFolder home;
    const ScopedHome scopedHome (home.folder);
    const auto root = home.file (".config/Velquin/Qel/Presets");

    QelAudioProcessor processor;

    ASSERT_NE (processor.presetManager, nullptr);
    EXPECT_EQ (processor.presetManager->presetsRoot, root);
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    EXPECT_EQ (root.getChildFile ("Factory").getNumberOfChildFiles (juce::File::findFiles), 19);

    // The Default preset's values, which are also the layout's defaults.
    const std::pair<const char*, float> expected[] {
        { ParameterIds::bypassOn, 0.0f },
        { ParameterIds::inputGain, 0.0f },
        { ParameterIds::outputGain, 0.0f },
        { ParameterIds::trafoOn, 1.0f },
        { ParameterIds::outLowCutFreq, 0.0f },
        { ParameterIds::outHighCutFreq, 20001.0f },
        { ParameterIds::globalMix, 100.0f },
        { ParameterIds::clipMode, 1.0f },
        { ParameterIds::tonePost, 0.0f },
        { ParameterIds::toneTilt, 50.0f },
        { ParameterIds::tubeMix, 0.0f },
        { ParameterIds::tapeMix, 0.0f },
    };

    for (const auto& [id, value] : expected)
        EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load(), value) << id;

    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (processor.getSlotPresetPath (slot), "Factory/Default");
        EXPECT_FALSE (processor.getSlots().isDirty (slot));
        EXPECT_FALSE (processor.getSlots().getSlotStatus (slot).hasBaseline);
    }

    // The load at construction asked for no editor refresh.
    EXPECT_FALSE (processor.isUpdatePending());
    ChangeCounter counter;
    processor.addChangeListener (&counter);
    pumpMessages();
    EXPECT_EQ (counter.count, 0);
    processor.removeChangeListener (&counter);

    // The Default preset's values equal the defaults, so the load itself is checked here.
    const auto defaultPreset = processor.presetManager->resolvePresetFile ("Factory/Default");
    EXPECT_EQ (defaultPreset, root.getChildFile ("Factory/Default.velquin"));
    EXPECT_TRUE (processor.presetManager->loadPresetFile (defaultPreset));
}

TEST (PresetProcessorStart, AProcessorLoadsWhateverDefaultItFindsAndStartsWithoutOne)
{
    if (const auto reason = readOnlyTestingUnavailableReason(); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    // A read-only presets folder holding an edited Default: the installer cannot restore it,
    // so the processor starts on the edited values.
    TemporaryFolder edited;
    writeFile (edited.file (".config/Velquin/Qel/Presets/Factory/Default.velquin"), presetXml ({ { "toneTilt", "80.0" } }));
    makeReadOnly (edited.folder);

    const auto withEdited = runPresetChild ({ "processor", edited.folder.getFullPathName() }, true);
    ASSERT_EQ (withEdited.exitCode, 0) << withEdited.output;
    EXPECT_EQ (withEdited["toneTilt"].getFloatValue(), 80.0f);
    EXPECT_EQ (withEdited["slotA"], "Factory/Default");

    // A home where nothing can be created: the layout's defaults, and the slot ids still read
    // "Factory/Default".
    TemporaryFolder empty;
    makeReadOnly (empty.folder);

    const auto withNothing = runPresetChild ({ "processor", empty.folder.getFullPathName() }, true);
    ASSERT_EQ (withNothing.exitCode, 0) << withNothing.output;
    EXPECT_EQ (withNothing["toneTilt"].getFloatValue(), 50.0f);
    EXPECT_EQ (withNothing["slotA"], "Factory/Default");
    EXPECT_EQ (withNothing["dirtyA"], "0");
    EXPECT_FALSE (empty.file (".config").exists());
}
