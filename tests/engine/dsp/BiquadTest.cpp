// Biquad, StereoBiquad and StereoPreciseBiquad stand in for juce::dsp::IIR::Filter<float> and
// Filter<double> on the audio path; they must compute exactly what those compute.
#include "engine/dsp/Biquad.h"
#include "engine/dsp/BiquadDesign.h"
#include "engine/dsp/StereoBiquad.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using PreciseCoefficients = juce::dsp::IIR::Coefficients<double>;

    // Designs of every shape, for use at rate fs; the peak and the low-pass are placed at 0.45 and
    // 0.49 of fs, so they stay just under half of any rate (3600 Hz and 3920 Hz at 8 kHz), and the
    // 10 Hz high-pass sits far below it; only the shelves and the peak carry a fourth value.
    std::vector<BiquadDesign> someDesigns (double fs)
    {
        using Shape = BiquadDesign::Shape;
        return { { Shape::lowShelf, 100.0f, 0.707f, 15.85f },
                 { Shape::highShelf, 3000.0f, 0.707f, 0.79f },
                 { Shape::peak, 0.45f * (float) fs, 3.0f, 0.6f },
                 { Shape::lowPass, 0.49f * (float) fs, 0.707f },
                 { Shape::highPass, 10.0f, 0.707f } };
    }

    Coefficients::Ptr makeSet (double fs, const BiquadDesign& design)
    {
        // The returned Ptr holds a reference count, so several filters can share one set, as
        // reference and mine do below.
        return new Coefficients (makeBiquadCoefficients<float> (fs, design));
    }

    PreciseCoefficients::Ptr makePreciseSet (double fs, const BiquadDesign& design)
    {
        return new PreciseCoefficients (makeBiquadCoefficients<double> (fs, design));
    }

    std::vector<Coefficients::Ptr> someSets (double fs)
    {
        // One float set per design, in the order of someDesigns.
        std::vector<Coefficients::Ptr> sets;
        for (const auto& design : someDesigns (fs))
            sets.push_back (makeSet (fs, design));
        return sets;
    }

    /** Noise that now and then falls to nothing, so states pass through the flush range. */
    std::vector<float> signal (int length, juce::Random& random)
    {
        std::vector<float> x ((size_t) length);
        // Each 900-sample cycle gives 300 samples of full-scale noise in [-1, 1), then 300 of that
        // noise scaled by 1e-7, then 300 zeros; for i = 650, i / 300 is 2, so the sample is 0 and
        // no random number is drawn.
        for (int i = 0; i < length; ++i)
            x[(size_t) i] = (i / 300) % 3 == 2 ? 0.0f : (2.0f * random.nextFloat() - 1.0f) * ((i / 300) % 3 == 1 ? 1.0e-7f : 1.0f);
        return x;
    }

    void runJuceBlock (juce::dsp::IIR::Filter<float>& filter, std::vector<float>& x, int start, int length)
    {
        // Wraps samples start to start + length - 1 of x as a one-channel block that JUCE filters
        // in place.
        auto* data = x.data() + start;
        juce::dsp::AudioBlock<float> block (&data, 1, (size_t) length);
        filter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    /** Two sections run together as Section give what two single sections give one at a time;
        a mono run puts back only the first channel's state. */
    template <typename Section>
    void expectStereoSectionsMatchSingleSections (const Biquad& prototype)
    {
        // A fixed seed makes every run draw the same noise, and both channels come from one
        // generator, so left and right differ.
        juce::Random random (4);
        const auto left = signal (2000, random), right = signal (2000, random);
        // Every filter starts as a copy of prototype: pair feeds the stereo section, single is the
        // reference run one channel at a time.
        Biquad pair[2] { prototype, prototype }, single[2] { prototype, prototype };

        auto section = Section::begin (pair[0], pair[1]);

        for (size_t i = 0; i < left.size(); ++i)
        {
            const auto y = section.processSample ({ left[i], right[i] });
            // Exact equality, not closeness: the stereo section must do the same arithmetic as the
            // single section, lane by lane.
            ASSERT_EQ (y.left(), single[0].processSample (left[i]));
            ASSERT_EQ (y.right(), single[1].processSample (right[i]));
        }

        // Both sides flush the same way before their states are compared.
        section.snapToZero();
        // With 2 channels, end writes the section's state back into both Biquads; pair is read
        // only after this call.
        section.end (pair[0], pair[1], 2);
        single[0].snapToZero();
        single[1].snapToZero();
        // After equal flushes, the same input of 0.25 must give the same output, which checks that
        // the state was written back.
        EXPECT_EQ (pair[0].processSample (0.25f), single[0].processSample (0.25f));
        EXPECT_EQ (pair[1].processSample (0.25f), single[1].processSample (0.25f));

        auto mono = Section::begin (pair[0], pair[1]);
        mono.processSample ({ 1.0f, 1.0f });
        // One channel: only pair[0] takes the state back; single[1] never saw the 1.0, so pair[1]
        // matching it shows that the right lane's state was left out.
        mono.end (pair[0], pair[1], 1);
        single[0].processSample (1.0f);
        EXPECT_EQ (pair[0].processSample (0.0f), single[0].processSample (0.0f));
        EXPECT_EQ (pair[1].processSample (0.0f), single[1].processSample (0.0f));
    }
} // namespace

