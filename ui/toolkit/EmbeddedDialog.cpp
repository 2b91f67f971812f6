/*
 * Runs an in-editor modal dialog. openEmbeddedDialog lays an EmbeddedDialogHost over the whole
 * parent, with the content centred, and builds one finish function around a shared DialogSession.
 * Buttons, Escape and Return all call finish, which lets only the first result through and hands
 * it to deliverResult. finish then tells a parent that is a DialogNotificationTarget and detaches
 * the host for deferred deletion. The host also listens to the parent: if the parent is destroyed,
 * it marks the session as delivered without any result and deletes itself later.
 */
#include "ui/toolkit/EmbeddedDialog.h"

#include "ui/toolkit/DeferredDeletion.h"
#include "ui/toolkit/PanelPainter.h"

namespace VelquinDialog
{
    namespace
    {
        // Used when the content reports a zero width or height.
        constexpr int fallbackContentWidth = 640;
        constexpr int fallbackContentHeight = 384;

        /** Everything a dialog's finish function needs; shared by all its copies. */
        struct DialogSession
        {
            juce::Component::SafePointer<juce::Component> parent;
            juce::Component::SafePointer<juce::Component> content;
            juce::Component::SafePointer<EmbeddedDialogHost> host;
            std::function<void (int)> deliverResult;
            // The host holds the same flag, so finish and the parent-deletion path both see it.
            std::shared_ptr<std::atomic<bool>> resultDelivered;
        };

        // Takes the session by value: the finish copy being run may belong to a control that the
        // result callback deletes, and nothing of it may be read after that.
        void finishEmbeddedDialog (std::shared_ptr<const DialogSession> session, int result)
        {
            // exchange returns the previous value, so of several calls (repeated clicks, or Return
            // after a button) only the first gets past here.
            if (session->resultDelivered->exchange (true))
                return;

            // No result is delivered once the content is gone.
            if (session->content != nullptr && session->deliverResult != nullptr)
                session->deliverResult (result);

            auto* host = session->host.getComponent();

            if (host == nullptr)
                return;

            // Drops the look-and-feel before the content that owns it is deleted.
            host->setLookAndFeel (nullptr);

            if (auto* parent = session->parent.getComponent())
                if (auto* target = dynamic_cast<DialogNotificationTarget*> (parent))
                    target->dialogClosed (host);

            // The host is looked up again because dialogClosed may already have deleted it.
            if (auto* stillThere = session->host.getComponent())
                stillThere->removeAndDeleteLater();
        }
    } // namespace

