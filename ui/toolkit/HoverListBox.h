#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VelquinDialog
{
    /** A ListBox that knows which row is under the mouse, so that its model can paint a hover
        colour. It listens to the mouse events of its rows through the viewport's viewed component. */
    class HoverListBox : public juce::ListBox
    {
    public:
        HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel);
        ~HoverListBox() override;

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void resized() override;

        int getHoveredRow() const noexcept { return hoveredRow; }

        std::function<void()> onMouseExit;

    private:
        bool registeredAsMouseListener = false;
        int hoveredRow = -1;

        void registerWithViewedComponent();
        void updateHoveredRow (const juce::MouseEvent& e);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
    };
} // namespace VelquinDialog
