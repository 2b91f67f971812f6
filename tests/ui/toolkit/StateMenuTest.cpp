/*
 * Tests VelquinStateMenu, a menu of four BarButtons: a first item with caller-given text, then
 * copy state, paste state and reset to default. Each item runs its own callback and then
 * onDismiss. The fixture builds a 160 × 128 menu whose callbacks append their names to a shared
 * log. click triggers a button and then pumps messages, because JUCE's triggerClick only posts the
 * click. The tests cover layout and rounded corners, the order of action and dismissal, a disabled
 * paste, empty callbacks, callbacks that delete the menu, and keys having no effect.
 */
#include "tests/support/MessagePump.h"
#include "ui/toolkit/StateMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using VelquinDialog::VelquinStateMenu;
    using Log = std::vector<juce::String>;

    class StateMenuTest : public ::testing::Test
    {
    protected:
        std::unique_ptr<VelquinStateMenu> makeMenu (bool pasteEnabled = true)
        {
            // Returns a factory, so each callback records its own name. what points to a string
            // literal, which lives as long as the program.
            auto record = [this] (const char* what)
            { return [this, what]
              { log.push_back (what); }; };

            // The arguments are the first item's text, whether paste is enabled, the first, copy,
            // paste and reset actions, and then the dismiss callback.
            auto menu = std::make_unique<VelquinStateMenu> ("Copy A to B", pasteEnabled,
                                                            record ("first"), record ("copy"), record ("paste"), record ("reset"),
                                                            record ("dismiss"));
            // 128 = 4 × 32, exactly one 32-pixel row per item.
            menu->setSize (160, 128);
            menu->setVisible (true);
            return menu;
        }

        static void click (juce::Button& button)
        {
            // triggerClick only posts the click, so the callbacks run inside pumpMessages.
            button.triggerClick();
            qel::test::pumpMessages();
        }

        Log log;
    };
} // namespace

TEST_F (StateMenuTest, ItemsStackFromTheTopAndShrinkWithTheMenu)
{
    auto menu = makeMenu();
    BarButton* items[] = { &menu->firstItemButton, &menu->copyStateButton, &menu->pasteStateButton, &menu->resetButton };

    EXPECT_EQ (items[0]->getButtonText(), "Copy A to B");
    EXPECT_EQ (items[1]->getButtonText(), "Copy state");
    EXPECT_EQ (items[2]->getButtonText(), "Paste state");
    EXPECT_EQ (items[3]->getButtonText(), "Reset to default");

    // Items stack from y = 0 in steps of 32, each taking the full width.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (items[i]->getBounds(), juce::Rectangle<int> (0, 32 * i, 160, 32)) << i;

    // At 40 pixels the first item keeps 32, the second gets the 8 that remain and the last two get
    // zero height.
    menu->setSize (160, 40);
    EXPECT_EQ (items[0]->getBounds(), juce::Rectangle<int> (0, 0, 160, 32));
    EXPECT_EQ (items[1]->getBounds(), juce::Rectangle<int> (0, 32, 160, 8));
    EXPECT_EQ (items[2]->getHeight(), 0);
    EXPECT_EQ (items[3]->getHeight(), 0);

    // Only the outer corners of the stack are rounded.
    const auto first = menu->firstItemButton.getRoundedCorners();
    const auto middle = menu->pasteStateButton.getRoundedCorners();
    const auto last = menu->resetButton.getRoundedCorners();
    EXPECT_TRUE (first.topLeft && first.topRight && ! first.bottomLeft && ! first.bottomRight);
    EXPECT_FALSE (middle.topLeft || middle.topRight || middle.bottomLeft || middle.bottomRight);
    EXPECT_TRUE (! last.topLeft && ! last.topRight && last.bottomLeft && last.bottomRight);
    EXPECT_FALSE (menu->isOpaque());
}

TEST_F (StateMenuTest, EachItemRunsItsActionThenDismissesOnce)
{
    // Pointers to members let one loop click a different button on a new menu each time.
    const std::pair<BarButton VelquinStateMenu::*, const char*> items[] = {
        { &VelquinStateMenu::firstItemButton, "first" },
        { &VelquinStateMenu::copyStateButton, "copy" },
        { &VelquinStateMenu::pasteStateButton, "paste" },
        { &VelquinStateMenu::resetButton, "reset" },
    };

    for (const auto& [item, action] : items)
    {
        log.clear();
        auto menu = makeMenu();
        click ((*menu).*item);
        EXPECT_EQ (log, (Log { action, "dismiss" }));
    }
}

TEST_F (StateMenuTest, DisabledPasteDoesNothing)
{
    auto menu = makeMenu (false);
    EXPECT_FALSE (menu->pasteStateButton.isEnabled());
    click (menu->pasteStateButton);
    // A disabled button sends nothing, so neither paste nor dismiss is logged.
    EXPECT_TRUE (log.empty());
}

TEST_F (StateMenuTest, EmptyCallbacks)
{
    // No action: the click only dismisses. No onDismiss: the action runs and the menu stays.
    VelquinStateMenu menu (
        "Copy B to A", true, {}, [this]
        { log.push_back ("copy"); },
        {}, {}, [this]
        { log.push_back ("dismiss"); });
    menu.setVisible (true);
    // The first item's action is empty, so only the dismiss is logged.
    click (menu.firstItemButton);
    EXPECT_EQ (log, (Log { "dismiss" }));

    menu.onDismiss = nullptr;
    // With onDismiss cleared the copy action runs alone and nothing further is logged.
    click (menu.copyStateButton);
    EXPECT_EQ (log, (Log { "dismiss", "copy" }));
}

TEST_F (StateMenuTest, AnActionOrDismissThatDeletesTheMenuIsSafe)
{
    // The action closes the menu's box: no dismiss afterwards.
    VelquinStateMenu* menu = nullptr;
    // The menu is created with new because the reset action deletes it from inside its own click.
    menu = new VelquinStateMenu (
        "Copy A to B", true, {}, {}, {}, [&menu, this]
        {
                                     log.push_back ("reset");
                                     delete menu;
                                     menu = nullptr; },
        [this]
        { log.push_back ("dismiss"); });
    menu->setVisible (true);
    click (menu->resetButton);
    // Dismiss is not logged, so nothing in the menu ran after the action deleted it.
    EXPECT_EQ (log, (Log { "reset" }));
    EXPECT_EQ (menu, nullptr);

    // onDismiss deletes the menu while it runs, as closing its call-out box at once would.
    log.clear();
    menu = new VelquinStateMenu ("Copy A to B", true, [this]
                                 { log.push_back ("first"); },
                                 {}, {}, {}, {});
    // Here the deletion comes last, in onDismiss after the first item's action. menu is captured
    // by reference so it can be cleared.
    menu->onDismiss = [&menu, this]
    {
        log.push_back ("dismiss");
        delete menu;
        menu = nullptr;
    };
    menu->setVisible (true);
    click (menu->firstItemButton);
    EXPECT_EQ (log, (Log { "first", "dismiss" }));
}

TEST_F (StateMenuTest, KeysDoNothing)
{
    auto menu = makeMenu();
    // Return and space are not handled by the item or by the menu, and no action is posted.
    EXPECT_FALSE (menu->copyStateButton.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (menu->copyStateButton.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Pumping would run any click that a key had posted, so the empty log shows that none was
    // posted.
    qel::test::pumpMessages();
    EXPECT_TRUE (log.empty());
}
