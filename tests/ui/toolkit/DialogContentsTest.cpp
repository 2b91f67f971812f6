/*
 * Checks the three dialog contents (confirm, free text input, preset name) for layout, captions
 * and fonts, checks the trimmed text measurement the headers use, and runs the confirm and
 * preset-name dialogs end to end over a parent sized like the editor. The fixture opens dialogs
 * whose callbacks append each result, with any text, to a list. It finds the open content through
 * the host components added to the parent. It pumps the message loop after clicks and at teardown
 * so that asynchronous clicks and deferred deletions have run before anything is checked or freed.
 */
#include "tests/support/MessagePump.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/DialogContents.h"
#include "ui/toolkit/UiFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    using VelquinDialog::ConfirmContent;
    using VelquinDialog::EmbeddedDialogHost;
    using VelquinDialog::PresetNameContent;

    // One call of a dialog's result callback; the text stays empty for confirm dialogs, which
    // deliver no text.
    struct Delivery
    {
        int result;
        juce::String text;
    };

    /** The editor's stand-in: 752 x 384, visible, collecting what the dialogs deliver. */
    class DialogTest : public ::testing::Test
    {
    protected:
        // The 752 x 384 size fixes the positions expected below: a 480 x 180 confirm content
        // centred in it sits at ((752 - 480) / 2, (384 - 180) / 2) = (136, 102).
        DialogTest()
        {
            parent.setSize (752, 384);
            parent.setVisible (true);
        }

        // The destructor body runs before the members are destroyed, so hosts still waiting for
        // deferred deletion are freed while the parent and the deliveries list still exist.
        ~DialogTest() override { qel::test::pumpMessages(); }

        template <typename ContentT>
        ContentT* openContent() const
        {
            // Walks the children from the last one down, so the most recently opened host holding
            // a ContentT wins; returns nullptr when no child is a host with that content type.
            for (int i = parent.getNumChildComponents(); --i >= 0;)
                if (auto* host = dynamic_cast<EmbeddedDialogHost*> (parent.getChildComponent (i)))
                    if (auto* content = dynamic_cast<ContentT*> (host->getContent()))
                        return content;

            return nullptr;
        }

        // Looks only at the topmost child; returns nullptr when the parent has no children or the
        // topmost child is not a dialog host.
        EmbeddedDialogHost* openHost() const
        {
            const auto n = parent.getNumChildComponents();
            return n > 0 ? dynamic_cast<EmbeddedDialogHost*> (parent.getChildComponent (n - 1)) : nullptr;
        }

        void confirm (const juce::String& ok = "Delete", const juce::String& cancel = "Cancel")
        {
            // The callback captures this, so it must not run after the fixture is gone; the
            // destructor's pump settles any pending work first.
            showConfirmDialog (&parent, "Delete Preset", "Sure?", ok, cancel, [this] (int r)
                               { deliveries.push_back ({ r, {} }); });
        }

        void askForName (const juce::String& proposed = "My Preset")
        {
            showPresetNameDialog (&parent, "Save Preset", "Enter a name for the new preset", proposed,
                                  [this] (int r, const juce::String& text)
                                  { deliveries.push_back ({ r, text }); });
        }

        // triggerClick only posts the click, so the pump is what actually runs onClick and then
        // anything the click defers, such as deleting the host.
        static void click (juce::Button& button)
        {
            button.triggerClick();
            qel::test::pumpMessages();
        }

        juce::Component parent;
        std::vector<Delivery> deliveries;
    };
} // namespace

//==============================================================================
TEST (DialogContents, MeasuredTextIgnoresBlanksAtTheEnds)
{
    // Width of the header brand caption, which the confirm layout test reuses as the brand label's
    // width.
    const auto font = UiFonts::montserratBold (16.0f);
    const auto brand = measureTextWidth ("Velquin  |", font);

    EXPECT_GT (brand, 40);
    EXPECT_EQ (measureTextWidth ("  Velquin  |  ", font), brand);
    // The measured width is a whole number no greater than the float string width rounded up.
    EXPECT_LE (brand, (int) std::ceil (font.getStringWidthFloat ("Velquin  |")));
    EXPECT_GT (measureTextWidth ("Velquin  |", UiFonts::montserratBold (32.0f)), brand);
    // Text made only of blanks measures like the empty string: 0.
    EXPECT_EQ (measureTextWidth ("   ", font), 0);
    EXPECT_EQ (measureTextWidth ({}, font), 0);
}

