#pragma once

#include "tests/e2e/Vst3Host.h"
#include "tests/e2e/direct/HostApplication.h"
#include "tests/e2e/direct/HostedPlugin.h"
#include "tests/e2e/direct/Vst3Module.h"

#include <gtest/gtest.h>

namespace qel::test::direct
{
    /** A test that loads the built Qel.vst3 (the bundle qelBundlePath names) the way a host
        written against the VST3 SDK does, and makes instances of it through the module's factory.
        The module is loaded for each test and unloaded after it. */
    class DirectHost : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            hostApplication = HostApplication::create();
            juce::String error;
            module = Vst3Module::load (juce::File (qelBundlePath()), hostApplication, error);
            ASSERT_NE (module, nullptr) << error;
        }

        void TearDown() override { module.reset(); }

        /** A new instance, set up as hosts set one up; null (and a failed expectation) if it
            cannot be. */
        std::unique_ptr<HostedPlugin> instantiate()
        {
            juce::String error;
            auto plugin = HostedPlugin::create (*module, hostApplication, error);
            EXPECT_NE (plugin, nullptr) << error;
            return plugin;
        }

        Steinberg::IPtr<HostApplication> hostApplication;
        std::unique_ptr<Vst3Module> module;
    };
} // namespace qel::test::direct
