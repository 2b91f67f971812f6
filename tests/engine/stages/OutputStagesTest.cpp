// The stages around the character core: the transformer, the V3 stage with its drift table,
// crosstalk, the output cut filters with their engage blends, and the fixed filters.
#include "engine/parameters/CutFilterValues.h"
#include "engine/stages/DriftTable.h"
#include "engine/stages/FixedFilters.h"
#include "engine/stages/OutputFilters.h"
#include "engine/stages/TransformerStage.h"
#include "engine/stages/V3AndCrosstalk.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    /** RMS gain in dB from channel 0 of input to channel 0 of output over the second half. */
    double gainDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
    {
        // For a 48000-sample buffer, half is 24000 and both windows cover samples 24000 to 47999
        // of channel 0. Subtracting the two RMS levels in dB gives the gain of whatever turned the
        // input into the output.
        const auto half = input.getNumSamples() / 2;
        return rmsDb (output, 0, half, half) - rmsDb (input, 0, half, half);
    }
} // namespace

//==============================================================================
TEST (Transformer, DriveAndMakeupFollowTheTuningValue)
{
    struct Case
    {
        float percent;
        float drive;
    };

    // The cases show drive as 1.85 per 100 %, taken between 50 % and 150 %. So 50 % gives 0.925
    // and 150 % gives 2.775, while 20 % is held at 50 %'s 0.925 and 400 % at 150 %'s 2.775.
    for (const auto& c : { Case { 100.0f, 1.85f }, Case { 50.0f, 0.925f }, Case { 150.0f, 2.775f }, Case { 20.0f, 0.925f }, Case { 400.0f, 2.775f } })
    {
        EXPECT_FLOAT_EQ (TransformerStage::drive (c.percent), c.drive) << c.percent;
        // Makeup is 1 / sqrt (drive), so drive · makeup comes to sqrt (drive) at every setting.
        EXPECT_FLOAT_EQ (TransformerStage::makeup (TransformerStage::drive (c.percent)), 1.0f / std::sqrt (c.drive)) << c.percent;
    }

    // 1 / sqrt (1.85) = 0.73521, the makeup at the default 100 %.
    EXPECT_NEAR (TransformerStage::makeup (1.85f), 0.73521f, 1.0e-5f);
}

TEST (Transformer, SmallSignalsGainTheTrimsTheDriveAndTheBump)
{
    // Where the shaper is still linear, a sine comes out scaled by -0.3 dB · drive · makeup ·
    // -1.6 dB · the bump's response (+1.5 dB at 90 Hz).
    constexpr double sampleRate = 48000.0;
    // A gain of 10^0.075 is +1.5 dB as an amplitude ratio (20 · 0.075). Q 0.5 makes the bump
    // broad, so it still adds a little at 1 kHz, which is why its response is evaluated at each
    // test frequency.
    const auto bump = juce::dsp::IIR::Coefficients<double>::makePeakFilter (sampleRate, 90.0f, 0.5f, std::pow (10.0f, 0.075f));

    // One frequency sits on the bump's centre and one well above it. Both must match the same
    // formula, which checks the trims and the bump separately.
    for (const auto frequency : { 90.0, 1000.0 })
    {
        TransformerStage transformer;
        transformer.prepare ({ sampleRate, 48000, 2 });
        // Starting engaged keeps any fade-in ramp out of the measured second half.
        transformer.startAt (true);

        // At 1e-3 the sine stays in the shaper's linear region, so only the fixed gains and the
        // bump show in the result.
        const auto input = makeSignal (2, 48000, sine (frequency, sampleRate, 1.0e-3f));
        auto output = input;
        transformer.process (blockOf (output), true, 100.0f, true);

        const auto drive = TransformerStage::drive (100.0f);
        // 0.966051 and 0.831764 are the -0.3 dB and -1.6 dB trims as linear gains. With drive
        // 1.85, drive · makeup is sqrt (1.85) ≈ 1.360. The product before the bump is about 1.093,
        // or +0.77 dB, and at 90 Hz the bump adds its 1.5 dB on top.
        const auto expectedDb = juce::Decibels::gainToDecibels (0.966051 * drive * TransformerStage::makeup (drive) * 0.831764 * bump->getMagnitudeForFrequency (frequency, sampleRate));
        EXPECT_NEAR (gainDb (output, input), expectedDb, 0.01) << frequency << " Hz";
    }
}

