#pragma once

#include "tests/e2e/direct/Vst3Interfaces.h"

#include <memory>

namespace qel::test::direct
{
    /** A VST3 bundle's module, loaded as a Linux host loads it: the shared library opened, its
        ModuleEntry called, its factory taken from GetPluginFactory and given the host context.
        Destroying it releases the factory, calls ModuleExit and closes the library; every object
        made from it must be gone by then. */
    class Vst3Module
    {
    public:
        /** Loads Contents/<architecture>/<name>.so of the bundle. Null, with the reason in error,
            when the library, an entry point or the audio effect class is missing. */
        static std::unique_ptr<Vst3Module> load (const juce::File& bundle, Steinberg::FUnknown* hostContext, juce::String& error);

        ~Vst3Module();

        Steinberg::IPluginFactory& getFactory() const noexcept { return *factory; }

        /** The class of the bundle's audio effect (its IComponent). */
        const Steinberg::TUID& getComponentClass() const noexcept { return componentClass; }

    private:
        Vst3Module() = default;

        void* library = nullptr;
        bool entered = false;
        Steinberg::IPtr<Steinberg::IPluginFactory> factory;
        Steinberg::TUID componentClass {};
    };
} // namespace qel::test::direct