TEST (DialogContents, ConfirmLayoutAndCaptions)
{
    // Captions are shown in upper case, so "Delete" appears as "DELETE".
    ConfirmContent both ("Delete Preset", "Sure?", "Delete", "Cancel");
    EXPECT_EQ (both.getBounds(), juce::Rectangle<int> (0, 0, 480, 180));
    EXPECT_EQ (both.okButton.getButtonText(), "DELETE");
    EXPECT_EQ (both.cancelButton.getButtonText(), "CANCEL");
    EXPECT_EQ (both.brandLabel.getText(), "Velquin  |");
    EXPECT_EQ (both.titleLabel.getText(), "Delete Preset");

    const auto brandWidth = measureTextWidth ("Velquin  |", UiFonts::montserratBold (16.0f));
    // The header row starts at x = 12 with height 28 at y = 6; the brand gets exactly its measured
    // width.
    EXPECT_EQ (both.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth, 28));
    // The title takes the rest of the 456-wide header row (480 minus 12 on each side), so its
    // right edge is always at 468.
    EXPECT_EQ (both.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth, 6, 456 - brandWidth, 28));
    EXPECT_EQ (both.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, 68));
    // Two 128-wide buttons with a 20 gap span 276; centring in 480 gives x = (480 - 276) / 2 =
    // 102, and the second button starts at 102 + 128 + 20 = 250.
    EXPECT_EQ (both.okButton.getBounds(), juce::Rectangle<int> (102, 126, 128, 32));
    EXPECT_EQ (both.cancelButton.getBounds(), juce::Rectangle<int> (250, 126, 128, 32));

    // Empty captions: OK gets the default caption "OK", and the cancel button is hidden.
    ConfirmContent single ("Invalid Name", "Not valid.", {}, {});
    EXPECT_EQ (single.okButton.getButtonText(), "OK");
    EXPECT_FALSE (single.cancelButton.isVisible());
    // A single button is centred alone: (480 - 128) / 2 = 176.
    EXPECT_EQ (single.okButton.getBounds(), juce::Rectangle<int> (176, 126, 128, 32));

    // A header narrower than the brand: the brand takes all of it, the title nothing.
    single.setSize (60, 180);
    // The header row is 60 - 2 * 12 = 36 wide, so the brand is clamped to 36 rather than its
    // measured width.
    EXPECT_EQ (single.brandLabel.getWidth(), 36);
    EXPECT_EQ (single.titleLabel.getWidth(), 0);
}

