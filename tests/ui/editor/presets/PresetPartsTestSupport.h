#pragma once

#include "engine/QelAudioProcessor.h"
#include "engine/parameters/ParameterIds.h"
#include "tests/state/presets/PresetTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/editor/PopUpTestSupport.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/editor/common/CalloutBoxes.h"
#include "ui/editor/common/DialogTracker.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/editor/presets/PresetBar.h"
#include "ui/editor/presets/PresetBrowser.h"
#include "ui/editor/presets/PresetList.h"
#include "ui/editor/presets/PresetSaveDelete.h"
#include "ui/toolkit/DialogContents.h"
#include "ui/toolkit/EmbeddedDialog.h"
#include "ui/toolkit/PresetBrowserList.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace qel::test
{
    /** The component the preset parts work over in the window's place: the embedded dialogs
        report to it, and it keeps their count in a DialogTracker as the window does. */
    class DialogWindow : public juce::Component, public VelquinDialog::DialogNotificationTarget
    {
    public:
        DialogWindow() { setSize (EditorGeometry::editorWidth, EditorGeometry::editorHeight); }
        ~DialogWindow() override { dialogs.freeOpenDialogs(); }

        void dialogOpened (juce::Component* host) override { dialogs.dialogOpened (host); }
        void dialogClosed (juce::Component* host) override { dialogs.dialogClosed (host); }

        DialogTracker dialogs { *this };
    };

    /** Deletes what earlier tests left in the presets folder below the temporary HOME, before the
        processor installs the factory presets again: every test starts from those alone. */
    struct ShippedPresetsOnly
    {
        ShippedPresetsOnly()
        {
            const auto root = presetsRoot();
            root.getChildFile ("User").deleteRecursively();

            for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*"))
                if (! file.getFileName().startsWithChar ('.'))
                    file.deleteFile();
        }

        static juce::File presetsRoot()
        {
            return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Velquin/Qel/Presets");
        }
    };

    /** The four preset parts built without the window, over the real compare slots and preset
        store of a processor (presets below the test's temporary HOME), wired among themselves as
        the window wires them; what they ask of the window and the other parts is counted. */
    class PresetPartsFixture : public ::testing::Test, private ShippedPresetsOnly
    {
    protected:
        using ShippedPresetsOnly::presetsRoot;

        PresetPartsFixture()
        {
            bar.onLoadBegins = [this]
            { browser.closeIfOpen(); };
            bar.requestDisplayRefresh = [this]
            { ++displayRefreshRequests; };
            bar.refreshPanelButtons = [this]
            { ++panelButtonRefreshes; };

            browser.onOpening = [this]
            { ++otherPopupCloses; };
            browser.onPresetChosen = [this] (const juce::String& id)
            { bar.loadListedPreset (id); };
            browser.onSaveChosen = [this]
            { saveDelete.showSavePresetDialog(); };
            browser.onDeleteChosen = [this]
            { saveDelete.showDeletePresetDialog(); };

            saveDelete.onOpening = [this]
            { ++otherPopupCloses; };
            saveDelete.loadPreset = [this] (const juce::String& id)
            { bar.loadPreset (id); };
            saveDelete.refreshPresetDisplay = [this]
            { bar.refreshPresetDisplay(); };

            // The window's children, in its order, where the window puts them.
            for (auto* button : { &bar.prevPresetButton, &bar.nextPresetButton, &bar.presetDisplay })
                window.addAndMakeVisible (button);

            window.addChildComponent (bar.presetLoadFlash);

            const auto geometry = EditorGeometry::presetBar (window.getWidth());
            bar.prevPresetButton.setBounds (geometry.previous);
            bar.nextPresetButton.setBounds (geometry.next);
            bar.presetDisplay.setBounds (geometry.name);
            window.setVisible (true);
        }

        /** The slots' preset ids and flags, as the window takes them when it opens. */
        void SetUp() override
        {
            presetList.scanPresets();

            for (int slot = 0; slot < 2; ++slot)
            {
                slotCopies.adoptSlotStatus (slot);

                if (slotCopies.slotPresetIdCopy (slot).isEmpty())
                {
                    slotCopies.setSlotPresetIdCopy (slot, presetList.defaultPresetId());
                    slots().setSlotPresetPath (slot, slotCopies.slotPresetIdCopy (slot));
                }
            }

            bar.syncSlotFromProcessor (0);
            bar.syncSlotFromProcessor (1);
        }

        void TearDown() override
        {
            browser.closeIfOpen();
            pumpMessagesFor (200);
        }

        CompareSlots& slots() { return processor->getSlots(); }
        int live() { return slots().liveSlot(); }
        juce::String liveId() { return slotCopies.slotPresetIdCopy (live()); }
        juce::String displayText() const { return bar.presetDisplay.getButtonText(); }

        /** A preset file below the presets root (relative path without extension). */
        static juce::File writePreset (const juce::String& relativeId, const std::vector<std::pair<juce::String, juce::String>>& entries)
        {
            const auto file = presetsRoot().getChildFile (relativeId + ".velquin");
            writeFile (file, presetXml (entries));
            return file;
        }

        juce::RangedAudioParameter& parameter (const char* id)
        {
            auto* p = processor->parameters.getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        float valueOf (const char* id)
        {
            auto& p = parameter (id);
            return p.convertFrom0to1 (p.getValue());
        }

        void setValue (const char* id, float realValue)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (realValue));
        }

        /** A change of a parameter as the window reports it to the bar: the slot copies take the
            live slot's dirty flag (unless a load or switch has just happened) and the name shows it. */
        void reportChange (const char* id, float realValue)
        {
            setValue (id, realValue);
            pumpMessages();
            slotCopies.copyLiveSlotDirtyFlag();
            bar.refreshPresetDisplay();
        }

        /** A knob move well after any load or switch, as a user makes it. */
        void editByHand (const char* id, float realValue)
        {
            clock.set (juce::jmax (clock.now(), slotCopies.dirtyDisplaySuppressedUntil()));
            processor->clearDirtySuppression();
            reportChange (id, realValue);
        }

        //==============================================================================
        VelquinDialog::EmbeddedDialogHost* openDialogHost() const { return openDialogHostOver (window); }

        template <typename ContentType>
        ContentType* openDialog() const
        {
            return openDialogOver<ContentType> (window);
        }

        /** Title and message of the open confirm dialog, or empty texts when none is open. */
        std::pair<juce::String, juce::String> confirmText() const { return confirmTextOver (window); }

        static void click (juce::Button& button) { clickAndPump (button); }

        /** Answers the open confirm dialog with OK (true) or CANCEL (false). */
        bool answerConfirm (bool ok) { return answerConfirmOver (window, ok); }

        /** Types a name into the open preset-name dialog and presses SAVE (or CANCEL). */
        bool answerName (const juce::String& name, bool save = true) { return answerNameOver (window, name, save); }

        //==============================================================================
        /** A click on the preset name, as the window passes it on. */
        void clickDisplay()
        {
            browser.handleClick (bar.presetDisplay);
            pumpMessages();
        }

        /** A click on the preset name well after any close of the browser, so that it opens. */
        void openBrowser()
        {
            clock.advance (220);
            clickDisplay();
        }

        juce::CallOutBox* browserBox() const { return browser.getBox(); }

        VelquinDialog::PresetCalloutContent* browserContent() const { return browserContentOf (browserBox()); }

        /** Clicks the visible browser row that shows this label (or of this kind when label is empty). */
        bool clickBrowserRow (int kind, const juce::String& label = {}) { return clickBrowserRowOf (browserContent(), kind, label); }

        static bool hoverLocked (juce::Component& button) { return (bool) button.getProperties()["menuHoverLock"]; }

        std::vector<juce::String> catalogueIds() const
        {
            std::vector<juce::String> ids;

            for (const auto& entry : presetList.entries())
                ids.push_back (entry.id);

            return ids;
        }

        //==============================================================================
        ManualUiClock clock;
        std::unique_ptr<QelAudioProcessor> processor = std::make_unique<QelAudioProcessor>();
        DialogWindow window;
        struct : juce::ComponentListener
        {
        } boxListener;
        CalloutBoxes calloutBoxes { window, boxListener };
        bool isClosing = false;
        SlotCopies slotCopies { processor->getSlots() };
        PresetList presetList { processor->getPresets() };
        PresetBar bar { processor->getSlots(), processor->getPresets(), slotCopies, presetList, window.dialogs };
        PresetBrowser browser { processor->getSlots(), slotCopies, presetList, calloutBoxes, bar.prevPresetButton, bar.presetDisplay,
                                bar.nextPresetButton, isClosing };
        PresetSaveDelete saveDelete { processor->getSlots(), processor->getPresets(), slotCopies, presetList, window.dialogs };

        int displayRefreshRequests = 0, panelButtonRefreshes = 0, otherPopupCloses = 0;
    };
} // namespace qel::test
