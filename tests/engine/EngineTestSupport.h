#pragma once

#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/engine/ChainHost.h"

#include <cmath>
#include <functional>
#include <vector>

// Small helpers shared by the engine's DSP tests: setting parameters in their own units (on the
// plug-in's processor or a ChainHost), generating known signals and running audio through a
// processor block by block.
namespace qel::test
{
    /** Sets a parameter to a value in its own units (dB, Hz, percent, choice index, 0/1), as the
        host or the editor would. */
    template <typename Processor>
    void setParameter (Processor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Every stage around the character core at work: transformer at full drive, both cut
        filters engaged, V3 at its largest amount, the fast limiter, half mix. */
    template <typename Processor>
    void engageTheStagesAroundTheCore (Processor& processor)
    {
        setParameter (processor, ParameterIds::trafoOn, 1.0f);
        setParameter (processor, ParameterIds::outLowCutFreq, 40.0f);
        setParameter (processor, ParameterIds::outHighCutFreq, 12000.0f);
        setParameter (processor, ParameterIds::clipMode, 2.0f);
        setParameter (processor, ParameterIds::globalMix, 50.0f);
        processor.getTuning().trafoDrivePercent = 150.0f;
        processor.getTuning().v3Enabled = true;
        processor.getTuning().v3Amount = 5.0f;
    }

    /** The character core at full: the tilt at 0 (its +24 dB low shelf), tube and tape at 100 %. */
    template <typename Processor>
    void engageTheCharacterCoreAtFull (Processor& processor)
    {
        setParameter (processor, ParameterIds::toneTilt, 0.0f);
        setParameter (processor, ParameterIds::tubeMix, 100.0f);
        setParameter (processor, ParameterIds::tapeMix, 100.0f);
    }

    /** The stages around the core engaged, with the input and output gains off 0 dB as well. */
    template <typename Processor>
    void engageEverything (Processor& processor)
    {
        engageTheStagesAroundTheCore (processor);
        setParameter (processor, ParameterIds::inputGain, 6.0f);
        setParameter (processor, ParameterIds::outputGain, -3.0f);
    }

    /** Transformer off, limiter off, cut filters off: what is left is the fixed guard low-pass and
        DC blocker (and the crosstalk of a stereo block). */
    template <typename Processor>
    void flattenEverything (Processor& processor)
    {
        setParameter (processor, ParameterIds::trafoOn, 0.0f);
        setParameter (processor, ParameterIds::clipMode, 0.0f);
        setParameter (processor, ParameterIds::outLowCutFreq, 0.0f);
        setParameter (processor, ParameterIds::outHighCutFreq, 20001.0f);
        setParameter (processor, ParameterIds::globalMix, 100.0f);
    }

    /** The whole buffer as a block, the way a stage takes it. */
    inline juce::dsp::AudioBlock<float> blockOf (juce::AudioBuffer<float>& buffer)
    {
        return juce::dsp::AudioBlock<float> (buffer);
    }

    /** numChannels channels of numSamples samples, sample i of channel c = signal (c, i). */
    inline juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, const std::function<float (int, int)>& signal)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, signal (c, i));

        return buffer;
    }

    inline std::function<float (int, int)> sine (double frequency, double sampleRate, float amplitude)
    {
        return [=] (int, int i)
        { return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate); };
    }

    /** Runs the whole buffer through the processor in consecutive blocks of blockSize samples
        (the last one shorter), in place. */
    inline void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            juce::jmin (blockSize, buffer.getNumSamples() - start));
            processor.processBlock (block, midi);
        }
    }

    /** Largest absolute sample of a channel over [start, start + length). */
    inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        return buffer.getMagnitude (channel, start, length);
    }

    /** RMS level of a channel over [start, start + length) in dB. */
    inline double rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        return 20.0 * std::log10 ((double) buffer.getRMSLevel (channel, start, length));
    }

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }

    /** The number of steps a linear smoother takes to a new target, counted by stepping a copy. */
    template <typename Smoother>
    int rampSteps (const Smoother& smoother)
    {
        auto copy = smoother;
        copy.setTargetValue (copy.getTargetValue() + 1.0f);
        int steps = 0;

        while (copy.isSmoothing())
        {
            copy.getNextValue();
            ++steps;
        }

        return steps;
    }
} // namespace qel::test
