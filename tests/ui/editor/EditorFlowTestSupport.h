#pragma once

#include "tests/state/presets/PresetTestSupport.h"
#include "tests/ui/editor/PopUpTestSupport.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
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
        /** The live slot's preset id as the compare slots keep it (and a saved project holds it). */
        juce::String liveId() const { return processor->getSlotPresetPath (live()); }
        juce::String displayText() const { return widget<BarButton> ("presetDisplay").getButtonText(); }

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

        /** Ends the editor's and the processor's windows in which changes are not counted as
            edits. The editor's is on the UI clock and lasts 80 ms at the most (a preset load's). */
        void endSuppressionWindows()
        {
            clock.advance (longestDirtyCopyWindowMs);
            processor->clearDirtySuppression();
        }

        static constexpr juce::uint32 longestDirtyCopyWindowMs = 80;

        /** A knob move well after any load or switch, as a user makes it. */
        void editByHand (const char* id, float realValue)
        {
            endSuppressionWindows();
            setValue (id, realValue);
            pumpMessages();
        }

        //==============================================================================
        VelquinDialog::EmbeddedDialogHost* openDialogHost() const { return openDialogHostOver (*editor); }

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
            return openDialogOver<ContentType> (*editor);
        }

        /** Title and message of the open confirm dialog, or empty texts when none is open. */
        std::pair<juce::String, juce::String> confirmText() const { return confirmTextOver (*editor); }

        static void click (juce::Button& button) { clickAndPump (button); }

        /** Answers the open confirm dialog with OK (true) or CANCEL (false). */
        bool answerConfirm (bool ok) { return answerConfirmOver (*editor, ok); }

        /** Types a name into the open preset-name dialog and presses SAVE (or CANCEL). */
        bool answerName (const juce::String& name, bool save = true) { return answerNameOver (*editor, name, save); }

        //==============================================================================
        /** The preset browser's box while it is open: a call-out box on the window that shows the
            preset list (a closed one is hidden at once, and JUCE deletes it later). */
        juce::CallOutBox* browserBox() const
        {
            for (auto* child : editor->getChildren())
                if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                    if (dynamic_cast<VelquinDialog::PresetCalloutContent*> (box->getChildComponent (0)) != nullptr)
                        return box;

            return nullptr;
        }

        /** Opens the save dialog as a musician does: the preset name, then the Save row. */
        void openSaveDialog()
        {
            if (browserBox() == nullptr)
                openBrowser();

            clickBrowserRow (PresetListEntry::saveRow);
        }

        /** A click on the preset name, well after any close of the browser, so that it opens. */
        void openBrowser()
        {
            clock.advance (220);
            editor->buttonClicked (&widget<BarButton> ("presetDisplay"));
            pumpMessages();
        }

        VelquinDialog::PresetCalloutContent* browserContent() const { return browserContentOf (browserBox()); }

        /** Clicks the visible browser row that shows this label (or of this kind when label is empty). */
        bool clickBrowserRow (int kind, const juce::String& label = {}) { return clickBrowserRowOf (browserContent(), kind, label); }

        VelquinDialog::VelquinStateMenu* stateMenu() const
        {
            auto* box = findStateMenuBox (*editor);
            return box == nullptr ? nullptr : dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
        }

        bool hoverLocked (juce::Component& button) const { return (bool) button.getProperties()["menuHoverLock"]; }

        ManualUiClock clock;
    };
} // namespace qel::test
