/*
 * Exercises the generic embedded dialog machinery with a test content holding a button and a text
 * field. show passes three callbacks: a factory, a wiring step that receives the content, the host
 * and a finish function, and a result callback. The wiring hooks both widgets to finish(1) and
 * keeps a copy of finish under the dialog's name, so tests can call it late or twice.
 * NotifiedParent writes its open and close notifications into the same log as wiring and results,
 * so their order can be checked. The tests cover layout, keys, one result per dialog, re-entrant
 * closing from handlers, and hosts, contents or parents destroyed early.
 */
#include "tests/support/MessagePump.h"
#include "ui/toolkit/EmbeddedDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace
{
    using VelquinDialog::EmbeddedDialogHost;
    using Finish = std::function<void (int)>;

    /** A text field that hands Return to its owner, as the dialogs' fields do. */
    class ReturnField : public juce::TextEditor
    {
    public:
        void returnPressed() override
        {
            // The local copy keeps the handler alive while it runs, even if onReturn is reassigned
            // during the call.
            if (auto handler = onReturn)
                handler();
        }

        std::function<void()> onReturn;
    };

    /** A content with a button and a text field, each of which can finish the dialog from inside
        its own handler. */
    class TestContent : public VelquinDialog::VelquinModalContent
    {
    public:
        // plainReturnConfirms becomes returnKeyConfirms; size 0 x 0 leaves the content without a
        // size, as one test needs.
        TestContent (const juce::String& dialogName, int w, int h, bool plainReturnConfirms = true)
            : confirms (plainReturnConfirms)
        {
            setName (dialogName);
            addAndMakeVisible (okButton);
            okButton.setBounds (10, 10, 80, 30);
            addAndMakeVisible (field);
            field.setBounds (10, 50, 200, 30);
            setSize (w, h);
        }

        bool returnKeyConfirms() const override { return confirms; }

        juce::TextButton okButton { "OK" };
        ReturnField field;
        bool confirms;
    };

    /** The editor's part: a parent that is told when dialogs open and close over it. */
    class NotifiedParent : public juce::Component,
                           public VelquinDialog::DialogNotificationTarget
    {
    public:
        // Same 752 x 384 size as the editor, so the centring numbers match the other tests.
        explicit NotifiedParent (std::vector<juce::String>& eventLog)
            : log (eventLog)
        {
            setSize (752, 384);
        }

        void dialogOpened (juce::Component* host) override
        {
            // The host's first child is the content; its name is stored under the host pointer so
            // dialogClosed can log it after the content may already be gone.
            names[host] = host->getNumChildComponents() > 0 ? host->getChildComponent (0)->getName() : juce::String();
            log.push_back ("opened " + names[host]);
            // True only if, when notified, the host is this parent's topmost child and covers its
            // whole local area.
            openedHostWasInFront = host->getParentComponent() == this && getChildComponent (getNumChildComponents() - 1) == host && host->getBounds() == getLocalBounds();
        }

        void dialogClosed (juce::Component* host) override
        {
            log.push_back ("closed " + names[host]);
            // Records whether the host was still this parent's child when the close notification
            // came.
            closedHostStillAttached = host->getParentComponent() == this;
        }

        std::map<juce::Component*, juce::String> names;
        std::vector<juce::String>& log;
        bool openedHostWasInFront = false;
        bool closedHostStillAttached = false;
    };

    class EmbeddedDialogTest : public ::testing::Test
    {
    protected:
        // The destructor body runs before the members, so deferred deletions are freed while log
        // and finishes still exist.
        ~EmbeddedDialogTest() override { qel::test::pumpMessages(); }

        /** Shows a TestContent over the parent, names its host, keeps its finish function and logs
            its results. */
        TestContent* show (juce::Component& parent, const juce::String& dialogName, int w = 640, int h = 224,
                           bool plainReturnConfirms = true, std::function<void (int)> extraOnResult = {})
        {
            // Set by the wiring callback; it stays nullptr if no wiring ran before
            // showEmbeddedDialog returned.
            TestContent* shown = nullptr;

            VelquinDialog::showEmbeddedDialog<TestContent> (
                &parent,
                [dialogName, w, h, plainReturnConfirms]
                { return new TestContent (dialogName, w, h, plainReturnConfirms); },
                [this, dialogName, &shown] (TestContent* content, juce::Component* host, Finish finish)
                {
                    // Lends the content's look-and-feel to the host; the parent destruction test
                    // checks that it is taken away again.
                    host->setLookAndFeel (&content->dialogLookAndFeel);
                    log.push_back ("wired " + dialogName);
                    // Both the button and Return in the field finish with 1, each through its own
                    // copy of finish.
                    content->okButton.onClick = [finish]
                    { finish (1); };
                    content->field.onReturn = [finish]
                    { finish (1); };
                    // Keeps a copy of finish beyond the dialog's life, so tests can call it after
                    // the dialog has closed.
                    finishes[dialogName] = finish;
                    shown = content;
                },
                [this, dialogName, extraOnResult] (TestContent* content, int result)
                {
                    log.push_back ("result " + dialogName + " " + juce::String (result));
                    // When the result arrives, the content is still in its host and the host still
                    // on its parent.
                    ASSERT_NE (content->getParentComponent(), nullptr);
                    EXPECT_NE (content->getParentComponent()->getParentComponent(), nullptr); // still on screen

                    if (extraOnResult != nullptr)
                        extraOnResult (result);
                });

            return shown;
        }

        static EmbeddedDialogHost* hostOf (juce::Component* content)
        {
            // nullptr when the content is not inside a host.
            return dynamic_cast<EmbeddedDialogHost*> (content->getParentComponent());
        }

        std::vector<juce::String> log;
        std::map<juce::String, Finish> finishes;
    };

    using Log = std::vector<juce::String>;
} // namespace

