// The editor's component tree: every child where the layout puts it, with its parent, text,
// font, style, properties and binding, in its stacking order, and hidden where it starts hidden.
#include "EditorTestSupport.h"

#include "ui/toolkit/UiFonts.h"

#include <functional>
#include <vector>

namespace
{
    using Editor = QelAudioProcessorEditor;
    using Child = std::function<juce::Component&(Editor&)>;

    // The component a layout row expects to hold its child: the editor itself or one of its three
    // panels.
    enum class Parent
    {
        editor,
        infoPanel,
        advancedPanel,
        tuningPanel
    };

    // Finds the panels by widget name; Parent::editor, and any value the switch does not list,
    // falls through to the editor itself.
    juce::Component& parentOf (Editor& e, Parent p)
    {
        switch (p)
        {
            case Parent::infoPanel:
                return qel::test::findWidget (e, "infoPanel");
            case Parent::advancedPanel:
                return qel::test::findWidget (e, "advancedPanel");
            case Parent::tuningPanel:
                return qel::test::findWidget (e, "tuningPanel");
            case Parent::editor:
                break;
        }

        return e;
    }

    // One layout row: the widget's name, how to find it, the parent it must sit in, its bounds
    // relative to that parent, and whether it is visible as soon as the editor opens.
    struct Placement
    {
        const char* name;
        Child child;
        Parent parent;
        juce::Rectangle<int> bounds;
        bool visibleAtStart;
    };

// Expands to the first two fields of a row, the member name as a string and a lambda that looks
// the widget up by that same name, so each row names its widget once.
#define QEL_CHILD(member) #member, [](Editor & e) -> juce::Component& { return qel::test::findWidget (e, #member); }

    // Built once as a function-local static and shared by later calls; the test walks it in order
    // but checks each row on its own.
    const std::vector<Placement>& layoutTable()
    {
        // Bounds of panel children are relative to their panel: the manual button at 56, 152
        // inside the info panel at 8, 72 sits at 64, 224 in the window. The advanced and tuning
        // panels share one rectangle and both start hidden; the bypass overlay starts at y 60 and
        // runs 324 down to the window's foot at 384.
        static const std::vector<Placement> table {
            { QEL_CHILD (tubeMixKnob), Parent::editor, { 48, 144, 128, 128 }, true },
            { QEL_CHILD (tapeMixKnob), Parent::editor, { 208, 144, 128, 128 }, true },
            { QEL_CHILD (toneTiltKnob), Parent::editor, { 368, 176, 64, 64 }, true },
            { QEL_CHILD (inputGainKnob), Parent::editor, { 448, 120, 64, 64 }, true },
            { QEL_CHILD (outputGainKnob), Parent::editor, { 448, 232, 64, 64 }, true },
            { QEL_CHILD (levelMeter), Parent::editor, { 648, 72, 48, 272 }, true },
            { QEL_CHILD (infoPanelToggle), Parent::editor, { 32, 0, 128, 64 }, true },
            { QEL_CHILD (infoPanel), Parent::editor, { 8, 72, 240, 288 }, false },
            { QEL_CHILD (manualButton), Parent::infoPanel, { 56, 152, 128, 32 }, true },
            { QEL_CHILD (websiteButton), Parent::infoPanel, { 56, 192, 128, 32 }, true },
            { QEL_CHILD (shortcutsButton), Parent::infoPanel, { 56, 232, 128, 32 }, true },
            { QEL_CHILD (infoPanelClickAway), Parent::editor, { 0, 0, 752, 384 }, false },
            { QEL_CHILD (advancedPanel), Parent::editor, { 504, 72, 240, 296 }, false },
            { QEL_CHILD (clipModeButton), Parent::advancedPanel, { 56, 24, 128, 32 }, true },
            { QEL_CHILD (trafoButton), Parent::advancedPanel, { 56, 64, 128, 32 }, true },
            { QEL_CHILD (toneButton), Parent::advancedPanel, { 56, 104, 128, 32 }, true },
            { QEL_CHILD (lowCutKnob), Parent::advancedPanel, { 16, 152, 64, 64 }, true },
            { QEL_CHILD (globalMixKnob), Parent::advancedPanel, { 88, 152, 64, 64 }, true },
            { QEL_CHILD (highCutKnob), Parent::advancedPanel, { 160, 152, 64, 64 }, true },
            { QEL_CHILD (lowCutLabel), Parent::advancedPanel, { 16, 224, 64, 16 }, true },
            { QEL_CHILD (mixLabel), Parent::advancedPanel, { 88, 224, 64, 16 }, true },
            { QEL_CHILD (highCutLabel), Parent::advancedPanel, { 160, 224, 64, 16 }, true },
            { QEL_CHILD (versionLabel), Parent::advancedPanel, { 16, 256, 208, 16 }, true },
            { QEL_CHILD (tuningPanel), Parent::editor, { 504, 72, 240, 296 }, false },
            { QEL_CHILD (v3Button), Parent::tuningPanel, { 56, 24, 128, 32 }, true },
            { QEL_CHILD (tanh27Button), Parent::tuningPanel, { 56, 64, 128, 32 }, true },
            { QEL_CHILD (v3AmountKnob), Parent::tuningPanel, { 16, 152, 64, 64 }, true },
            { QEL_CHILD (v3AmountLabel), Parent::tuningPanel, { 16, 224, 64, 16 }, true },
            { QEL_CHILD (trafoDriveKnob), Parent::tuningPanel, { 160, 152, 64, 64 }, true },
            { QEL_CHILD (trafoDriveLabel), Parent::tuningPanel, { 160, 224, 64, 16 }, true },
            { QEL_CHILD (prevPresetButton), Parent::editor, { 172, 15, 34, 34 }, true },
            { QEL_CHILD (presetDisplay), Parent::editor, { 206, 15, 276, 34 }, true },
            { QEL_CHILD (nextPresetButton), Parent::editor, { 482, 15, 34, 34 }, true },
            { QEL_CHILD (slotAButton), Parent::editor, { 528, 15, 34, 34 }, true },
            { QEL_CHILD (slotBButton), Parent::editor, { 562, 15, 34, 34 }, true },
            { QEL_CHILD (advancedPanelButton), Parent::editor, { 608, 15, 34, 34 }, true },
            { QEL_CHILD (bypassButton), Parent::editor, { 654, 15, 50, 34 }, true },
            { QEL_CHILD (bypassOverlay), Parent::editor, { 0, 60, 752, 324 }, false },
        };

        return table;
    }

