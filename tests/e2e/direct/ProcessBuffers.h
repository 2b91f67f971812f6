#pragma once

#include "tests/e2e/direct/Vst3Interfaces.h"

#include <vector>

namespace qel::test::direct
{
    /** A process call's audio: one input bus and one output bus of the given channels, each
        channel exactly as long as the call, so that AddressSanitizer catches any access past it.
        The ProcessData points into this object, which therefore neither copies nor moves. */
    class ProcessBuffers
    {
    public:
        ProcessBuffers (int numChannels, int numSamplesToUse);

        ProcessBuffers (const ProcessBuffers&) = delete;
        ProcessBuffers& operator= (const ProcessBuffers&) = delete;

        std::vector<float>& input (int channel) { return inputs[(size_t) channel]; }
        const std::vector<float>& output (int channel) const { return outputs[(size_t) channel]; }
        int getNumChannels() const noexcept { return (int) inputs.size(); }
        int getNumSamples() const noexcept { return numSamples; }

        /** The call's data: 32-bit realtime processing of both buses, with the given parameter
            changes (or none). Tests may change it before the call to act as a careless host. */
        Steinberg::Vst::ProcessData& processData (Steinberg::Vst::IParameterChanges* changes = nullptr);

    private:
        int numSamples = 0;
        std::vector<std::vector<float>> inputs, outputs;
        std::vector<float*> inputChannels, outputChannels;
        Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
        Steinberg::Vst::ProcessData data;
    };
} // namespace qel::test::direct