TEST (DialogContents, TextInputAndPresetNameLayouts)
{
    VelquinDialog::TextInputContent input ("Title", "Message", "text");
    // The text input content is 640 x 384; its message row spans 640 - 24 = 616 and its buttons
    // sit 22 above the bottom: 384 - 22 - 32 = 330.
    EXPECT_EQ (input.getBounds(), juce::Rectangle<int> (0, 0, 640, 384));
    EXPECT_EQ (input.messageLabel.getBounds(), juce::Rectangle<int> (12, 54, 616, 28));
    EXPECT_EQ (input.textField.getBounds(), juce::Rectangle<int> (24, 94, 592, 212));
    // Same button pair arithmetic as the confirm dialog at width 640: (640 - 276) / 2 = 182, then
    // 182 + 148 = 330.
    EXPECT_EQ (input.confirmButton.getBounds(), juce::Rectangle<int> (182, 330, 128, 32));
    EXPECT_EQ (input.cancelButton.getBounds(), juce::Rectangle<int> (330, 330, 128, 32));
    // True means a plain Return on the host confirms this content.
    EXPECT_TRUE (input.returnKeyConfirms());

    PresetNameContent name ("Save Preset", "Enter a name for the new preset", "My Preset");
    // The preset name content is shorter (224 high), so its buttons move up to y = 224 - 22 - 32 =
    // 170 and the field is one line of height 32.
    EXPECT_EQ (name.getBounds(), juce::Rectangle<int> (0, 0, 640, 224));
    EXPECT_EQ (name.brandLabel.getY(), 6);
    // Unlike the confirm header (28 high), this header row is 36 high; the title still ends 12
    // from the right edge, at 628.
    EXPECT_EQ (name.brandLabel.getHeight(), 36);
    EXPECT_EQ (name.titleLabel.getRight(), 628);
    EXPECT_EQ (name.messageLabel.getBounds(), juce::Rectangle<int> (12, 65, 616, 16));
    EXPECT_EQ (name.textField.getBounds(), juce::Rectangle<int> (24, 95, 592, 32));
    EXPECT_EQ (name.confirmButton.getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (name.cancelButton.getBounds(), juce::Rectangle<int> (330, 170, 128, 32));
    EXPECT_EQ (name.confirmButton.getButtonText(), "SAVE");
    EXPECT_EQ (name.cancelButton.getButtonText(), "CANCEL");
    EXPECT_EQ (name.messageLabel.getFont().getHeight(), 15.0f);
    EXPECT_EQ (name.textField.getText(), "My Preset");
    EXPECT_EQ (name.textField.getFont().getHeight(), 16.0f);
}

//==============================================================================
TEST_F (DialogTest, ConfirmDialogDeliversOneResultPerDecision)
{
    // The four ways a user can decide, each expected to deliver exactly once.
    enum class Decision
    {
        okButton,
        cancelButton,
        returnOnHost,
        escapeOnHost
    };

    // OK and Return deliver 1; Cancel and Escape deliver 0.
    const std::pair<Decision, int> cases[] = {
        { Decision::okButton, 1 },
        { Decision::cancelButton, 0 },
        { Decision::returnOnHost, 1 },
        { Decision::escapeOnHost, 0 },
    };

    // Each pass opens a fresh dialog on the same parent, which only works because the previous
    // pass left the parent without children.
    for (const auto& [decision, expected] : cases)
    {
        deliveries.clear();
        confirm();
        auto* content = openContent<ConfirmContent>();
        ASSERT_NE (content, nullptr);
        auto* host = openHost();
        // The host is drawn with the content's own look-and-feel.
        EXPECT_EQ (&host->getLookAndFeel(), &content->dialogLookAndFeel);
        // Centred in the 752 x 384 parent, as worked out in the fixture's constructor.
        EXPECT_EQ (host->getContent()->getPosition(), juce::Point<int> (136, 102));

        switch (decision)
        {
            case Decision::okButton:
                click (content->okButton);
                break;
            case Decision::cancelButton:
                click (content->cancelButton);
                break;
            case Decision::returnOnHost:
                // true means the host consumed the key.
                EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
                break;
            case Decision::escapeOnHost:
                EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                break;
        }

        // Lets the deferred host deletion run before the parent's child count is checked.
        qel::test::pumpMessages();
        // Streams the case number so a failure shows which decision broke.
        ASSERT_EQ (deliveries.size(), 1u) << (int) decision;
        EXPECT_EQ (deliveries[0].result, expected);
        EXPECT_EQ (parent.getNumChildComponents(), 0);
    }
}

TEST_F (DialogTest, ConfirmDialogWithoutCallbackStillCloses)
{
    // An empty callback and an empty cancel caption: the dialog must still close without anything
    // to call.
    showConfirmDialog (&parent, "Invalid Name", "Not valid.", "OK", {}, {});
    auto* content = openContent<ConfirmContent>();
    ASSERT_NE (content, nullptr);
    click (content->okButton);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (DialogTest, NameDialogProposesASelectedNameAndDeliversTheTypedOne)
{
    askForName ("My Preset");
    auto* content = openContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);
    auto& field = content->textField;

    // The proposed name is selected whole, 0 to 9 for the nine characters of "My Preset", so
    // typing replaces it.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 9));

    // Replaces the selected proposal rather than appending to it.
    field.insertTextAtCaret ("Warm Bus");
    EXPECT_EQ (field.getText(), "Warm Bus");

    // Return in the field: the result arrives at once, the dialog goes once the field's key
    // handler has returned (the field is read again after the callback in JUCE 7).
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Delivered synchronously, before any message pump, and the host is already off the parent.
    ASSERT_EQ (deliveries.size(), 1u);
    EXPECT_EQ (deliveries[0].result, 1);
    EXPECT_EQ (deliveries[0].text, "Warm Bus");
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    qel::test::pumpMessages();
    // Pumping afterwards must not deliver a second result for the same dialog.
    EXPECT_EQ (deliveries.size(), 1u);
}

// The three dialogs open one after another on the same fixture, so deliveries accumulate: 1, then
// 2, then 3.
TEST_F (DialogTest, NameDialogButtonsAndKeys)
{
    // CANCEL delivers 0 with the field's current text.
    askForName ("Draft");
    // click pumps the loop, so this dialog is gone before the next one opens.
    click (openContent<PresetNameContent>()->cancelButton);
    ASSERT_EQ (deliveries.size(), 1u);
    EXPECT_EQ (deliveries.back().result, 0);
    EXPECT_EQ (deliveries.back().text, "Draft");

    // SAVE delivers 1.
    askForName ("Keeper");
    click (openContent<PresetNameContent>()->confirmButton);
    EXPECT_EQ (deliveries.back().result, 1);
    EXPECT_EQ (deliveries.back().text, "Keeper");

    // Escape in the field is the field's: nothing closes. Escape on the host cancels.
    askForName ("Stay");
    auto* content = openContent<PresetNameContent>();
    // The field reports the key as handled, yet no result is delivered and the same content stays
    // open.
    EXPECT_TRUE (content->textField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    qel::test::pumpMessages();
    EXPECT_EQ (deliveries.size(), 2u);
    EXPECT_EQ (openContent<PresetNameContent>(), content);

    // Escape on the host delivers at once; the count is checked without pumping.
    openHost()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_EQ (deliveries.size(), 3u);
    EXPECT_EQ (deliveries.back().result, 0);
    EXPECT_EQ (deliveries.back().text, "Stay");
}

TEST_F (DialogTest, NameDialogSaveTwiceDeliversOnce)
{
    askForName();
    auto* content = openContent<PresetNameContent>();
    // Both clicks are only posted here; Return in the field then delivers at once, so the clicks
    // run during the pump after the dialog has finished and must add nothing.
    content->confirmButton.triggerClick();
    content->confirmButton.triggerClick();
    content->textField.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    qel::test::pumpMessages();

    ASSERT_EQ (deliveries.size(), 1u);
    EXPECT_EQ (deliveries[0].result, 1);
}

TEST_F (DialogTest, ClosingTheParentWithTheNameDialogOpenDeliversNothing)
{
    // A separate owner, so destroying it does not touch the fixture's parent.
    auto owner = std::make_unique<juce::Component>();
    owner->setSize (752, 384);
    showPresetNameDialog (owner.get(), "Save Preset", "Name?", "Open", [this] (int r, const juce::String& t)
                          { deliveries.push_back ({ r, t }); });
    owner.reset();
    // Runs the deferred deletion of the orphaned host; its callback must not be called on the way.
    qel::test::pumpMessages();
    EXPECT_TRUE (deliveries.empty());
}

TEST_F (DialogTest, FocusedTextFieldShowsItsOutline)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (CI runs the tests under xvfb-run)";

    // Puts the parent on the desktop; without real keyboard focus the outline check would be
    // meaningless.
    if (! qel::test::showWindowWithKeyboardFocus (parent))
        GTEST_SKIP() << "the display gives the test window no keyboard focus";

    askForName ("Focus");
    auto* content = openContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);
    auto& field = content->textField;
    ASSERT_TRUE (field.hasKeyboardFocus (true));

    // The focused field is rendered first; then a plain editor of the same bounds and background
    // is rendered unfocused for comparison.
    const auto focused = qel::test::renderComponent (field);
    auto* plain = new VelquinDialog::VelquinDialogTextEditor();
    content->addAndMakeVisible (plain);
    plain->setBounds (field.getBounds());
    plain->setColour (juce::TextEditor::backgroundColourId, juce::Colour::fromString ("FF2d2d2d"));
    const auto unfocused = qel::test::renderComponent (*plain);
    // The images are already rendered, so the comparison editor can go before the pixel checks.
    delete plain;

    // A white outline along the left edge, only while focused.
    EXPECT_GT (focused.getPixelAt (0, field.getHeight() / 2).getBrightness(), 0.9f);
    EXPECT_LT (unfocused.getPixelAt (0, field.getHeight() / 2).getBrightness(), 0.3f);

    // Closes the dialog and takes the parent off the desktop before the fixture's teardown.
    openHost()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    parent.removeFromDesktop();
}

