#pragma once

#include "tests/state/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace qel::test
{
    /** A real PresetManager over fresh temporary folders, with the root it keeps its presets in. */
    class PresetManagerFixture : public ::testing::Test
    {
    protected:
        PresetFolders folders;
        ParameterHost host;
        std::unique_ptr<PresetManager> manager = folders.makeManager (host);
        juce::File root = folders.presetsRoot();
    };
} // namespace qel::test
