#pragma once

#include "tests/support/MessagePump.h"
#include "ui/toolkit/DialogContents.h"
#include "ui/toolkit/EmbeddedDialog.h"

#include <utility>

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
} // namespace qel::test
