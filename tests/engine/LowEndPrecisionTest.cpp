// The low end at every rate: every filter runs within 0.01 dB of its exact design, and the round-off
// of the whole chain stays far below the signal, so two renders that differ in one input sample
// come back together instead of keeping a low-frequency difference for ever.
#include "engine/stages/character/CharacterCoefficients.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>
#include <sstream>

using namespace qel::test;

namespace
{
    constexpr double ratesThatMatter[] { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };

    struct Settings
    {
        const char* what;
        std::function<void (ChainHost&)> apply;
    };

    /** Magnitude in dB of a normalised second-order section (b0, b1, b2, a1, a2) at a frequency. */
    double magnitudeDb (const double (&c)[5], double frequency, double sampleRate)
    {
        const auto z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
        const auto response = (c[0] + c[1] * z + c[2] * z * z) / (1.0 + c[3] * z + c[4] * z * z);
        return 20.0 * std::log10 (std::abs (response));
    }

    /** The coefficients a section runs on, in double precision. */
    void runningCoefficients (const Biquad& section, double (&c)[5])
    {
        if (section.runsPrecise())
            std::copy_n (section.preciseCoefficients->getRawCoefficients(), 5, c);
        else
            std::copy_n (section.coefficients->getRawCoefficients(), 5, c);
    }

    /** The design computed in double precision and normalised there. */
    void exactCoefficients (double sampleRate, const BiquadDesign& design, double (&c)[5])
    {
        const auto d = makeBiquadCoefficients<double> (sampleRate, design);
        const double normalised[] { d[0] / d[3], d[1] / d[3], d[2] / d[3], d[4] / d[3], d[5] / d[3] };
        std::copy_n (normalised, 5, c);
    }

    /** The largest difference in dB between two responses, from 2 Hz to 0.45 of the sample rate,
        wherever the exact one lies above -60 dB (below, a few hundredths of a dB are nothing). */
    double largestDifferenceDb (const double (&running)[5], const double (&exact)[5], double sampleRate)
    {
        auto largest = 0.0;

        for (auto frequency = 2.0; frequency < 0.45 * sampleRate; frequency *= 1.01)
        {
            const auto expected = magnitudeDb (exact, frequency, sampleRate);

            if (expected > -60.0)
                largest = std::max (largest, std::abs (magnitudeDb (running, frequency, sampleRate) - expected));
        }

        return largest;
    }
} // namespace

TEST (LowEndPrecision, EveryFilterRunsWithinAHundredthOfADecibelOfItsExactDesign)
{
    // JUCE's single-precision makers put the tilt's 100 Hz shelf 0.4 dB off at 192 kHz and 1.2 dB
    // off at 384 kHz, and the DC blocker's corner 2 % to 19 % away from 10 Hz.
    const Settings settings[] {
        { "neutral", [] (ChainHost&) {} },
        { "lows up, tube and tape at full", [] (ChainHost& p)
          { engageTheCharacterCoreAtFull (p); } },
        { "highs up, tube and tape part way", [] (ChainHost& p)
          {
              setParameter (p, ParameterIds::toneTilt, 100.0f);
              setParameter (p, ParameterIds::tubeMix, 50.0f);
              setParameter (p, ParameterIds::tapeMix, 30.0f);
          } },
    };

    for (const auto sampleRate : ratesThatMatter)
    {
        for (const auto& setting : settings)
        {
            ChainHost processor;
            setting.apply (processor);
            processor.prepareToPlay (sampleRate, 512);

            // One wet block rebuilds the shared sets from the controls.
            auto audio = makeSignal (2, 512, [] (int, int)
                                     { return 0.0f; });
            processInBlocks (processor, audio, 512);

            const auto& access = processor.chain;
            const auto& core = access.getCharacterCore();
            const auto& chain = core.getPrimaryChain();

            struct Section
            {
                std::string name;
                const Biquad& section;
                BiquadDesign design;
            };

            std::vector<Section> sections {
                { "DC blocker", access.getFixedFilters().getDcBlocker()[0], { BiquadDesign::Shape::highPass, 10.0f, 0.707f } },
                { "transformer bump", access.getTransformer().getBumpFilters()[0], { BiquadDesign::Shape::peak, 90.0f, 0.5f, std::pow (10.0f, 0.075f) } },
                { "head bump", chain.tapeHeadBump[0], { BiquadDesign::Shape::peak, 80.0f, 0.3f, std::pow (10.0f, 0.3f) } },
            };

            for (int set = 0; set < numCharacterCoefficientSets; ++set)
            {
                const auto user = characterCoefficientSetUsers[(size_t) set];
                const auto& section = user != nullptr ? (chain.*user)[0] : access.getFixedFilters().getGuardLowPass()[0];
                sections.push_back ({ "set " + std::to_string (set), section, characterSetDesign (set, core.getLastCoefficientInputs()) });
            }

            for (const auto& s : sections)
            {
                if (s.design.frequency >= 0.45 * sampleRate)
                    continue; // the guard low-pass at 44.1 kHz

                double running[5], exact[5];
                runningCoefficients (s.section, running);
                exactCoefficients (sampleRate, s.design, exact);

                const auto difference = largestDifferenceDb (running, exact, sampleRate);
                EXPECT_LT (difference, 0.01) << s.name << " at " << sampleRate << " Hz, " << setting.what << ": " << difference
                                             << " dB off, in " << (s.section.runsPrecise() ? "double" : "single") << " precision";
            }
        }
    }
}