TEST (Transformer, FadesOutOverTenMillisecondsThenLeavesTheSignalAndBumpAlone)
{
    constexpr double sampleRate = 44100.0;
    TransformerStage transformer;
    transformer.prepare ({ sampleRate, 1024, 2 });
    transformer.startAt (true);

    auto warmUp = makeSignal (2, 1000, sine (60.0, sampleRate, 0.5f));
    // The warm-up leaves the bump filter's state non-zero, so a filter still running while off
    // would show in the state check below.
    transformer.process (blockOf (warmUp), true, 100.0f, true);

    auto fade = makeSignal (2, 440, sine (60.0, sampleRate, 0.5f));
    // Passing false as the second argument starts the fade. After these 440 samples the
    // on-smoother must have reached exactly 0.
    transformer.process (blockOf (fade), false, 100.0f, true);
    EXPECT_FALSE (transformer.getOnSmoother().isSmoothing()); // 10 ms are 440 steps at 44.1 kHz
    EXPECT_EQ (transformer.getOnSmoother().getCurrentValue(), 0.0f);

    // The bump filter's state is saved before the off block. If the filter ran while off, the 60
    // Hz input would change s1 and s2.
    const auto statesBefore = transformer.getBumpFilters()[0].beginRun();
    const auto input = makeSignal (2, 512, sine (60.0, sampleRate, 0.5f));
    auto output = input;
    transformer.process (blockOf (output), false, 100.0f, true);

    // The bypass must be bit exact, not merely close, once the on-smoother rests at 0.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    EXPECT_EQ (transformer.getBumpFilters()[0].beginRun().s1, statesBefore.s1);
    EXPECT_EQ (transformer.getBumpFilters()[0].beginRun().s2, statesBefore.s2);
}

//==============================================================================
TEST (V3Stage, DriftTableRowsHaveTheirShape)
{
    for (int r = 0; r < DriftTable::numRows; ++r)
    {
        // Each row is checked for zero mean, a peak of exactly 1, a trough between -0.88 and
        // -0.79, an RMS between 0.39 and 0.44, and no step larger than 0.05.
        const auto* row = driftTable.rows[r];
        double sum = 0.0, squares = 0.0;
        float largest = -2.0f, smallest = 2.0f, largestStep = 0.0f;

        for (int i = 0; i < DriftTable::rowLength; ++i)
        {
            sum += row[i];
            squares += (double) row[i] * row[i];
            largest = std::max (largest, row[i]);
            smallest = std::min (smallest, row[i]);
            // The modulo turns the last index back to 0, so the step across the seam is measured
            // like any other.
            largestStep = std::max (largestStep, std::abs (row[(i + 1) % DriftTable::rowLength] - row[i]));
        }

        SCOPED_TRACE ("row " + std::to_string (r));
        EXPECT_NEAR (sum / DriftTable::rowLength, 0.0, 1.0e-6);
        EXPECT_EQ (largest, 1.0f);
        EXPECT_GE (smallest, -0.88f);
        EXPECT_LE (smallest, -0.79f);
        const auto rms = std::sqrt (squares / DriftTable::rowLength);
        EXPECT_GE (rms, 0.39);
        EXPECT_LE (rms, 0.44);
        EXPECT_LE (largestStep, 0.05f); // the last value also leads smoothly back to the first
    }
}

