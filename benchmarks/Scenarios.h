#pragma once

#include "engine/parameters/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <iterator>
#include <vector>

// The settings under which Qel's audio path is measured and rendered: the benchmark, the
// instruction counts on the shipping bundle and the render comparison all read them from here, so
// a figure of one tool and a render of another describe the same work.
namespace qel::measure
{
    /** A parameter set to the text a user would type into the host's field for it: the plug-in's
        own text-to-value conversion turns it into the normalised value, in process and in a host
        alike. */
    struct ParameterText
    {
        const char* id;
        const char* text;
    };

    /** A parameter that a host's automation moves every block to a new normalised value, drawn
        from [lowest, highest]. Where a scenario starts from every stage engaged, the ranges keep
        them engaged: the switches and the limiter mode move within the band that reads as their
        engaged setting, so the host still sends a change and the plug-in's parameter still moves,
        but the signal path stays the same. */
    struct AutomationRange
    {
        const char* id;
        float lowest, highest;
    };

    struct Scenario
    {
        const char* name;
        std::vector<ParameterText> settings;

        /** The editor's tuning values at their extremes (transformer drive 150 %, V3 on at 5).
            No host can reach them, so such a scenario runs in process only. */
        bool tuned = false;

        std::vector<AutomationRange> automated;

        /** The tone order switched every 20 ms, so that its 15 ms fade runs in nearly every block:
            both chains of the character core run, with the blend between them. */
        bool switchesToneOrder = false;
    };

    //==============================================================================
    namespace detail
    {
        using namespace ParameterIds;

        /** Transformer on, both cut filters engaged, the fast limiter, half mix. */
        inline const std::vector<ParameterText> stagesAroundTheCore { { trafoOn, "On" },
                                                                      { outLowCutFreq, "40" },
                                                                      { outHighCutFreq, "12000" },
                                                                      { clipMode, "AGGRO" },
                                                                      { globalMix, "50" } };

        /** Every stage at work: the gains off 0 dB, the tilt at its +24 dB low shelf, tube and
            tape at 100 %. */
        inline std::vector<ParameterText> everythingEngaged()
        {
            auto settings = stagesAroundTheCore;
            settings.insert (settings.end(), { { inputGain, "6" }, { outputGain, "-3" }, { toneTilt, "0" }, { tubeMix, "100" }, { tapeMix, "100" } });
            return settings;
        }

        inline const AutomationRange tapeMoves { tapeMix, 0.5f, 1.0f };
        inline const AutomationRange tubeMoves { tubeMix, 0.5f, 1.0f };
        inline const AutomationRange lowCutMoves { outLowCutFreq, 0.05f, 0.45f };  // about 31 to 178 Hz
        inline const AutomationRange highCutMoves { outHighCutFreq, 0.6f, 0.95f }; // about 3.4 to 17 kHz

        inline const std::vector<AutomationRange> allTwelveMove {
            { bypassOn, 0.0f, 0.49f },     // stays off
            { inputGain, 0.375f, 0.625f }, // -6 to +6 dB
            { outputGain, 0.375f, 0.625f },
            { trafoOn, 0.51f, 1.0f }, // stays on
            lowCutMoves,
            highCutMoves,
            { globalMix, 0.5f, 1.0f },
            { clipMode, 0.76f, 1.0f }, // stays AGGRO
            { tonePost, 0.0f, 0.49f }, // stays before tube and tape
            { toneTilt, 0.0f, 1.0f },
            tubeMoves,
            tapeMoves,
        };

        /** Every parameter anywhere in its range, as the benchmark's first automated case had
            them (its figures stay comparable): only bypass stays off and the mix at 50 % or more,
            so the switches flip, the tone order crossfades and the transformer comes and goes. */
        inline const std::vector<AutomationRange> allTwelveAnywhere {
            { bypassOn, 0.0f, 0.0f },
            { inputGain, 0.0f, 1.0f },
            { outputGain, 0.0f, 1.0f },
            { trafoOn, 0.0f, 1.0f },
            { outLowCutFreq, 0.0f, 1.0f },
            { outHighCutFreq, 0.0f, 1.0f },
            { globalMix, 0.5f, 1.0f },
            { clipMode, 0.0f, 1.0f },
            { tonePost, 0.0f, 1.0f },
            { toneTilt, 0.0f, 1.0f },
            { tubeMix, 0.0f, 1.0f },
            { tapeMix, 0.0f, 1.0f },
        };
    } // namespace detail