namespace
{
    /** Noise and two sines (one below 20 Hz) at about -12 dBFS, three seconds. */
    juce::AudioBuffer<float> testSignal (double sampleRate)
    {
        juce::Random random (17);
        return makeSignal (2, (int) (3 * sampleRate), [&] (int c, int i)
                           {
                               const auto t = i / sampleRate;
                               return 0.15f * (2.0f * random.nextFloat() - 1.0f)
                                    + 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 30.0 * c) * t)
                                    + 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 13.0 * t); });
    }

    juce::AudioBuffer<float> render (const Settings& settings, double sampleRate, juce::AudioBuffer<float> audio)
    {
        ChainHost processor;
        settings.apply (processor);
        processor.prepareToPlay (sampleRate, 512);

        // The tape's random drift follows its seed alone, the same in both renders.
        processor.chain.setDriftSeed (3);
        processInBlocks (processor, audio, 512);
        return audio;
    }

    /** Level in dB of the difference between two renders over [start, end), relative to the
        first's, over both channels. */
    double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
    {
        double difference = 0.0, signal = 0.0;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = start; i < end; ++i)
            {
                const auto d = (double) a.getSample (c, i) - (double) b.getSample (c, i);
                difference += d * d;
                signal += (double) a.getSample (c, i) * (double) a.getSample (c, i);
            }

        return difference > 0.0 ? 10.0 * std::log10 (difference / signal) : -400.0;
    }
} // namespace

TEST (LowEndPrecision, TwoRendersWhoseInputDiffersInOneSampleAgreeAgainWithinASecond)
{
    // In single precision the filters far below the sample rate amplified their own rounding,
    // so the two renders kept a difference of about -63 dB (48 kHz) to -45 dB (176.4 kHz) for
    // as long as signal flowed.
    const Settings settings[] {
        { "defaults", [] (ChainHost&) {} },
        { "everything engaged, character core at full", [] (ChainHost& p)
          {
              engageEverything (p);
              engageTheCharacterCoreAtFull (p);
          } },
        { "highs up, tube and tape part way", [] (ChainHost& p)
          {
              setParameter (p, ParameterIds::toneTilt, 100.0f);
              setParameter (p, ParameterIds::tubeMix, 50.0f);
              setParameter (p, ParameterIds::tapeMix, 30.0f);
          } },
        { "only the fixed filters", [] (ChainHost& p)
          { flattenEverything (p); } },
    };

    for (const auto sampleRate : ratesThatMatter)
    {
        const auto input = testSignal (sampleRate);
        auto nudged = input;
        const auto nudgedAt = (int) (0.1 * sampleRate);
        nudged.setSample (0, nudgedAt, nudged.getSample (0, nudgedAt) + 0.5f);

        for (const auto& setting : settings)
        {
            const auto first = render (setting, sampleRate, input);
            const auto second = render (setting, sampleRate, nudged);

            const auto oneSecondLater = nudgedAt + (int) sampleRate;
            const auto rightAfter = differenceDb (first, second, nudgedAt, nudgedAt + (int) (0.1 * sampleRate));
            const auto later = differenceDb (first, second, oneSecondLater, first.getNumSamples());

            EXPECT_GT (rightAfter, -60.0) << setting.what << " at " << sampleRate << " Hz: the nudge must show at first";
            EXPECT_LT (later, -120.0) << setting.what << " at " << sampleRate << " Hz: a second after the nudge the renders still differ by "
                                      << later << " dB relative to the signal (" << rightAfter << " dB right after it)";
        }
    }
}
