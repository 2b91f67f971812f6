// A and B, the state menu behind a right click, and the clipboard shared by every instance in
// the process, built over real compare slots on a parameter tree of the plug-in's layout and a
// plain parent component, without the editor window around them.
#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"
#include "state/slots/SlotBlob.h"
#include "tests/support/BareProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/editor/PopUpTestSupport.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/editor/slots/SlotControls.h"
#include "ui/editor/slots/StateClipboard.h"
#include "ui/toolkit/StateMenu.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace qel::test;

namespace
{
    /** One plug-in instance's worth of what the slot controls stand on, with the controls on a
        parent the size of the editor and every callback they make written down. */
    struct Instance
    {
        explicit Instance (bool closingFromTheStart = false)
            : isClosing (closingFromTheStart)
        {
            parent.setSize (752, 384);
            controls = std::make_unique<SlotControls> (slots, copies, flash, boxes, parent, isClosing,
                                                       juce::Font (18.0f));
            controls->syncSlotFromProcessor = [this] (int slot)
            { calls.add ("sync " + juce::String (slot)); };
            controls->refreshPresetDisplay = [this]
            { calls.add ("refresh"); };
            controls->closePresetBrowser = [this]
            { calls.add ("close browser"); };
            controls->updateOverlayOrder = [this]
            { calls.add ("restack"); };

            for (auto* button : { &controls->slotAButton, &controls->slotBButton })
                parent.addAndMakeVisible (*button);

            controls->slotAButton.setBounds (528, 15, 34, 34);
            controls->slotBButton.setBounds (562, 15, 34, 34);
        }

        ~Instance()
        {
            controls.reset();
            pumpMessages();
        }

        float valueOf (const char* id)
        {
            auto* p = parameters.getParameter (id);
            return p->convertFrom0to1 (p->getValue());
        }

        void setValue (const char* id, float realValue)
        {
            auto* p = parameters.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        }

        void setFlags (int slot, bool dirty)
        {
            slots.restoreSlotFlags (slot, dirty, true, std::array<float, CompareSlots::numTrackedParameters> {});
        }

        VelquinDialog::VelquinStateMenu* menu() const
        {
            auto* box = controls->getStateMenuBox();
            return box == nullptr ? nullptr : dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
        }

        /** Right-clicks a slot's button, as the musician opens its menu. */
        VelquinDialog::VelquinStateMenu* openMenu (int slot)
        {
            auto& button = slot == 0 ? controls->slotAButton : controls->slotBButton;
            button.mouseDown (rightButtonEventOn (button));
            button.mouseUp (rightButtonEventOn (button));
            pumpMessages();
            return menu();
        }

        /** Opens a slot's menu and clicks the item with this text; false when it is not there or
            not enabled. */
        bool menuAction (int slot, const juce::String& item)
        {
            return qel::test::clickStateMenuItem (openMenu (slot), item);
        }

        bool flashesTwiceOver (const BarButton& button)
        {
            const auto& overlay = flash.getOverlay();
            return overlay.isVisible() && overlay.getBounds() == button.getBounds() && overlay.repeats == 2;
        }

        BareProcessor processor;
        juce::AudioProcessorValueTreeState parameters { processor, nullptr, "QELParamsV3_RESET", createParameterLayout() };
        LiveParameterTree liveTree { parameters };
        std::set<juce::String> presetFiles { "Factory/Default", "Default", "User/Warm", "User/Source" };
        CompareSlots slots { liveTree, [] {}, [this] (const juce::String& id)
                             { return presetFiles.count (id) > 0; } };
        SlotCopies copies { slots };

        juce::Component parent;
        juce::ComponentListener boxListener;
        DialogTracker dialogs { parent };
        ClickFlash flash { parent, dialogs };
        CalloutBoxes boxes { parent, boxListener };
        bool isClosing; // the parent's flag, which the part only reads
        std::unique_ptr<SlotControls> controls;
        juce::StringArray calls;
    };

    struct SlotControlsTest : ::testing::Test
    {
        void TearDown() override
        {
            getStateClipboard().replace ({});
            pumpMessagesFor (200); // the menus' dismissals after their fades
        }

        ManualUiClock clock; // for every instance of a test
        Instance a;
    };
} // namespace