TEST (Biquad, MatchesJucesFilterSampleBySampleAndBlockByBlock)
{
    // A fixed seed, one generator across every rate and set.
    juce::Random random (3);

    for (auto fs : { 8000.0, 44100.0, 192000.0 })
        for (const auto& set : someSets (fs))
        {
            const auto input = signal (3000, random);

            // Reference and mine share one coefficient set, so any difference comes from the
            // arithmetic alone.
            juce::dsp::IIR::Filter<float> reference (set);
            Biquad mine;
            mine.coefficients = set;

            // Per sample: no flushing in either.
            for (auto x : input)
                ASSERT_EQ (mine.processSample (x), reference.processSample (x));

            // Per block, blocks of odd sizes, each followed by the flush of tiny states.
            auto a = input, b = input;
            // Block lengths run 1, 4, 13, 40, 121, 364 and 1093; the next one, 3280, is cut to the
            // 1364 samples left, so the blocks add up to exactly 3000.
            for (int start = 0, length = 1; start < 3000; start += length, length = length * 3 + 1)
            {
                length = std::min (length, 3000 - start);
                runJuceBlock (reference, a, start, length);
                mine.processBlock (b.data() + start, b.data() + start, length);
            }

            // memcmp compares bit patterns, so a -0.0 against a 0.0 counts as a difference here
            // where == would let it pass.
            ASSERT_EQ (std::memcmp (a.data(), b.data(), sizeof (float) * a.size()), 0) << fs;

            // After a reset both filters start from zero state, so the first output after it must
            // match too.
            reference.reset();
            mine.reset();
            EXPECT_EQ (mine.processSample (0.5f), reference.processSample (0.5f));
        }
}

TEST (Biquad, RunsASetThatIsUnstableInSinglePrecisionAsJucesDoublePrecisionFilter)
{
    // The 10 Hz high-pass at 192 kHz has a pole just outside the unit circle in single precision.
    juce::Random random (5);
    const auto fs = 192000.0;
    const BiquadDesign dcBlocker { BiquadDesign::Shape::highPass, 10.0f, 0.707f };
    const auto input = signal (3000, random);

    Biquad mine;
    mine.coefficients = makeSet (fs, dcBlocker);
    // Without this the test would prove nothing: the float set must really be unstable.
    ASSERT_FALSE (hasStablePoles (*mine.coefficients));
    EXPECT_FALSE (mine.runsPrecise()); // no twin at hand

    mine.preciseCoefficients = makePreciseSet (fs, dcBlocker);
    EXPECT_TRUE (mine.runsPrecise());

    juce::dsp::IIR::Filter<double> reference (mine.preciseCoefficients);

    for (auto x : input)
        ASSERT_EQ (mine.processSample (x), (float) reference.processSample (x));

    auto a = input, b = input;
    for (int start = 0, length = 1; start < 3000; start += length, length = length * 3 + 1)
    {
        length = std::min (length, 3000 - start);

        // The double reference flushes once per block, after that block's samples;
        // mine.processBlock must give exactly this.
        for (int i = start; i < start + length; ++i)
            a[(size_t) i] = (float) reference.processSample (a[(size_t) i]);

        reference.snapToZero();
        mine.processBlock (b.data() + start, b.data() + start, length);
    }

    EXPECT_EQ (std::memcmp (a.data(), b.data(), sizeof (float) * a.size()), 0);

    // A set that is stable in single precision runs there, twin or not, unless its section is
    // marked to run in double precision.
    for (const auto& design : someDesigns (48000.0))
    {
        // Stable at 48 kHz, so having a double twin alone must not switch the filter to double.
        Biquad stable;
        stable.coefficients = makeSet (48000.0, design);
        stable.preciseCoefficients = makePreciseSet (48000.0, design);
        EXPECT_FALSE (stable.runsPrecise());

        // The flag alone switches it, and the output must then match the double filter narrowed to
        // float.
        stable.runInDoublePrecision = true;
        EXPECT_TRUE (stable.runsPrecise());

        juce::dsp::IIR::Filter<double> precise (stable.preciseCoefficients);
        for (auto x : signal (500, random))
            ASSERT_EQ (stable.processSample (x), (float) precise.processSample (x));
    }
}