TEST (V3Stage, ReadingTheTableAdvancesThePhaseAndInterpolates)
{
    // Aggregate initialisation zero-fills the remaining entries, so only entries 0 and 1 are
    // non-zero.
    const float row[DriftTable::rowLength] = { 0.25f, 0.75f }; // the rest 0
    struct Case
    {
        std::uint32_t phaseBefore;
        std::uint32_t step;
        std::uint32_t phaseAfter;
        float value;
    };

    // One entry is 1 << 21 of phase, so the top 11 bits pick the entry and the low 21 bits the
    // fraction. The value is read at the phase after the step is added. Unsigned overflow wraps
    // 2^32 − 2^20 plus 2^20 to 0, giving entry 0's 0.25. Half-way from entry 2047 (0) to entry 0
    // (0.25) gives 0.125.
    const Case cases[] {
        { 0u, 1u << 21, 1u << 21, 0.75f },                               // exactly entry 1
        { 0u, 1u << 20, 1u << 20, 0.5f },                                // half-way between entries 0 and 1
        { 0xFFFFFFFFu - (1u << 20) + 1u, 1u << 20, 0u, 0.25f },          // wraps to entry 0
        { (2047u << 21), 1u << 20, (2047u << 21) + (1u << 20), 0.125f }, // entry 2047 leads back to entry 0
    };

    for (const auto& c : cases)
    {
        auto phase = c.phaseBefore;
        EXPECT_FLOAT_EQ (readDriftTable (phase, c.step, row), c.value) << c.phaseBefore;
        EXPECT_EQ (phase, c.phaseAfter);
    }

    // This makes amountPerUnit 0.014.
    EXPECT_FLOAT_EQ (V3AndCrosstalk::amountPerUnit * 5.0f, 0.07f); // the tuning knob's largest amount
    // The two channels advance by different steps per sample and read different rows.
    EXPECT_EQ (V3AndCrosstalk::phaseStep (0), 709u);
    EXPECT_EQ (V3AndCrosstalk::phaseStep (1), 858u);
    EXPECT_EQ (V3AndCrosstalk::tableRow (0), 1);
    EXPECT_EQ (V3AndCrosstalk::tableRow (1), 2);
}

