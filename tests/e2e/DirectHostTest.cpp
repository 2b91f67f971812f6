// The host of the project's own that drives the bundle through the VST3 interfaces directly: what
// it sets up and what the other direct-host tests rely on.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/ParameterChanges.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHost;
    using qel::test::direct::ParameterChanges;
    using qel::test::direct::ProcessBuffers;
    using qel::test::direct::StateDocument;
} // namespace

TEST_F (DirectHost, SetsUpAnInstanceWhoseStateAndAudioGoThroughTheInterfaces)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    // The controller lists the plug-in's twelve parameters, with the bypass among them.
    EXPECT_EQ (plugin->controller().getParameterCount(), 12);
    const auto tone = plugin->parameterId ("Tone");
    ASSERT_NE (tone, Vst::kNoParamId);
    EXPECT_NE (plugin->parameterId ("Bypass"), Vst::kNoParamId);

    // A value set through the controller reaches the component's state, and a state restored
    // into another instance reaches that instance's controller.
    ASSERT_EQ (plugin->controller().setParamNormalized (tone, 0.25), kResultOk);
    const auto state = plugin->getState();
    EXPECT_EQ (StateDocument::liveValues (state).at ("toneTilt"), 25.0);

    auto other = instantiate();
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->setState (state), kResultTrue);
    other->updateController();
    EXPECT_NEAR (other->normalisedValue ("Tone"), 0.25, 1.0e-6);
    EXPECT_GT (other->handler().countRestarts(), 0);

    // Audio runs, and a parameter change in the process call reaches the parameter.
    ASSERT_EQ (other->setupProcessing (48000.0, 512), kResultOk);
    ASSERT_EQ (other->startProcessing(), kResultOk);
    ProcessBuffers buffers (2, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffers.input (c)[(size_t) i] = 0.25f * std::sin (0.05f * (float) i);

    auto changes = ParameterChanges::create();
    changes->add (tone, 0.75);
    EXPECT_EQ (other->process (buffers, changes), kResultOk);
    EXPECT_GT (std::abs (buffers.output (0)[400]), 0.0f);
    EXPECT_EQ (StateDocument::liveValues (other->getState()).at ("toneTilt"), 75.0);
}
