// A host or an upstream plug-in can deliver NaN, infinite or huge samples. They must never make
// the output non-finite, and once they are gone the plug-in must come back by itself: after its
// filters' memory has passed, its output is that of an instance that never saw them, within the
// round-off residue that changing one ordinary sample of the input already leaves.
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace
{
    using namespace qel::test;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();

    struct Setting
    {
        const char* name;
        void (*apply) (ChainHost&);
    };

    const Setting settings[] {
        { "default (SAFE limiter)", [] (ChainHost&) {} },
        { "limiter OFF", [] (ChainHost& p)
          { setParameter (p, ParameterIds::clipMode, 0.0f); } },
        { "limiter AGGRO", [] (ChainHost& p)
          { setParameter (p, ParameterIds::clipMode, 2.0f); } },
        { "everything engaged",
          [] (ChainHost& p)
          {
              engageTheCharacterCoreAtFull (p);
              engageEverything (p);
          } },
        { "everything engaged, tone after tube and tape, full mix",
          [] (ChainHost& p)
          {
              engageTheCharacterCoreAtFull (p);
              engageEverything (p);
              setParameter (p, ParameterIds::tonePost, 1.0f);
              setParameter (p, ParameterIds::globalMix, 100.0f);
          } },
        { "every gain at its largest, limiter OFF",
          [] (ChainHost& p)
          {
              engageTheCharacterCoreAtFull (p);
              engageTheStagesAroundTheCore (p);
              setParameter (p, ParameterIds::inputGain, 24.0f);
              setParameter (p, ParameterIds::outputGain, 24.0f);
              setParameter (p, ParameterIds::clipMode, 0.0f);
              setParameter (p, ParameterIds::globalMix, 100.0f);
          } },
    };

    std::unique_ptr<ChainHost> makeProcessor (const Setting& setting)
    {
        auto processor = std::make_unique<ChainHost>();
        setting.apply (*processor);
        processor->chain.setDriftSeed (17); // the same tape drift in every instance
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    /** A stereo programme: a bass line, a tone and some noise, different in the two channels. */
    juce::AudioBuffer<float> programme (int numSamples)
    {
        juce::Random random (3);
        return makeSignal (2, numSamples,
                           [&random] (int c, int i)
                           {
                               const auto t = (double) i / sampleRate;
                               return (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t + c)
                                               + 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 1310.0 * t)
                                               + 0.05 * (random.nextDouble() - 0.5));
                           });
    }

    /** Writes what a broken host or plug-in might deliver over the samples of the block starting at
        start: NaN, both infinities, the largest floats and a run of 1e30 long enough for every
        envelope to follow it. */
    void spoil (juce::AudioBuffer<float>& buffer, int start)
    {
        auto* left = buffer.getWritePointer (0, start);
        auto* right = buffer.getWritePointer (1, start);
        left[0] = notANumber;
        left[10] = infinity;
        left[11] = -infinity;
        left[200] = largest;
        left[201] = -largest;
        right[3] = -infinity;
        right[4] = notANumber;
        right[blockSize - 1] = infinity;

        for (int i = 100; i < 164; ++i)
        {
            left[i] = i % 2 == 0 ? 1.0e30f : -1.0e30f;
            right[i + 200] = -1.0e30f;
        }

        for (int i = 300; i < 310; ++i)
            left[i] = -notANumber;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length)
    {
        float largestSoFar = 0.0f;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = start; i < start + length; ++i)
                largestSoFar = juce::jmax (largestSoFar, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largestSoFar;
    }

    bool blockIsFinite (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = start; i < start + length; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }
} // namespace