TEST (V3Stage, ShaperIsTransparentAtZeroAmountAndKeepsSilenceSilent)
{
    for (const auto tanh27 : { true, false })
    {
        for (const auto x : { -1000.0f, -1.0f, -0.3f, 0.0f, 1.0e-30f, 0.5f, 1.0f, 1000.0f })
        {
            // With the fourth argument at 0, the output equals the input for every x, from ±1000
            // down to 1e-30. This holds even with a non-zero third argument.
            EXPECT_EQ (v3Saturate (x, 1.018f, 0.0016f, 0.0f, tanh27), x);
            EXPECT_TRUE (std::isfinite (v3Saturate (x, 1.006f, -0.0016f, 0.07f, tanh27)));
        }

        // Silence stays exactly silent at full amount, so no constant offset comes out of the
        // shaper.
        EXPECT_EQ (v3Saturate (0.0f, 1.018f, 0.0016f, 0.07f, tanh27), 0.0f);

        // Near zero it is unity gain; larger values are pulled in by the curvature.
        EXPECT_NEAR (v3Saturate (1.0e-3f, 1.012f, 0.0f, 0.07f, tanh27), 1.0e-3f, 1.0e-7f);
        // The pull-in is symmetric: positive values come out smaller and negative ones less
        // negative.
        EXPECT_LT (v3Saturate (0.9f, 1.012f, 0.0f, 0.07f, tanh27), 0.9f);
        EXPECT_GT (v3Saturate (-0.9f, 1.012f, 0.0f, 0.07f, tanh27), -0.9f);
    }

    // The stage is used without prepare. The phases it starts from are the ones checked at the
    // end.
    V3AndCrosstalk stage;
    const auto input = makeSignal (2, 300, sine (50.0, 48000.0, 0.8f));
    auto output = input;
    // An amount of zero leaves the audio untouched, but the drift phases still advance by one step
    // per sample.
    stage.processV3 (blockOf (output), 0.0f, true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    // 709 · 300 = 212700 and 858 · 300 = 257400 are added to each channel's starting phase.
    EXPECT_EQ (stage.getDriftPhase (0), 0x10203040u + 709u * 300u);
    EXPECT_EQ (stage.getDriftPhase (1), 0x55667788u + 858u * 300u);
}

//==============================================================================
TEST (Crosstalk, EachChannelLeaksIntoTheOtherAtMinus60dB)
{
    // The left channel ramps 0.5, 1, 1.5, 2, and the right channel is non-zero only at sample 3,
    // where it is -1.
    auto buffer = makeSignal (2, 4, [] (int c, int i)
                              { return c == 0 ? 0.5f * (float) (i + 1) : (i == 3 ? -1.0f : 0.0f); });
    V3AndCrosstalk::processCrosstalk (blockOf (buffer));

    // -60 dB is a factor of 0.001. Left[3] = 2 + 0.001 · (-1), and right[i] = right[i] + 0.001 ·
    // left[i]. Right[3] is -1 + 0.001 · 2, which shows each leak is taken from the unmodified
    // other channel, not from 1.999.
    const float expectedLeft[] { 0.5f, 1.0f, 1.5f, 2.0f - 0.001f };
    const float expectedRight[] { 0.0005f, 0.001f, 0.0015f, -1.0f + 0.002f };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), expectedLeft[i]);
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), expectedRight[i]);
    }

    // Through the whole chain, with nothing else engaged.
    ChainHost processor;
    flattenEverything (processor);
    processor.prepareToPlay (48000.0, 512);

    const auto input = makeSignal (2, 9600, [] (int c, int i)
                                   { return c == 0 ? 0.5f * (float) std::sin (0.1 * i) : 0.0f; });
    auto output = input;
    processInBlocks (processor, output, 512);

    // Only the left channel is driven, so the right channel carries nothing but the leak. It
    // should sit 60 dB below the left over the second half.
    EXPECT_NEAR (rmsDb (output, 1, 4800, 4800) - rmsDb (output, 0, 4800, 4800), -60.0, 0.01);
}

//==============================================================================
TEST (OutputFilters, CornersSitAtMinus3dB)
{
    // Each filter against the same chain with the filter off, so that only the filter is measured.
    constexpr double sampleRate = 48000.0;

    struct Case
    {
        const char* id;
        float cutoff;
    };

    for (const auto& c : { Case { ParameterIds::outLowCutFreq, 100.0f }, Case { ParameterIds::outLowCutFreq, 1000.0f },
                           Case { ParameterIds::outHighCutFreq, 1000.0f }, Case { ParameterIds::outHighCutFreq, 5000.0f } })
    {
        // Both hosts are flattened and differ only in the one cutoff. The level difference between
        // them isolates that filter's response at its own corner.
        ChainHost filtered, open;
        flattenEverything (filtered);
        flattenEverything (open);
        setParameter (filtered, c.id, c.cutoff);
        filtered.prepareToPlay (sampleRate, 512);
        open.prepareToPlay (sampleRate, 512);

        const auto input = makeSignal (2, 48000, sine (c.cutoff, sampleRate, 0.25f));
        auto a = input;
        auto b = input;
        processInBlocks (filtered, a, 512);
        processInBlocks (open, b, 512);

        // -3.0103 dB is half power, the corner of a filter with resonance 0.707.
        EXPECT_NEAR (gainDb (a, b), -3.0103, 0.05) << c.id << " at " << c.cutoff << " Hz";
    }
}

