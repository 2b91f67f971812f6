/*
 * Tests InteractiveSlider's text in both directions under the percent, integer, range and suffix
 * settings. It also covers the readout overlay's hold-then-fade timing, the Shift drag sensitivity
 * and the inline entry field opened by a double-click. The fixture puts the knob inside a parent
 * and follows the knob and its entry label through SafePointers, so each test can see when either
 * is destroyed. Closing the entry finishes on a later message, which is why many tests pump the
 * message loop before checking.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/InlineEditLabel.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/UiFonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using qel::test::ManualUiClock;

    // Field order matters because the test cases build these by aggregate initialisation: percent,
    // integer, start, end, suffix. Fields left out keep their defaults, so the suffix is empty
    // unless given.
    struct DisplaySettings
    {
        bool percent = false;
        bool integer = false;
        double start = 0.0, end = 1.0;
        const char* suffix = "";
    };

    // Writes the display flags as component properties that the slider's text conversion reads.
    // The interval is 0, so the range is continuous and any rounding seen in the tests comes from
    // the slider's own text handling.
    void configure (InteractiveSlider& slider, const DisplaySettings& s)
    {
        slider.setRange (s.start, s.end, 0.0);
        slider.getProperties().set ("percentDisplay", s.percent);
        slider.getProperties().set ("integerDisplay", s.integer);
        slider.setTextValueSuffix (s.suffix);
    }

    // Defaults to the left-button modifier so that every event reads as a primary-button press
    // unless a test passes other modifiers.
    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        return qel::test::mouseEventOn (c, mods, position);
    }

    /** A knob inside a parent, as the editor holds it, with an inline entry opened by double-click. */
    class InlineEntryTest : public ::testing::Test
    {
    protected:
        // The knob is created with new and added to the parent without being owned by it, so the
        // destructor deletes it. The initial 0.3 is set without notification so that valueChanges
        // starts at 0 and counts only the changes a test causes.
        InlineEntryTest()
        {
            parent = std::make_unique<juce::Component>();
            parent->setSize (200, 200);
            slider = new InteractiveSlider();
            parent->addAndMakeVisible (slider);
            slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider->setBounds (0, 0, 60, 60);
            slider->setRange (0.0, 1.0, 0.0);
            slider->setValue (0.3, juce::dontSendNotification);
            slider->onValueChange = [this]
            { ++valueChanges; };
        }

        // If a test already deleted the knob, the SafePointer is null and the delete does nothing.
        // Pumping afterwards runs any deferred deletion of the label before the next test starts.
        ~InlineEntryTest() override
        {
            delete slider.getComponent();
            qel::test::pumpMessages();
        }

        // A double-click at the centre of the 60 × 60 knob opens the entry. The label is saved so
        // that tests can later check whether it was destroyed.
        InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor& openEntry()
        {
            slider->mouseDoubleClick (eventAt (*slider, { 30.0f, 30.0f }));
            label = slider->getInlineEditLabel();
            EXPECT_NE (label.getComponent(), nullptr);
            auto* field = label->getConfirmEditor();
            EXPECT_NE (field, nullptr);
            return *field;
        }

        // Inserts at the caret directly, so the text arrives without any key events.
        static void type (juce::TextEditor& field, const juce::String& text)
        {
            field.insertTextAtCaret (text);
        }

        // Returns whether the editor consumed the key.
        static bool press (juce::TextEditor& field, int keyCode)
        {
            return field.keyPressed (juce::KeyPress (keyCode));
        }

        std::unique_ptr<juce::Component> parent;
        juce::Component::SafePointer<InteractiveSlider> slider;
        juce::Component::SafePointer<InteractiveSlider::InlineEditLabel> label;
        // Counts onValueChange calls, which happen only when the value changes with notification.
        int valueChanges = 0;
    };
} // namespace