TEST_F (EmbeddedDialogTest, CoversTheParentAndCentresTheContent)
{
    juce::Component parent;
    parent.setSize (752, 384);
    auto* content = show (parent, "d");
    ASSERT_NE (content, nullptr);

    auto* host = hostOf (content);
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (parent.getChildComponent (parent.getNumChildComponents() - 1), host);
    EXPECT_EQ (host->getBounds(), juce::Rectangle<int> (0, 0, 752, 384));
    // Centred: ((752 - 640) / 2, (384 - 224) / 2) = (56, 80).
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (56, 80, 640, 224));
    // The host takes keyboard focus, but clicking it does not grab focus.
    EXPECT_TRUE (host->getWantsKeyboardFocus());
    EXPECT_FALSE (host->getMouseClickGrabsKeyboardFocus());

    // Clicks on the dimmed area stop at the host; the content still gets its own.
    parent.setVisible (true);
    // The dimmed area outside the content hits the host itself, so clicks do not reach components
    // behind it.
    EXPECT_EQ (parent.getComponentAt (5, 5), host);
    EXPECT_EQ (parent.getComponentAt (56 + 20, 80 + 20), &content->okButton);

    // A content without a size is laid out as 640 x 384.
    auto* unsized = show (parent, "unsized", 0, 0);
    // 0 x 0 becomes 640 x 384, so x = (752 - 640) / 2 = 56 and y = 0.
    EXPECT_EQ (unsized->getBounds(), juce::Rectangle<int> (56, 0, 640, 384));

    // Closes the newer dialog first, then the older one, through the kept finish copies.
    finishes["unsized"](0);
    finishes["d"](0);
    qel::test::pumpMessages();
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (EmbeddedDialogTest, KeysOnTheHost)
{
    struct Case
    {
        juce::KeyPress key;
        bool plainReturnConfirms;
        bool consumed;
        // Non-null means the dialog finishes with this result.
        const char* expectedResult; // nullptr: the dialog stays open
    };

    const auto ctrl = juce::ModifierKeys::commandModifier;
    // Escape always cancels; plain Return confirms only when the content allows it; command-Return
    // confirms either way; other keys are not consumed.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), true, true, "0" },
        { juce::KeyPress (juce::KeyPress::returnKey), true, true, "1" },
        { juce::KeyPress (juce::KeyPress::returnKey), false, false, nullptr },
        { juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0), false, true, "1" },
        { juce::KeyPress (juce::KeyPress::escapeKey), false, true, "0" },
        { juce::KeyPress ('a'), true, false, nullptr },
        { juce::KeyPress (juce::KeyPress::spaceKey), true, false, nullptr },
    };

    for (const auto& c : cases)
    {
        log.clear();
        juce::Component parent;
        parent.setSize (752, 384);
        auto* content = show (parent, "d", 480, 180, c.plainReturnConfirms);
        // The safe pointer tells apart removed from the parent and actually freed.
        juce::Component::SafePointer<juce::Component> host (hostOf (content));

        EXPECT_EQ (host->keyPressed (c.key), c.consumed) << c.key.getTextDescription();

        if (c.expectedResult != nullptr)
        {
            // The result is already logged before any pump.
            EXPECT_EQ (log.back(), juce::String ("result d ") + c.expectedResult);
            EXPECT_EQ (host->getParentComponent(), nullptr); // removed at once
            EXPECT_NE (host.getComponent(), nullptr);        // freed from the message loop
            qel::test::pumpMessages();
            EXPECT_EQ (host.getComponent(), nullptr);
        }
        else
        {
            EXPECT_EQ (log.back(), "wired d");
            EXPECT_EQ (host->getParentComponent(), &parent);
            // Closes the dialog before the local parent goes out of scope.
            finishes["d"](0);
            qel::test::pumpMessages();
        }
    }
}

