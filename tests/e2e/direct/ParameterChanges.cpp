/*
 * Holds the parameter changes of one process call as VST3 queues. add and addParameterData keep
 * one queue per parameter id, each queue keeps its points in the order they were added, and the
 * plug-in reads them back by index through getParameterData and getPoint.
 */
#include "tests/e2e/direct/ParameterChanges.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
    {
        // Out-of-range indices, negative ones included, answer kInvalidArgument and leave both
        // outputs untouched.
        if (index < 0 || index >= (int32) points.size())
            return kInvalidArgument;

        sampleOffset = points[(size_t) index].sampleOffset;
        value = points[(size_t) index].value;
        return kResultTrue;
    }

    tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
    {
        // Points are appended without sorting or merging, so the new point's index is the old
        // count: the first point is 0.
        index = (int32) points.size();
        points.push_back ({ sampleOffset, value });
        return kResultTrue;
    }

    //==============================================================================
    IPtr<ParameterChanges> ParameterChanges::create() { return owned (new ParameterChanges()); }

    void ParameterChanges::add (Vst::ParamID id, Vst::ParamValue value, int32 sampleOffset)
    {
        int32 index = 0;
        // index receives the queue's position and then the point's, and neither value is read.
        addParameterData (id, index)->addPoint (sampleOffset, value, index);
    }

    Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
    {
        return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index].get() : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i]->getParameterId() == id)
            {
                index = (int32) i;
                return queues[i].get();
            }
        }

        index = (int32) queues.size();
        queues.push_back (owned (new ParamValueQueue (id)));
        return queues.back().get();
    }
} // namespace qel::test::direct