TEST_F (DialogTest, ClosingTheWindowWhileTheNameFieldHasTheFocus)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (CI runs the tests under xvfb-run)";

    // A separate window owned here, so it can be destroyed while the field inside it has focus.
    auto window = std::make_unique<juce::Component>();
    window->setSize (752, 384);

    if (! qel::test::showWindowWithKeyboardFocus (*window))
        GTEST_SKIP() << "the display gives the test window no keyboard focus";

    showPresetNameDialog (window.get(), "Save Preset", "Name?", "Focused", [this] (int r, const juce::String& t)
                          { deliveries.push_back ({ r, t }); });

    // The dialog host is the window's only child; the safe pointer shows when it is finally freed.
    juce::Component::SafePointer<EmbeddedDialogHost> host (dynamic_cast<EmbeddedDialogHost*> (window->getChildComponent (0)));
    ASSERT_NE (host.getComponent(), nullptr);
    auto* content = dynamic_cast<PresetNameContent*> (host->getContent());
    ASSERT_NE (content, nullptr);
    EXPECT_TRUE (content->textField.hasKeyboardFocus (true));

    // Destroys the window with the field still focused.
    window.reset();

    // Detached at once, but still alive until the message loop frees it, and no result is
    // delivered.
    EXPECT_EQ (host->getParentComponent(), nullptr);
    qel::test::pumpMessages();
    EXPECT_EQ (host.getComponent(), nullptr);
    EXPECT_TRUE (deliveries.empty());
}