//==============================================================================
TEST (InteractiveSliderText, ReadOutTexts)
{
    struct Case
    {
        DisplaySettings settings;
        double value;
        const char* expected;
    };

    // Percent mode shows value × 100, and integer mode rounds 25.5 up to 26. Percent applies only
    // when the whole range lies within 0..1 with a start of at least 0; otherwise the plain
    // two-decimal form is used.
    const Case cases[] = {
        { { true, false, 0.0, 1.0 }, 0.255, "25.50" },
        { { true, false, 0.0, 1.0, "%" }, 0.255, "25.50%" },
        { { true, true, 0.0, 1.0 }, 0.255, "26" },
        { { true, false, 0.0, 2.0 }, 0.255, "0.26" }, // percent needs the range within 0..1
        { { true, false, -1.0, 1.0 }, 0.5, "0.50" },  // and a start of at least 0
        { { true, true, 0.0, 1.0, "%" }, 1.0, "100%" },
        { { false, false, -1.0, 1.0 }, -0.001, "0.00" }, // never "-0.00"
        { { false, false, -1.0, 1.0 }, -0.006, "-0.01" },
        { { false, true, 0.0, 20001.0 }, 440.4, "440" },
        { { false, false, -24.0, 24.0, " dB" }, 3.0, "3.00 dB" },
    };

    for (const auto& c : cases)
    {
        // A fresh knob for each case keeps properties and the suffix from leaking between cases.
        InteractiveSlider slider;
        configure (slider, c.settings);
        EXPECT_EQ (slider.getTextFromValue (c.value), c.expected) << c.value;
    }
}

TEST (InteractiveSliderText, TypedTextsWithTwoDecimalTruncation)
{
    struct Case
    {
        DisplaySettings settings;
        const char* typed;
        double expected;
    };

    // Named settings shared by the cases below. The whole-number ones expect rounding, while the
    // others keep two decimals by truncation toward zero.
    const DisplaySettings percentUnit { true, false, 0.0, 1.0 };
    const DisplaySettings plain { false, false, -10.0, 10.0 };
    const DisplaySettings decibels { false, false, -24.0, 24.0, " dB" };
    const DisplaySettings wholeHertz { false, true, 10.0, 20000.0 };
    const DisplaySettings wholePercent { true, true, 0.0, 1.0, "%" };

    // Percent entry is read in whole percents: "55.9" becomes 55 %, that is 0.55. A small guard
    // stops binary error from dropping a digit, so "4.35" stays 4.35, while "4.349" still
    // truncates to 4.34. The cases also accept a comma as the decimal mark, a leading plus,
    // surrounding spaces, and a unit in either case with or without a space. Values outside the
    // range are clamped, as "5" becomes 10 for the whole-number range that starts at 10.
    const Case cases[] = {
        { percentUnit, "50%", 0.5 },
        { percentUnit, "50 %", 0.5 },
        { percentUnit, "150", 1.0 },   // clamped to the range end
        { percentUnit, "-3", 0.0 },    // and to its start
        { percentUnit, "55.9", 0.55 }, // whole percents are kept
        { percentUnit, "29", 0.29 },   // not 0.28: 29 / 100 * 100 is 28.999999999999996
        { percentUnit, "57", 0.57 },
        { plain, "4.35", 4.35 },   // not 4.34
        { plain, "-4.35", -4.35 }, // toward zero for both signs
        { plain, "4.349", 4.34 },  // the guard is tiny
        { plain, "-4.349", -4.34 },
        { plain, "1,5", 1.5 },
        { plain, "+2", 2.0 },
        { plain, "  2  ", 2.0 },
        { plain, "8.0199999", 8.01 },
        { decibels, "3 dB", 3.0 },
        { decibels, "-6.5 DB", -6.5 }, // the suffix ignores case
        { wholeHertz, "440.6", 441.0 },
        { wholeHertz, "5", 10.0 },
        { wholePercent, "50%", 0.5 },
        { wholePercent, "33.4", 0.33 },
    };

    for (const auto& c : cases)
    {
        InteractiveSlider slider;
        configure (slider, c.settings);
        EXPECT_EQ (slider.getValueFromText (c.typed), c.expected) << c.typed;
    }
}