TEST (EmbeddedDialogHost, KeysWithoutContentOrCallback)
{
    // A host with no content and no callback.
    EmbeddedDialogHost empty (nullptr, {});
    // Escape is consumed even with nothing to call.
    EXPECT_TRUE (empty.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));  // consumed, nothing happens
    // Without content there is nothing to ask about Return, so the key is passed on.
    EXPECT_FALSE (empty.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); // no content: passed on

    int calls = 0;
    EmbeddedDialogHost withCallback (nullptr, [&calls] (int)
                                     { ++calls; });
    // Having a callback changes nothing for Return: still passed on, never called.
    EXPECT_FALSE (withCallback.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (calls, 0);
}

TEST_F (EmbeddedDialogTest, DeliversAtMostOneResultWhateverTheUserDoes)
{
    enum Step
    {
        click,
        clickTwiceQuickly,
        returnKey,
        escapeKey,
        finishOne,
        finishZero
    };

    // Each sequence mixes ways of finishing; clickTwiceQuickly only ever comes first, while the
    // content still exists.
    const std::vector<std::vector<Step>> sequences = {
        { clickTwiceQuickly },
        { returnKey, click },
        { click, escapeKey, returnKey },
        { finishOne, finishOne },
        { finishZero, finishOne, click },
        { escapeKey, escapeKey },
    };

    for (const auto& steps : sequences)
    {
        log.clear();
        juce::Component parent;
        parent.setSize (752, 384);
        auto* content = show (parent, "d");
        juce::Component::SafePointer<EmbeddedDialogHost> host (hostOf (content));
        juce::Component::SafePointer<TestContent> safeContent (content);

        for (auto step : steps)
        {
            switch (step)
            {
                case click:
                    // Earlier steps may already have freed the content, so the click is guarded.
                    if (safeContent != nullptr)
                        safeContent->okButton.triggerClick();
                    qel::test::pumpMessages();
                    break;
                case clickTwiceQuickly:
                    // Both clicks are posted before the pump runs either of them.
                    safeContent->okButton.triggerClick();
                    safeContent->okButton.triggerClick();
                    qel::test::pumpMessages();
                    break;
                case returnKey:
                    // The host may already be freed by an earlier step.
                    if (host != nullptr)
                        host->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                    break;
                case escapeKey:
                    if (host != nullptr)
                        host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                    break;
                case finishOne:
                    // The kept copy of finish may be called after the dialog has closed.
                    finishes["d"](1);
                    break;
                case finishZero:
                    finishes["d"](0);
                    break;
            }
        }

        // Runs posted clicks and deferred deletions before the checks.
        qel::test::pumpMessages();

        const auto results = std::count_if (log.begin(), log.end(), [] (const juce::String& e)
                                            { return e.startsWith ("result"); });
        // The step is printed as its enum number.
        EXPECT_EQ (results, 1) << "sequence starting with step " << steps.front();
        EXPECT_EQ (host.getComponent(), nullptr);
        EXPECT_EQ (parent.getNumChildComponents(), 0);
    }
}

