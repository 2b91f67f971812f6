#pragma once

#include <atomic>

/** The tuning values that the editor's hidden controls set: not parameters, not saved, and
    reset to these defaults with every new instance. The editor writes them on the message thread;
    the audio thread reads each one once per block, so a change takes effect at the next block. */
struct EngineTuning
{
    std::atomic<float> trafoDrivePercent { 100.0f }; // 50..150, the transformer's drive
    std::atomic<bool> v3Enabled { false };
    std::atomic<float> v3Amount { 1.0f };     // 0..5; the audio thread clamps what it reads
    std::atomic<bool> tanh27Enabled { true }; // the saturators' rational approximation of tanh
};
