#pragma once

/** What an LEDBar polls: the output peak of the last processed block per channel and a counter
    that grows with every block, so the meter can tell that audio still flows.

    The audio thread writes the feed while the meter reads it on the message thread, so an
    implementation reads atomics and never blocks; a peak and the counter may come from
    different blocks. */
class MeterSource
{
public:
    virtual ~MeterSource() = default;

    /** 1 for a mono output (the meter then shows channel 0 in both columns), 2 or more otherwise. */
    virtual int getNumOutputChannels() const = 0;

    /** The last block's peak of channel 0 or 1 in dB; silence reads as -100. */
    virtual float getOutputPeakDb (int channel) const = 0;

    virtual int getMeterUpdateCounter() const = 0;
};
