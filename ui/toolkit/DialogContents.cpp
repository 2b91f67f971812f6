/*
 * Builds the dialog contents shown inside an EmbeddedDialogHost, plus the two functions that open
 * them. Each content sets up a brand-and-title header, a message label and styled BarButtons
 * through shared helpers. In resized, each content lays itself out from the header height e that
 * layOutHeader returns. showConfirmDialog and showPresetNameDialog pass showEmbeddedDialog three
 * pieces: a factory for the content, a setup step and a result step. The setup step wires the
 * buttons to the finish function and gives the host the dialog look-and-feel. The result step
 * forwards the result to the caller's onResult.
 */
#include "ui/toolkit/DialogContents.h"

#include "ui/toolkit/UiFonts.h"

#include <cmath>

namespace VelquinDialog
{
    namespace
    {
        const juce::Colour headerTextColour (0xfff2f0e9);
        const juce::String brandText ("Velquin  |");

        constexpr int confirmHeaderHeight = 40;
        constexpr int textInputHeaderHeight = 48;
        constexpr int buttonWidth = 128;
        constexpr int buttonHeight = 32;
        constexpr int buttonPairWidth = 276; // two buttons and the 20-pixel gap between them
        // The pitch is one button width plus the gap: 128 + 20 = 148, so the pair spans 128 + 20 +
        // 128 = 276.
        constexpr int buttonPitch = 148;
        // Buttons sit at height - 54, which leaves 22 pixels below a 32-pixel button.
        constexpr int buttonBottomOffset = 54;

        void setUpHeader (juce::Component& owner, juce::Label& brand, juce::Label& title, const juce::String& titleText)
        {
            brand.setText (brandText, juce::dontSendNotification);
            brand.setFont (UiFonts::montserratBold (16.0f));
            title.setText (titleText, juce::dontSendNotification);
            title.setFont (UiFonts::montserratMedium (16.0f));

            // Both header labels get the same colour and left justification, and both become
            // children of the owner.
            for (auto* label : { &brand, &title })
            {
                label->setColour (juce::Label::textColourId, headerTextColour);
                label->setJustificationType (juce::Justification::centredLeft);
                owner.addAndMakeVisible (label);
            }
        }

        void setUpMessage (juce::Component& owner, juce::Label& label, const juce::String& message)
        {
            label.setText (message, juce::dontSendNotification);
            label.setFont (UiFonts::montserratMedium (16.0f));
            label.setColour (juce::Label::textColourId, juce::Colours::white);
            label.setJustificationType (juce::Justification::centred);
            owner.addAndMakeVisible (label);
        }

        void styleDialogButton (juce::Component& owner, BarButton& button)
        {
            owner.addAndMakeVisible (button);
            button.setDrawsOutline (false);
            button.setUseLightText (true);
            button.setFilledStyle();
            button.setHoverTintEnabled();
            button.setCornerRadius (12.0f);
            button.setRoundedCorners (true, true, true, true);
        }

        /** Lays out the header row shared by all contents: the brand at its measured width on the
            left, the title over the rest. Returns the header height e used by the rest of the layout. */
        int layOutHeader (const juce::Component& owner, juce::Label& brand, juce::Label& title, int headerHeight)
        {
            // The header never exceeds the component's height. For example, a 180-pixel
            // ConfirmContent gets e = 40 and a header box at (12, 6) that is width - 24 by 28.
            const auto e = juce::jmin (owner.getHeight(), headerHeight);
            juce::Rectangle<int> header (12, 6, juce::jmax (0, owner.getWidth() - 24), juce::jmax (0, e - 12));

            // The brand is clamped to the header width, so the title gets whatever remains, which
            // may be nothing.
            const auto brandWidth = juce::jmin (header.getWidth(), measureTextWidth (brandText, UiFonts::montserratBold (16.0f)));
            brand.setBounds (header.removeFromLeft (brandWidth));
            title.setBounds (header);
            return e;
        }

        void placeButtonPair (const juce::Component& owner, juce::Component& confirm, juce::Component& cancel)
        {
            // Centres the pair; in a 480-wide dialog, x0 = (480 - 276) / 2 = 102, so the first
            // button sits at x 102 and the second at 250.
            const auto x0 = (owner.getWidth() - buttonPairWidth) / 2;
            const auto y = owner.getHeight() - buttonBottomOffset;
            confirm.setBounds (x0, y, buttonWidth, buttonHeight);
            cancel.setBounds (x0 + buttonPitch, y, buttonWidth, buttonHeight);
        }