TEST (OutputFilters, SwitchingToOffFadesTheBlendWithoutAFrequencySweep)
{
    struct Case
    {
        const char* id;
        float cutoff;
        float offValue;
        // 0.04 · 48000 = 1920 and 0.03 · 48000 = 1440.
        int fadeSteps; // 40 ms and 30 ms in double precision at 48 kHz
    };

    for (const auto& c : { Case { ParameterIds::outLowCutFreq, 100.0f, 0.0f, 1920 }, Case { ParameterIds::outHighCutFreq, 3000.0f, 20001.0f, 1440 } })
    {
        ChainHost processor;
        flattenEverything (processor);
        setParameter (processor, c.id, c.cutoff);
        processor.prepareToPlay (48000.0, 64);
        const auto& access = processor.chain;
        // The low-cut parameter is the one with the 1920-step fade, and it drives the high-pass
        // filter.
        const auto isHighPass = c.fadeSteps == 1920;
        const auto& filters = access.getOutputFilters();
        const auto& blend = isHighPass ? filters.getHighPassOnSmoother() : filters.getLowPassOnSmoother();
        const auto lastHz = [&]
        { return isHighPass ? filters.getLastHighPassHz() : filters.getLastLowPassHz(); };

        const auto signal = sine (440.0, 48000.0, 0.5f);
        auto audio = makeSignal (2, 256, signal);
        processInBlocks (processor, audio, 64);
        EXPECT_EQ (lastHz(), c.cutoff);

        const auto runAndWatch = [&] (int numSamples)
        {
            auto block = makeSignal (2, numSamples, signal);
            juce::MidiBuffer midi;

            for (int start = 0; start < numSamples; start += 64)
            {
                // This buffer refers to the block's own channel pointers from start onwards, so
                // each chunk of at most 64 samples is processed in place. The cutoff is checked
                // after every chunk.
                juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, start, juce::jmin (64, numSamples - start));
                processor.processBlock (part, midi);
                ASSERT_EQ (lastHz(), c.cutoff) << "the cutoff must not move";
            }
        };

        // Off is 0 for the low cut and 20001 for the high cut. Only the blend is retargeted, so
        // the filter keeps its cutoff while fading.
        setParameter (processor, c.id, c.offValue);
        // One step short of the ramp, the blend must still be above zero. The single extra sample
        // below must land it on exactly 0.
        runAndWatch (c.fadeSteps - 1);
        EXPECT_GT (blend.getCurrentValue(), 0.0f);
        runAndWatch (1);
        EXPECT_EQ (blend.getCurrentValue(), 0.0f);

        // Switched back on at the same cutoff it fades in again, still without a sweep.
        setParameter (processor, c.id, c.cutoff);
        // Switching back on starts a fresh ramp of the same length.
        EXPECT_EQ (rampSteps (blend), c.fadeSteps);
        // 2048 samples are more than either ramp, so the blend must end at exactly 1.
        runAndWatch (2048);
        EXPECT_EQ (blend.getCurrentValue(), 1.0f);
    }
}

