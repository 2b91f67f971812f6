/*
 * Tests PresetPaths, which builds and checks paths for presets. childOf joins a relative text
 * under a base, taking each part literally, and refuses the text when it would leave the base or
 * holds a "." or ".." part or a backslash. liesInside compares spelled paths and is true only
 * strictly below the base. normaliseReference turns a user's reference into one relative form
 * without the extension, or refuses it.
 */
#include "state/presets/PresetPaths.h"

#include <gtest/gtest.h>

TEST (PresetPaths, ChildPartsAreTakenLiterallyAndNeverLeaveTheBase)
{
    const juce::File base ("/tmp/qel-base");

    struct Case
    {
        const char* relative;
        const char* expected; // empty: refused
    };

    // Only whole "." or ".." parts are refused; names that merely contain dots, a leading "~" or a
    // leading "/" stay literal names under the base, and doubled slashes collapse, so "a//b" gives
    // base/a/b.
    const Case cases[] {
        { "Default.velquin", "/tmp/qel-base/Default.velquin" },
        { "User/My Preset.velquin", "/tmp/qel-base/User/My Preset.velquin" },
        { "~x.velquin", "/tmp/qel-base/~x.velquin" }, // juce::File::getChildFile makes this a home folder
        { "~", "/tmp/qel-base/~" },
        { "~root/x", "/tmp/qel-base/~root/x" },
        { "User/~x.velquin", "/tmp/qel-base/User/~x.velquin" },
        { "/etc/passwd", "/tmp/qel-base/etc/passwd" }, // a leading '/' does not make it absolute
        { "a//b", "/tmp/qel-base/a/b" },
        { "...", "/tmp/qel-base/..." },
        { "a..b", "/tmp/qel-base/a..b" },
        { "User/Mix..Final.velquin", "/tmp/qel-base/User/Mix..Final.velquin" },
        { "User/Take 2..velquin", "/tmp/qel-base/User/Take 2..velquin" },
        { "..hidden", "/tmp/qel-base/..hidden" },
        { "a:b", "/tmp/qel-base/a:b" }, // an ordinary name on Linux
        { "back\\slash", "" },          // no reference could name it: a backslash separates parts
        { "..", "" },
        { "../x", "" },
        { "x/../y", "" },
        { "User/../../x", "" },
        { "User/..", "" },
        { ".", "" },
        { "./a", "" },
        { "a/./b", "" },
        { "", "" },
        { "/", "" },
    };

    for (const auto& c : cases)
    {
        const auto result = PresetPaths::childOf (base, c.relative);
        EXPECT_EQ (result.getFullPathName(), juce::String (c.expected)) << c.relative;

        // Every path childOf accepts must also pass liesInside for the same base.
        if (result != juce::File())
        {
            EXPECT_TRUE (PresetPaths::liesInside (result, base)) << c.relative;
        }
    }
}

TEST (PresetPaths, NothingIsBuiltOnAnEmptyBase)
{
    // An empty base gives no child and contains nothing.
    EXPECT_EQ (PresetPaths::childOf (juce::File(), "User/x.velquin"), juce::File());
    EXPECT_FALSE (PresetPaths::liesInside (juce::File ("/tmp/x"), juce::File()));
}

TEST (PresetPaths, ContainmentComparesThePathsAsSpelled)
{
    const juce::File root ("/tmp/qel-base/Presets");

    EXPECT_TRUE (PresetPaths::liesInside (juce::File ("/tmp/qel-base/Presets/User/a.velquin"), root));
    // The base itself is not inside itself.
    EXPECT_FALSE (PresetPaths::liesInside (root, root));
    // A shared prefix is not enough: PresetsX starts like Presets but is a different folder.
    EXPECT_FALSE (PresetPaths::liesInside (juce::File ("/tmp/qel-base/PresetsX/a.velquin"), root));
    EXPECT_FALSE (PresetPaths::liesInside (juce::File ("/tmp/qel-base/presets/a.velquin"), root)); // Linux names are exact
}

TEST (PresetPaths, AReferenceHasOneFormOrIsRefused)
{
    struct Case
    {
        const char* reference;
        const char* expected; // empty: refused
    };

    // Blanks are trimmed, backslashes become slashes, leading and doubled slashes drop, and the
    // extension is removed whatever its case; "Take 2..velquin" keeps one dot as "User/Take 2.". A
    // reference that ends empty, in a slash, with a dot part or as only the extension is refused.
    const Case cases[] {
        { "Factory/Default", "Factory/Default" },
        { "  \\Factory\\Default.VELQUIN ", "Factory/Default" },
        { "//User//My Preset.velquin", "User/My Preset" },
        { "User/Mix..Final", "User/Mix..Final" },
        { "Mix..Final.velquin", "Mix..Final" },
        { "a:b", "a:b" },
        { "User/Take 2.", "User/Take 2." },
        { "User/Take 2..velquin", "User/Take 2." },
        { "...", "..." },
        { "..", "" },
        { ".", "" },
        { "x/../y", "" },
        { "User/.", "" },
        { "./User/x", "" },
        { "User/", "" },
        { ".velquin", "" },
        { "   ", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetPaths::normaliseReference (c.reference), juce::String (c.expected)) << c.reference;

        // What comes out is a plain relative path and its own form.
        if (*c.expected != 0)
        {
            EXPECT_TRUE (PresetPaths::isPlainRelativePath (c.expected)) << c.reference;
            EXPECT_EQ (PresetPaths::normaliseReference (c.expected), juce::String (c.expected)) << c.reference;
        }
    }
}
