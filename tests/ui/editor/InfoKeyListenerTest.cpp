// The shortcut listener over a plain component that takes its commands, without the window.
#include "ui/editor/InfoKeyListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // CommandTaker records each command id in arrival order, so a test can check which commands
    // the listener sent and how many.
    struct CommandTaker : juce::Component
    {
        std::vector<int> commands;
        void handleCommandMessage (int commandId) override { commands.push_back (commandId); }
    };

    // letter takes its key code from the upper-case form of c and keeps c as the text character,
    // with no modifiers; the fixture's lookup reads only the text character.
    juce::KeyPress letter (char c) { return juce::KeyPress ((int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c), {}, (juce::juce_wchar) c); }

    struct InfoKeyListenerTest : ::testing::Test
    {
        CommandTaker target;
        bool enabled = true;
        int asked = 0;

        /** 'x' is the one shortcut; it sends 42. */
        InfoKeyListener listener { target,
                                   [] (const juce::KeyPress& key)
                                   { return key.getTextCharacter() == 'x' ? 42 : 0; },
                                   [this]
                                   {
                                       // asked counts how often the listener reads the switch, so
                                       // a test can tell whether it is read at each key or
                                       // skipped.
                                       ++asked;
                                       return enabled;
                                   } };
    };
} // namespace

TEST_F (InfoKeyListenerTest, AShortcutSendsItsCommandWhileTheSwitchIsOn)
{
    EXPECT_TRUE (listener.keyPressed (letter ('x'), &target));
    EXPECT_EQ (target.commands, std::vector<int> { 42 });

    // The lookup gives 0 for 'y', which the listener treats as no shortcut: it returns false and
    // sends nothing.
    EXPECT_FALSE (listener.keyPressed (letter ('y'), &target)); // no shortcut: left to the host
    EXPECT_EQ (target.commands.size(), 1u);
}

TEST_F (InfoKeyListenerTest, TheSwitchIsReadAtEachKey)
{
    enabled = false;
    EXPECT_FALSE (listener.keyPressed (letter ('x'), &target));
    EXPECT_TRUE (target.commands.empty());

    enabled = true;
    EXPECT_TRUE (listener.keyPressed (letter ('x'), &target));
    // Two keys, two reads: the switch is read again at each key, and while it was off nothing
    // reached target.
    EXPECT_EQ (asked, 2);
}

TEST (InfoKeyListener, AKeyAfterTheTargetIsGoneReachesNothingAndAsksNothing)
{
    int asked = 0;
    auto target = std::make_unique<CommandTaker>();
    InfoKeyListener listener (
        *target, [] (const juce::KeyPress&)
        { return 42; },
        [&asked]
        {
            ++asked;
            return true;
        });

    // With the target destroyed, the listener sends nothing and never reads the switch: asked
    // stays 0 though the lookup would give 42.
    target.reset();
    EXPECT_FALSE (listener.keyPressed (letter ('x'), nullptr));
    EXPECT_EQ (asked, 0);
}