TEST (InteractiveSliderText, UnreadableTextKeepsTheCurrentValue)
{
    InteractiveSlider slider;
    configure (slider, { false, false, -10.0, 10.0 });
    slider.setValue (3.25);

    // Empty text, repeated separators, letters, exponent notation, a doubled percent sign and a
    // lone minus all fail to parse. In each case the current value 3.25 comes back unchanged.
    for (auto* text : { "", "1.2.3", "abc", "1e3", "5 %%", "-", "1,5.0", "OFF" })
        EXPECT_EQ (slider.getValueFromText (text), 3.25) << text;
}

TEST (InteractiveSliderText, AttachedKnobShowsTheParameterTextButParsesOnItsOwn)
{
    QelAudioProcessor processor;
    InteractiveSlider slider;
    slider.getProperties().set ("integerDisplay", true);
    // The attachment binds the knob to the processor's parameter and sets its range and text
    // functions from it.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, ParameterIds::outLowCutFreq, slider);

    auto* parameter = processor.parameters.getParameter (ParameterIds::outLowCutFreq);
    ASSERT_NE (parameter, nullptr);

    // For the range minimum and for 120, the readout must equal the parameter's own text at the
    // matching normalised value, limited to 1024 characters.
    for (auto value : { slider.getMinimum(), 120.0 })
        EXPECT_EQ (slider.getTextFromValue (value), parameter->getText (parameter->convertTo0to1 ((float) value), 1024)) << value;

    // The attachment installs its own parser; typed text still goes through the knob's.
    slider.valueFromTextFunction = [] (const juce::String&)
    { return 42.0; };
    // 250.4 comes back as 250, not 42: the integer display makes it a whole number, and the
    // replaced parser is never called.
    EXPECT_EQ (slider.getValueFromText ("250.4"), 250.0);
}

//==============================================================================
TEST (InteractiveSliderReadout, HoldsThenFadesOnTheMonotonicClock)
{
    // Started just before the millisecond counter wraps: the fade still ends on time.
    for (juce::uint32 start : { 100000u, 0xffffff00u })
    {
        // The second start is 255 ms before the counter wraps, and the fade below spans 500 ms, so
        // the wrap falls inside the fade.
        ManualUiClock clock (start);
        InteractiveSlider slider;
        slider.setSize (60, 60);
        EXPECT_EQ (slider.getReadoutAlpha(), 0.0f);

        // Pressing shows the readout fully and stops any timer while the button is held.
        slider.mouseDown (eventAt (slider, { 30.0f, 30.0f }));
        EXPECT_EQ (slider.getReadoutAlpha(), 1.0f);
        EXPECT_FALSE (slider.isTimerRunning());

        // Releasing starts a 2500 ms hold timer before any fading begins.
        slider.mouseUp (eventAt (slider, { 30.0f, 30.0f }));
        EXPECT_EQ (slider.getTimerInterval(), 2500);
        EXPECT_EQ (slider.getReadoutAlpha(), 1.0f);

        slider.timerCallback(); // the hold is over: the fade starts now
        EXPECT_EQ (slider.getTimerInterval(), 33);
        EXPECT_EQ (slider.getReadoutAlpha(), 1.0f);

        // The fade is linear over 500 ms: 1 − 33/500 = 0.934, then 250 ms gives 0.5, and 500 ms
        // gives 0 and stops the timer.
        clock.advance (33);
        slider.timerCallback();
        EXPECT_NEAR (slider.getReadoutAlpha(), 0.934f, 1.0e-6f);

        clock.advance (217);
        slider.timerCallback();
        EXPECT_NEAR (slider.getReadoutAlpha(), 0.5f, 1.0e-6f);

        clock.advance (250);
        slider.timerCallback();
        EXPECT_EQ (slider.getReadoutAlpha(), 0.0f);
        EXPECT_FALSE (slider.isTimerRunning()) << start;
    }
}