    //==============================================================================
    struct ButtonLook
    {
        // The widget name, kept for the failure trace.
        const char* name;
        std::function<BarButton&(Editor&)> button;
        const char* text;
        float fontHeight;
        float cornerRadius;
        // The corners that the button rounds, compared field by field against the button's own
        // setting.
        BarButton::RoundedCorners corners;
        // Whether the button takes keyboard focus; the prev and next buttons and the two tuning
        // toggles do not.
        bool takesKeyboardFocus;
    };

// The same shape as QEL_CHILD, but the lambda returns the widget as a BarButton so that the
// button-only getters can be read.
#define QEL_BUTTON(member) #member, [](Editor & e) -> BarButton& { return qel::test::findWidget<BarButton> (e, #member); }

    // Named corner sets for the rows; allCorners rounds all four, and noCorners, used by the
    // preset display between the prev and next buttons, rounds none.
    constexpr BarButton::RoundedCorners allCorners { true, true, true, true };
    constexpr BarButton::RoundedCorners leftCorners { true, false, true, false };
    constexpr BarButton::RoundedCorners rightCorners { false, true, false, true };
    constexpr BarButton::RoundedCorners noCorners { false, false, false, false };

    const std::vector<ButtonLook>& buttonTable()
    {
        // The preset display's text carries a space on either side of the preset name, and it is
        // the only row with a radius of 0; the "+" button's glyph is drawn larger, at 23.
        static const std::vector<ButtonLook> table {
            { QEL_BUTTON (prevPresetButton), "<", 18.0f, 12.0f, leftCorners, false },
            { QEL_BUTTON (nextPresetButton), ">", 18.0f, 12.0f, rightCorners, false },
            { QEL_BUTTON (presetDisplay), " Default ", 17.0f, 0.0f, noCorners, true },
            { QEL_BUTTON (slotAButton), "A", 18.0f, 12.0f, leftCorners, true },
            { QEL_BUTTON (slotBButton), "B", 18.0f, 12.0f, rightCorners, true },
            { QEL_BUTTON (advancedPanelButton), "+", 23.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (bypassButton), "BYP", 18.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (manualButton), "MANUAL", 15.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (websiteButton), "WEBSITE", 15.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (shortcutsButton), "SHORTCUTS", 15.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (clipModeButton), "SAFE", 15.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (trafoButton), "TRAFO", 15.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (toneButton), "TONE: PRE", 15.0f, 12.0f, allCorners, true },
            { QEL_BUTTON (v3Button), "V3 OFF", 15.0f, 12.0f, allCorners, false },
            { QEL_BUTTON (tanh27Button), "TANH27 ON", 15.0f, 12.0f, allCorners, false },
        };

        return table;
    }

