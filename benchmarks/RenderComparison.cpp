// Renders that show whether a change to the audio path changed the sound, and by how much.
//
//     qel_renders write <folder>             writes every render as raw 32-bit floats
//     qel_renders compare <before> <after>   compares two such folders, render by render
//
// The renders are the pinned render (stereo and mono) and every scenario of Scenarios.h with
// 512-frame blocks over one second of noise, each at 44.1, 48, 96 and 192 kHz. A file holds the
// render's channels one after the other, in the machine's byte order. The comparison prints, per
// render, whether it is bit-identical, and otherwise its largest sample difference in dB relative
// to the render's RMS and to its peak (the "before" render's) and the level of the difference
// signal (its RMS) relative to the render's RMS, then the largest of each kind of render: static
// settings, automated, and the pinned render. A difference that only flips the odd sample across a
// discontinuity (the tape's pre-clip knee) shows in the first column long before the second. It fails only where a render is
// missing or of another length: a difference is a measurement, for its reader to judge.
#include "benchmarks/ProcessorScenario.h"
#include "benchmarks/Scenarios.h"
#include "tests/engine/PinnedRender.h"

#include <cmath>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>

namespace
{
    using namespace qel::measure;

    constexpr double renderedRates[] { 44100.0, 48000.0, 96000.0, 192000.0 };
    constexpr int scenarioBlockSize = 512;

    struct Render
    {
        juce::String name;
        juce::String kind; // "static", "automated" or "pinned"
        std::function<juce::AudioBuffer<float>()> make;
    };

    juce::AudioBuffer<float> renderScenario (const Scenario& scenario, double sampleRate)
    {
        ProcessorScenario running (scenario, sampleRate, scenarioBlockSize);
        jassert (running.getError().isEmpty());

        juce::AudioBuffer<float> audio (2, (int) sampleRate);
        juce::Random random (7);
        fillWithNoise (audio.getArrayOfWritePointers(), 2, audio.getNumSamples(), random);

        for (int start = 0; start < audio.getNumSamples(); start += scenarioBlockSize)
        {
            juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), 2, start, juce::jmin (scenarioBlockSize, audio.getNumSamples() - start));
            running.processBlock (part);
        }

        return audio;
    }

    std::vector<Render> everyRender()
    {
        std::vector<Render> renders;

        for (const auto rate : renderedRates)
        {
            const auto suffix = "-" + juce::String ((int) rate);

            renders.push_back ({ "pinned-stereo" + suffix, "pinned", [rate]
                                 { return qel::test::renderPinnedScenario (rate, 2, qel::test::pinnedStereoBlockSize); } });
            renders.push_back ({ "pinned-mono" + suffix, "pinned", [rate]
                                 { return qel::test::renderPinnedScenario (rate, 1, qel::test::pinnedMonoBlockSize); } });

            for (const auto& scenario : scenarios)
            {
                const auto moves = ! scenario.automated.empty() || scenario.switchesToneOrder;
                renders.push_back ({ scenario.name + suffix, moves ? "automated" : "static", [&scenario, rate]
                                     { return renderScenario (scenario, rate); } });
            }
        }

        return renders;
    }

    juce::File fileOf (const juce::File& folder, const Render& render)
    {
        return folder.getChildFile (render.name + ".f32");
    }

    int write (const juce::File& folder)
    {
        if (! folder.createDirectory())
        {
            std::cerr << "cannot make " << folder.getFullPathName() << "\n";
            return 1;
        }

        for (const auto& render : everyRender())
        {
            const auto audio = render.make();
            juce::MemoryBlock data;

            for (int c = 0; c < audio.getNumChannels(); ++c)
                data.append (audio.getReadPointer (c), sizeof (float) * (size_t) audio.getNumSamples());

            if (! fileOf (folder, render).replaceWithData (data.getData(), data.getSize()))
            {
                std::cerr << "cannot write " << fileOf (folder, render).getFullPathName() << "\n";
                return 1;
            }
        }

        std::cout << "wrote " << everyRender().size() << " renders to " << folder.getFullPathName() << "\n";
        return 0;
    }

    std::vector<float> readSamples (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return {};

        std::vector<float> samples (data.getSize() / sizeof (float));
        data.copyTo (samples.data(), 0, samples.size() * sizeof (float));
        return samples;
    }

    double decibels (double ratio)
    {
        return 20.0 * std::log10 (ratio);
    }

    int compare (const juce::File& before, const juce::File& after)
    {
        struct Largest
        {
            double sample = -1000.0, level = -1000.0; // dB relative to the RMS
        };

        std::map<juce::String, Largest> largestByKind;
        auto allThere = true;
        int numIdentical = 0, numCompared = 0;

        std::cout << std::left << std::setw (36) << "render" << std::setw (11) << "kind" << std::right << std::setw (16)
                  << "dB re RMS" << std::setw (16) << "dB re peak" << std::setw (16) << "level dB re RMS"
                  << "  bit-identical\n"
                  << std::fixed << std::setprecision (1);

        for (const auto& render : everyRender())
        {
            const auto a = readSamples (fileOf (before, render));
            const auto b = readSamples (fileOf (after, render));
            std::cout << std::left << std::setw (36) << render.name << std::setw (11) << render.kind << std::right;

            if (a.empty() || a.size() != b.size())
            {
                std::cout << "  missing, or of another length\n";
                allThere = false;
                continue;
            }

            double largest = 0.0, sumOfSquares = 0.0, differenceSumOfSquares = 0.0, peak = 0.0;
            auto identical = true;

            for (size_t i = 0; i < a.size(); ++i)
            {
                identical = identical && std::memcmp (&a[i], &b[i], sizeof (float)) == 0;
                const auto difference = (double) a[i] - (double) b[i];
                largest = std::max (largest, std::abs (difference));
                differenceSumOfSquares += difference * difference;
                sumOfSquares += (double) a[i] * (double) a[i];
                peak = std::max (peak, std::abs ((double) a[i]));
            }

            ++numCompared;
            numIdentical += identical ? 1 : 0;
            const auto rms = std::sqrt (sumOfSquares / (double) a.size());
            const auto relativeToRms = decibels (largest / rms);
            const auto levelRelativeToRms = decibels (std::sqrt (differenceSumOfSquares / (double) a.size()) / rms);
            auto& largestOfKind = largestByKind[render.kind];
            largestOfKind.sample = std::max (largestOfKind.sample, relativeToRms);
            largestOfKind.level = std::max (largestOfKind.level, levelRelativeToRms);

            std::cout << std::setw (16) << relativeToRms << std::setw (16) << decibels (largest / peak) << std::setw (16)
                      << levelRelativeToRms << "  " << (identical ? "yes" : "no") << "\n";
        }

        std::cout << "\n"
                  << numIdentical << " of " << numCompared << " renders bit-identical; the largest differences relative to the RMS:\n";

        for (const auto& [kind, largest] : largestByKind)
            std::cout << "  " << std::left << std::setw (11) << kind << std::right << "sample " << largest.sample
                      << " dB, level " << largest.level << " dB\n";

        return allThere ? 0 : 1;
    }
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = [] (const char* path)
    { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };

    if (argc == 3 && juce::String (argv[1]) == "write")
        return write (folder (argv[2]));

    if (argc == 4 && juce::String (argv[1]) == "compare")
        return compare (folder (argv[2]), folder (argv[3]));

    std::cerr << "usage: qel_renders write <folder> | qel_renders compare <before> <after>\n";
    return 2;
}