TEST (InteractiveSliderReadout, ShowValueOverlayHoldsUntilTheNextRelease)
{
    InteractiveSlider slider;
    // A hold timer is already running when the overlay is shown. Showing it stops that timer and
    // keeps the readout fully visible until the next release.
    slider.startTimer (2500);
    slider.showValueOverlay();
    EXPECT_EQ (slider.getReadoutAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST (InteractiveSliderReadout, PaintsTheReadOutOnlyWhileVisible)
{
    // Each render builds a fresh knob whose text function ignores the value and returns the given
    // string. The picture therefore depends only on the text and on whether the knob was pressed.
    auto render = [] (const char* text, bool pressed)
    {
        InteractiveSlider slider;
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setSize (80, 80);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider.textFromValueFunction = [text] (double)
        { return juce::String (text); };

        if (pressed)
            slider.mouseDown (eventAt (slider, { 40.0f, 40.0f }));

        return qel::test::renderComponent (slider);
    };

    const auto hidden = render ("0.00", false);
    const auto shown = render ("0.00", true);

    // Without a press the readout is not drawn at all, so the two pictures differ by more than 100
    // in some channel.
    EXPECT_GT (qel::test::maxChannelDifference (hidden, shown), 100);
    EXPECT_EQ (qel::test::maxChannelDifference (shown, render ("-0.00", true)), 0); // drawn as "0.00"
    EXPECT_GT (qel::test::maxChannelDifference (shown, render ("-1.00", true)), 0);
}

TEST (InteractiveSliderReadout, ValueFontFollowsKnobType)
{
    InteractiveSlider slider;
    slider.valueFontHeight = 26.0f;

    const auto jost = UiFonts::jostBlack (26.0f).getTypefaceName();
    const auto montserrat = UiFonts::montserratMedium (26.0f).getTypefaceName();
    // The two typefaces must differ, or the cases below could not tell them apart.
    ASSERT_NE (jost, montserrat);

    // Only the exact lower-case "black" and "white" select the second font. "White", the empty
    // string and other types all use the first.
    const std::pair<const char*, juce::String> cases[] = {
        { "red", jost },
        { "orange", jost },
        { "black", montserrat },
        { "white", montserrat },
        { "White", jost },
        { "", jost },
    };

    for (const auto& [type, expected] : cases)
    {
        slider.getProperties().set ("knob_type", type);
        EXPECT_EQ (slider.getValueFont().getTypefaceName(), expected) << type;
        // The height always comes from valueFontHeight, whatever the knob type.
        EXPECT_EQ (slider.getValueFont().getHeight(), 26.0f);
    }
}

//==============================================================================
TEST (InteractiveSliderDrag, ShiftSelectsFineSensitivityFromTheNextEventOn)
{
    InteractiveSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setSize (60, 60);
    slider.setRange (0.0, 1.0, 0.0);

    const juce::ModifierKeys plain (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    slider.setValue (0.0);
    slider.mouseDown (eventAt (slider, { 30.0f, 30.0f }, plain));
    // Plain dragging uses 500 pixels for the full range, so a 250-pixel drag moves the value by
    // 0.5.
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    slider.mouseDrag (eventAt (slider, { 30.0f, -220.0f }, plain)); // 250 pixels up
    EXPECT_NEAR (slider.getValue(), 0.5, 1.0e-9);
    slider.mouseUp (eventAt (slider, { 30.0f, -220.0f }, plain));

    slider.setValue (0.0);
    slider.mouseDown (eventAt (slider, { 30.0f, 30.0f }, shift));
    // Shift raises this to 4000 pixels, so the same drag moves the value by 250 / 4000 = 0.0625.
    EXPECT_EQ (slider.getMouseDragSensitivity(), 4000);
    slider.mouseDrag (eventAt (slider, { 30.0f, -220.0f }, shift));
    EXPECT_NEAR (slider.getValue(), 250.0 / 4000.0, 1.0e-9);

    // Releasing Shift mid-drag counts from the next drag event.
    slider.mouseDrag (eventAt (slider, { 30.0f, -220.0f }, plain));
    // The modifiers are read again on each drag event, not only when the press begins.
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    slider.mouseUp (eventAt (slider, { 30.0f, -220.0f }, plain));
}

//==============================================================================
TEST_F (InlineEntryTest, OpensEmptyWithTheCaretAtTheStartOverTheKnobCentre)
{
    slider->setValue (0.3, juce::dontSendNotification);
    // A double-click reset to 0.9 is enabled, so the unchanged 0.3 below shows that opening the
    // entry takes the place of that reset.
    slider->setDoubleClickReturnValue (true, 0.9);
    slider->valueFontHeight = 18.0f;
    // The press makes the readout fully visible, and the zero alpha checked below shows that
    // opening the entry hides it again.
    slider->mouseDown (eventAt (*slider, { 30.0f, 30.0f }));

    auto& field = openEntry();

    EXPECT_TRUE (slider->isEditing());
    EXPECT_EQ (slider->getReadoutAlpha(), 0.0f);
    EXPECT_EQ (slider->getValue(), 0.3); // a double-click never resets to the default
    // The entry is as wide as the knob and 20 pixels high, centred vertically on the 60-pixel
    // knob: (60 − 20) / 2 = 20.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 20, 60, 20));
    EXPECT_TRUE (field.getText().isEmpty());
    EXPECT_EQ (field.getCaretPosition(), 0);
    EXPECT_EQ (field.getTopIndent(), 1);
    EXPECT_EQ (field.getLeftIndent(), 0);
    // The field's font height follows valueFontHeight.
    EXPECT_EQ (field.getFont().getHeight(), 18.0f);
    EXPECT_FALSE (field.isOpaque());

    // A second double-click while the entry is open changes nothing.
    slider->mouseDoubleClick (eventAt (*slider, { 30.0f, 30.0f }));
    EXPECT_EQ (slider->getInlineEditLabel(), label.getComponent());
}

TEST_F (InlineEntryTest, ReturnCommitsAtOnceAndClosesFromTheMessageLoop)
{
    auto& field = openEntry();
    // The comma is read as a decimal mark, as in the text tests.
    type (field, "0,75");

    EXPECT_TRUE (press (field, juce::KeyPress::returnKey));
    EXPECT_EQ (slider->getValue(), 0.75);
    // The value is committed during the key handler itself, with exactly one notification.
    EXPECT_EQ (valueChanges, 1);

    // The field is still alive while its own key handler unwinds; it goes on the next message.
    EXPECT_NE (label.getComponent(), nullptr);
    qel::test::pumpMessages();

    EXPECT_EQ (label.getComponent(), nullptr);
    EXPECT_FALSE (slider->isEditing());
    EXPECT_EQ (slider->getNumChildComponents(), 0);
    EXPECT_EQ (slider->getValue(), 0.75);
    EXPECT_EQ (valueChanges, 1);
    // After closing, the readout shows the new value fully and then waits the usual 2500 ms hold.
    EXPECT_EQ (slider->getReadoutAlpha(), 1.0f);
    EXPECT_EQ (slider->getTimerInterval(), 2500);
}

TEST_F (InlineEntryTest, CommittingTheCurrentValueSetsNothing)
{
    auto& field = openEntry();
    // Committing text that parses to the current 0.3 sends no notification.
    type (field, "0.3");
    press (field, juce::KeyPress::returnKey);
    qel::test::pumpMessages();

    EXPECT_EQ (valueChanges, 0);
    EXPECT_FALSE (slider->isEditing());
}

TEST_F (InlineEntryTest, EscapeFocusLossAndClicksElsewhereRestoreTheValue)
{
    enum class Way
    {
        escape,
        focusLoss,
        clickElsewhere
    };

    for (auto way : { Way::escape, Way::focusLoss, Way::clickElsewhere })
    {
        // The same fixture knob is reused for all three ways, so the value is reset before each
        // one.
        slider->setValue (0.3, juce::dontSendNotification);
        auto& field = openEntry();
        type (field, "0.9");

        // Automation moves the knob while the field is open; discarding goes back to before.
        slider->setValue (0.6, juce::dontSendNotification);

        switch (way)
        {
            case Way::escape:
                EXPECT_TRUE (press (field, juce::KeyPress::escapeKey));
                break;
            case Way::focusLoss:
                field.focusLost (juce::Component::focusChangedDirectly);
                break;
            case Way::clickElsewhere:
                // Stands for a click outside the entry while it is modal, reached through the base
                // Component interface.
                static_cast<juce::Component&> (*label).inputAttemptWhenModal();
                break;
        }

        qel::test::pumpMessages();

        EXPECT_EQ (label.getComponent(), nullptr) << (int) way;
        EXPECT_FALSE (slider->isEditing());
        // Discarding restores the value captured when the entry opened (0.3), not the 0.6 the knob
        // moved to in the meantime.
        EXPECT_EQ (slider->getValue(), 0.3) << (int) way;
        // Every discard path also restarts the 2500 ms readout hold.
        EXPECT_EQ (slider->getTimerInterval(), 2500);
    }
}

TEST_F (InlineEntryTest, UnreadableEntryLeavesTheValue)
{
    auto& field = openEntry();
    // The text fails to parse, so Return commits nothing and no notification is sent.
    type (field, "1.2.3");
    press (field, juce::KeyPress::returnKey);
    qel::test::pumpMessages();

    EXPECT_EQ (slider->getValue(), 0.3);
    EXPECT_EQ (valueChanges, 0);
}

TEST_F (InlineEntryTest, CloseInlineEditorDiscardsWithoutRestoring)
{
    auto& field = openEntry();
    type (field, "0.9");
    slider->setValue (0.6, juce::dontSendNotification);
    slider->startTimer (2500);

    // The label is removed at once, not on a later message. The value moved to meanwhile is kept,
    // and the readout is shown fully with no timer running.
    slider->closeInlineEditor();

    EXPECT_EQ (label.getComponent(), nullptr);
    EXPECT_FALSE (slider->isEditing());
    EXPECT_EQ (slider->getValue(), 0.6);
    EXPECT_EQ (slider->getReadoutAlpha(), 1.0f);
    EXPECT_FALSE (slider->isTimerRunning());
    qel::test::pumpMessages();
}

TEST_F (InlineEntryTest, DestroyingTheKnobWhileTheEntryIsOpenChangesNothing)
{
    auto& field = openEntry();
    type (field, "0.9");
    parent.reset(); // the editor closes; the knob goes with it

    // Deleting the knob with the entry still open removes the label at the same time and never
    // commits the typed text.
    delete slider.getComponent();
    EXPECT_EQ (label.getComponent(), nullptr);
    qel::test::pumpMessages();
    EXPECT_EQ (valueChanges, 0);
}

TEST_F (InlineEntryTest, DestroyingTheKnobBetweenReturnAndTheDelayedStepsLeaksNothing)
{
    // Between Return and the delayed hide: the knob still tracks the label and deletes it.
    {
        // The first block deletes the knob right after Return, while the knob still points at the
        // label.
        auto& field = openEntry();
        type (field, "0.5");
        press (field, juce::KeyPress::returnKey);
        delete slider.getComponent();
        EXPECT_EQ (label.getComponent(), nullptr);
        qel::test::pumpMessages();
    }

    // Between the hide and the delayed delete: the knob no longer tracks the label, which still goes.
    {
        // The first block deleted the knob, so a new parent and knob are built here; the fixture
        // destructor deletes this one.
        parent = std::make_unique<juce::Component>();
        slider = new InteractiveSlider();
        parent->addAndMakeVisible (slider);
        slider->setBounds (0, 0, 60, 60);

        auto& field = openEntry();
        type (field, "0.5");
        // After hiding, the knob no longer points at the label, but the label still exists until
        // its delayed deletion runs on the message loop.
        label->hideEditor (true);
        ASSERT_NE (label.getComponent(), nullptr);
        EXPECT_EQ (slider->getInlineEditLabel(), nullptr);

        delete slider.getComponent();
        qel::test::pumpMessages();
        EXPECT_EQ (label.getComponent(), nullptr);
    }
}