    //==============================================================================
    enum class ReadoutKind
    {
        // The knob sets neither display property; the test checks that both are absent, not merely
        // false.
        none,
        // Two decimals with percentDisplay on and integerDisplay off, and no suffix.
        percentTwoDecimals,
        // No decimals, integerDisplay on, percentDisplay off, and no suffix.
        wholeNumber,
        // No decimals, both flags on, and a "%" suffix.
        wholeNumberPercent
    };

    struct KnobLook
    {
        const char* name;
        std::function<InteractiveSlider&(Editor&)> knob;
        // Compared against the knob's "knob_type" property, as text.
        const char* knobType;
        float valueFontHeight;
        // The colour the knob gives to Slider::textBoxTextColourId.
        juce::Colour readoutColour;
        ReadoutKind readout;
        const char* parameterID; // null for the tuning knobs, which no parameter drives
    };

// The same shape as QEL_CHILD, typed as InteractiveSlider so that the knob's own fields can be
// read.
#define QEL_KNOB(member) #member, [](Editor & e) -> InteractiveSlider& { return qel::test::findWidget<InteractiveSlider> (e, #member); }

    // The white and black locals are read only when the static table is first built; later calls
    // just return it.
    const std::vector<KnobLook>& knobTable()
    {
        const auto white = juce::Colours::white;
        const auto black = juce::Colours::black;

        static const std::vector<KnobLook> table {
            { QEL_KNOB (tubeMixKnob), "red", 26.0f, white, ReadoutKind::percentTwoDecimals, ParameterIds::tubeMix },
            { QEL_KNOB (tapeMixKnob), "orange", 26.0f, white, ReadoutKind::percentTwoDecimals, ParameterIds::tapeMix },
            { QEL_KNOB (toneTiltKnob), "white", 14.0f, black, ReadoutKind::wholeNumberPercent, ParameterIds::toneTilt },
            { QEL_KNOB (inputGainKnob), "black", 14.0f, white, ReadoutKind::none, ParameterIds::inputGain },
            { QEL_KNOB (outputGainKnob), "black", 14.0f, white, ReadoutKind::none, ParameterIds::outputGain },
            { QEL_KNOB (lowCutKnob), "white", 16.0f, black, ReadoutKind::wholeNumber, ParameterIds::outLowCutFreq },
            { QEL_KNOB (globalMixKnob), "white", 16.0f, black, ReadoutKind::wholeNumberPercent, ParameterIds::globalMix },
            { QEL_KNOB (highCutKnob), "white", 16.0f, black, ReadoutKind::wholeNumber, ParameterIds::outHighCutFreq },
            { QEL_KNOB (v3AmountKnob), "white", 14.0f, black, ReadoutKind::none, nullptr },
            { QEL_KNOB (trafoDriveKnob), "white", 14.0f, black, ReadoutKind::wholeNumberPercent, nullptr },
        };

        return table;
    }

    // One caption row. letsClicksThrough means the label does not take clicks on itself, so they
    // reach what lies below it.
    struct CaptionLook
    {
        const char* name;
        std::function<juce::Label&(Editor&)> label;
        const char* text;
        bool bold;
        juce::Colour colour;
        bool letsClicksThrough;
    };

// The same shape as QEL_CHILD, typed as juce::Label.
#define QEL_LABEL(member) #member, [](Editor & e) -> juce::Label& { return qel::test::findWidget<juce::Label> (e, #member); }

