/*
 * Gives the plug-in the host's name and creates no host objects.
 */
#include "tests/e2e/direct/HostApplication.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    IPtr<HostApplication> HostApplication::create() { return owned (new HostApplication()); }

    tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
    {
        if (name == nullptr)
            return kInvalidArgument;

        const juce::String ours ("Qel direct test host");
        const auto text = ours.toUTF16();
        // A String128 holds 128 TChars, so at most 127 characters are copied and the terminator
        // goes at index length.
        const auto length = std::min<size_t> (text.length(), 127);

        for (size_t i = 0; i < length; ++i)
            name[i] = (Vst::TChar) text[(int) i];

        name[length] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** object)
    {
        // The out pointer is cleared, so a caller that looks at it after the failure sees null.
        if (object != nullptr)
            *object = nullptr;

        return kNotImplemented;
    }
} // namespace qel::test::direct
