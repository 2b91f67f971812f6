#pragma once

#include "tests/e2e/direct/HostObject.h"

namespace qel::test::direct
{
    /** The host context handed to the factory and to both halves of the plug-in at initialize.
        It creates no host objects: JUCE's client connects its component and controller directly
        (each asks the other for JUCE's own interface), so it never allocates an IMessage here. */
    class HostApplication : public HostObject<Steinberg::Vst::IHostApplication>
    {
    public:
        static Steinberg::IPtr<HostApplication> create();

        Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
        Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** object) override;

    private:
        HostApplication() = default;
    };
} // namespace qel::test::direct