    // Adds nothing to the editor fixture; it gives the layout tests their own suite name.
    class EditorLayout : public qel::test::EditorFixture
    {
    };
} // namespace

//==============================================================================
TEST_F (EditorLayout, WindowIsAFixed752By384)
{
    // A fixed size that the user cannot change.
    EXPECT_EQ (editor->getWidth(), 752);
    EXPECT_EQ (editor->getHeight(), 384);
    EXPECT_FALSE (editor->isResizable());

    // The embedded background, drawn at half its size to fill the window.
    const auto background = qel::test::embeddedBackground();
    // The artwork is exactly twice the window in each direction (1504 by 768 against 752 by 384).
    EXPECT_EQ (background.getWidth(), 1504);
    EXPECT_EQ (background.getHeight(), 768);

    // A transparent image at window size into which only the editor's own paint is drawn; its
    // children are not painted, so the comparison sees the background alone.
    juce::Image painted (juce::Image::ARGB, 752, 384, true);
    {
        juce::Graphics g (painted);
        editor->paint (g);
    }

    const auto expected = qel::test::backgroundAtWindowSize();

    // Every 7th pixel both ways, 108 columns by 55 rows, that is 5940 samples; ASSERT stops at the
    // first mismatch and reports its x and y.
    for (int y = 0; y < 384; y += 7)
        for (int x = 0; x < 752; x += 7)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}

// For each table row: the parent, the bounds relative to that parent, and the visibility at start.
TEST_F (EditorLayout, EveryChildSitsInItsParentAtItsBounds)
{
    for (const auto& row : layoutTable())
    {
        auto& child = row.child (*editor);
        SCOPED_TRACE (row.name);
        EXPECT_EQ (child.getParentComponent(), &parentOf (*editor, row.parent));
        EXPECT_EQ (child.getBounds(), row.bounds);
        EXPECT_EQ (child.isVisible(), row.visibleAtStart);
    }

    // The load flash waits hidden on the editor.
    EXPECT_EQ (widget<EphemeralOverlay> ("presetLoadFlash").getParentComponent(), editor.get());
    EXPECT_FALSE (widget<EphemeralOverlay> ("presetLoadFlash").isVisible());
}

// The bar is seven buttons 34 high at y 15. The pairs prev/display/next and A/B touch edge to
// edge, and 12-pixel gaps separate the groups, so bypass (50 wide) ends at 704, 48 short of the
// window's edge.
TEST_F (EditorLayout, PresetBarRunsRightAlignedFromBypass)
{
    struct Span
    {
        juce::Component* button;
        int left, right;
    };

    // Left is getX and right is getRight, which is x plus width: the display's 206 plus 276 gives
    // 482.
    const Span spans[] {
        { &widget<BarButton> ("prevPresetButton"), 172, 206 },
        { &widget<BarButton> ("presetDisplay"), 206, 482 },
        { &widget<BarButton> ("nextPresetButton"), 482, 516 },
        { &widget<BarButton> ("slotAButton"), 528, 562 },
        { &widget<BarButton> ("slotBButton"), 562, 596 },
        { &widget<BarButton> ("advancedPanelButton"), 608, 642 },
        { &widget<BarButton> ("bypassButton"), 654, 704 },
    };

    for (const auto& span : spans)
    {
        SCOPED_TRACE (span.button->getName() + " " + juce::String (span.left));
        EXPECT_EQ (span.button->getX(), span.left);
        EXPECT_EQ (span.button->getRight(), span.right);
        EXPECT_EQ (span.button->getY(), 15);
        EXPECT_EQ (span.button->getHeight(), 34);
    }
}

