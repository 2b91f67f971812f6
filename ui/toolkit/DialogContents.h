#pragma once

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EmbeddedDialog.h"

#include <functional>

namespace VelquinDialog
{
    /** A question or a message: header, message and one or two buttons (OK alone when the cancel
        caption is empty). A plain Return on the host confirms. */
    class ConfirmContent : public VelquinModalContent
    {
    public:
        ConfirmContent (const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText);

        void resized() override;

        juce::Label brandLabel;
        juce::Label titleLabel;
        juce::Label messageLabel;
        BarButton okButton;
        BarButton cancelButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
    };

    /** The dialogs' text field: hands Return to its owner instead of posting JUCE's return message. */
    class VelquinDialogTextEditor : public juce::TextEditor
    {
    public:
        void returnPressed() override;

        std::function<void()> onReturnPressed;
    };

    /** Header, message, a one-line text field and two buttons; the field keeps Escape and Return to
        itself, and Return in it calls onSubmit. */
    class TextInputContent : public VelquinModalContent
    {
    public:
        TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

        void resized() override;
        bool returnKeyConfirms() const override { return true; }

        std::function<void()> onSubmit;

        juce::Label brandLabel;
        juce::Label titleLabel;
        juce::Label messageLabel;
        VelquinDialogTextEditor textField;
        BarButton confirmButton;
        BarButton cancelButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
    };

    /** The text-input dialog in the compact form that asks for a new preset's name, with SAVE. */
    class PresetNameContent : public TextInputContent
    {
    public:
        PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

        void resized() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
    };
} // namespace VelquinDialog

/** Shows a ConfirmContent over parent. onResult later receives 1 (OK, or Return on the host) or 0
    (CANCEL, or Escape on the host), at most once. Captions are shown in upper case. */
void showConfirmDialog (juce::Component* parent,
                        const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText,
                        std::function<void (int)> onResult);

/** Shows a PresetNameContent over parent with initialText proposed and selected. onResult later
    receives 1 (SAVE, or Return) or 0 (CANCEL, or Escape on the host), at most once, each time with
    the field's text at that moment. */
void showPresetNameDialog (juce::Component* parent,
                           const juce::String& title, const juce::String& message, const juce::String& initialText,
                           std::function<void (int, const juce::String&)> onResult);

/** The width of a text set on one line in the font: the box around its glyphs, blanks at either end
    not counted, rounded up to whole pixels. */
int measureTextWidth (const juce::String& text, const juce::Font& font);
