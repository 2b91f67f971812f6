// The side panels in the window: their stacking with the overlays and dialogs, the click flashes,
// the dialog bookkeeping, and what a new window starts with.
#include "EditorTestSupport.h"

#include "ui/editor/EditorConstants.h"
#include "ui/toolkit/EmbeddedDialog.h"

namespace
{
    class EditorPanels : public qel::test::EditorFixture
    {
    protected:
        void click (juce::Button& button)
        {
            button.triggerClick();
            qel::test::pumpMessages();
        }

        /** Closing the info panel leaves a 220 ms delayed call behind; a process that ends before
            it runs would leave JUCE's timer for it unfreed, which LeakSanitizer reports. */
        static void letTheClickAwayLayerGo() { qel::test::pumpMessagesFor (300); }

        int stackIndex (juce::Component& c) const { return editor->getIndexOfChildComponent (&c); }

        /** The embedded dialogs open over the editor: their hosts among its children. */
        int openDialogCount() const
        {
            int count = 0;

            for (auto* child : editor->getChildren())
                if (dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (child) != nullptr)
                    ++count;

            return count;
        }

        /** The host of the dialog in front (the highest in the editor's stack), or null. */
        juce::Component* frontDialogHost() const
        {
            for (int i = editor->getNumChildComponents(); --i >= 0;)
                if (auto* host = dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (editor->getChildComponent (i)))
                    return host;

            return nullptr;
        }