// A child's index is its paint order: index 0 is drawn first and the last one on top. The list
// therefore has the level meter above both overlays, and the info panel above the advanced and
// tuning panels.
TEST_F (EditorLayout, ChildrenAreStackedInTheirOrder)
{
    const juce::Component* expected[] {
        &widget<InteractiveSlider> ("tubeMixKnob"),
        &widget<InteractiveSlider> ("tapeMixKnob"),
        &widget<InteractiveSlider> ("inputGainKnob"),
        &widget<InteractiveSlider> ("toneTiltKnob"),
        &widget<InteractiveSlider> ("outputGainKnob"),
        &widget<InfoPanel> ("advancedPanel"),
        &widget<InfoPanel> ("tuningPanel"),
        &widget<InfoPanel> ("infoPanel"),
        &widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway"),
        &widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"),
        &widget<BarButton> ("prevPresetButton"),
        &widget<BarButton> ("nextPresetButton"),
        &widget<BarButton> ("presetDisplay"),
        &widget<BarButton> ("slotAButton"),
        &widget<BarButton> ("slotBButton"),
        &widget<BarButton> ("advancedPanelButton"),
        &widget<BarButton> ("bypassButton"),
        &widget<EphemeralOverlay> ("bypassOverlay"),
        &widget<EphemeralOverlay> ("presetLoadFlash"),
        &widget<LEDBar> ("levelMeter"),
    };

    // The count is asserted first, so that a child added to the editor or missing from it stops
    // the test before the loop compares positions.
    ASSERT_EQ (editor->getNumChildComponents(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
        EXPECT_EQ (editor->getChildComponent (i), expected[i]) << "position " << i;
}

TEST_F (EditorLayout, BarAndPanelButtonsCarryTheirTextFontAndShape)
{
    // For each button row: text, font height and typeface, corner radius and rounded corners, and
    // keyboard focus.
    for (const auto& row : buttonTable())
    {
        auto& button = row.button (*editor);
        SCOPED_TRACE (row.name);
        EXPECT_EQ (button.getButtonText(), row.text);
        EXPECT_FLOAT_EQ (button.getFont().getHeight(), row.fontHeight);
        EXPECT_EQ (button.getFont().getTypefaceName(), "Montserrat");
        EXPECT_FLOAT_EQ (button.getCornerRadius(), row.cornerRadius);

        const auto corners = button.getRoundedCorners();
        EXPECT_EQ (corners.topLeft, row.corners.topLeft);
        EXPECT_EQ (corners.topRight, row.corners.topRight);
        EXPECT_EQ (corners.bottomLeft, row.corners.bottomLeft);
        EXPECT_EQ (corners.bottomRight, row.corners.bottomRight);

        EXPECT_EQ (button.getWantsKeyboardFocus(), row.takesKeyboardFocus);
    }

    // Only "+", BYP, TRAFO and TONE toggle themselves; the display fires on mouse-down.
    for (auto* b : { &widget<BarButton> ("advancedPanelButton"), &widget<BarButton> ("bypassButton"), &widget<BarButton> ("trafoButton"), &widget<BarButton> ("toneButton") })
        EXPECT_TRUE (b->getClickingTogglesState()) << b->getButtonText();

    // These buttons must leave their toggle state to the editor's code; a click does not flip it.
    for (auto* b : { &widget<BarButton> ("prevPresetButton"), &widget<BarButton> ("presetDisplay"), &widget<BarButton> ("slotAButton"), &widget<BarButton> ("clipModeButton"),
                     &widget<BarButton> ("v3Button"), &widget<BarButton> ("manualButton") })
        EXPECT_FALSE (b->getClickingTogglesState()) << b->getButtonText();

    // The display fires on mouse-down, and it carries the isPresetDisplay property that sets it
    // apart from the other bar buttons.
    EXPECT_TRUE (widget<BarButton> ("presetDisplay").getTriggeredOnMouseDown());
    EXPECT_TRUE ((bool) widget<BarButton> ("presetDisplay").getProperties()["isPresetDisplay"]);
    // Slot A starts as the selected compare slot and slot B does not.
    EXPECT_TRUE (widget<BarButton> ("slotAButton").isSelected());
    EXPECT_FALSE (widget<BarButton> ("slotBButton").isSelected());

    // The info panel's buttons are filled in the panel colours; SHORTCUTS starts lit.
    EXPECT_EQ (qel::test::EditorFixture::hoverColourOf (widget<BarButton> ("manualButton")), 0xff4c4c4cu);
    EXPECT_EQ (qel::test::EditorFixture::hoverColourOf (widget<BarButton> ("websiteButton")), 0xff4c4c4cu);
    EXPECT_EQ (qel::test::EditorFixture::hoverColourOf (widget<BarButton> ("shortcutsButton")), 0xffdc91c2u);
    EXPECT_TRUE (widget<BarButton> ("shortcutsButton").getToggleState());
}

TEST_F (EditorLayout, KnobsCarryTheirFaceReadoutAndBinding)
{
    // For each knob row: style, text box, face type, readout font and colour, the readout kind
    // and, when a parameter drives the knob, its binding.
    for (const auto& row : knobTable())
    {
        auto& knob = row.knob (*editor);
        SCOPED_TRACE (row.name);

        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob.getProperties()["knob_type"].toString(), row.knobType);
        EXPECT_FLOAT_EQ (knob.valueFontHeight, row.valueFontHeight);
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), row.readoutColour);

        const auto& properties = knob.getProperties();

        // Each readout kind pins the decimal places, the suffix and the two display flags; the
        // none kind only checks that both flags are absent.
        switch (row.readout)
        {
            case ReadoutKind::percentTwoDecimals:
                EXPECT_EQ (knob.getNumDecimalPlacesToDisplay(), 2);
                EXPECT_EQ (knob.getTextValueSuffix(), "");
                EXPECT_FALSE ((bool) properties["integerDisplay"]);
                EXPECT_TRUE ((bool) properties["percentDisplay"]);
                break;
            case ReadoutKind::wholeNumber:
                EXPECT_EQ (knob.getNumDecimalPlacesToDisplay(), 0);
                EXPECT_EQ (knob.getTextValueSuffix(), "");
                EXPECT_TRUE ((bool) properties["integerDisplay"]);
                EXPECT_FALSE ((bool) properties["percentDisplay"]);
                break;
            case ReadoutKind::wholeNumberPercent:
                EXPECT_EQ (knob.getNumDecimalPlacesToDisplay(), 0);
                EXPECT_EQ (knob.getTextValueSuffix(), "%");
                EXPECT_TRUE ((bool) properties["integerDisplay"]);
                EXPECT_TRUE ((bool) properties["percentDisplay"]);
                break;
            case ReadoutKind::none:
                EXPECT_FALSE (properties.contains ("integerDisplay"));
                EXPECT_FALSE (properties.contains ("percentDisplay"));
                break;
        }

        // Knobs with no parameter ID (the tuning knobs) have no binding to check.
        if (row.parameterID == nullptr)
            continue;

        // Bound: the knob has the parameter's range and follows it both ways.
        auto& parameter = this->parameter (row.parameterID);
        const auto range = parameter.getNormalisableRange();
        EXPECT_DOUBLE_EQ (knob.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (knob.getMaximum(), range.end);

        // Sets normalised 0.3 and pumps messages before reading, so that the posted update has
        // reached the knob. The tolerance is 1e-3 of the range's span; for a range of 0 to 100
        // that is 0.1.
        parameter.setValueNotifyingHost (0.3f);
        qel::test::pumpMessages();
        EXPECT_NEAR (knob.getValue(), parameter.convertFrom0to1 (parameter.getValue()), 1.0e-3 * (range.end - range.start));

        // The other way: the knob takes the real value at normalised 0.8 with a synchronous
        // notification, so the parameter can be read at once, within 0.01.
        knob.setValue (range.convertFrom0to1 (0.8f), juce::sendNotificationSync);
        EXPECT_NEAR (parameter.getValue(), 0.8f, 0.01f);

        // The knob shows the parameter's own value text (the cut filters' OFF, for example).
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), parameter.getCurrentValueAsText());
    }

    // Reads the text for a real value of 0 directly, whatever the knob now holds after the loop.
    EXPECT_EQ (widget<InteractiveSlider> ("lowCutKnob").getTextFromValue (0.0), "OFF");
}

