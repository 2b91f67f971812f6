#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qel::test
{
    /** Counts the repaint requests of a component without a window: JUCE hands every repaint of a
        visible component to its cached image first. Attach with attachRepaintProbe; the component
        owns the probe. While attached, the component is not painted by its paint() any more. */
    class RepaintProbe : public juce::CachedComponentImage
    {
    public:
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++count;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return true;
        }
        void releaseResources() override {}

        int count = 0;
    };

    inline RepaintProbe& attachRepaintProbe (juce::Component& component)
    {
        auto* probe = new RepaintProbe();
        component.setCachedComponentImage (probe);
        probe->count = 0; // attaching repaints once
        return *probe;
    }
} // namespace qel::test
