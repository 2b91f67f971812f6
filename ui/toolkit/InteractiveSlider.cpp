/*
 * A knob that draws its value as a centred overlay instead of a text box. The overlay shows at
 * full opacity while the knob is pressed, then after release it holds for holdMs and fades
 * linearly over fadeMs on the timer. Holding Shift while dragging switches to finer drag
 * sensitivity. A double-click opens an InlineEditLabel. Return calls commitInlineEdit, which sets
 * the value and hides the editor asynchronously; any hide then reaches inlineEditorHidden, which
 * restores the old value if nothing was committed and frees the label from the message loop. The
 * percentDisplay and integerDisplay properties control both text directions.
 */
#include "ui/toolkit/InteractiveSlider.h"

#include "ui/toolkit/DeferredDeletion.h"
#include "ui/toolkit/InlineEditLabel.h"
#include "ui/toolkit/ParseNumberText.h"
#include "ui/toolkit/UiClock.h"
#include "ui/toolkit/UiFonts.h"

#include <cmath>

namespace
{
    // Percent display needs the whole range inside 0..1; the tolerance lets a range end of
    // 1 + rounding noise still count.
    constexpr double unitRangeLimit = 1.000000001;

    /** Truncates toward zero to two decimals. The typed text is decimal but the division happens
        in binary, so 4.35 arrives as 434.99999999999994 hundredths and 29 % as 28.999999999999996;
        a result this close to a whole number of hundredths is taken as that number. The margin is
        a few units of the last place, far below anything a user can type (4.349 stays 4.34). */
    double truncateToHundredths (double value)
    {
        // Truncation is toward zero, so -1.239 becomes -1.23. The margin grows with the size of
        // the value, so large values snap as reliably as small ones.
        const auto hundredths = value * 100.0;
        const auto nearest = std::round (hundredths);
        const auto margin = 1.0e-12 * juce::jmax (1.0, std::abs (hundredths));

        if (std::abs (hundredths - nearest) <= margin)
            return nearest / 100.0;

        return std::trunc (hundredths) / 100.0;
    }

    bool boolProperty (const juce::Component& c, const char* name)
    {
        // A property that is missing reads as false.
        return (bool) c.getProperties()[name];
    }
} // namespace

InteractiveSlider::InteractiveSlider()
{
    // The Slider draws no text box; paint draws the value itself.
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

InteractiveSlider::~InteractiveSlider()
{
    stopTimer();
    // This deletes the label synchronously, with its hide callback cleared, so nothing calls back
    // into the slider while it is being destroyed.
    closeInlineEditor();
}

InteractiveSlider::InlineEditLabel* InteractiveSlider::getInlineEditLabel() const noexcept
{
    return inlineEditLabel.getComponent();
}

//==============================================================================
void InteractiveSlider::updateDragSensitivity (const juce::MouseEvent& e)
{
    // This runs on every press and drag, so pressing or releasing Shift in the middle of a drag
    // changes the sensitivity from the next movement.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragPixels : normalDragPixels);
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    updateDragSensitivity (e);
    juce::Slider::mouseDown (e);
    // Any pending hold or fade is cancelled and the read-out stays fully visible for as long as
    // the knob is held.
    stopTimer();
    fadeStarted = false;
    readoutAlpha = 1.0f;
    repaint();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    updateDragSensitivity (e);
    juce::Slider::mouseDrag (e);
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    stopTimer();
    fadeStarted = false;
    // The first tick after holdMs only marks the start of the fade and switches to fadeTickMs
    // ticks.
    startTimer (holdMs);
}

void InteractiveSlider::timerCallback()
{
    if (! fadeStarted)
    {
        fadeStarted = true;
        fadeStartMs = UiClock::now();
        startTimer (fadeTickMs);
        return;
    }

    // The counter is monotonic and wraps only after 49 days; the unsigned difference survives that.
    const auto elapsed = (int) (UiClock::now() - (juce::uint32) fadeStartMs);

    // A linear fade; for instance, if fadeMs were 300, 150 ms in gives alpha 0.5.
    readoutAlpha = juce::jlimit (0.0f, 1.0f, 1.0f - (float) elapsed / (float) fadeMs);
    repaint();

    if (elapsed >= fadeMs)
    {
        stopTimer();
        // The last tick snaps to exactly zero, so paint skips the read-out.
        readoutAlpha = 0.0f;
        repaint();
    }
}

void InteractiveSlider::showValueOverlay()
{
    // No hold timer is started, so the read-out stays at full opacity until a later mouse-up or
    // edit starts the fade.
    stopTimer();
    fadeStarted = false;
    readoutAlpha = 1.0f;
    repaint();
}

//==============================================================================
juce::Font InteractiveSlider::getValueFont() const
{
    const auto knobType = getProperties()["knob_type"].toString();

    // These two knob_type values use Montserrat Medium; every other value, or a missing one, uses
    // Jost Black, both at valueFontHeight.
    if (knobType == "black" || knobType == "white")
        return UiFonts::montserratMedium (valueFontHeight);

    return UiFonts::jostBlack (valueFontHeight);
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    if (editing || readoutAlpha <= 0.0f)
        return;

    auto colour = findColour (juce::Slider::textBoxTextColourId);
    // The text colour's own alpha is scaled by the fade; for example, alpha 200 at readoutAlpha
    // 0.5 draws with 100.
    const auto alpha = juce::jmin (juce::roundToInt ((float) colour.getAlpha() * readoutAlpha), 255);
    g.setColour (colour.withAlpha ((juce::uint8) alpha));
    g.setFont (getValueFont());

    // The replace also covers text from a custom textFromValueFunction, which getTextFromValue
    // returns unchanged.
    const auto text = getTextFromValue (getValue()).replace ("-0.00", "0.00");
    g.drawText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);
}

