/*
 * Builds the plug-in as a host would. The steps run in order: the component comes from the factory
 * and is initialised, then its audio processor is queried, then the controller is made by class id
 * and initialised. The two are connected both ways, the controller is given a component handler,
 * and it then receives the component's state. Each step that succeeds sets a flag or pointer. The
 * destructor reads these to undo, in reverse order, only what was done. The remaining methods look
 * up parameters by title, move state through HostStream and start and stop processing.
 */
#include "tests/e2e/direct/HostedPlugin.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    namespace
    {
        template <typename Interface>
        IPtr<Interface> createFromFactory (IPluginFactory& factory, const TUID classId)
        {
            void* object = nullptr;

            // Any result other than kResultOk yields a null pointer; owned adopts the reference
            // the factory returned.
            if (factory.createInstance (classId, Interface::iid, &object) != kResultOk)
                return {};

            return owned (static_cast<Interface*> (object));
        }

        juce::String toString (const Vst::String128 text)
        {
            // String128 holds UTF-16 characters and ends with a zero, read here as UTF-16.
            return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
        }
    } // namespace

    std::unique_ptr<HostedPlugin> HostedPlugin::create (const Vst3Module& module, FUnknown* hostContext, juce::String& error)
    {
        // On any failure below, returning {} destroys the partly built plug-in, and its destructor
        // undoes the steps that completed.
        std::unique_ptr<HostedPlugin> plugin (new HostedPlugin());
        auto& factory = module.getFactory();

        plugin->componentPart = createFromFactory<Vst::IComponent> (factory, module.getComponentClass());

        if (plugin->componentPart == nullptr)
        {
            error = "the factory made no component";
            return {};
        }

        // Recorded before the checks below, so a component that initialised is still terminated
        // when a later step fails.
        plugin->componentInitialised = plugin->componentPart->initialize (hostContext) == kResultOk;
        plugin->processorPart = FUnknownPtr<Vst::IAudioProcessor> (plugin->componentPart);
        TUID controllerClass {};

        if (! plugin->componentInitialised || plugin->processorPart == nullptr
            || plugin->componentPart->getControllerClassId (controllerClass) != kResultOk)
        {
            error = "the component did not initialise, or has no audio processor or no controller class";
            return {};
        }

        plugin->controllerPart = createFromFactory<Vst::IEditController> (factory, controllerClass);

        if (plugin->controllerPart == nullptr || plugin->controllerPart->initialize (hostContext) != kResultOk)
        {
            error = "the factory made no controller, or it did not initialise";
            return {};
        }

        // Set only after the controller initialised, so a controller whose initialize failed is
        // not terminated.
        plugin->controllerInitialised = true;
        plugin->componentConnection = FUnknownPtr<Vst::IConnectionPoint> (plugin->componentPart);
        plugin->controllerConnection = FUnknownPtr<Vst::IConnectionPoint> (plugin->controllerPart);

        if (plugin->componentConnection == nullptr || plugin->controllerConnection == nullptr
            || plugin->componentConnection->connect (plugin->controllerConnection) != kResultOk
            || plugin->controllerConnection->connect (plugin->componentConnection) != kResultOk)
        {
            error = "the component and the controller did not connect";
            return {};
        }

        // Set only when both directions connected.
        plugin->connected = true;
        plugin->componentHandler = ComponentHandler::create();

        if (plugin->controllerPart->setComponentHandler (plugin->componentHandler) != kResultOk)
        {
            error = "the controller took no component handler";
            return {};
        }

        // The controller takes the component's current state, serialised by getState; the result
        // is not checked.
        plugin->updateController();
        return plugin;
    }

    HostedPlugin::~HostedPlugin()
    {
        // Processing stops before the parts are disconnected and terminated.
        stopProcessing();

        if (connected)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        if (controllerPart != nullptr)
            controllerPart->setComponentHandler (nullptr);

        if (controllerInitialised)
            controllerPart->terminate();

        if (componentInitialised)
            componentPart->terminate();
    }

    //==============================================================================
    Vst::ParamID HostedPlugin::parameterId (const juce::String& title) const
    {
        // A linear search that asks for the count on every pass. The first parameter with the
        // title wins; kNoParamId is returned when none matches.
        for (int32 i = 0; i < controllerPart->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controllerPart->getParameterInfo (i, info) == kResultOk && toString (info.title) == title)
                return info.id;
        }

        return Vst::kNoParamId;
    }

    double HostedPlugin::normalisedValue (const juce::String& title) const
    {
        // An unknown title passes kNoParamId through; what the controller returns for it is left
        // to the plug-in.
        return controllerPart->getParamNormalized (parameterId (title));
    }

    //==============================================================================
    std::vector<char> HostedPlugin::getState() const
    {
        auto stream = HostStream::create();
        // The result of getState is ignored, so the bytes are whatever was written, possibly none.
        componentPart->getState (stream);
        return stream->getBytes();
    }

    tresult HostedPlugin::setState (const std::vector<char>& state) const
    {
        // The stream holds a copy of the state, positioned at its start.
        return componentPart->setState (HostStream::holding (state));
    }

    tresult HostedPlugin::updateController() const
    {
        return controllerPart->setComponentState (HostStream::holding (getState()));
    }

    //==============================================================================
    tresult HostedPlugin::setupProcessing (double sampleRate, int32 maxSamplesPerBlock) const
    {
        // The fields in order: process mode, sample size, largest block and sample rate.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxSamplesPerBlock, sampleRate };
        return processorPart->setupProcessing (setup);
    }

    tresult HostedPlugin::startProcessing()
    {
        // The first audio input bus and the first audio output bus are activated before setActive;
        // the method stops at the first refusal.
        for (const auto direction : { Vst::kInput, Vst::kOutput })
            if (const auto result = componentPart->activateBus (Vst::kAudio, direction, 0, true); result != kResultOk)
                return result;

        if (const auto result = componentPart->setActive (true); result != kResultOk)
            return result;

        // Set before setProcessing, so stopProcessing still calls setActive (false) when
        // setProcessing fails.
        active = true;
        return processorPart->setProcessing (true);
    }

    void HostedPlugin::stopProcessing()
    {
        if (! active)
            return;

        // Undoes startProcessing in reverse order; the bus activations are left as they are.
        processorPart->setProcessing (false);
        componentPart->setActive (false);
        active = false;
    }

    tresult HostedPlugin::process (ProcessBuffers& buffers, Vst::IParameterChanges* changes) const
    {
        // The plug-in processes whatever ProcessData the buffers build around the given parameter
        // changes.
        return processorPart->process (buffers.processData (changes));
    }
} // namespace qel::test::direct
