// Restores through the component's setState while another thread saves through getState, as a
// host does that autosaves on a worker while it loads a project.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/Watchdog.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
    using namespace Steinberg;
    using qel::test::Watchdog;
    using qel::test::direct::DirectHost;
    using qel::test::direct::HostedPlugin;

    struct Setting
    {
        const char* parameter;
        double normalisedValue;
    };

    using Settings = std::array<Setting, 4>;

    // Two documents whose live values differ in every parameter read back.
    const std::array<Settings, 2> documents { {
        { { { "Tone", 0.2 }, { "TUBE", 0.7 }, { "Input", 0.3 }, { "Limiter Mode", 0.0 } } },
        { { { "Tone", 0.85 }, { "TUBE", 0.1 }, { "Input", 0.6 }, { "Limiter Mode", 1.0 } } },
    } };

    /** The state the instance saves with these settings made through the controller. */
    std::vector<char> documentWith (HostedPlugin& plugin, const Settings& settings)
    {
        for (const auto& setting : settings)
            plugin.controller().setParamNormalized (plugin.parameterId (setting.parameter), setting.normalisedValue);

        return plugin.getState();
    }

    /** The live values the controller shows once it has been handed the component's state. */
    std::array<double, 4> liveValues (HostedPlugin& plugin, const Settings& settings)
    {
        plugin.updateController();
        std::array<double, 4> values {};

        for (size_t i = 0; i < settings.size(); ++i)
            values[i] = plugin.normalisedValue (settings[i].parameter);

        return values;
    }
} // namespace

TEST_F (DirectHost, RestoresRacingASavingThreadAreNeverLost)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    std::array<std::vector<char>, 2> states;
    std::array<std::array<double, 4>, 2> expected;

    for (size_t d = 0; d < 2; ++d)
        states[d] = documentWith (*plugin, documents[d]);

    for (size_t d = 0; d < 2; ++d)
    {
        ASSERT_EQ (plugin->setState (states[d]), kResultTrue);
        expected[d] = liveValues (*plugin, documents[d]);
    }

    for (size_t i = 0; i < expected[0].size(); ++i)
        ASSERT_NE (expected[0][i], expected[1][i]) << documents[0][i].parameter;

    const Watchdog watchdog ("2000 restores against a saving thread", std::chrono::minutes (10));
    std::atomic<bool> saving { true };
    std::atomic<int> saves { 0 };
    std::thread saver ([&]
                       {
                           while (saving)
                           {
                               plugin->getState();
                               ++saves;
                           } });

    constexpr int numRestores = 2000;
    int lost = 0, refused = 0;

    for (int i = 0; i < numRestores; ++i)
    {
        const auto d = (size_t) (i % 2);

        if (plugin->setState (states[d]) != kResultTrue)
            ++refused;
        else if (liveValues (*plugin, documents[d]) != expected[d])
            ++lost;
    }

    saving = false;
    saver.join();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (refused, 0) << "of " << numRestores << " restores";
    EXPECT_EQ (lost, 0) << "of " << numRestores << " restores kept the previous live values (" << saves.load() << " saves ran)";
}