TEST (Biquad, StereoSectionsMatchTwoSingleSectionsAndLeaveAnUnusedSecondAlone)
{
    for (const auto& set : someSets (48000.0))
    {
        Biquad prototype;
        prototype.coefficients = set;
        // Float sets only: StereoBiquad is used without double twins.
        expectStereoSectionsMatchSingleSections<StereoBiquad> (prototype);
    }

    // In either precision: at 192 kHz the DC blocker's sections run in double precision, and a
    // section marked to run there does so at any rate.
    for (auto fs : { 48000.0, 192000.0 })
        for (const auto& design : someDesigns (fs))
        {
            Biquad prototype;
            prototype.coefficients = makeSet (fs, design);
            prototype.preciseCoefficients = makePreciseSet (fs, design);
            // Every set with its double twin, once unflagged and once flagged to run in double
            // precision.
            expectStereoSectionsMatchSingleSections<StereoBiquadAnyPrecision> (prototype);

            prototype.runInDoublePrecision = true;
            expectStereoSectionsMatchSingleSections<StereoBiquadAnyPrecision> (prototype);
            // StereoPreciseBiquad is used only once the flag is set.
            expectStereoSectionsMatchSingleSections<StereoPreciseBiquad> (prototype);
        }
}

TEST (Biquad, StereoFloatFollowsTheStandardLibraryLaneByLane)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Signed zeros, a tiny value and NaN, since these are where lane operations and std functions
    // can part ways.
    const float values[] { -2.0f, -0.0f, 0.0f, 1.0e-9f, 0.3f, 5.0f, nan };

    for (auto a : values)
        for (auto b : values)
        {
            const StereoFloat x { a, b }, y { b, a };
            // Bit comparison, so a NaN matches a NaN and -0.0 is told apart from 0.0.
            const auto same = [] (float p, float q)
            { return std::memcmp (&p, &q, sizeof (float)) == 0; };

            // y is x with its lanes swapped, so each lane must follow std::min's choice of
            // argument: std::min (-0.0f, 0.0f) gives -0.0f and std::min (0.0f, -0.0f) gives 0.0f.
            EXPECT_TRUE (same (min (x, y).left(), std::min (a, b))) << a << " " << b;
            EXPECT_TRUE (same (max (x, y).left(), std::max (a, b))) << a << " " << b;
            EXPECT_TRUE (same (clamp (x, -1.0f, 1.0f).right(), std::clamp (b, -1.0f, 1.0f))) << b;
            EXPECT_TRUE (same (abs (x).left(), std::abs (a)));
            EXPECT_TRUE (same ((x / y).left(), a / b));

            auto flushed = a;
            // The float flush must match JUCE's snapToZero for every value, NaN among them.
            juce::dsp::util::snapToZero (flushed);
            EXPECT_TRUE (same (snapToZero (x).left(), flushed)) << a;
        }

    // The double-precision lanes: widening is exact, narrowing rounds as a cast does, and the
    // flush follows JUCE's for doubles.
    const auto nanDouble = std::numeric_limits<double>::quiet_NaN();
    // 9.9e-9, 1.0e-8 and 1.0000001e-8 lie just below, at and just above 1e-8, so the lane flush
    // must cut where JUCE's double flush does; 1.0e39 is beyond the float range.
    const double doubles[] { -2.0, -1.0e-8, -0.0, 0.0, 9.9e-9, 1.0e-8, 1.0000001e-8, 0.1, 1.0 / 3.0, 1.0e39, nanDouble };

    for (auto a : doubles)
    {
        const StereoDouble x { a, -a };
        const auto same = [] (auto p, auto q)
        { return std::memcmp (&p, &q, sizeof (p)) == 0; };

        EXPECT_TRUE (same (narrow (x).left(), (float) a)) << a;
        EXPECT_TRUE (same (narrow (x).right(), (float) -a)) << a;
        // Widening a float already rounded from a must give the same double as a plain cast.
        EXPECT_TRUE (same (widen (StereoFloat ((float) a, 0.0f)).left(), (double) (float) a)) << a;

        auto flushed = a;
        juce::dsp::util::snapToZero (flushed);
        EXPECT_TRUE (same (snapToZero (x).left(), flushed)) << a;
        // The arithmetic is checked only for values that aren't NaN.
        if (! std::isnan (a))
        {
            EXPECT_TRUE (same ((x * x + x - x).right(), -a * -a + -a - -a)) << a;
        }
    }
}
