/*
 * Owns the sample memory of one process call and builds the ProcessData that points into it, so a
 * buffer must outlive every ProcessData it handed out.
 */
#include "tests/e2e/direct/ProcessBuffers.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    ProcessBuffers::ProcessBuffers (int numChannels, int numSamplesToUse)
        : numSamples (numSamplesToUse)
        , inputs ((size_t) numChannels, std::vector<float> ((size_t) numSamplesToUse))
        , outputs ((size_t) numChannels, std::vector<float> ((size_t) numSamplesToUse))
    {
        // The channel pointers can be taken once here because the outer vectors are never resized
        // afterwards.
        for (size_t c = 0; c < (size_t) numChannels; ++c)
        {
            inputChannels.push_back (inputs[c].data());
            outputChannels.push_back (outputs[c].data());
        }
    }

    Vst::ProcessData& ProcessBuffers::processData (Vst::IParameterChanges* changes)
    {
        // Every struct is reset on each call, so changes a test made to the previous ProcessData
        // do not carry over. Fields not set below, the process context among them, stay zero or
        // null.
        inputBus = {};
        inputBus.numChannels = (int32) inputChannels.size();
        inputBus.channelBuffers32 = inputChannels.data();

        outputBus = {};
        outputBus.numChannels = (int32) outputChannels.size();
        outputBus.channelBuffers32 = outputChannels.data();

        data = {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = (int32) numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = changes;
        return data;
    }
} // namespace qel::test::direct
