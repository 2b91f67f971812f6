/*
 * Builds a four-item call-out menu from flat BarButtons stacked top to bottom. The constructor
 * gives each button its click action and rounds only the outer corners, so the stack reads as one
 * rounded panel. A click runs the item's action, then calls onDismiss if the menu still exists.
 * Whether paste is enabled is fixed at construction.
 */
#include "ui/toolkit/StateMenu.h"

#include "ui/toolkit/UiFonts.h"

namespace VelquinDialog
{
    namespace
    {
        constexpr int itemHeight = 32;
        constexpr float menuFontHeight = 18.0f;
    } // namespace

    VelquinStateMenu::VelquinStateMenu (const juce::String& firstItemText, bool pasteEnabled,
                                        std::function<void()> onFirstItem,
                                        std::function<void()> onCopyState,
                                        std::function<void()> onPasteState,
                                        std::function<void()> onResetToDefault,
                                        std::function<void()> dismiss)
        : firstItemButton (firstItemText, UiFonts::montserratMedium (menuFontHeight))
        , copyStateButton ("Copy state", UiFonts::montserratMedium (menuFontHeight))
        , pasteStateButton ("Paste state", UiFonts::montserratMedium (menuFontHeight))
        , resetButton ("Reset to default", UiFonts::montserratMedium (menuFontHeight))
        , onDismiss (std::move (dismiss))
    {
        setOpaque (false);

        // Only the first item rounds its top corners and only the last rounds its bottom corners;
        // the middle items stay square so the items join seamlessly.
        configureItemButton (firstItemButton, std::move (onFirstItem), true, true, false, false);
        configureItemButton (copyStateButton, std::move (onCopyState), false, false, false, false);
        configureItemButton (pasteStateButton, std::move (onPasteState), false, false, false, false);
        configureItemButton (resetButton, std::move (onResetToDefault), false, false, true, true);

        // Set here and never updated, so the owner must rebuild the menu if paste availability
        // changes.
        pasteStateButton.setEnabled (pasteEnabled);
    }

    void VelquinStateMenu::configureItemButton (BarButton& button, std::function<void()> action,
                                                bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
    {
        addAndMakeVisible (button);
        button.setDrawsOutline (false);
        button.setUseLightText (true);
        button.setTextLayout (juce::Justification::centredLeft, 16);
        button.setFlatStyle();
        button.setCornerRadius (12.0f);
        button.setRoundedCorners (topLeft, topRight, bottomLeft, bottomRight);

        // The SafePointer lets the handler find out whether the action deleted the menu before it
        // touches onDismiss.
        button.onClick = [safeMenu = juce::Component::SafePointer<VelquinStateMenu> (this), action = std::move (action)]
        {
            // Stack copies: the action or onDismiss may delete the menu, and with it this handler.
            const auto menu = safeMenu;
            const auto run = action;

            if (run != nullptr)
                run();

            // onDismiss is copied before it runs, so the function stays alive even if calling it
            // deletes the menu.
            if (auto* m = menu.getComponent())
                if (auto dismiss = m->onDismiss)
                    dismiss();
        };
    }

    void VelquinStateMenu::resized()
    {
        auto remaining = getLocalBounds();

        // Each item takes 32 pixels or whatever height is left, so a short menu clips its last
        // items: at height 100 the heights are 32, 32, 32 and 4, and at 50 they are 32, 18, 0 and
        // 0.
        for (auto* item : { &firstItemButton, &copyStateButton, &pasteStateButton, &resetButton })
            item->setBounds (remaining.removeFromTop (juce::jmin (remaining.getHeight(), itemHeight)));
    }
} // namespace VelquinDialog
