#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The shared base of the dialog and call-out look-and-feels: maps every font onto the embedded
    typefaces and changes nothing else. */
class VelquinGlobalLNF : public juce::LookAndFeel_V4
{
public:
    VelquinGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelquinGlobalLNF)
};

/** Owned by every dialog content: rounded text fields that show a white outline only while they
    have the keyboard focus, and no window border or title bar. */
class VelquinDialogLookAndFeel : public VelquinGlobalLNF
{
public:
    VelquinDialogLookAndFeel();

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;

    void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&, juce::ResizableWindow&) override {}
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelquinDialogLookAndFeel)
};

/** The editor's look-and-feel for its call-out boxes: no frame, arrow or border, so the box shows
    only its content, which paints its own glass panel. The box must also be given an arrow size of
    0, since JUCE keeps at least the arrow's size as the border. */
class TransparentCalloutLaf_Global : public VelquinGlobalLNF
{
public:
    TransparentCalloutLaf_Global() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf_Global)
};

/** The look-and-feel of the info-panel hit-box over the logo: a faint dark rounded plate while
    the button is hovered, and never any text. */
std::unique_ptr<juce::LookAndFeel> makeHitboxLookAndFeel();
