#pragma once

#include "tests/state/presets/PresetTestSupport.h"
#include "tests/ui/ToolkitTestSupport.h"
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/toolkit/DialogContents.h"
#include "ui/toolkit/PresetBrowserList.h"
#include "ui/toolkit/StateMenu.h"
#include "ui/toolkit/UiClock.h"

#include <vector>

namespace qel::test
{
    /** An open editor over a processor whose user presets start empty, with helpers to write
        presets, read the preset bar and answer the embedded dialogs. */
    class EditorFlowFixture : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            // Every test starts from the shipped presets alone, also when the binary runs them all
            // in one process (and so under one temporary HOME).
            const auto root = presetsRoot();
            root.getChildFile ("User").deleteRecursively();

            for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*"))
                if (! file.getFileName().startsWithChar ('.'))
                    file.deleteFile();

            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();

            // JUCE's one-shot delayed calls (the state menu's dismissal after its fade, the call-out
            // boxes' re-placing) run on real time only; let any that is pending run, so that nothing
            // is left waiting when the process ends.
            pumpMessagesFor (200);
        }

        static juce::File presetsRoot()
        {
            return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Velquin/Qel/Presets");
        }

        /** A preset file below the presets root (relative path without extension). */
        static juce::File writePreset (const juce::String& relativeId, const std::vector<std::pair<juce::String, juce::String>>& entries)
        {
            const auto file = presetsRoot().getChildFile (relativeId + ".velquin");
            writeFile (file, presetXml (entries));
            return file;
        }

        /** Puts the editor on screen (for what needs a showing editor: keyboard focus, fades),
            once the display has mapped it and given it the focus; a test that needs the focus
            still checks that it came. */
        void showInWindow()
        {
            keepX11LibrariesLoaded();
            showWindowWithKeyboardFocus (*editor);
        }

        int live() const { return processor->getSlots().liveSlot(); }
        juce::String liveId() const { return editor->slotCopies.slotPresetIdCopy (live()); }
        juce::String displayText() const { return editor->presetDisplay.getButtonText(); }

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

        /** Ends the editor's and the processor's windows in which changes are not counted as edits. */
        void endSuppressionWindows()
        {
            clock.set (juce::jmax (clock.now(), editor->slotCopies.dirtyDisplaySuppressedUntil()));
            processor->clearDirtySuppression();
        }

        /** A knob move well after any load or switch, as a user makes it. */
        void editByHand (const char* id, float realValue)
        {
            endSuppressionWindows();
            setValue (id, realValue);
            pumpMessages();
        }

        //==============================================================================
        VelquinDialog::EmbeddedDialogHost* openDialogHost() const
        {
            for (int i = editor->getNumChildComponents(); --i >= 0;)
                if (auto* host = dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (editor->getChildComponent (i)))
                    return host;

            return nullptr;
        }

        int openDialogCount() const
        {
            int count = 0;

            for (auto* child : editor->getChildren())
                if (dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (child) != nullptr)
                    ++count;

            return count;
        }

        template <typename ContentType>
        ContentType* openDialog() const
        {
            auto* host = openDialogHost();
            return host == nullptr ? nullptr : dynamic_cast<ContentType*> (host->getContent());
        }

        /** Title and message of the open confirm dialog, or empty texts when none is open. */
        std::pair<juce::String, juce::String> confirmText() const
        {
            if (auto* content = openDialog<VelquinDialog::ConfirmContent>())
                return { content->titleLabel.getText(), content->messageLabel.getText() };

            return {};
        }

        static void click (juce::Button& button)
        {
            button.triggerClick();
            pumpMessages();
        }

        /** Answers the open confirm dialog with OK (true) or CANCEL (false). */
        bool answerConfirm (bool ok)
        {
            auto* content = openDialog<VelquinDialog::ConfirmContent>();

            if (content == nullptr)
                return false;

            click (ok ? content->okButton : content->cancelButton);
            return true;
        }

        /** Types a name into the open preset-name dialog and presses SAVE (or CANCEL). */
        bool answerName (const juce::String& name, bool save = true)
        {
            auto* content = openDialog<VelquinDialog::PresetNameContent>();

            if (content == nullptr)
                return false;

            content->textField.setText (name, true);
            click (save ? content->confirmButton : content->cancelButton);
            return true;
        }

        //==============================================================================
        juce::CallOutBox* browserBox() const { return editor->presetBrowserBox.getComponent(); }

        VelquinDialog::PresetCalloutContent* browserContent() const
        {
            auto* box = browserBox();
            return box == nullptr ? nullptr : dynamic_cast<VelquinDialog::PresetCalloutContent*> (box->getChildComponent (0));
        }

        /** Clicks the visible browser row that shows this label (or of this kind when label is empty). */
        bool clickBrowserRow (int kind, const juce::String& label = {})
        {
            auto* content = browserContent();

            if (content == nullptr)
                return false;

            const auto& rows = content->getVisibleRows();

            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].kind == kind && (label.isEmpty() || rows[i].label == label))
                {
                    content->listBoxItemClicked ((int) i, leftButtonEventOn (content->getList()));
                    pumpMessages();
                    return true;
                }

            return false;
        }

        VelquinDialog::VelquinStateMenu* stateMenu() const
        {
            auto* box = editor->stateMenuBox.getComponent();
            return box == nullptr ? nullptr : dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
        }

        bool hoverLocked (juce::Component& button) const { return (bool) button.getProperties()["menuHoverLock"]; }

        ManualUiClock clock;
    };
} // namespace qel::test
