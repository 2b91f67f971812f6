// A host that sends a NaN or infinite normalised value for a parameter with a knob, through the
// controller or the process call, while the editor is open or before it opens: the editor's UI
// thread (the host's own thread, lent through its run loop) must come back from the plug-in and
// come to rest, and an editor opened later must open. The value itself is ignored.
#include "tests/e2e/direct/DirectHostWithEditor.h"
#include "tests/e2e/direct/ParameterChanges.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHostWithEditor;
    using qel::test::direct::HostedPlugin;
    using qel::test::direct::ParameterChanges;
    using qel::test::direct::ProcessBuffers;
    using qel::test::direct::StateDocument;

    enum class Route
    {
        controller, // IEditController::setParamNormalized
        processCall // a point in the process call's input parameter changes
    };

    enum class Editor
    {
        open,       // open while the value arrives
        openedLater // closed while the value arrives, opened afterwards
    };

    struct Case
    {
        Route route;
        double value;
        Editor editor;
    };

    std::string describe (const Case& c)
    {
        const auto* route = c.route == Route::controller ? "ThroughTheController" : "InTheProcessCall";
        const auto* value = std::isnan (c.value) ? "NaN" : (c.value > 0 ? "PlusInfinity" : "MinusInfinity");
        const auto* editor = c.editor == Editor::open ? "WithTheEditorOpen" : "BeforeTheEditorOpens";
        return std::string (value) + route + editor;
    }

    void PrintTo (const Case& c, std::ostream* os)
    {
        *os << describe (c);
    }

    std::vector<Case> everyCase()
    {
        std::vector<Case> cases;

        for (const auto route : { Route::controller, Route::processCall })
            for (const auto value : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
                for (const auto editor : { Editor::open, Editor::openedLater })
                    cases.push_back ({ route, value, editor });

        return cases;
    }

    // TUBE has a knob in the main window; its value before the hostile one, off its default and
    // off both ends, to show that the hostile value changed nothing.
    constexpr auto knobParameter = "TUBE";
    constexpr auto knobStateId = "tubeMix";
    constexpr double valueBefore = 0.35;

    class NonFiniteValueForAKnob : public DirectHostWithEditor,
                                   public ::testing::WithParamInterface<Case>
    {
    protected:
        /** Sends the value the way the case says; a process call comes from a thread of its own,
            as a host's audio thread. */
        void send (HostedPlugin& plugin, Vst::ParamID id, const Case& c)
        {
            if (c.route == Route::controller)
            {
                plugin.controller().setParamNormalized (id, c.value);
                return;
            }

            std::thread audioThread ([&plugin, id, value = c.value]
                                     {
                ProcessBuffers buffers (2, 512);
                auto changes = ParameterChanges::create();
                changes->add (id, value);
                plugin.process (buffers, changes); });
            audioThread.join();
        }
    };
} // namespace

TEST_P (NonFiniteValueForAKnob, LetsTheEditorsUiThreadReturnAndRest)
{
    const auto c = GetParam();
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    const auto id = plugin->parameterId (knobParameter);
    ASSERT_NE (id, Vst::kNoParamId);

    ASSERT_EQ (plugin->controller().setParamNormalized (id, valueBefore), kResultOk);
    ASSERT_EQ (plugin->setupProcessing (48000.0, 512), kResultOk);
    ASSERT_EQ (plugin->startProcessing(), kResultOk);

    // The editor at rest first, so that what follows is the value's doing. A host that closes
    // the editor before the value arrives has had it open.
    auto editor = openEditor (*plugin, "opening the editor");
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (runsUntilIdle ("running the editor before the value arrives"));

    if (c.editor == Editor::openedLater)
    {
        const auto watchdog = watch ("closing the editor", callLimit);
        editor.reset();
    }

    {
        const auto watchdog = watch ("sending the value");
        send (*plugin, id, c);
    }

    if (c.editor == Editor::openedLater)
    {
        editor = openEditor (*plugin, "opening the editor after the value arrived");
        ASSERT_NE (editor, nullptr);
    }

    EXPECT_TRUE (runsUntilIdle ("running the editor after the value arrived"));
    EXPECT_LT (runLoop.takeCalls().longest, callLimit);

    // The value was ignored: the parameter kept its value, in the controller and in the state.
    EXPECT_NEAR (plugin->controller().getParamNormalized (id), valueBefore, 1.0e-6);
    const auto live = StateDocument::liveValues (plugin->getState());
    ASSERT_EQ (live.count (knobStateId), 1u);
    EXPECT_NEAR (live.at (knobStateId), valueBefore * 100.0, 1.0e-3);

    const auto watchdog = watch ("closing the editor", callLimit);
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P (EveryRouteAndValue, NonFiniteValueForAKnob, ::testing::ValuesIn (everyCase()), [] (const auto& testInfo)
                          { return describe (testInfo.param); });