//==============================================================================
double InteractiveSlider::displayMultiplier() const
{
    const auto start = getMinimum();
    const auto end = getMaximum();

    // For example, a 0..1 range with percentDisplay shows 0.456 as 45.60, while a 0..2 range keeps
    // its multiplier of 1.
    if (boolProperty (*this, "percentDisplay") && start >= 0.0 && juce::jmax (start, end) <= unitRangeLimit)
        return 100.0;

    return 1.0;
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    if (textFromValueFunction != nullptr)
        return textFromValueFunction (value);

    const auto m = displayMultiplier();
    juce::String text;

    if (boolProperty (*this, "integerDisplay"))
    {
        text = juce::String (juce::roundToInt (value * m));
    }
    else
    {
        text = juce::String (value * m, 2);

        if (text == "-0.00")
            text = "0.00";
    }

    const auto suffix = getTextValueSuffix();

    if (suffix.isNotEmpty())
        text += suffix;

    return text;
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const auto current = getValue();
    auto t = text.trim();
    const auto suffix = getTextValueSuffix();

    // The suffix is removed first, case-insensitively, and then a trailing %, so "45 %" and "45%"
    // both parse as 45.
    if (suffix.isNotEmpty() && t.endsWithIgnoreCase (suffix))
        t = t.dropLastCharacters (suffix.length()).trim();

    if (t.endsWithChar ('%'))
        t = t.dropLastCharacters (1).trim();

    const auto parsed = parseNumberText (t);

    if (! parsed.has_value())
        return current;

    const auto x = *parsed;
    const auto m = displayMultiplier();
    // In percent integer mode, typing 45.6 gives 46 / 100 = 0.46. In decimal mode, typing 4.356
    // gives 4.35.
    const auto w = boolProperty (*this, "integerDisplay") ? (double) juce::roundToInt (x) / m
                                                          : truncateToHundredths (x / m);

    const auto start = getMinimum();

    if (w < start)
        return start;

    // The upper bound is at least start, so with an inverted range the result falls back to the
    // minimum.
    return juce::jmin (w, juce::jmax (start, getMaximum()));
}