TEST_F (SlotControlsTest, ALeftClickMakesThatSlotLiveAndSelectsItsButton)
{
    a.setValue (ParameterIds::toneTilt, 80.0f);

    EXPECT_TRUE (a.controls->handleClick (a.controls->slotBButton));
    EXPECT_EQ (a.slots.liveSlot(), 1);
    EXPECT_TRUE (a.controls->slotBButton.isSelected());
    EXPECT_FALSE (a.controls->slotAButton.isSelected());
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::toneTilt), 80.0f); // B starts from A's values
    EXPECT_TRUE (a.copies.isDirtyDisplaySuppressed());           // the switch's own changes are no edits
    EXPECT_EQ (a.calls, juce::StringArray ({ "sync 1", "refresh" }));

    a.setValue (ParameterIds::toneTilt, 20.0f);
    a.calls.clear();
    EXPECT_TRUE (a.controls->handleClick (a.controls->slotAButton));
    EXPECT_EQ (a.slots.liveSlot(), 0);
    EXPECT_TRUE (a.controls->slotAButton.isSelected());
    EXPECT_FALSE (a.controls->slotBButton.isSelected());
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (a.calls, juce::StringArray ({ "sync 0", "refresh" }));

    // The live slot's button again: nothing switches, but the slot is still shown anew.
    a.calls.clear();
    a.controls->handleClick (a.controls->slotAButton);
    EXPECT_EQ (a.slots.liveSlot(), 0);
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (a.calls, juce::StringArray ({ "sync 0", "refresh" }));

    // Out-of-range slots mean A below and B above; other buttons are not the part's.
    a.controls->selectSlot (7);
    EXPECT_EQ (a.slots.liveSlot(), 1);
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::toneTilt), 20.0f);
    a.controls->selectSlot (-2);
    EXPECT_EQ (a.slots.liveSlot(), 0);

    BarButton stranger ("A", juce::Font (18.0f));
    a.calls.clear();
    EXPECT_FALSE (a.controls->handleClick (stranger));
    EXPECT_TRUE (a.calls.isEmpty());
}

TEST_F (SlotControlsTest, ARightClickOpensTheMenuOfThatSlot)
{
    juce::Component::SafePointer<juce::CallOutBox> previous;

    for (int slot : { 0, 1 })
    {
        a.calls.clear();
        auto* menu = a.openMenu (slot);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->firstItemButton.getButtonText(), slot == 0 ? "Copy A to B" : "Copy B to A");
        EXPECT_EQ (menu->getWidth(), 160);
        EXPECT_EQ (menu->getHeight(), 128);
        EXPECT_FALSE (menu->pasteStateButton.isEnabled()); // nothing copied yet

        // The browser goes before the menu opens; the layers are stacked once it has.
        EXPECT_EQ (a.calls, juce::StringArray ({ "close browser", "restack" }));

        auto* box = a.controls->getStateMenuBox();
        EXPECT_EQ (box->getParentComponent(), &a.parent);
        EXPECT_EQ (box->getLocalBounds(), menu->getBounds()); // no arrow, no border
        EXPECT_TRUE (box->isCurrentlyModal());

        // The parent is not on screen here, so the first menu never showed; it still goes when
        // the second opens, instead of staying behind with the parent as its listener.
        if (previous != nullptr)
        {
            EXPECT_FALSE (previous->isVisible());
        }

        previous = box;
    }

    // The boxes outlive the part for a moment; deleting them then must not reach it.
    a.controls.reset();
    pumpMessagesFor (200);
    EXPECT_EQ (previous.getComponent(), nullptr);
}

TEST_F (SlotControlsTest, CopyToTheOtherSlotFlashesItAndLoadsItWhenLive)
{
    a.slots.setSlotPresetPath (0, "User/Warm");
    a.setValue (ParameterIds::tapeMix, 35.0f);
    a.setFlags (0, true);

    // While A is live: B gets A's values, id and marker; nothing audible changes.
    ASSERT_TRUE (a.menuAction (0, "Copy A to B"));
    EXPECT_EQ (a.controls->getStateMenuBox(), nullptr);
    EXPECT_EQ (a.copies.slotPresetIdCopy (1), "User/Warm");
    EXPECT_TRUE (a.copies.slotDirtyCopy (1));
    EXPECT_TRUE (a.flashesTwiceOver (a.controls->slotBButton));
    EXPECT_TRUE (a.calls.contains ("refresh"));

    // While B is live, copying A onto it loads A's values live.
    a.controls->selectSlot (1);
    a.setValue (ParameterIds::tapeMix, 5.0f);
    a.flash.getOverlay().setVisible (false);
    ASSERT_TRUE (a.menuAction (0, "Copy A to B"));
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::tapeMix), 35.0f);
    EXPECT_EQ (a.copies.slotPresetIdCopy (1), "User/Warm");
    EXPECT_TRUE (a.copies.slotDirtyCopy (1));
    EXPECT_TRUE (a.flashesTwiceOver (a.controls->slotBButton));
}

