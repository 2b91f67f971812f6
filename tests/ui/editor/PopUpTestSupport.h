#pragma once

#include "tests/support/MessagePump.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/PresetBrowserList.h"
#include "ui/toolkit/StateMenu.h"
#include "ui/toolkit/DialogContents.h"
#include "ui/toolkit/EmbeddedDialog.h"

#include <utility>

// How the editor's tests read and answer what pops up over the window or a part's stand-in for it:
// the embedded dialogs, the preset browser's list and the state menu.
namespace qel::test
{
    /** The embedded dialog in front over a component (the window, or a part's stand-in for it),
        or null when none is open. */
    inline VelquinDialog::EmbeddedDialogHost* openDialogHostOver (const juce::Component& parent)
    {
        for (int i = parent.getNumChildComponents(); --i >= 0;)
            if (auto* host = dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (parent.getChildComponent (i)))
                return host;

        return nullptr;
    }

    /** The content of the dialog in front over parent when it is a ContentType, else null. */
    template <typename ContentType>
    ContentType* openDialogOver (const juce::Component& parent)
    {
        auto* host = openDialogHostOver (parent);
        return host == nullptr ? nullptr : dynamic_cast<ContentType*> (host->getContent());
    }

    /** Clicks a button as the musician would, and lets what it posts run. */
    inline void clickAndPump (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages();
    }

    /** Title and message of the confirm dialog open over parent, or empty texts when none is. */
    inline std::pair<juce::String, juce::String> confirmTextOver (const juce::Component& parent)
    {
        if (auto* content = openDialogOver<VelquinDialog::ConfirmContent> (parent))
            return { content->titleLabel.getText(), content->messageLabel.getText() };

        return {};
    }

    /** Answers the confirm dialog open over parent with OK (true) or CANCEL (false); false when
        there is none. */
    inline bool answerConfirmOver (juce::Component& parent, bool ok)
    {
        auto* content = openDialogOver<VelquinDialog::ConfirmContent> (parent);

        if (content == nullptr)
            return false;

        clickAndPump (ok ? content->okButton : content->cancelButton);
        return true;
    }

    /** Types a name into the preset-name dialog open over parent and presses SAVE (or CANCEL);
        false when there is none. */
    inline bool answerNameOver (juce::Component& parent, const juce::String& name, bool save = true)
    {
        auto* content = openDialogOver<VelquinDialog::PresetNameContent> (parent);

        if (content == nullptr)
            return false;

        content->textField.setText (name, true);
        clickAndPump (save ? content->confirmButton : content->cancelButton);
        return true;
    }

    /** The preset list shown in a browser box, or null when there is no box. */
    inline VelquinDialog::PresetCalloutContent* browserContentOf (const juce::CallOutBox* box)
    {
        return box == nullptr ? nullptr : dynamic_cast<VelquinDialog::PresetCalloutContent*> (box->getChildComponent (0));
    }

    /** Clicks the visible row of a browser's list that shows this label (or of this kind when the
        label is empty); false when there is no such row. */
    inline bool clickBrowserRowOf (VelquinDialog::PresetCalloutContent* content, int kind, const juce::String& label = {})
    {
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
    /** Clicks the item of an open state menu that shows this text; false when the menu or the
        item is not there, or the item is not enabled. */
    inline bool clickStateMenuItem (VelquinDialog::VelquinStateMenu* menu, const juce::String& item)
    {
        if (menu == nullptr)
            return false;

        for (auto* b : { &menu->firstItemButton, &menu->copyStateButton, &menu->pasteStateButton, &menu->resetButton })
            if (b->getButtonText() == item)
            {
                if (! b->isEnabled())
                    return false;

                clickAndPump (*b);
                return true;
            }

        return false;
    }
} // namespace qel::test
