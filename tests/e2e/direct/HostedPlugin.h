#pragma once

#include "tests/e2e/direct/ComponentHandler.h"
#include "tests/e2e/direct/HostStream.h"
#include "tests/e2e/direct/ProcessBuffers.h"
#include "tests/e2e/direct/Vst3Module.h"

#include <memory>
#include <vector>

namespace qel::test::direct
{
    /** One instance of the plug-in, driven through the VST3 interfaces alone, with nothing of
        JUCE's hosting between the test and the plug-in: no lock around the calls, no thread they
        are moved to. Set up as hosts do it: the component and its controller made from the
        factory and initialised with the host context, their connection points connected, the
        controller given the host's component handler and the component's state.

        The calls may come from any thread the test chooses, including several at once. */
    class HostedPlugin
    {
    public:
        /** Null, with the reason in error, when a step of the set-up fails. */
        static std::unique_ptr<HostedPlugin> create (const Vst3Module& module, Steinberg::FUnknown* hostContext, juce::String& error);

        /** Stops processing if it runs, disconnects both halves and terminates them. */
        ~HostedPlugin();

        Steinberg::Vst::IComponent& component() const noexcept { return *componentPart; }
        Steinberg::Vst::IAudioProcessor& processor() const noexcept { return *processorPart; }
        Steinberg::Vst::IEditController& controller() const noexcept { return *controllerPart; }
        ComponentHandler& handler() const noexcept { return *componentHandler; }

        //==============================================================================
        /** The id of the parameter the controller lists with this title; kNoParamId if none. */
        Steinberg::Vst::ParamID parameterId (const juce::String& title) const;

        /** The controller's normalised value of the parameter with this title. */
        double normalisedValue (const juce::String& title) const;

        //==============================================================================
        /** The component's state, as getState writes it into an empty stream. */
        std::vector<char> getState() const;

        /** Hands the bytes to the component's setState and returns what it answered. */
        Steinberg::tresult setState (const std::vector<char>& state) const;

        /** Hands the component's current state to the controller (setComponentState), as a host
            does after it restored the component, so that the controller shows the live values.
            JUCE's controller reads the values from the processor and answers kNotImplemented. */
        Steinberg::tresult updateController() const;

        //==============================================================================
        /** setupProcessing for 32-bit realtime processing. */
        Steinberg::tresult setupProcessing (double sampleRate, Steinberg::int32 maxSamplesPerBlock) const;

        /** Activates the main buses, then the component, then processing. */
        Steinberg::tresult startProcessing();

        /** Ends processing and deactivates the component; nothing when it is not active. */
        void stopProcessing();

        /** One process call with the buffers' data and the given parameter changes. */
        Steinberg::tresult process (ProcessBuffers& buffers, Steinberg::Vst::IParameterChanges* changes = nullptr) const;

    private:
        HostedPlugin() = default;

        Steinberg::IPtr<Steinberg::Vst::IComponent> componentPart;
        Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPart;
        Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPart;
        Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;
        Steinberg::IPtr<ComponentHandler> componentHandler;
        bool componentInitialised = false, controllerInitialised = false, connected = false, active = false;
    };
} // namespace qel::test::direct