        /** Whether a click away from the open info panel closes it (no dialog counts as open);
            the panel is open again afterwards. */
        bool clickAwayClosesTheInfoPanel()
        {
            auto& panel = widget<InfoPanel> ("infoPanel");
            EXPECT_TRUE (panel.isVisible());
            widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").onMouseDown();
            const auto closed = ! panel.isVisible();

            if (closed)
                click (widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"));

            return closed;
        }

        /** Opens an empty embedded dialog over the editor; the returned function decides it. */
        std::function<void (int)> openDialog()
        {
            std::function<void (int)> finishIt;
            VelquinDialog::showEmbeddedDialog<VelquinDialog::VelquinModalContent> (
                editor.get(),
                []
                {
                    auto* content = new VelquinDialog::VelquinModalContent();
                    content->setSize (200, 100);
                    return content;
                },
                [&finishIt] (auto*, juce::Component*, std::function<void (int)> finish)
                { finishIt = std::move (finish); },
                [] (auto*, int) {});
            return finishIt;
        }
    };
} // namespace

TEST_F (EditorPanels, OpeningTheEditorResetsTheTrafoDriveOnly)
{
    processor->getTuning().trafoDrivePercent = 130.0f;
    processor->getTuning().v3Amount = 3.0f;
    processor->getTuning().v3Enabled = true;

    closeEditor();
    openEditor();

    EXPECT_FLOAT_EQ (processor->getTuning().trafoDrivePercent.load(), 100.0f);
    EXPECT_DOUBLE_EQ (widget<InteractiveSlider> ("trafoDriveKnob").getValue(), 100.0);
    EXPECT_FLOAT_EQ (processor->getTuning().v3Amount.load(), 3.0f);
    EXPECT_DOUBLE_EQ (widget<InteractiveSlider> ("v3AmountKnob").getValue(), 3.0);
    EXPECT_EQ (widget<BarButton> ("v3Button").getButtonText(), "V3 ON");
}

TEST_F (EditorPanels, ParameterSwitchesReachTheirParametersThroughTheirAttachments)
{
    click (widget<BarButton> ("trafoButton"));
    EXPECT_LT (parameter (ParameterIds::trafoOn).getValue(), 0.5f);
    EXPECT_EQ (hoverColourOf (widget<BarButton> ("trafoButton")), 0xff4c4c4cu);

    click (widget<BarButton> ("toneButton"));
    EXPECT_GT (parameter (ParameterIds::tonePost).getValue(), 0.5f);
    EXPECT_EQ (widget<BarButton> ("toneButton").getButtonText(), "TONE: POST");

    click (widget<BarButton> ("bypassButton"));
    EXPECT_GT (parameter (ParameterIds::bypassOn).getValue(), 0.5f);
    EXPECT_TRUE (widget<EphemeralOverlay> ("bypassOverlay").isVisible());
}

TEST_F (EditorPanels, LogoOpensTheInfoPanelAndAClickElsewhereClosesIt)
{
    click (widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"));
    EXPECT_TRUE (widget<InfoPanel> ("infoPanel").isVisible());
    EXPECT_TRUE (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").isVisible());

    // The click-away layer covers everything but lies right below the panel.
    EXPECT_EQ (stackIndex (widget<InfoPanel> ("infoPanel")), editor->getNumChildComponents() - 1);
    EXPECT_EQ (stackIndex (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway")), stackIndex (widget<InfoPanel> ("infoPanel")) - 1);
    EXPECT_EQ (editor->getComponentAt (112, 208), &widget<InfoPanel> ("infoPanel")); // the tube knob is behind the panel
    EXPECT_EQ (editor->getComponentAt (400, 200), &widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway"));

    // A click on a panel button keeps the panel open; SHORTCUTS flips the processor's switch.
    click (widget<BarButton> ("shortcutsButton"));
    EXPECT_TRUE (widget<InfoPanel> ("infoPanel").isVisible());
    EXPECT_FALSE (processor->areShortcutsEnabled());

    const auto tubeBefore = widget<InteractiveSlider> ("tubeMixKnob").getValue();
    widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").onMouseDown();
    EXPECT_FALSE (widget<InfoPanel> ("infoPanel").isVisible());
    EXPECT_DOUBLE_EQ (widget<InteractiveSlider> ("tubeMixKnob").getValue(), tubeBefore);

    // The layer lingers for a second click, which then does nothing.
    EXPECT_TRUE (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").isVisible());
    widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").onMouseDown();
    EXPECT_FALSE (widget<InfoPanel> ("infoPanel").isVisible());

    letTheClickAwayLayerGo();
    EXPECT_FALSE (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").isVisible());
}

TEST_F (EditorPanels, ClickAwayDoesNotCloseTheInfoPanelWhileADialogIsOpen)
{
    click (widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"));
    auto finish = openDialog();
    ASSERT_EQ (openDialogCount(), 1);

    widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").onMouseDown();
    EXPECT_TRUE (widget<InfoPanel> ("infoPanel").isVisible());

    finish (0);
    qel::test::pumpMessages();
    EXPECT_EQ (openDialogCount(), 0);

    widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").onMouseDown();
    EXPECT_FALSE (widget<InfoPanel> ("infoPanel").isVisible());

    letTheClickAwayLayerGo();
    EXPECT_FALSE (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").isVisible());
}

TEST_F (EditorPanels, PlusOpensAndClosesTheAdvancedPanel)
{
    click (widget<BarButton> ("advancedPanelButton"));
    EXPECT_TRUE (widget<InfoPanel> ("advancedPanel").isVisible());
    EXPECT_EQ (widget<BarButton> ("advancedPanelButton").getButtonText(), "-");
    EXPECT_FLOAT_EQ (widget<InfoPanel> ("advancedPanel").getAlpha(), 1.0f); // the first opening shows it at once

    click (widget<BarButton> ("advancedPanelButton"));
    EXPECT_FALSE (widget<InfoPanel> ("advancedPanel").isVisible());
    EXPECT_EQ (widget<BarButton> ("advancedPanelButton").getButtonText(), "+");
}

TEST_F (EditorPanels, TuningPanelCoversTheAdvancedPanelWithoutFading)
{
    click (widget<BarButton> ("advancedPanelButton"));
    pressG();

    EXPECT_TRUE (widget<InfoPanel> ("tuningPanel").isVisible());
    EXPECT_EQ (widget<InfoPanel> ("tuningPanel").getBounds(), widget<InfoPanel> ("advancedPanel").getBounds());
    EXPECT_GT (stackIndex (widget<InfoPanel> ("tuningPanel")), stackIndex (widget<InfoPanel> ("advancedPanel")));
    EXPECT_EQ (editor->getComponentAt (534, 192), &widget<InfoPanel> ("tuningPanel"));
    EXPECT_EQ (widget<BarButton> ("advancedPanelButton").getButtonText(), "-");

    pressG();
    EXPECT_FALSE (widget<InfoPanel> ("tuningPanel").isVisible());
    EXPECT_TRUE (widget<InfoPanel> ("advancedPanel").isVisible());
    EXPECT_EQ (editor->getComponentAt (534, 192), &widget<InfoPanel> ("advancedPanel"));
}

TEST_F (EditorPanels, OverlayOrderPutsDialogInfoPanelsAndVeilInTheirPlaces)
{
    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    click (widget<BarButton> ("advancedPanelButton"));
    pressG();
    click (widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"));
    auto finish = openDialog();
    ASSERT_EQ (openDialogCount(), 1);

    auto* host = frontDialogHost();
    const auto top = editor->getNumChildComponents() - 1;

    EXPECT_EQ (editor->getIndexOfChildComponent (host), top);
    EXPECT_EQ (stackIndex (widget<InfoPanel> ("infoPanel")), top - 1);
    EXPECT_EQ (stackIndex (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway")), top - 2);
    EXPECT_LT (stackIndex (widget<InfoPanel> ("tuningPanel")), stackIndex (widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway")));
    EXPECT_LT (stackIndex (widget<InfoPanel> ("advancedPanel")), stackIndex (widget<InfoPanel> ("tuningPanel")));
    EXPECT_LT (stackIndex (widget<EphemeralOverlay> ("bypassOverlay")), stackIndex (widget<InfoPanel> ("advancedPanel")));
    EXPECT_GT (stackIndex (widget<EphemeralOverlay> ("bypassOverlay")), stackIndex (widget<LEDBar> ("levelMeter")));
    EXPECT_GT (stackIndex (widget<EphemeralOverlay> ("bypassOverlay")), stackIndex (widget<BarButton> ("bypassButton")));
    EXPECT_EQ (host->getBounds(), editor->getLocalBounds());

    // Re-stacking after a change (the processor's change message re-stacks the layers) keeps the
    // dialog on top.
    processor->requestUIUpdate();
    qel::test::pumpMessages();
    EXPECT_EQ (editor->getIndexOfChildComponent (host), editor->getNumChildComponents() - 1);
    editor->resized();
    EXPECT_EQ (editor->getIndexOfChildComponent (host), editor->getNumChildComponents() - 1);

    finish (0);
    qel::test::pumpMessages();
}

TEST_F (EditorPanels, ClickFlashJoinsTheClickedButtonAndStaysBelowAnOpenDialog)
{
    // A, the live slot already: the click changes no parameter, so no panel toggle flashes after
    // it, as a preset load that flips TRAFO or TONE would (their attachments report a click).
    click (widget<BarButton> ("slotAButton"));
    auto& flash = widget<EphemeralOverlay> ("clickFlash");
    EXPECT_EQ (flash.getParentComponent(), editor.get());
    EXPECT_EQ (flash.getBounds(), widget<BarButton> ("slotAButton").getBounds());
    EXPECT_TRUE (flash.isVisible());
    EXPECT_FLOAT_EQ (flash.peakAlpha, 0.4f);
    EXPECT_EQ (flash.fadeInMs, 60);
    EXPECT_EQ (flash.fadeOutMs, 260);
    EXPECT_EQ (flash.repeats, 1);
    EXPECT_TRUE (flash.roundTopLeft);
    EXPECT_FALSE (flash.roundTopRight);

    // A panel button's flash moves into the panel.
    click (widget<BarButton> ("advancedPanelButton"));
    click (widget<BarButton> ("clipModeButton"));
    EXPECT_EQ (flash.getParentComponent(), &widget<InfoPanel> ("advancedPanel"));
    EXPECT_EQ (flash.getBounds(), widget<BarButton> ("clipModeButton").getBounds());
    EXPECT_EQ (editor->getIndexOfChildComponent (&flash), -1);

    // The preset display does not flash on a click.
    flash.setVisible (false);
    click (widget<BarButton> ("presetDisplay"));
    EXPECT_FALSE (flash.isVisible());

    auto finish = openDialog();
    editor->buttonClicked (&widget<BarButton> ("slotAButton")); // the live slot: a flash only
    EXPECT_EQ (flash.getParentComponent(), editor.get());
    EXPECT_EQ (flash.getBounds(), widget<BarButton> ("slotAButton").getBounds());
    EXPECT_LT (stackIndex (flash), editor->getIndexOfChildComponent (frontDialogHost()));

    // The C key's copy of A onto B flashes B twice.
    editor->handleCommandMessage ((int) QelAudioProcessorEditor::CommandIds::copySlotToOther);
    EXPECT_EQ (flash.getBounds(), widget<BarButton> ("slotBButton").getBounds());
    EXPECT_EQ (flash.repeats, 2);

    editor->buttonClicked (&widget<BarButton> ("nextPresetButton")); // loads the next preset: the name flashes
    EXPECT_EQ (widget<EphemeralOverlay> ("presetLoadFlash").getBounds(), widget<BarButton> ("presetDisplay").getBounds());
    EXPECT_TRUE (widget<EphemeralOverlay> ("presetLoadFlash").isVisible());
    EXPECT_LT (stackIndex (widget<EphemeralOverlay> ("presetLoadFlash")), editor->getIndexOfChildComponent (frontDialogHost()));

    finish (0);
    qel::test::pumpMessages();
}

TEST_F (EditorPanels, DialogCountNeverGoesBelowZero)
{
    // What the window counts shows in the info panel's click-away, which does nothing while a
    // dialog is open.
    click (widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"));

    auto finishFirst = openDialog();
    auto* first = frontDialogHost();
    auto finishSecond = openDialog();
    auto* second = frontDialogHost();
    EXPECT_EQ (openDialogCount(), 2);
    EXPECT_NE (second, first);
    EXPECT_EQ (editor->getIndexOfChildComponent (second), editor->getNumChildComponents() - 1);

    finishFirst (1);
    EXPECT_EQ (openDialogCount(), 1);
    EXPECT_EQ (frontDialogHost(), second); // the second is still the one in front
    EXPECT_EQ (editor->getIndexOfChildComponent (second), editor->getNumChildComponents() - 1);
    EXPECT_FALSE (clickAwayClosesTheInfoPanel());

    finishSecond (0);
    qel::test::pumpMessages();
    EXPECT_EQ (openDialogCount(), 0);
    EXPECT_EQ (frontDialogHost(), nullptr);

    // One close too many leaves the count at zero, not below: one opening counts as open again.
    editor->dialogClosed (nullptr);
    EXPECT_TRUE (clickAwayClosesTheInfoPanel());

    // A host that is already gone is only counted.
    editor->dialogOpened (nullptr);
    EXPECT_EQ (openDialogCount(), 0);
    EXPECT_FALSE (clickAwayClosesTheInfoPanel());
    editor->dialogClosed (nullptr);
    EXPECT_TRUE (clickAwayClosesTheInfoPanel());

    widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway").onMouseDown();
    letTheClickAwayLayerGo();
}

TEST_F (EditorPanels, ReopeningLeavesTheSlotDataAndStartsWithEverythingClosed)
{
    click (widget<BarButton> ("advancedPanelButton"));
    click (widget<InfoPanelToggleHitboxButton> ("infoPanelToggle"));
    pressG();

    const auto idA = processor->getSlotPresetPath (0);
    const auto idB = processor->getSlotPresetPath (1);
    const auto baselineA = processor->getSlotBaseline (0);

    closeEditor();
    openEditor();

    EXPECT_EQ (processor->getSlotPresetPath (0), idA);
    EXPECT_EQ (processor->getSlotPresetPath (1), idB);
    EXPECT_EQ (processor->getSlotBaseline (0), baselineA);
    EXPECT_TRUE (processor->getSlots().getSlotStatus (0).hasBaseline);
    EXPECT_TRUE (processor->getSlots().getSlotStatus (1).hasBaseline);

    for (auto* c : std::initializer_list<juce::Component*> { &widget<InfoPanel> ("advancedPanel"), &widget<InfoPanel> ("infoPanel"), &widget<InfoPanel> ("tuningPanel"),
                                                             &widget<InfoPanelClickAwayOverlay> ("infoPanelClickAway") })
        EXPECT_FALSE (c->isVisible());

    EXPECT_EQ (widget<BarButton> ("advancedPanelButton").getButtonText(), "+");
}

TEST_F (EditorPanels, EmptySlotPresetIdsAreFilledWithTheDefaultAndWrittenBack)
{
    closeEditor();
    processor->setSlotPresetPath (1, {});
    openEditor();

    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Default");

    // B shows the id the window filled in.
    editor->buttonClicked (&widget<BarButton> ("slotBButton"));
    qel::test::pumpMessages();
    EXPECT_EQ (widget<BarButton> ("presetDisplay").getButtonText(), " Default ");
}

TEST (EditorWebLinks, AreFixedHttpsAddressesOnAnExampleDomain)
{
    for (const juce::String url : { EditorConstants::manualsPageUrl, EditorConstants::homePageUrl })
    {
        SCOPED_TRACE (url);
        EXPECT_TRUE (url.startsWith ("https://"));
        EXPECT_FALSE (url.containsAnyOf ("\"$`\\"));
        EXPECT_FALSE (url.containsAnyOf (" \t\r\n'<>"));

        const juce::URL parsed (url);
        EXPECT_EQ (parsed.getScheme(), "https");
        const auto domain = parsed.getDomain();
        EXPECT_TRUE (domain == "example.com" || domain.endsWith (".example.com")) << domain;
    }

    EXPECT_NE (juce::String (EditorConstants::manualsPageUrl), juce::String (EditorConstants::homePageUrl));
}