        void useDialogLookAndFeel (VelquinModalContent& content, juce::Component& host)
        {
            // Gives the host the content's own look-and-feel so that the host and its children
            // draw with the dialog colours. The content owns it, which is why the host drops it
            // before the content is deleted.
            if (&host.getLookAndFeel() != &content.dialogLookAndFeel)
                host.setLookAndFeel (&content.dialogLookAndFeel);
        }
    } // namespace

    //==============================================================================
    ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                    const juce::String& okText, const juce::String& cancelText)
        : okButton (okText.isEmpty() ? juce::String ("OK") : okText.toUpperCase(), UiFonts::montserratMedium (16.0f))
        , cancelButton (cancelText.toUpperCase(), UiFonts::montserratMedium (16.0f))
    {
        setUpHeader (*this, brandLabel, titleLabel, title);
        setUpMessage (*this, messageLabel, message);
        styleDialogButton (*this, okButton);
        styleDialogButton (*this, cancelButton);
        // An empty cancel caption hides CANCEL, and resized then centres OK alone. An empty OK
        // caption falls back to OK.
        cancelButton.setVisible (cancelText.isNotEmpty());
        // The host centres the content at this size and uses its fallback size only for a zero
        // dimension.
        setSize (480, 180);
    }

    void ConfirmContent::resized()
    {
        const auto e = layOutHeader (*this, brandLabel, titleLabel, confirmHeaderHeight);

        // The message gets at most 80 pixels below the header, less 12 for padding; at height 180
        // with e = 40 that is min(140, 80) - 12 = 68 pixels, starting at y 46.
        messageLabel.setBounds (14, e + 6, juce::jmax (0, getWidth() - 28),
                                juce::jmax (0, juce::jmin (getHeight() - e, 80) - 12));

        if (cancelButton.isVisible())
            placeButtonPair (*this, okButton, cancelButton);
        else
            okButton.setBounds ((getWidth() - buttonWidth) / 2, getHeight() - buttonBottomOffset, buttonWidth, buttonHeight);
    }

    //==============================================================================
    void VelquinDialogTextEditor::returnPressed()
    {
        // Calls a copy of onReturnPressed so the handler may reassign it; without a handler, the
        // TextEditor behaviour runs.
        if (auto handler = onReturnPressed)
            handler();
        else
            juce::TextEditor::returnPressed();
    }

    TextInputContent::TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
        : confirmButton ({}, UiFonts::montserratMedium (16.0f))
        , cancelButton ("CANCEL", UiFonts::montserratMedium (16.0f))
    {
        setUpHeader (*this, brandLabel, titleLabel, title);
        setUpMessage (*this, messageLabel, message);

        // A single line where Return never inserts a newline, so Return reaches returnPressed and
        // then onSubmit.
        textField.setMultiLine (false, false);
        textField.setReturnKeyStartsNewLine (false);
        textField.setFont (UiFonts::montserratMedium (16.0f));
        textField.setText (initialText, true);
        textField.setColour (juce::TextEditor::backgroundColourId, juce::Colour::fromString ("FF2d2d2d"));
        textField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        textField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368ac));
        textField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        textField.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368ac));
        textField.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        textField.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));
        textField.setJustification (juce::Justification::centred);
        textField.setPopupMenuEnabled (true);
        // Return goes through a copy of onSubmit; until the dialog's setup step sets onSubmit,
        // Return in the field does nothing.
        textField.onReturnPressed = [this]
        {
            if (auto submit = onSubmit)
                submit();
        };
        addAndMakeVisible (textField);

        styleDialogButton (*this, confirmButton);
        styleDialogButton (*this, cancelButton);
        setSize (640, 384);
    }

    void TextInputContent::resized()
    {
        const auto e = layOutHeader (*this, brandLabel, titleLabel, textInputHeaderHeight);
        const auto h = getHeight();

        // The message gets at most 40 pixels, and the field takes what is left above a 160-pixel
        // bottom reserve. At height 384 with e = 48: m = 40 and f = min(296, 224) = 224, so the
        // field is 212 high at y 94.
        const auto m = juce::jmin (h - e, 40);
        messageLabel.setBounds (12, e + 6, juce::jmax (0, getWidth() - 24), juce::jmax (0, m - 12));

        const auto f = juce::jmin (h - e - m, h - 160);
        textField.setBounds (24, e + m + 6, juce::jmax (0, getWidth() - 48), juce::jmax (0, f - 12));

        placeButtonPair (*this, confirmButton, cancelButton);
    }

    //==============================================================================
    PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
        : TextInputContent (title, message, initialText)
    {
        // Virtual calls in the base constructor reach only TextInputContent::resized. This setSize
        // changes the height from 384 to 224, so PresetNameContent::resized lays everything out
        // again.
        setSize (640, 224);
        messageLabel.setFont (UiFonts::montserratMedium (15.0f));
        confirmButton.setButtonText ("SAVE");
    }

    void PresetNameContent::resized()
    {
        const auto e = layOutHeader (*this, brandLabel, titleLabel, textInputHeaderHeight);
        // t centres a 68-pixel block, message plus field, between the header and the buttons. At
        // height 224 with e = 48: t = (224 - 54 - 48 - 68) / 2 = 27, putting the message at y 65
        // and the field at y 95.
        const auto t = juce::jmax (0, (getHeight() - buttonBottomOffset - e - 68) / 2);

        messageLabel.setBounds (12, e - 10 + t, juce::jmax (0, getWidth() - 24), 16);
        textField.setBounds (24, e + 20 + t, juce::jmax (0, getWidth() - 48), 32);
        placeButtonPair (*this, confirmButton, cancelButton);
    }
} // namespace VelquinDialog

