#pragma once

#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace qel::test
{
    /** The bundle folder around the module the build placed in Qel.vst3/Contents/<architecture>.
        QEL_VST3_BINARY_DIR in the environment names another build's module folder: the
        AddressSanitizer build runs these tests on its own bundle. */
    inline juce::String qelBundlePath()
    {
        const auto moduleFolder = juce::SystemStats::getEnvironmentVariable ("QEL_VST3_BINARY_DIR", QEL_VST3_BINARY_DIR);
        return juce::File (moduleFolder).getParentDirectory().getParentDirectory().getFullPathName();
    }

    /** A test that loads the built Qel.vst3 through JUCE's VST3 hosting, the way a Linux DAW does. */
    class Vst3Host : public ::testing::Test
    {
    protected:
        static juce::PluginDescription describe()
        {
            juce::VST3PluginFormat format;
            juce::OwnedArray<juce::PluginDescription> types;
            format.findAllTypesForFile (types, qelBundlePath());
            EXPECT_EQ (types.size(), 1) << "no plug-in found in " << qelBundlePath();
            return types.isEmpty() ? juce::PluginDescription() : *types[0];
        }

        std::unique_ptr<juce::AudioPluginInstance> instantiate()
        {
            juce::VST3PluginFormat format;
            juce::String error;
            auto instance = format.createInstanceFromDescription (describe(), 48000.0, 512, error);
            EXPECT_NE (instance, nullptr) << error;
            qel::test::pumpMessagesFor (20);
            return instance;
        }
    };
} // namespace qel::test