    //==============================================================================
    VelquinModalContent::VelquinModalContent()
    {
        dialogLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour::fromString ("FF4c4c4c"));
        // The content paints a rounded panel, so it is not opaque and the dimmed host shows at the
        // corners.
        setOpaque (false);
    }

    VelquinModalContent::~VelquinModalContent() = default;

    void VelquinModalContent::paint (juce::Graphics& g)
    {
        auto style = defaultPanelStyle();
        style.cornerRadius = 12.0f;
        drawStandardPanel (g, getLocalBounds().toFloat(), style);
    }

    //==============================================================================
    EmbeddedDialogHost::EmbeddedDialogHost (juce::Component* contentToOwn, std::function<void (int)> callback)
        : content (contentToOwn)
        , resultCallback (std::move (callback))
    {
        setOpaque (false);
        setInterceptsMouseClicks (true, false);
        setMouseClickGrabsKeyboardFocus (false);

        if (content != nullptr)
            addAndMakeVisible (content.getComponent());

        // Keyboard focus lets Escape and Return reach keyPressed.
        setWantsKeyboardFocus (true);
    }

    EmbeddedDialogHost::~EmbeddedDialogHost()
    {
        stopWatchingParent();

        // The look-and-feel usually belongs to the content, which goes first.
        setLookAndFeel (nullptr);
        delete content.getComponent();
    }

    void EmbeddedDialogHost::setResultCallback (std::function<void (int)> callback)
    {
        resultCallback = std::move (callback);
    }

    void EmbeddedDialogHost::paint (juce::Graphics& g)
    {
        // A translucent fill dims the parent behind the dialog.
        g.fillAll (juce::Colour (0x80000000));
    }

    void EmbeddedDialogHost::resized()
    {
        if (content == nullptr)
            return;

        // For example, a 480 by 180 content in a 1000 by 600 host lands at (260, 210).
        const auto w = content->getWidth() > 0 ? content->getWidth() : fallbackContentWidth;
        const auto h = content->getHeight() > 0 ? content->getHeight() : fallbackContentHeight;
        content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
    }

    bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
    {
        // The callbacks are called through copies: finishing may replace or drop resultCallback.
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            if (auto callback = resultCallback)
                callback (0);

            return true;
        }

        if (key.getKeyCode() == juce::KeyPress::returnKey)
        {
            if (content == nullptr)
                return false;

            const auto* modal = dynamic_cast<const VelquinModalContent*> (content.getComponent());
            // A content that is not a VelquinModalContent confirms on a plain Return; otherwise
            // returnKeyConfirms decides, and if it returns false only Return with the command
            // modifier confirms.
            const auto plainReturnConfirms = modal == nullptr || modal->returnKeyConfirms();

            if (! plainReturnConfirms && ! key.getModifiers().isCommandDown())
                return false;

            if (auto callback = resultCallback)
                callback (1);

            return true;
        }

        return false;
    }

    //==============================================================================
    void EmbeddedDialogHost::closeWithParent (juce::Component& parent, std::shared_ptr<std::atomic<bool>> resultDelivered)
    {
        // Any earlier parent is released first, so the host listens to one parent at most.
        stopWatchingParent();
        watchedParent = &parent;
        parentResultDelivered = std::move (resultDelivered);
        parent.addComponentListener (this);
    }

    void EmbeddedDialogHost::stopWatchingParent()
    {
        if (auto* parent = watchedParent.getComponent())
            parent->removeComponentListener (this);

        watchedParent = nullptr;
    }

    void EmbeddedDialogHost::componentBeingDeleted (juce::Component& component)
    {
        // Deletions of components other than the watched parent are ignored.
        if (&component != watchedParent.getComponent())
            return;

        // No result and no notifications from here on: the parent (the editor) is half gone.
        if (parentResultDelivered != nullptr)
            parentResultDelivered->store (true);

        // Cleared now, while the content that owns the look-and-feel still exists.
        setLookAndFeel (nullptr);
        stopWatchingParent();

        // The parent's destructor detaches its children right after telling its listeners, without
        // the focus and hierarchy messages a removal now would send to it.
        deleteComponentAsync (this);
    }

    void EmbeddedDialogHost::removeAndDeleteLater()
    {
        stopWatchingParent();

        // Detached at once so the host stops drawing and taking input, while the deletion itself
        // waits until the running handler has returned.
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

        deleteComponentAsync (this);
    }

    //==============================================================================
    std::pair<EmbeddedDialogHost*, std::function<void (int)>> detail::openEmbeddedDialog (juce::Component& parent,
                                                                                          juce::Component* content,
                                                                                          std::function<void (int)> deliverResult)
    {
        auto session = std::make_shared<DialogSession>();
        session->parent = &parent;
        session->content = content;
        session->resultDelivered = std::make_shared<std::atomic<bool>> (false);
        session->deliverResult = std::move (deliverResult);

        // The host is created without a callback because finish needs the session, and the session
        // needs the host's pointer; finish is set just below.
        auto* host = new EmbeddedDialogHost (content, {});
        session->host = host;

        std::function<void (int)> finish = [shared = std::shared_ptr<const DialogSession> (session)] (int result)
        {
            finishEmbeddedDialog (shared, result);
        };

        host->setResultCallback (finish);

        // Added hidden, then shown and sized to cover the whole parent, and brought in front of
        // the parent's other children.
        parent.addChildComponent (host, -1);
        host->setVisible (true);
        host->setBounds (0, 0, parent.getWidth(), parent.getHeight());
        // Shares the session's delivered flag, so a destroyed parent blocks any later result.
        host->closeWithParent (parent, session->resultDelivered);
        host->toFront (true);

        // Only what is on screen can take the focus (a parent a host has not shown yet is not).
        if (host->isShowing())
            host->grabKeyboardFocus();

        if (auto* target = dynamic_cast<DialogNotificationTarget*> (&parent))
            target->dialogOpened (host);

        // Returns the host together with finish, so the caller can wire the content's buttons to
        // the same finish.
        return { host, finish };
    }
} // namespace VelquinDialog