TEST_F (SlotControlsTest, TheCopyKeyCopiesTheLiveSlotOntoTheOtherOne)
{
    // The same copy as the menu's, from whichever slot is live.
    for (const int live : { 0, 1 })
    {
        SCOPED_TRACE (live);
        a.controls->selectSlot (live);
        a.slots.setSlotPresetPath (live, live == 0 ? "User/Warm" : "User/Source");
        a.setValue (ParameterIds::tubeMix, live == 0 ? 70.0f : 30.0f);
        a.flash.getOverlay().setVisible (false);

        a.controls->copyLiveSlotToOther();
        EXPECT_EQ (a.copies.slotPresetIdCopy (1 - live), live == 0 ? "User/Warm" : "User/Source");
        EXPECT_TRUE (a.flashesTwiceOver (live == 0 ? a.controls->slotBButton : a.controls->slotAButton));

        a.controls->selectSlot (1 - live);
        EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::tubeMix), live == 0 ? 70.0f : 30.0f);
    }
}

TEST_F (SlotControlsTest, ResetOfTheInactiveSlotChangesNothingAudible)
{
    a.slots.setSlotPresetPath (0, "User/Warm");
    a.setValue (ParameterIds::tubeMix, 70.0f);
    ASSERT_TRUE (a.menuAction (0, "Copy A to B"));

    a.flash.getOverlay().setVisible (false);
    ASSERT_TRUE (a.menuAction (1, "Reset to default"));
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::tubeMix), 70.0f);
    EXPECT_EQ (a.copies.slotPresetIdCopy (1), "Factory/Default");
    EXPECT_FALSE (a.copies.slotHasBaselineCopy (1));
    EXPECT_FALSE (a.copies.slotDirtyCopy (1));
    EXPECT_TRUE (a.flashesTwiceOver (a.controls->slotBButton));

    ASSERT_TRUE (a.menuAction (0, "Reset to default"));
    auto& tubeMix = *a.parameters.getParameter (ParameterIds::tubeMix);
    EXPECT_FLOAT_EQ (a.valueOf (ParameterIds::tubeMix), tubeMix.convertFrom0to1 (tubeMix.getDefaultValue()));
    EXPECT_EQ (a.copies.slotPresetIdCopy (0), "Factory/Default");
}

TEST_F (SlotControlsTest, TheClipboardCarriesASlotBetweenTwoInstances)
{
    // A second plug-in instance in the same process.
    Instance other;

    a.controls->selectSlot (1);
    a.slots.setSlotPresetPath (1, "User/Source");
    a.setValue (ParameterIds::toneTilt, 65.0f);
    a.setFlags (1, true);
    const auto record = [this]
    {
        SlotRecord r;
        a.slots.getSlotRecord (1, r);
        return r;
    }();

    ASSERT_TRUE (a.menuAction (1, "Copy state"));
    EXPECT_TRUE (a.flashesTwiceOver (a.controls->slotBButton));
    EXPECT_EQ (getStateClipboard().read().presetId, "User/Source");

    // The other instance's menu now offers paste, into its live slot A; its bypass stays.
    other.setValue (ParameterIds::bypassOn, 1.0f);
    ASSERT_TRUE (other.menuAction (0, "Paste state"));
    EXPECT_FLOAT_EQ (other.valueOf (ParameterIds::toneTilt), 65.0f);
    EXPECT_EQ (other.slots.getSlotPresetPath (0), "User/Source");
    EXPECT_TRUE (other.slots.isDirty (0));
    EXPECT_EQ (other.slots.getSlotBaseline (0), record.baseline);
    EXPECT_GT (other.parameters.getParameter (ParameterIds::bypassOn)->getValue(), 0.5f);
    EXPECT_EQ (other.copies.slotPresetIdCopy (0), "User/Source");
    EXPECT_TRUE (other.copies.slotDirtyCopy (0));
    EXPECT_TRUE (other.flashesTwiceOver (other.controls->slotAButton));
    EXPECT_TRUE (other.calls.contains ("refresh"));

    // The clipboard keeps its content: it pastes again, into the other instance's slot B too.
    ASSERT_TRUE (other.menuAction (1, "Paste state"));
    EXPECT_EQ (other.copies.slotPresetIdCopy (1), "User/Source");
}

