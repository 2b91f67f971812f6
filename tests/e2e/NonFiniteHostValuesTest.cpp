// Normalised values that are not numbers, or infinite, sent by a host with no editor open, by
// both routes a host has: the controller's setParamNormalized and the process call's parameter
// changes. Each is ignored: the parameter keeps its value.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/ParameterChanges.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHost;
    using qel::test::direct::HostedPlugin;
    using qel::test::direct::ParameterChanges;
    using qel::test::direct::ProcessBuffers;
    using qel::test::direct::StateDocument;

    const double nonFiniteValues[] { std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity() };

    enum class Route
    {
        controller,
        processCall
    };

    /** Sends the value to the parameter by the route, as a host would. */
    void send (HostedPlugin& plugin, Route route, Vst::ParamID id, double value)
    {
        if (route == Route::controller)
        {
            plugin.controller().setParamNormalized (id, value);
            return;
        }

        auto changes = ParameterChanges::create();
        changes->add (id, value);
        ProcessBuffers buffers (2, 64);
        EXPECT_EQ (plugin.process (buffers, changes), kResultOk);
    }

    std::vector<Vst::ParameterInfo> parametersOf (HostedPlugin& plugin)
    {
        std::vector<Vst::ParameterInfo> parameters ((size_t) plugin.controller().getParameterCount());

        for (size_t i = 0; i < parameters.size(); ++i)
            plugin.controller().getParameterInfo ((int32) i, parameters[i]);

        return parameters;
    }
} // namespace

TEST_F (DirectHost, NonFiniteValuesFromAHostLeaveEveryParameterAsItWas)
{
    for (const auto route : { Route::controller, Route::processCall })
    {
        SCOPED_TRACE (route == Route::controller ? "through the controller" : "through the process call");
        auto plugin = instantiate();
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->setupProcessing (48000.0, 512), kResultOk);
        ASSERT_EQ (plugin->startProcessing(), kResultOk);

        const auto parameters = parametersOf (*plugin);
        ASSERT_EQ (parameters.size(), 12u);

        // Every parameter away from its default first (discrete ones to their last step).
        for (const auto& parameter : parameters)
            send (*plugin, route, parameter.id, parameter.stepCount > 0 ? (parameter.defaultNormalizedValue < 0.5 ? 1.0 : 0.0) : 0.3);

        plugin->updateController();

        for (const auto& parameter : parameters)
        {
            const auto title = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (parameter.title)));
            const auto valueBefore = plugin->controller().getParamNormalized (parameter.id);
            const auto documentBefore = StateDocument::liveValues (plugin->getState());

            for (const auto value : nonFiniteValues)
            {
                SCOPED_TRACE (title + " sent " + juce::String (value));
                send (*plugin, route, parameter.id, value);

                // The process call's changes reach the controller on the plug-in's message thread.
                if (route == Route::controller)
                {
                    EXPECT_EQ (plugin->controller().getParamNormalized (parameter.id), valueBefore) << "before the host rereads the controller";
                }

                plugin->updateController();
                EXPECT_EQ (plugin->controller().getParamNormalized (parameter.id), valueBefore);
                EXPECT_EQ (StateDocument::liveValues (plugin->getState()), documentBefore);
            }
        }
    }
}
