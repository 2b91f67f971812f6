#pragma once

#include "ui/toolkit/BarButton.h"

#include <functional>

namespace VelquinDialog
{
    /** The four actions on a compare slot, as a small stack of flat items for a call-out box:
        copy to the other slot, copy state, paste state, reset to default. The menu only reports
        clicks; after each action it asks its owner to close it through onDismiss. Whether paste is
        possible is decided once, when the menu is built. */
    class VelquinStateMenu : public juce::Component
    {
    public:
        VelquinStateMenu (const juce::String& firstItemText, bool pasteEnabled,
                          std::function<void()> onFirstItem,
                          std::function<void()> onCopyState,
                          std::function<void()> onPasteState,
                          std::function<void()> onResetToDefault,
                          std::function<void()> onDismiss);

        void paint (juce::Graphics&) override {}
        void resized() override;

        BarButton firstItemButton;
        BarButton copyStateButton;
        BarButton pasteStateButton;
        BarButton resetButton;

        std::function<void()> onDismiss;

    private:
        void configureItemButton (BarButton& button, std::function<void()> action,
                                  bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelquinStateMenu)
    };
} // namespace VelquinDialog