TEST_F (SlotControlsTest, APastedSlotWithoutAPresetIdTakesTheDefault)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (a.slots.getSlotState (0, blob));
    getStateClipboard().replace ({ blob, {}, false, false, {} });

    ASSERT_TRUE (a.menuAction (1, "Paste state"));
    EXPECT_EQ (a.copies.slotPresetIdCopy (1), "Factory/Default");

    a.presetFiles.erase ("Factory/Default");
    ASSERT_TRUE (a.menuAction (1, "Paste state"));
    EXPECT_EQ (a.copies.slotPresetIdCopy (1), "Default");
}

TEST_F (SlotControlsTest, CopyingAnEmptyInactiveSlotLeavesTheClipboardAlone)
{
    ASSERT_TRUE (a.slots.copyOfStoredBlob (1).isEmpty()) << "no activation has filled B";
    ASSERT_EQ (a.slots.liveSlot(), 0);

    // The menu's copy of B refuses, and shows no flash.
    ASSERT_TRUE (a.menuAction (1, "Copy state"));
    EXPECT_TRUE (getStateClipboard().read().state.isEmpty());
    EXPECT_FALSE (a.flash.getOverlay().isVisible());
    EXPECT_FALSE (a.controls->copySlotToClipboard (1));

    // A foreign state on the clipboard is neither pasted nor offered.
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("QELStateV3_RESET"), foreign);
    getStateClipboard().replace ({ foreign, "User/X", true, true, {} });
    a.slots.setSlotPresetPath (0, "User/Warm");
    a.copies.adoptSlotStatus (0);
    a.calls.clear();

    EXPECT_FALSE (a.controls->pasteSlotFromClipboard (0));
    EXPECT_EQ (a.copies.slotPresetIdCopy (0), "User/Warm");
    EXPECT_TRUE (a.calls.isEmpty());
    ASSERT_NE (a.openMenu (0), nullptr);
    EXPECT_FALSE (a.menu()->pasteStateButton.isEnabled());
}

TEST_F (SlotControlsTest, AMenuAskedToCloseFromAnotherThreadClosesOnTheMessageThread)
{
    ASSERT_NE (a.openMenu (0), nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (a.controls->getStateMenuBox());

    std::thread ([this]
                 { a.controls->closeStateMenu(); })
        .join();
    EXPECT_EQ (a.controls->getStateMenuBox(), box.getComponent()); // posted, not run

    pumpMessages();
    EXPECT_EQ (a.controls->getStateMenuBox(), nullptr);
    EXPECT_FALSE (box != nullptr && box->isVisible());

    // A close posted before the part goes finds nothing when it runs.
    ASSERT_NE (a.openMenu (1), nullptr);
    std::thread ([this]
                 { a.controls->closeStateMenu(); })
        .join();
    a.controls.reset();
    pumpMessages();
}

TEST_F (SlotControlsTest, AClosingParentOpensNoMenuAndClosesOneAtOnce)
{
    Instance closing (true);
    closing.controls->showStateMenu (0, closing.controls->slotAButton);
    EXPECT_EQ (closing.controls->getStateMenuBox(), nullptr);
    EXPECT_TRUE (closing.calls.isEmpty());

    // Once its parent starts closing, an open menu goes at once, with no picture left fading,
    // and a close asked for from another thread is no longer posted.
    ASSERT_NE (a.openMenu (0), nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (a.controls->getStateMenuBox());
    a.isClosing = true;

    std::thread ([this]
                 { a.controls->closeStateMenu(); })
        .join();
    pumpMessages();
    EXPECT_EQ (a.controls->getStateMenuBox(), box.getComponent());

    a.controls->closeStateMenu();
    EXPECT_EQ (a.controls->getStateMenuBox(), nullptr);
    EXPECT_EQ (a.parent.getNumChildComponents(), 2 + (box != nullptr ? 1 : 0)); // A, B and at most the box, no picture
    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (SlotControlsTest, TheParentForgetsOnlyTheMenusOwnBox)
{
    ASSERT_NE (a.openMenu (0), nullptr);
    auto* box = a.controls->getStateMenuBox();

    juce::Component stranger;
    a.controls->forgetStateMenuBox (stranger);
    EXPECT_EQ (a.controls->getStateMenuBox(), box);

    a.controls->forgetStateMenuBox (*box);
    EXPECT_EQ (a.controls->getStateMenuBox(), nullptr);
    a.boxes.releaseCalloutBox (*box);
}
