#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A plain dark glass panel; the editor's info, advanced and tuning panels hold their own children. */
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};

/** A transparent layer over the whole editor while the info panel is open: a press on it closes
    the panel without taking the keyboard focus. */
class InfoPanelClickAwayOverlay : public juce::Component
{
public:
    InfoPanelClickAwayOverlay();

    std::function<void()> onMouseDown;

    void mouseDown (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelClickAwayOverlay)
};