TEST (HostileSamples, EveryBlockStaysFiniteAndTheOutputComesBackToThatOfAnUnspoiledInstance)
{
    // Three instances hear the same programme. The first gets one block of it spoiled, the
    // second the programme as it is, the third the programme with one ordinary sample of that
    // block changed: the difference between the second and the third is the round-off residue
    // the chain leaves after any change of its input, which the first must come back within.
    const auto warmUp = 16 * blockSize;
    const auto spoiledAt = warmUp;
    const auto length = spoiledAt + (int) (12.0 * sampleRate);
    const auto window = (int) (1.0 * sampleRate); // compared at the end, once every memory has passed
    const auto clean = programme (length);

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);
        auto spoiled = clean;
        spoil (spoiled, spoiledAt);
        auto nudged = clean;
        nudged.setSample (0, spoiledAt + 100, nudged.getSample (0, spoiledAt + 100) + 0.25f);
        auto unspoiled = clean;

        auto hit = makeProcessor (setting);
        auto reference = makeProcessor (setting);
        auto twin = makeProcessor (setting);
        juce::MidiBuffer midi;

        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, length - start);
            juce::AudioBuffer<float> block (spoiled.getArrayOfWritePointers(), 2, start, n);
            hit->processBlock (block, midi);
            ASSERT_TRUE (blockIsFinite (spoiled, start, n)) << "block at " << start;
        }

        processInBlocks (*reference, unspoiled, blockSize);
        processInBlocks (*twin, nudged, blockSize);

        const auto end = length - window;
        const auto residue = largestDifference (nudged, unspoiled, end, window);
        const auto level = juce::jmax (peak (unspoiled, 0, end, window), peak (unspoiled, 1, end, window));
        const auto difference = largestDifference (spoiled, unspoiled, end, window);
        const auto decibels = [level] (float x)
        { return juce::Decibels::gainToDecibels (x / level, -300.0f); };
        RecordProperty (std::string ("dB after, residue of one changed sample: ") + setting.name,
                        (juce::String (decibels (difference)) + ", " + juce::String (decibels (residue))).toStdString());
        EXPECT_LE (difference, juce::jmax (4.0f * residue, 1.0e-6f * level))
            << "difference " << decibels (difference) << " dB, residue " << decibels (residue) << " dB";
    }
}

TEST (HostileSamples, TheDryPathPassesEveryFiniteSampleBitForBitAndSilencesTheRest)
{
    // Bypassed, or with the mix at 0, the output is the input untouched once the mix has settled:
    // the largest floats, denormals and -0 included. Only NaN and the infinities become silence.
    const float finite[] { 0.5f, -0.0f, 1.0e-40f, -1.0e-45f, 1.0e30f, -1.0e30f, largest, -largest, 3.0f };

    for (const auto* id : { ParameterIds::bypassOn, ParameterIds::globalMix })
    {
        SCOPED_TRACE (id);
        QelAudioProcessor processor;
        engageEverything (processor);
        setParameter (processor, id, id == ParameterIds::bypassOn ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        auto settle = makeSignal (2, 8 * blockSize, sine (440.0, sampleRate, 0.5f));
        processInBlocks (processor, settle, blockSize);

        auto input = makeSignal (2, blockSize, [&finite] (int c, int i)
                                 { return finite[(size_t) (i + c) % std::size (finite)]; });
        input.setSample (0, 7, notANumber);
        input.setSample (0, 8, infinity);
        input.setSample (1, 9, -infinity);
        input.setSample (1, 10, -notANumber);
        auto output = input;
        juce::MidiBuffer midi;
        processor.processBlock (output, midi);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto in = input.getSample (c, i);
                const auto out = output.getSample (c, i);

                if (std::isfinite (in))
                    ASSERT_EQ (std::memcmp (&in, &out, sizeof (float)), 0) << "channel " << c << ", sample " << i << ": " << in << " became " << out;
                else
                    ASSERT_EQ (out, 0.0f) << "channel " << c << ", sample " << i;
            }
        }

        EXPECT_TRUE (std::isfinite (processor.getOutputPeakDb (0)) && std::isfinite (processor.getOutputPeakDb (1)));
    }
}