TEST_F (EmbeddedDialogTest, NotificationsComeInOrderWithTheSameHost)
{
    NotifiedParent parent (log);
    show (parent, "d");

    // The open notification came after the host was added on top and covering the whole parent.
    EXPECT_TRUE (parent.openedHostWasInFront);
    finishes["d"](1);

    // Open, then wiring, then result, then close, for one host.
    EXPECT_EQ (log, (Log { "opened d", "wired d", "result d 1", "closed d" }));
    // The host is detached only after dialogClosed returns.
    EXPECT_TRUE (parent.closedHostStillAttached);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (EmbeddedDialogTest, AResultCallbackMayOpenTheNextDialog)
{
    NotifiedParent parent (log);
    TestContent* second = nullptr;

    show (parent, "first", 640, 224, true, [&] (int)
          { second = show (parent, "second"); });
    finishes["first"](1);

    // The second dialog's open and wiring come before the first one's close notification.
    EXPECT_EQ (log, (Log { "opened first", "wired first", "result first 1", "opened second", "wired second", "closed first" }));
    qel::test::pumpMessages();

    ASSERT_EQ (parent.getNumChildComponents(), 1);
    // After the pump, only the second dialog's host remains.
    EXPECT_EQ (parent.getChildComponent (0), hostOf (second));

    // Finishing the first dialog again reaches nothing; the second is still open.
    finishes["first"](0);
    EXPECT_EQ (parent.getNumChildComponents(), 1);

    finishes["second"](0);
    EXPECT_EQ (log.back(), "closed second");
}

TEST_F (EmbeddedDialogTest, FinishingFromInsideTheContentsOwnHandlerDefersTheDeletion)
{
    juce::Component parent;
    parent.setSize (752, 384);
    auto* content = show (parent, "d");
    juce::Component::SafePointer<juce::Component> safeContent (content);

    // Return runs inside the text field's own key handler, which JUCE 7 goes on reading after the
    // callback; under AddressSanitizer a synchronous delete of the host and content shows there.
    EXPECT_TRUE (content->field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The host leaves the parent at once, yet the content stays alive until the pump.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_NE (safeContent.getComponent(), nullptr);
    qel::test::pumpMessages();

    // The parent sends no notifications, so the result is the last log entry.
    EXPECT_EQ (log.back(), "result d 1");
    EXPECT_EQ (safeContent.getComponent(), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (EmbeddedDialogTest, DestroyingTheParentFreesAnOpenDialogWithoutResultOrNotification)
{
    auto parent = std::make_unique<NotifiedParent> (log);
    auto* content = show (*parent, "d");
    juce::Component::SafePointer<juce::Component> host (hostOf (content));
    juce::Component::SafePointer<juce::Component> safeContent (content);
    ASSERT_EQ (&host->getLookAndFeel(), &content->dialogLookAndFeel);

    // Destroys the parent while the dialog is open.
    parent.reset();

    // Detached and without the content's look-and-feel at once, freed from the message loop.
    ASSERT_NE (host.getComponent(), nullptr);
    EXPECT_EQ (host->getParentComponent(), nullptr);
    // The host stops using the content's look-and-feel as soon as it is detached.
    EXPECT_NE (&host->getLookAndFeel(), &content->dialogLookAndFeel);

    qel::test::pumpMessages();
    EXPECT_EQ (host.getComponent(), nullptr);
    EXPECT_EQ (safeContent.getComponent(), nullptr);

    // A copy of finish kept elsewhere delivers nothing afterwards.
    finishes["d"](1);
    // Neither a result nor a close notification is logged, not even after a late finish.
    EXPECT_EQ (log, (Log { "opened d", "wired d" }));
}

TEST_F (EmbeddedDialogTest, ParentDestroyedFromInsideTheResultCallback)
{
    // The host closes the plug-in window while the result of a Return in the text field is being
    // handled: three handlers (field, finish, result callback) are still on the stack.
    auto parent = std::make_unique<NotifiedParent> (log);
    // The result callback destroys the parent while the field, finish and the callback are still
    // running.
    auto* content = show (*parent, "d", 640, 224, true, [&parent] (int)
                          { parent.reset(); });
    juce::Component::SafePointer<juce::Component> host (hostOf (content));
    juce::Component::SafePointer<juce::Component> safeContent (content);

    // The field still reports Return as handled after its parent is gone.
    EXPECT_TRUE (content->field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (parent, nullptr);
    // No close notification follows, since the parent went away during the result.
    EXPECT_EQ (log, (Log { "opened d", "wired d", "result d 1" }));

    qel::test::pumpMessages();
    EXPECT_EQ (host.getComponent(), nullptr);
    EXPECT_EQ (safeContent.getComponent(), nullptr);
}

TEST_F (EmbeddedDialogTest, NothingIsShownWithoutParentFactoryOrContent)
{
    int factoryCalls = 0;
    int results = 0;
    juce::Component parent;
    parent.setSize (752, 384);

    auto onResult = [&results] (TestContent*, int)
    { ++results; };
    auto factory = [&factoryCalls]
    {
        ++factoryCalls;
        return new TestContent ("d", 480, 180);
    };

    // A null parent: the factory count below shows the factory is not even called.
    VelquinDialog::showEmbeddedDialog<TestContent> (nullptr, factory, {}, onResult);
    // No factory, and then a factory that returns nullptr; neither shows anything.
    VelquinDialog::showEmbeddedDialog<TestContent> (&parent, {}, {}, onResult);
    VelquinDialog::showEmbeddedDialog<TestContent> (
        &parent, []
        { return (TestContent*) nullptr; },
        {}, onResult);

    EXPECT_EQ (factoryCalls, 0);
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    // Without wiring the dialog shows, and only the host's keys finish it.
    VelquinDialog::showEmbeddedDialog<TestContent> (&parent, factory, {}, onResult);
    ASSERT_EQ (parent.getNumChildComponents(), 1);
    parent.getChildComponent (0)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (results, 1);
}

TEST_F (EmbeddedDialogTest, ContentOrHostDeletedBySomeoneElse)
{
    NotifiedParent parent (log);

    // Content gone: no result, but the host is still removed and freed.
    auto* content = show (parent, "content");
    juce::Component::SafePointer<juce::Component> host (hostOf (content));
    // The content is deleted while its host stays on the parent.
    delete content;
    finishes["content"](1);
    // No result for a missing content, but the close notification still comes and the host is
    // freed.
    EXPECT_EQ (log.back(), "closed content");
    qel::test::pumpMessages();
    EXPECT_EQ (host.getComponent(), nullptr);

    // Host gone, and with it the content it owned: nothing more happens.
    log.clear();
    content = show (parent, "host");
    // Deleting the host deletes the content it owns as well.
    delete hostOf (content);
    finishes["host"](1);
    // After the host is gone, finish logs neither a result nor a close notification.
    EXPECT_EQ (log, (Log { "opened host", "wired host" }));
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
