#include "state/PresetPaths.h"

#include <gtest/gtest.h>

TEST (PresetPaths, ChildPartsAreTakenLiterallyAndNeverLeaveTheBase)
{
    const juce::File base ("/tmp/qel-base");

    struct Case
    {
        const char* relative;
        const char* expected; // empty: refused
    };

    const Case cases[] {
        { "Default.velquin", "/tmp/qel-base/Default.velquin" },
        { "User/My Preset.velquin", "/tmp/qel-base/User/My Preset.velquin" },
        { "~x.velquin", "/tmp/qel-base/~x.velquin" }, // juce::File::getChildFile makes this a home folder
        { "~", "/tmp/qel-base/~" },
        { "~root/x", "/tmp/qel-base/~root/x" },
        { "User/~x.velquin", "/tmp/qel-base/User/~x.velquin" },
        { "/etc/passwd", "/tmp/qel-base/etc/passwd" }, // a leading '/' does not make it absolute
        { "./a//b/./c", "/tmp/qel-base/a/b/c" },
        { "...", "/tmp/qel-base/..." },
        { "a..b", "/tmp/qel-base/a..b" },
        { "back\\slash", "/tmp/qel-base/back\\slash" },
        { "..", "" },
        { "../x", "" },
        { "User/../../x", "" },
        { "User/..", "" },
        { "", "" },
        { "/", "" },
        { "./.", "" },
    };

    for (const auto& c : cases)
    {
        const auto result = PresetPaths::childOf (base, c.relative);
        EXPECT_EQ (result.getFullPathName(), juce::String (c.expected)) << c.relative;

        if (result != juce::File())
        {
            EXPECT_TRUE (PresetPaths::liesInside (result, base)) << c.relative;
        }
    }
}

TEST (PresetPaths, NothingIsBuiltOnAnEmptyBase)
{
    EXPECT_EQ (PresetPaths::childOf (juce::File(), "User/x.velquin"), juce::File());
    EXPECT_FALSE (PresetPaths::liesInside (juce::File ("/tmp/x"), juce::File()));
}

TEST (PresetPaths, ContainmentComparesThePathsAsSpelled)
{
    const juce::File root ("/tmp/qel-base/Presets");

    EXPECT_TRUE (PresetPaths::liesInside (juce::File ("/tmp/qel-base/Presets/User/a.velquin"), root));
    EXPECT_FALSE (PresetPaths::liesInside (root, root));
    EXPECT_FALSE (PresetPaths::liesInside (juce::File ("/tmp/qel-base/PresetsX/a.velquin"), root));
    EXPECT_FALSE (PresetPaths::liesInside (juce::File ("/tmp/qel-base/presets/a.velquin"), root)); // Linux names are exact
}
