#pragma once

#include "tests/e2e/direct/Vst3Interfaces.h"

#include <atomic>

namespace qel::test::direct
{
    /** Reference counting and queryInterface for an object the host hands to the plug-in, which
        implements the listed interfaces (the first one also answers for FUnknown). Made with new
        and held through Steinberg::IPtr (Steinberg::owned), so that it lives for as long as the
        plug-in or the test still holds it. */
    template <typename FirstInterface, typename... OtherInterfaces>
    class HostObject : public FirstInterface, public OtherInterfaces...
    {
    public:
        HostObject() = default;
        virtual ~HostObject() = default;

        HostObject (const HostObject&) = delete;
        HostObject& operator= (const HostObject&) = delete;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override
        {
            if (object == nullptr)
                return Steinberg::kInvalidArgument;

            *object = nullptr;

            if (Steinberg::FUnknownPrivate::iidEqual (requested, Steinberg::FUnknown::iid))
                *object = static_cast<Steinberg::FUnknown*> (static_cast<FirstInterface*> (this));
            else if (! (answer<FirstInterface> (requested, object) || (answer<OtherInterfaces> (requested, object) || ...)))
                return Steinberg::kNoInterface;

            addRef();
            return Steinberg::kResultOk;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++referenceCount; }

        Steinberg::uint32 PLUGIN_API release() override
        {
            const auto remaining = --referenceCount;

            if (remaining == 0)
                delete this;

            return (Steinberg::uint32) remaining;
        }

    private:
        template <typename Interface>
        bool answer (const Steinberg::TUID requested, void** object)
        {
            if (! Steinberg::FUnknownPrivate::iidEqual (requested, Interface::iid))
                return false;

            *object = static_cast<Interface*> (this);
            return true;
        }

        std::atomic<int> referenceCount { 1 };
    };
} // namespace qel::test::direct