//==============================================================================
void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // Replaces the Slider's double-click entirely: a double-click never jumps to the default value.
    if (editing)
        return;

    // Any leftover label is removed before a new one is created.
    closeInlineEditor();
    editing = true;
    readoutAlpha = 0.0f;
    repaint();

    // This is the value an uncommitted edit restores in inlineEditorHidden.
    valueBeforeEdit = getValue();
    editCommitted = false;

    const auto font = getValueFont();
    auto* label = new InlineEditLabel (findColour (juce::Slider::textBoxTextColourId), font);
    addAndMakeVisible (label);
    inlineEditLabel = label;

    const auto labelHeight = juce::roundToInt (font.getHeight()) + 2;
    // The label is one font height plus 2 px tall, centred vertically and clamped to the top for
    // very short knobs.
    label->setBounds (0, juce::jmax ((getHeight() - labelHeight) / 2, 0), getWidth(), labelHeight);

    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, findColour (juce::Slider::textBoxTextColourId));
    label->setJustificationType (juce::Justification::centred);
    label->setFont (font);
    label->setText ({}, juce::dontSendNotification);
    // The third argument makes a loss of focus discard the edit, which then reaches
    // inlineEditorHidden as a cancel.
    label->setEditable (true, true, true);
    label->showEditor();

    if (auto* field = label->getConfirmEditor())
    {
        field->grabKeyboardFocus();
        field->setCaretPosition (0);
        field->setBorder ({});
        field->setJustification (juce::Justification::centred);
        // The top indent centres the glyphs; with a label 2 px taller than the font it is 1 px.
        field->setIndents (0, juce::jmax (juce::roundToInt (((float) label->getHeight() - font.getHeight()) * 0.5f), 0));
        field->onReturnPressed = [safeThis = juce::Component::SafePointer<InteractiveSlider> (this)]
        {
            if (safeThis != nullptr)
                safeThis->commitInlineEdit();
        };
    }

    label->onEditorHide = [safeThis = juce::Component::SafePointer<InteractiveSlider> (this),
                           safeLabel = juce::Component::SafePointer<InlineEditLabel> (label)]
    {
        if (safeThis != nullptr)
            safeThis->inlineEditorHidden (safeLabel);
        else
            deleteComponentAsync (safeLabel.getComponent());
    };
}

void InteractiveSlider::commitInlineEdit()
{
    auto* label = inlineEditLabel.getComponent();
    auto* field = label != nullptr ? label->getCurrentTextEditor() : nullptr;

    if (field == nullptr)
        return;

    const auto before = getValue();
    const auto typed = getValueFromText (field->getText().trim());
    juce::Component::SafePointer<InteractiveSlider> safeThis (this);
    juce::Component::SafePointer<InlineEditLabel> safeLabel (label);

    // An unchanged value is not set again, so listeners get no notification for it.
    if (typed != before || std::isnan (typed) || std::isnan (before))
        setValue (typed, juce::sendNotificationSync);

    // A synchronous listener may have deleted this slider.
    if (safeThis == nullptr)
        return;

    // Marked committed so that the hide that follows keeps the new value instead of restoring the
    // old one.
    editCommitted = true;

    // We are inside the text field's own key handler, and JUCE 7 reads the field again after the
    // handler returns; hiding the editor now would delete the field under it.
    juce::MessageManager::callAsync ([safeLabel]
                                     {
        if (auto* l = safeLabel.getComponent())
            l->hideEditor (true); });
}

void InteractiveSlider::inlineEditorHidden (juce::Component::SafePointer<InlineEditLabel> label)
{
    juce::Component::SafePointer<InteractiveSlider> safeThis (this);

    // A hide without a commit, such as Escape or a loss of focus, restores the value from before
    // the edit, sending its notification synchronously; that notification may delete this slider.
    if (! editCommitted)
        setValue (valueBeforeEdit, juce::sendNotificationSync);

    if (safeThis != nullptr)
    {
        stopTimer();
        inlineEditLabel = nullptr;
        editing = false;
        fadeStarted = false;
        readoutAlpha = 1.0f;
        repaint();
        // The read-out comes back at full opacity and then fades after the usual hold.
        startTimer (holdMs);
    }

    // The label is inside its own hideEditor() now. Once that has returned it goes, whether or
    // not this slider still exists: a slider deleted in between no longer knows about it.
    deleteComponentAsync (label.getComponent());
}

void InteractiveSlider::closeInlineEditor()
{
    if (auto* label = inlineEditLabel.getComponent())
    {
        // The callback is cleared first so that deleting the label does not run
        // inlineEditorHidden. No value is committed or restored on this path.
        label->onEditorHide = nullptr;
        label->setEditable (false, false, false);
        removeChildComponent (label);
        delete label;
    }

    inlineEditLabel = nullptr;

    if (editing)
    {
        editing = false;
        showValueOverlay();
    }
}
