#pragma once

#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/editor/QelAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <dlfcn.h>
#include <memory>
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

        std::unique_ptr<QelAudioProcessor> processor;
        std::unique_ptr<QelAudioProcessorEditor> editor;
    };
} // namespace qel::test
