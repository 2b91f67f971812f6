#pragma once

#include "tests/e2e/direct/HostObject.h"

#include <memory>
#include <vector>

namespace qel::test::direct
{
    /** The changes of one parameter within a process call, as the host hands them over. */
    class ParamValueQueue : public HostObject<Steinberg::Vst::IParamValueQueue>
    {
    public:
        explicit ParamValueQueue (Steinberg::Vst::ParamID idToUse)
            : id (idToUse)
        {
        }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override;

    private:
        struct Point
        {
            Steinberg::int32 sampleOffset;
            Steinberg::Vst::ParamValue value;
        };

        const Steinberg::Vst::ParamID id;
        std::vector<Point> points;
    };

    /** All parameter changes of one process call: the input changes a test sends, or the output
        changes the plug-in reports. Keeps its queues until clear(). */
    class ParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges>
    {
    public:
        static Steinberg::IPtr<ParameterChanges> create();

        /** Adds a point for the parameter, in the queue the parameter already has or a new one. */
        void add (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, Steinberg::int32 sampleOffset = 0);

        void clear() { queues.clear(); }

        Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }
        Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
        Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    private:
        ParameterChanges() = default;

        std::vector<Steinberg::IPtr<ParamValueQueue>> queues;
    };
} // namespace qel::test::direct
