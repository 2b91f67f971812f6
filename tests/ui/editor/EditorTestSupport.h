#pragma once

#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/editor/QelAudioProcessorEditor.h"
#include "ui/toolkit/StateMenu.h"
#include "ui/editor/presets/PresetCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <dlfcn.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace qel::test
{
    /** JUCE loads the X libraries when the first window opens and unloads them when it shuts down.
        What they keep in their own globals (the display's tables, the locale database) would then
        look like leaks to LeakSanitizer, so a window test keeps them loaded for the whole run. */
    inline void keepX11LibrariesLoaded()
    {
        static const bool loaded = []
        {
            for (auto* name : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1",
                                "libXrandr.so.2" })
                dlopen (name, RTLD_LAZY | RTLD_LOCAL); // never closed, on purpose

            return true;
        }();

        juce::ignoreUnused (loaded);
    }

    /** The component with this ID anywhere below root, depth first, or null. */
    inline juce::Component* findComponentWithId (juce::Component& root, const juce::String& id)
    {
        for (auto* child : root.getChildren())
            if (child->getComponentID() == id)
                return child;

        for (auto* child : root.getChildren())
            if (auto* found = findComponentWithId (*child, id))
                return found;

        return nullptr;
    }

    /** The editor's widgets carry their member names as component IDs, so a test finds them as a
        user sees them, whichever part owns them. A missing or mistyped widget throws, which fails
        the test that asked for it. */
    template <typename ComponentType = juce::Component>
    ComponentType& findWidget (juce::Component& root, const juce::String& id)
    {
        auto* found = findComponentWithId (root, id);

        if (found == nullptr)
            throw std::runtime_error ("no widget " + id.toStdString());

        if (auto* typed = dynamic_cast<ComponentType*> (found))
            return *typed;

        throw std::runtime_error ("widget " + id.toStdString() + " has another type");
    }

    /** The state menu open over the editor: the call-out box among its children that holds one
        and is not on its way out (a closed box is hidden until JUCE deletes it), or null. */
    inline juce::CallOutBox* findStateMenuBox (juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                if (dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0)) != nullptr)
                    return box;

        return nullptr;
    }

    /** Right-clicks A (slot 0) or B (slot 1) of the editor, as the musician opens a slot's state
        menu; returns the menu's box, or null when none opened. */
    inline juce::CallOutBox* openStateMenu (juce::Component& editor, int slot)
    {
        auto& button = findWidget<BarButton> (editor, slot == 0 ? "slotAButton" : "slotBButton");
        button.mouseDown (rightButtonEventOn (button));
        button.mouseUp (rightButtonEventOn (button));
        return findStateMenuBox (editor);
    }

    /** The window's background as embedded in the plug-in, at its full size. */
    inline juce::Image embeddedBackground()
    {
        int size = 0;
        const auto* data = lookupEmbeddedResource ("QEL_BG_png", size);
        return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image {};
    }

    /** The background alone, scaled to the window as the window paints it. */
    inline juce::Image backgroundAtWindowSize()
    {
        juce::Image image (juce::Image::ARGB, 752, 384, true);
        juce::Graphics g (image);
        g.drawImage (embeddedBackground(), juce::Rectangle<float> (0.0f, 0.0f, 752.0f, 384.0f),
                     juce::RectanglePlacement::fillDestination);
        return image;
    }

    /** A processor (presets installed below the test process's temporary HOME) with its editor open. */
    class EditorFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor = std::make_unique<QelAudioProcessor>();
            openEditor();
        }

        void TearDown() override
        {
            closeEditor();
            processor.reset();
            pumpMessages();
        }

        void openEditor()
        {
            editor = std::make_unique<QelAudioProcessorEditor> (*processor);
            editor->setVisible (true); // as a host shows it
            pumpMessages();
        }

        void closeEditor()
        {
            editor.reset();
            pumpMessages();
        }

        /** The editor's widget with this component ID (see findWidget). */
        template <typename ComponentType = juce::Component>
        ComponentType& widget (const juce::String& id) const
        {
            return findWidget<ComponentType> (*editor, id);
        }

        /** Loads a preset of the catalogue on disk as a musician can, with ">" from the entry
            before it: the live slot is given that entry through the compare slots, as a restored
            project gives it, and the window opens anew over it, taking the slot's id as it opens. */
        void loadPresetWithNext (const juce::String& id)
        {
            const auto catalogue = PresetCatalogue::scanPresets (&processor->getPresets());
            const auto found = std::find_if (catalogue.begin(), catalogue.end(), [&id] (const PresetInfo& entry)
                                             { return entry.id == id; });
            ASSERT_NE (found, catalogue.end()) << id;

            const auto index = (size_t) std::distance (catalogue.begin(), found);
            const auto& previous = catalogue[(index + catalogue.size() - 1) % catalogue.size()];
            processor->setSlotPresetPath (processor->getSlots().liveSlot(), previous.id);

            closeEditor();
            openEditor();
            editor->buttonClicked (&widget<BarButton> ("nextPresetButton"));
            pumpMessages();
            ASSERT_EQ (processor->getSlotPresetPath (processor->getSlots().liveSlot()), id);
        }

        juce::RangedAudioParameter& parameter (const char* id)
        {
            auto* p = processor->parameters.getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        /** Sets a parameter (normalised) from a thread of its own, as host automation does. */
        void automateFromAnotherThread (const char* id, float normalisedValue)
        {
            auto& p = parameter (id);
            std::thread automation ([&p, normalisedValue]
                                    { p.setValueNotifyingHost (normalisedValue); });
            automation.join();
        }

        /** What setProcessorDirtyFlag keeps of slot 0: its baseline flag and values. Message thread. */
        struct SlotFlags
        {
            bool hasBaseline = false;
            std::array<float, CompareSlots::numTrackedParameters> baseline {};
        };

        SlotFlags slotFlags (int slot)
        {
            SlotFlags flags;
            flags.hasBaseline = processor->getSlots().getSlotStatus (slot).hasBaseline;
            const auto baseline = processor->getSlots().getSlotBaseline (slot);
            std::copy (baseline.begin(), baseline.end(), flags.baseline.begin());
            return flags;
        }

        /** Sets the processor's dirty flag of a slot as its own listener would, without a
            parameter change: lock- and allocation-free, so any thread. */
        void setProcessorDirtyFlag (int slot, bool dirty, const SlotFlags& kept)
        {
            processor->getSlots().restoreSlotFlags (slot, dirty, kept.hasBaseline, kept.baseline);
        }

        /** Ticks an overlay's fade to its end, as its 16 ms timer would. */
        static void finishFade (EphemeralOverlay& overlay)
        {
            for (int i = 0; i < 200 && overlay.isTimerRunning(); ++i)
                overlay.timerCallback();
        }

        static juce::uint32 hoverColourOf (juce::Component& c)
        {
            return (juce::uint32) (juce::int64) c.getProperties()["hoverARGB"];
        }

        /** A key as the window system delivers it: through the editor's window, to the shortcut
            listener the editor has installed and then to its keyPressed (the editor is put in a
            window of its own first, when it has none). */
        bool pressKey (const juce::KeyPress& key)
        {
            if (editor->getPeer() == nullptr)
            {
                keepX11LibrariesLoaded();
                editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            }

            auto* peer = editor->getPeer();
            EXPECT_NE (peer, nullptr) << "needs a display (the tests run under xvfb-run)";
            const auto used = peer != nullptr && peer->handleKeyPress (key);
            pumpMessages();
            return used;
        }

        /** G, which opens and closes the tuning panel: no shortcut, but the editor's own key, which
            it takes whether or not the shortcuts are on. */
        bool pressG()
        {
            const auto used = editor->keyPressed (juce::KeyPress ('G', {}, 'g'));
            pumpMessages();
            return used;
        }

        bool isOn (const char* parameterID) { return parameter (parameterID).getValue() > 0.5f; }

        std::unique_ptr<QelAudioProcessor> processor;
        std::unique_ptr<QelAudioProcessorEditor> editor;
    };
} // namespace qel::test