//==============================================================================
void showConfirmDialog (juce::Component* parent,
                        const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText,
                        std::function<void (int)> onResult)
{
    using VelquinDialog::ConfirmContent;

    // The factory captures the strings by value, so the lambda holds its own copies. The setup
    // step gives up on a null content or host. The result step calls onResult only if one was
    // given.
    VelquinDialog::showEmbeddedDialog<ConfirmContent> (
        parent,
        [title, message, okText, cancelText]
        { return new ConfirmContent (title, message, okText, cancelText); },
        [] (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish)
        {
            if (content == nullptr || host == nullptr)
                return;

            // Each button reports through the finish it was given: 1 for the confirming button, 0
            // for CANCEL.
            content->okButton.onClick = [finish]
            { finish (1); };
            content->cancelButton.onClick = [finish]
            { finish (0); };
            VelquinDialog::useDialogLookAndFeel (*content, *host);
        },
        [onResult = std::move (onResult)] (ConfirmContent*, int result)
        {
            if (onResult != nullptr)
                onResult (result);
        });
}

void showPresetNameDialog (juce::Component* parent,
                           const juce::String& title, const juce::String& message, const juce::String& initialText,
                           std::function<void (int, const juce::String&)> onResult)
{
    using VelquinDialog::PresetNameContent;

    VelquinDialog::showEmbeddedDialog<PresetNameContent> (
        parent,
        [title, message, initialText]
        { return new PresetNameContent (title, message, initialText); },
        [] (PresetNameContent* content, juce::Component* host, std::function<void (int)> finish)
        {
            if (content == nullptr || host == nullptr)
                return;

            content->confirmButton.onClick = [finish]
            { finish (1); };
            content->cancelButton.onClick = [finish]
            { finish (0); };
            VelquinDialog::useDialogLookAndFeel (*content, *host);

            // The proposed name is selected, so typing replaces it.
            auto& field = content->textField;

            // Only a component on screen can take the focus; the caret and selection are set in
            // either case.
            if (field.isShowing())
                field.grabKeyboardFocus();

            field.setCaretPosition (0);
            field.setHighlightedRegion ({ 0, field.getText().length() });
            // Return in the field reports 1, exactly as SAVE does.
            content->onSubmit = [finish]
            { finish (1); };
        },
        [onResult = std::move (onResult)] (PresetNameContent* content, int result)
        {
            if (onResult != nullptr)
                onResult (result, content != nullptr ? content->textField.getText() : juce::String());
        });
}

int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    // JUCE 7 has no GlyphArrangement::getStringWidth; this is what it measures.
    juce::GlyphArrangement glyphs;
    // The text is laid out as one line from the origin.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // getBoundingBox over all glyphs (-1 means to the end), with whitespace excluded, gives the
    // width; ceil rounds up, so 93.2 becomes 94.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}