TEST (OutputFilters, OffFiltersAndABlendOfZeroLeaveTheSignalExactlyAsItWas)
{
    // Both filters switched OFF from 500 Hz and 2 kHz fade out and keep running on their cutoffs.
    constexpr double sampleRate = 48000.0;
    OutputFilters filters;
    filters.prepare ({ sampleRate, 4096, 2 });
    filters.startAt (500.0f, 2000.0f);

    auto fade = makeSignal (2, 4096, sine (3000.0, sampleRate, 0.9f));
    // With the low cut at 0 and the high cut at 20001, both blends are asked to fade. 4096 samples
    // outlast both ramps, so both smoothers reach 0.
    filters.process (blockOf (fade), 0.0f, 20001.0f);
    ASSERT_EQ (filters.getHighPassOnSmoother().getCurrentValue(), 0.0f);
    ASSERT_EQ (filters.getLowPassOnSmoother().getCurrentValue(), 0.0f);

    const auto input = makeSignal (2, 512, sine (3000.0, sampleRate, 0.9f));
    auto output = input;
    // With both blends at 0, the output must equal the input bit for bit.
    filters.process (blockOf (output), 0.0f, 20001.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    // The cutoffs stay at their last engaged values, 500 Hz and 2 kHz.
    EXPECT_EQ (filters.getLastHighPassHz(), 500.0f);
    EXPECT_EQ (filters.getLastLowPassHz(), 2000.0f);
}

TEST (OutputFilters, TheInlineFilterComputesWhatJucesStateVariableFilterComputes)
{
    // Same coefficients from the same cutoffs, same samples out, bit for bit, across retunes.
    for (const auto type : { TptFilter::Type::highpass, TptFilter::Type::lowpass })
    {
        for (const auto sampleRate : { 8000.0, 44100.0, 192000.0 })
        {
            const juce::dsp::ProcessSpec spec { sampleRate, 512, 2 };
            juce::dsp::StateVariableTPTFilter<float> reference;
            TptFilter filter;

            reference.setType (type);
            reference.setResonance (0.707f);
            reference.prepare (spec);
            filter.setType (type);
            filter.setResonance (0.707f);
            filter.prepare (spec);

            // The fixed seed makes the cutoffs and the samples the same on every run.
            juce::Random random (5);

            for (int i = 0; i < 20000; ++i)
            {
                if (i % 500 == 0)
                {
                    // Every 500 samples a new cutoff is drawn and rounded to whole hertz, between
                    // 10 Hz and 0.49 fs. At 8 kHz that is up to 3920 Hz.
                    const auto cutoff = std::round (10.0f + random.nextFloat() * (0.49f * (float) sampleRate - 10.0f));
                    reference.setCutoffFrequency (cutoff);
                    filter.setCutoffFrequency (cutoff);
                }

                const auto x = random.nextFloat() * 2.0f - 1.0f;
                // ASSERT_EQ on floats demands identical bits, not closeness.
                ASSERT_EQ (filter.processSample (x), reference.processSample (0, x)) << sampleRate << " Hz, sample " << i;
            }
        }
    }
}

namespace
{
    /** The output filters as plainly as they can be written: JUCE's own state-variable filters, the
        cutoff smoothers stepped and both whole-hertz cutoffs worked out on every sample, both
        filters retuned by their tangent whenever either moved, and both blends applied on every
        sample. */
    struct PlainOutputFilters
    {
        float sampleRate;
        juce::dsp::StateVariableTPTFilter<float> highPass, lowPass;
        // Two smoothers glide the cutoffs in hertz, and two glide each filter's blend between 0
        // (off) and 1 (on).
        LinearSmoother highPassHz, lowPassHz, highPassOn, lowPassOn;
        // Starting at -1 makes the first sample's check find a difference for any non-negative
        // cutoff, so both filters are tuned before their first use.
        float lastHighPassHz = -1.0f, lastLowPassHz = -1.0f;

        PlainOutputFilters (double rate, float lowCut, float highCut)
            : sampleRate ((float) rate)
        {
            highPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
            lowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

            for (auto* filter : { &highPass, &lowPass })
            {
                filter->setResonance (0.707f);
                filter->prepare ({ rate, 4096, 2 });
            }

            // The cutoffs glide over 40 ms and 25 ms. The blends glide over 40 ms and 30 ms in
            // double precision, which at 48 kHz gives the 1920 and 1440 steps seen above.
            setRampLength (highPassHz, rate, 0.04f);
            setRampLength (lowPassHz, rate, 0.025f);
            setRampLengthInDoublePrecision (highPassOn, rate, 0.04);
            setRampLengthInDoublePrecision (lowPassOn, rate, 0.03);
            // Setting current and target together starts without any glide, matching the stage's
            // startAt.
            highPassHz.setCurrentAndTargetValue (effectiveHighPassCutoff (lowCut, sampleRate));
            lowPassHz.setCurrentAndTargetValue (effectiveLowPassCutoff (highCut, sampleRate));
            highPassOn.setCurrentAndTargetValue (isHighPassEngaged (lowCut) ? 1.0f : 0.0f);
            lowPassOn.setCurrentAndTargetValue (isLowPassEngaged (highCut) ? 1.0f : 0.0f);
        }

        void process (juce::AudioBuffer<float>& audio, int start, int length, float lowCut, float highCut)
        {
            // An off value does not retarget the cutoff, so a filter being switched off fades at
            // the cutoff it last had.
            if (isHighPassEngaged (lowCut))
                setSmootherTarget (highPassHz, effectiveHighPassCutoff (lowCut, sampleRate));

            if (isLowPassEngaged (highCut))
                setSmootherTarget (lowPassHz, effectiveLowPassCutoff (highCut, sampleRate));

            setSmootherTarget (highPassOn, isHighPassEngaged (lowCut) ? 1.0f : 0.0f);
            setSmootherTarget (lowPassOn, isLowPassEngaged (highCut) ? 1.0f : 0.0f);

            for (int i = start; i < start + length; ++i)
            {
                // The smoothed value is passed through the effective-cutoff function again on
                // every sample. This clamps the value and makes it whole hertz as it glides.
                const auto hpHz = effectiveHighPassCutoff (highPassHz.getNextValue(), sampleRate);
                const auto lpHz = effectiveLowPassCutoff (lowPassHz.getNextValue(), sampleRate);

                // When either cutoff moves more than 1e-4 Hz, both filters are retuned together,
                // as the doc comment above describes.
                if (std::abs (hpHz - lastHighPassHz) > 1.0e-4f || std::abs (lpHz - lastLowPassHz) > 1.0e-4f)
                {
                    highPass.setCutoffFrequency (hpHz);
                    lowPass.setCutoffFrequency (lpHz);
                    lastHighPassHz = hpHz;
                    lastLowPassHz = lpHz;
                }

                const auto hpOn = highPassOn.getNextValue();
                const auto lpOn = lowPassOn.getNextValue();

                for (int c = 0; c < audio.getNumChannels(); ++c)
                {
                    const auto x = audio.getSample (c, i);
                    // y = x + on · (filtered − x) with on at 0 gives x exactly. Each filter still
                    // runs, so its state keeps up. The high-pass result y1 feeds the low-pass.
                    const auto y1 = x + hpOn * (highPass.processSample (c, x) - x);
                    audio.setSample (c, i, y1 + lpOn * (lowPass.processSample (c, y1) - y1));
                }
            }
        }
    };
} // namespace

TEST (OutputFilters, GlidesRetuneOnEveryWholeHertzStepExactlyAsAPlainPerSampleRetune)
{
    // Cut values moving every block, now and then switched OFF or pushed above 0.49 fs, in blocks
    // of every length: the stage, which retunes only where a whole-hertz cutoff moves and takes
    // the coefficients from its table, gives the plain per-sample form's samples to the bit. At
    // 22050 Hz the highest cutoff, 0.49 fs, falls between whole hertz.
    for (const auto sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        for (const auto numChannels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << numChannels << " channel(s)");
            juce::Random random (11);
            // A pick below 0.15 gives the off value, otherwise 10 + 19990 · pick². Since pick is
            // then at least 0.15, engaged cutoffs run from about 460 Hz to 20000 Hz. At 22050 Hz
            // anything above 10804.5 Hz is beyond 0.49 fs.
            const auto cutValue = [&] (float offValue)
            {
                const auto pick = random.nextFloat();
                return pick < 0.15f ? offValue : 10.0f + 19990.0f * pick * pick;
            };

            OutputFilters filters;
            filters.prepare ({ sampleRate, 4096, 2 });
            filters.startAt (100.0f, 5000.0f);
            PlainOutputFilters plain (sampleRate, 100.0f, 5000.0f);

            auto audio = makeSignal (numChannels, (int) sampleRate, [&] (int, int)
                                     { return random.nextFloat() - 0.5f; });
            auto expected = audio;

            for (int start = 0; start < audio.getNumSamples();)
            {
                // Block lengths run from 1 to 700 samples, with the last block trimmed to what is
                // left.
                const auto length = juce::jmin (1 + random.nextInt (700), audio.getNumSamples() - start);
                const auto lowCut = cutValue (0.0f);
                const auto highCut = cutValue (20001.0f);
                filters.process (blockOf (audio).getSubBlock ((size_t) start, (size_t) length), lowCut, highCut);
                // The same lowCut and highCut go to both forms, so the random draws stay in step
                // between them.
                plain.process (expected, start, length, lowCut, highCut);
                start += length;
            }

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    ASSERT_EQ (audio.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;

            // Both forms must also end on the same last cutoffs, not just the same samples.
            EXPECT_EQ (filters.getLastHighPassHz(), plain.lastHighPassHz);
            EXPECT_EQ (filters.getLastLowPassHz(), plain.lastLowPassHz);
        }
    }
}

//==============================================================================
TEST (FixedFilters, ConstantInputDecaysByFortyDecibelsWithinHalfASecond)
{
    for (const auto sampleRate : { 44100.0, 192000.0 })
    {
        ChainHost processor;
        flattenEverything (processor);
        processor.prepareToPlay (sampleRate, 512);

        // Half a second of a constant 0.5 is fed through.
        const auto length = (int) sampleRate / 2;
        auto audio = makeSignal (2, length, [] (int, int)
                                 { return 0.5f; });
        processInBlocks (processor, audio, 512);

        for (int c = 0; c < 2; ++c)
            EXPECT_LT (std::abs (audio.getSample (c, length - 1)), 0.005f) << sampleRate;
    }
}

TEST (FixedFilters, OnePassComputesWhatAPassOfEachFilterComputes)
{
    // The guard low-pass and the DC blocker run sample by sample in one pass; against a pass of
    // each filter over the whole block, bit for bit, in stereo and mono blocks, with a guard set
    // that runs in single precision and one so far below its rate that it needs double precision.
    struct Case
    {
        double sampleRate;
        float guardHz;
        bool guardRunsPrecise;
    };

    for (const auto& c : { Case { 48000.0, 20000.0f, false }, Case { 192000.0, 5.0f, true } })
    {
        for (const auto numChannels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << numChannels << " channel(s)");
            FilterPair guardSet;
            // One design is shared by the stage and the reference below, so both start from
            // identical coefficients.
            guardSet.makeFixedDesign (c.sampleRate, { BiquadDesign::Shape::lowPass, c.guardHz, 0.707f });

            FixedFilters fixedFilters;
            fixedFilters.prepare ({ c.sampleRate, 4096, 2 });
            fixedFilters.shareGuardLowPass (guardSet[0].coefficients, guardSet[0].preciseCoefficients);

            FilterPair guard, dcBlocker;
            guard.shareWith (guardSet);
            // The reference DC blocker is a 10 Hz high-pass at resolution 0.707, run in double
            // precision.
            dcBlocker.makeFixedDesign (c.sampleRate, { BiquadDesign::Shape::highPass, 10.0f, 0.707f });
            dcBlocker.runInDoublePrecision();
            // At 48 kHz the 20 kHz guard runs in single precision. At 192 kHz the 5 Hz guard runs
            // in double.
            ASSERT_EQ (guard[0].runsPrecise(), c.guardRunsPrecise);

            juce::Random random (3);
            // The input is noise in ±0.5 around a 0.25 offset, so the DC blocker has a constant to
            // remove.
            auto audio = makeSignal (numChannels, 4800, [&] (int, int)
                                     { return 0.25f + random.nextFloat() - 0.5f; });
            auto expected = audio;

            for (int start = 0; start < audio.getNumSamples(); start += 300)
            {
                // There are sixteen 300-sample blocks. The reference runs the guard over each
                // whole block first, then the DC blocker, while the stage interleaves both per
                // sample. Filter state must carry over between blocks for the two to match.
                fixedFilters.process (blockOf (audio).getSubBlock ((size_t) start, 300));
                const auto reference = blockOf (expected).getSubBlock ((size_t) start, 300);
                guard.process (reference);
                dcBlocker.process (reference);
            }

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    ASSERT_EQ (audio.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
    }
}