    /** Every scenario. The benchmark, the instruction counts and the renders take their cases from
        this list by name. */
    inline const std::vector<Scenario> scenarios {
        // name, settings, tuned, automated, switches the tone order
        { "factoryDefault", {}, false, {}, false },
        { "outputChainEngaged", detail::stagesAroundTheCore, false, {}, false },
        { "everythingEngaged", detail::everythingEngaged(), false, {}, false },
        { "everythingEngagedAndTuned", detail::everythingEngaged(), true, {}, false },
        { "crossfading", detail::everythingEngaged(), false, {}, true },
        { "bypassed", { { ParameterIds::bypassOn, "On" } }, false, {}, false },
        { "tapeAutomated", detail::everythingEngaged(), false, { detail::tapeMoves }, false },
        { "tubeAutomated", detail::everythingEngaged(), false, { detail::tubeMoves }, false },
        { "lowCutAutomated", detail::everythingEngaged(), false, { detail::lowCutMoves }, false },
        { "highCutAutomated", detail::everythingEngaged(), false, { detail::highCutMoves }, false },
        { "allAutomated", detail::everythingEngaged(), false, detail::allTwelveMove, false },
        { "allAutomatedAnywhere", {}, false, detail::allTwelveAnywhere, false },
    };

    /** The static scenario the automated ones are measured against. */
    inline constexpr const char* staticReference = "everythingEngaged";

    inline const Scenario* findScenario (const juce::String& name)
    {
        for (const auto& scenario : scenarios)
            if (name == scenario.name)
                return &scenario;

        return nullptr;
    }

    //==============================================================================
    // The measured cases: every scenario at 512-frame blocks, and the ones whose cost per frame
    // depends most on the block size at 16 and 64 frames as well.
    inline constexpr double measuredSampleRate = 48000.0;

    struct Case
    {
        const char* scenario;
        int blockSize;

        juce::String name() const { return juce::String (scenario) + "/" + juce::String (blockSize); }
    };

    inline std::vector<Case> measuredCases()
    {
        std::vector<Case> cases;

        for (const auto& scenario : scenarios)
        {
            const juce::String name (scenario.name);

            if (name == staticReference || name.startsWith ("allAutomated"))
                for (const auto blockSize : { 16, 64 })
                    cases.push_back ({ scenario.name, blockSize });

            cases.push_back ({ scenario.name, 512 });
        }

        return cases;
    }

    /** Frames of one counted run: one second at the measured rate, in whole blocks. */
    inline int countedBlocks (int blockSize)
    {
        return (int) std::ceil (measuredSampleRate / blockSize);
    }

    /** Blocks run before counting starts, long enough for every smoother to come to rest. */
    inline int warmUpBlocks (int blockSize)
    {
        return (int) std::ceil (0.25 * measuredSampleRate / blockSize);
    }

    //==============================================================================
    /** The host's side of a scenario, block by block: which parameters to send before the next
        block, as normalised values, with the index of each parameter in ParameterIds::all (the
        order in which the plug-in lists them to a host). The random sequence is fixed. */
    class ScenarioAutomation
    {
    public:
        ScenarioAutomation (const Scenario& s, double sampleRate)
            : scenario (s)
            , toneOrderSwitchInterval ((int) (sampleRate * 0.02))
        {
        }

        template <typename SendParameter>
        void beforeBlock (int blockSize, SendParameter&& send)
        {
            for (const auto& range : scenario.automated)
                send (indexOf (range.id), range.lowest + (range.highest - range.lowest) * random.nextFloat());

            if (scenario.switchesToneOrder && (samplesSinceSwitch += blockSize) >= toneOrderSwitchInterval)
            {
                samplesSinceSwitch -= toneOrderSwitchInterval;
                tonePost = ! tonePost;
                send (indexOf (ParameterIds::tonePost), tonePost ? 1.0f : 0.0f);
            }
        }

        static int indexOf (const char* id)
        {
            for (size_t i = 0; i < std::size (ParameterIds::all); ++i)
                if (juce::String (ParameterIds::all[i]) == id)
                    return (int) i;

            jassertfalse;
            return -1;
        }

    private:
        const Scenario& scenario;
        juce::Random random { 11 };
        const int toneOrderSwitchInterval;
        int samplesSinceSwitch = 0;
        bool tonePost = false;
    };

    /** True when a parameter's displayed text is the text it was set to: the same number, or the
        same word in any case. */
    inline bool showsSetting (const juce::String& shown, const juce::String& text)
    {
        if (text.containsOnly ("-+.0123456789"))
            return std::abs (shown.getFloatValue() - text.getFloatValue()) < 0.001f;

        return shown.equalsIgnoreCase (text);
    }

    /** Noise at -6 dBFS, the same for every run. */
    inline void fillWithNoise (float* const* channels, int numChannels, int numSamples, juce::Random& random)
    {
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c][i] = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
    }
} // namespace qel::measure