TEST_F (EditorLayout, CaptionsCarryTheirTextFontAndColour)
{
    const auto white = juce::Colours::white;
    // All captions share a 16-point centred font. Only the version label is bold, and only the
    // three knob captions in the advanced panel take clicks on themselves.
    const std::vector<CaptionLook> captions {
        { QEL_LABEL (lowCutLabel), "hpf", false, white, false },
        { QEL_LABEL (mixLabel), "mix", false, white, false },
        { QEL_LABEL (highCutLabel), "lpf", false, white, false },
        { QEL_LABEL (versionLabel), "Qel v1.3.4", true, juce::Colour (0xffec5a37), true },
        { QEL_LABEL (v3AmountLabel), "v3 amt", false, white, true },
        { QEL_LABEL (trafoDriveLabel), "trafo", false, white, true },
    };

    for (const auto& row : captions)
    {
        auto& label = row.label (*editor);
        SCOPED_TRACE (row.name);
        EXPECT_EQ (label.getText(), row.text);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 16.0f);
        EXPECT_EQ (label.getFont().isBold(), row.bold);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), row.colour);
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);

        // The call writes both flags; only the flag for clicks on the label itself is compared.
        bool clicksSelf = true, clicksChildren = true;
        label.getInterceptsMouseClicks (clicksSelf, clicksChildren);
        EXPECT_EQ (clicksSelf, ! row.letsClicksThrough);
    }
}

