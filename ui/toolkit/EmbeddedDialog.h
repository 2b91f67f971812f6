#pragma once

#include "ui/toolkit/VelquinLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// The plug-in's modal dialogs, drawn inside its own window: a half-dark host covers a parent
// component, a content sits centred on it, and exactly one result (1 confirm, 0 cancel) reaches
// the caller. The state menu and the preset browser widgets live in this namespace too.
namespace VelquinDialog
{
    /** Implemented by a parent that wants to know when an embedded dialog opens and closes over it
        (the editor, which keeps its open dialog in front). dialogOpened comes after the host has
        been added, sized, brought to the front and focused, before the dialog's controls are wired;
        dialogClosed comes after the result has been delivered, before the host is removed. Both
        calls name the same host. A parent destroyed while a dialog is open gets neither. */
    class DialogNotificationTarget
    {
    public:
        virtual ~DialogNotificationTarget() = default;

        virtual void dialogOpened (juce::Component* host) = 0;
        virtual void dialogClosed (juce::Component* host) = 0;
    };

    /** The base of every dialog content: a dark glass panel that owns the look-and-feel the dialog
        is drawn with while it is shown. */
    class VelquinModalContent : public juce::Component
    {
    public:
        VelquinModalContent();
        ~VelquinModalContent() override;

        void paint (juce::Graphics& g) override;

        /** Whether a plain Return that reaches the host confirms the dialog (Ctrl+Return always does). */
        virtual bool returnKeyConfirms() const { return true; }

        VelquinDialogLookAndFeel dialogLookAndFeel;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelquinModalContent)
    };

    /** The full-size dimming layer that holds one dialog content. It swallows clicks on the dimmed
        area, turns Escape into cancel and Return into confirm, and owns the content. */
    class EmbeddedDialogHost : public juce::Component,
                               private juce::ComponentListener
    {
    public:
        EmbeddedDialogHost (juce::Component* contentToOwn, std::function<void (int)> callback);
        ~EmbeddedDialogHost() override;

        void setResultCallback (std::function<void (int)> callback);

        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;
        void resized() override;

        juce::Component* getContent() const noexcept { return content.getComponent(); }

        /** Ties the host's life to the parent it has just been added to: when the parent is
            destroyed with the dialog still open, the dialog is freed without a result (the flag is
            set so that no later finish delivers one) and without notifications. */
        void closeWithParent (juce::Component& parent, std::shared_ptr<std::atomic<bool>> resultDelivered);

        /** Detaches the host from its parent now and frees it (and the content) from the message
            loop, after the handler that is running has returned. */
        void removeAndDeleteLater();

    private:
        // Owned, but watched: someone else may delete the content first.
        juce::Component::SafePointer<juce::Component> content;
        std::function<void (int)> resultCallback;

        juce::Component::SafePointer<juce::Component> watchedParent;
        std::shared_ptr<std::atomic<bool>> parentResultDelivered;

        void componentBeingDeleted (juce::Component& component) override;
        void stopWatchingParent();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
    };

    namespace detail
    {
        /** Shows a host with the content over the parent (everything of showEmbeddedDialog that does
            not depend on the content's type) and returns the host and its finish function. */
        std::pair<EmbeddedDialogHost*, std::function<void (int)>> openEmbeddedDialog (juce::Component& parent,
                                                                                      juce::Component* content,
                                                                                      std::function<void (int)> deliverResult);
    } // namespace detail

    /** Shows a dialog content over a parent and delivers one result code to onResult.

        factory makes the content (already sized); the framework owns it from then on. wiring runs
        once the dialog shows: it connects the content's controls to finish (any number of copies
        may be kept), sets the host's look-and-feel and may move the focus. onResult runs at most
        once per dialog, while the dialog is still on screen; a dialog it opens over the same parent
        goes on top. After that the host is removed at once and deleted from the message loop.
        Nothing is shown (and nothing delivered) for a null parent, an empty factory or a null
        content. */
    template <typename ContentT>
    void showEmbeddedDialog (juce::Component* parent,
                             std::function<ContentT*()> factory,
                             std::function<void (ContentT*, juce::Component*, std::function<void (int)>)> wiring,
                             std::function<void (ContentT*, int)> onResult)
    {
        if (parent == nullptr || factory == nullptr)
            return;

        auto* content = factory();

        if (content == nullptr)
            return;

        juce::Component::SafePointer<juce::Component> safeContent (content);

        auto deliverResult = [onResult = std::move (onResult), safeContent] (int result)
        {
            if (onResult == nullptr)
                return;

            if (auto* c = safeContent.getComponent())
                onResult (static_cast<ContentT*> (c), result);
        };

        auto [host, finish] = detail::openEmbeddedDialog (*parent, content, std::move (deliverResult));

        if (wiring != nullptr && safeContent != nullptr)
            wiring (content, host, finish);
    }
} // namespace VelquinDialog
