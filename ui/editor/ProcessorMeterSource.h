/*
 * Adapts a QelAudioProcessor to the MeterSource interface, forwarding channel count, per-channel
 * output peak in dB and the meter update counter straight to it. It holds only a reference, so the
 * processor must outlive this source.
 */
#pragma once

#include "engine/QelAudioProcessor.h"
#include "ui/toolkit/MeterSource.h"

/** The processor's output meter feed as the editor's LEDBar reads it. */
class ProcessorMeterSource final : public MeterSource
{
public:
    explicit ProcessorMeterSource (const QelAudioProcessor& processorToMeter)
        : processor (processorToMeter)
    {
    }

    int getNumOutputChannels() const override { return processor.getTotalNumOutputChannels(); }
    float getOutputPeakDb (int channel) const override { return processor.getOutputPeakDb (channel); }
    int getMeterUpdateCounter() const override { return processor.getMeterUpdateCounter(); }

private:
    const QelAudioProcessor& processor;
};