TEST_F (EditorLayout, OverlaysAndHitBoxAreSetUpAsTheyStart)
{
    // The bypass veil ignores clicks on itself, so the controls below it can still be used.
    bool clicksSelf = true, clicksChildren = true;
    auto& veil = widget<EphemeralOverlay> ("bypassOverlay");
    veil.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_EQ (veil.fillColour, juce::Colours::black);
    EXPECT_FLOAT_EQ (veil.cornerRadius, 0.0f);

    auto& loadFlash = widget<EphemeralOverlay> ("presetLoadFlash");
    EXPECT_EQ (loadFlash.fillColour, juce::Colours::white);
    // The load flash rounds neither its top-left nor its bottom-right corner.
    EXPECT_FALSE (loadFlash.roundTopLeft || loadFlash.roundBottomRight);

    // The logo's hit-box draws nothing of the window's look.
    auto& hitBox = widget<InfoPanelToggleHitboxButton> ("infoPanelToggle");
    EXPECT_EQ (hitBox.getButtonText(), "");
    EXPECT_FALSE (hitBox.getWantsKeyboardFocus());
    // The hit-box has its own look-and-feel rather than the editor's, and a transparent button
    // colour.
    EXPECT_NE (&hitBox.getLookAndFeel(), &editor->getLookAndFeel());
    EXPECT_EQ (hitBox.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);

    // The editor uses PhatLookAndFeel, and the knobs draw with that same object.
    EXPECT_NE (dynamic_cast<PhatLookAndFeel*> (&editor->getLookAndFeel()), nullptr);
    EXPECT_EQ (&widget<InteractiveSlider> ("tubeMixKnob").getLookAndFeel(), &editor->getLookAndFeel());
    EXPECT_FALSE (widget<InfoPanel> ("tuningPanel").isVisible());
    EXPECT_FALSE (widget<LEDBar> ("levelMeter").isOpaque());
    EXPECT_FALSE (widget<InfoPanel> ("advancedPanel").isOpaque());
}

TEST_F (EditorLayout, BypassOnWhenTheWindowOpensShowsTheVeilAtOnce)
{
    // The editor is rebuilt after bypass is set, so the check is on what a new editor does with a
    // bypass that is already on.
    closeEditor();
    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    openEditor();

    EXPECT_TRUE (widget<EphemeralOverlay> ("bypassOverlay").isVisible());
    // Alpha 0.8, within one 8-bit step (1/255 is about 0.0039).
    EXPECT_NEAR (widget<EphemeralOverlay> ("bypassOverlay").getAlpha(), 0.8f, 1.0f / 255.0f);
    // No timer is running, so the veil appeared at full strength at once rather than fading in.
    EXPECT_FALSE (widget<EphemeralOverlay> ("bypassOverlay").isTimerRunning());
    EXPECT_TRUE (widget<BarButton> ("bypassButton").getToggleState());

    // The veil lies over the knobs and the meter.
    EXPECT_GT (editor->getIndexOfChildComponent (&widget<EphemeralOverlay> ("bypassOverlay")),
               editor->getIndexOfChildComponent (&widget<LEDBar> ("levelMeter")));
}
