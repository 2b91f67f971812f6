#include "engine/stages/character/CharacterCoefficients.h"
#include "engine/dsp/FilterStability.h"
#include "engine/dsp/Saturation.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using PreciseCoefficients = juce::dsp::IIR::Coefficients<double>;
    using Makers = juce::dsp::IIR::ArrayCoefficients<double>;

    float dB (float decibels) { return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f; }

    // The designs written out with the frequencies each rate gives, so that the sample-rate
    // ceiling is checked against plain numbers rather than against the same formula.
    struct RateCase
    {
        float sampleRate;
        float frequency[numCharacterCoefficientSets];
    };

    const RateCase rates[] {
        { 44100.0f, { 100, 3000, 1500, 1500, 5500, 50, 20000, 9500, 9500, 700, 4000, 10000, 752, 5500 } },
        // At 8 kHz everything that could reach half the rate sits at 0.45 * fs = 3600 Hz; the
        // guard low-pass at 0.49 * fs.
        { 8000.0f, { 100, 3000, 1500, 1500, 3600, 50, 3920, 3600, 3600, 700, 3600, 3600, 752, 3600 } },
        // A validator's odd rate: half of it is 617 Hz, so the 700 Hz high-pass, the 752 Hz peak
        // and the 3 kHz shelf are held at 0.45 * fs too.
        { 1234.5678f, { 100, 555.555481f, 555.555481f, 555.555481f, 555.555481f, 50, 604.938232f, 555.555481f, 555.555481f, 555.555481f, 555.555481f, 555.555481f, 555.555481f, 555.555481f } },
    };

    /** JUCE's maker in double precision, normalised by a0. */
    std::array<double, 6> expectedDesign (int set, const RateCase& rate, const CharacterCoefficientInputs& in)
    {
        const double fs = rate.sampleRate;
        const double f = rate.frequency[set];
        const auto aa = std::clamp (2.0f * in.tape, 0.0f, 1.0f);
        const auto at = std::clamp (in.tape, 0.0f, 1.0f);
        const auto wt = std::clamp (in.tube, 0.0f, 1.0f);
        const auto c = in.tapeCurve;
        const auto tilt = in.tilt;
        const double q = 0.707f;

        const auto design = [&]() -> std::array<double, 6>
        {
            switch (set)
            {
                case 0:
                    return Makers::makeLowShelf (fs, f, q, dB (tilt < 50 ? (50 - tilt) * 24 / 50 : 0));
                case 1:
                    return Makers::makeHighShelf (fs, f, q, dB (tilt > 50 ? (tilt - 50) * 12 / 50 : 0));
                case 2:
                    return Makers::makePeakFilter (fs, f, q, dB (7.5f * std::clamp ((tilt - 50) / 50, 0.0f, 1.0f)));
                case 3:
                    return Makers::makePeakFilter (fs, f, q, dB (4 * wt));
                case 4:
                    return Makers::makePeakFilter (fs, f, 3.0, dB (-2 * wt));
                case 5:
                    return Makers::makePeakFilter (fs, f, 1.0, dB (4 * aa));
                case 6:
                    return Makers::makeLowPass (fs, f, q);
                case 7:
                    return Makers::makeHighShelf (fs, f, q, dB (2 * c + 1.5f));
                case 8:
                    return Makers::makeHighShelf (fs, f, q, dB (-(2 * c + 1)));
                case 9:
                    return Makers::makeHighPass (fs, f, q);
                case 10:
                    return Makers::makeHighShelf (fs, f, q, dB (4 * aa));
                case 11:
                    return Makers::makeHighShelf (fs, f, q, dB (-4 * at));
                case 12:
                    return Makers::makePeakFilter (fs, f, 0.5, dB (2 * aa));
                case 13:
                    return Makers::makePeakFilter (fs, f, 3.0, dB (-2 * at));
                default:
                    return {};
            }
        }();

        const auto a0 = design[3];
        return { design[0] / a0, design[1] / a0, design[2] / a0, 1.0, design[4] / a0, design[5] / a0 };
    }

    /** The five stored coefficients of a set (b0, b1, b2, a1, a2) against a normalised design. */
    template <typename NumericType>
    bool storesDesign (const juce::dsp::IIR::Coefficients<NumericType>& set, const std::array<double, 6>& design)
    {
        const NumericType expected[] { (NumericType) design[0], (NumericType) design[1], (NumericType) design[2],
                                       (NumericType) design[4], (NumericType) design[5] };
        return set.coefficients.size() == 5 && std::memcmp (set.coefficients.begin(), expected, sizeof (expected)) == 0;
    }

    bool bitIdentical (const Coefficients& a, const Coefficients& b)
    {
        return a.coefficients.size() == b.coefficients.size()
            && std::memcmp (a.coefficients.begin(), b.coefficients.begin(), sizeof (float) * (size_t) a.coefficients.size()) == 0;
    }

    /** Fourteen sets and their twins made the way preparation makes them, held as the filters
        would hold them. */
    struct SharedSets
    {
        SharedSets() { makeNeutralCharacterCoefficients (sets, preciseSets, 44100.0); }

        void rebuild (const CharacterCoefficientInputs& inputs) { rebuildCharacterCoefficients (sets, preciseSets, inputs); }

        bool update (CharacterCoefficientInputs& last, const CharacterCoefficientInputs& next,
                     const CharacterCoefficientInputsAtRest& atRest = {})
        {
            return updateCharacterCoefficientSets (sets, preciseSets, last, next, atRest);
        }

        bool update (CharacterCoefficientInputs& last, const CharacterCoefficientInputs& next, CharacterCoefficientRebuilder& rebuilder,
                     const CharacterCoefficientInputsAtRest& atRest = {})
        {
            return updateCharacterCoefficientSets (sets, preciseSets, last, next, rebuilder, atRest);
        }

        bool sameAs (const SharedSets& other) const
        {
            for (int i = 0; i < numCharacterCoefficientSets; ++i)
                if (! bitIdentical (*sets[i], *other.sets[i])
                    || std::memcmp (preciseSets[i]->getRawCoefficients(), other.preciseSets[i]->getRawCoefficients(), sizeof (double) * 5) != 0)
                    return false;

            return true;
        }

        CharacterCoefficientsPtr sets[numCharacterCoefficientSets];
        PreciseCharacterCoefficientsPtr preciseSets[numCharacterCoefficientSets];
    };

    CharacterCoefficientInputs inputsFor (float sampleRate, float tilt, float tape, float tube)
    {
        return { sampleRate, tilt, tapeCurve (tape), tape, tube };
    }
} // namespace

TEST (CharacterCoefficients, EverySetIsJucesDoublePrecisionDesignRoundedOnceInPlace)
{
    // The twin holds JUCE's design in double precision, normalised there; the set holds each of
    // its coefficients rounded to the nearest single-precision value.
    SharedSets shared;
    Coefficients* identities[numCharacterCoefficientSets];
    PreciseCoefficients* twinIdentities[numCharacterCoefficientSets];
    for (int i = 0; i < numCharacterCoefficientSets; ++i)
    {
        identities[i] = shared.sets[i].get();
        twinIdentities[i] = shared.preciseSets[i].get();
    }

    for (const auto& rate : rates)
        for (auto tilt : { 0.0f, 50.0f, 100.0f })
            for (auto amount : { 0.0f, 0.5f, 1.0f })
                for (auto tapeToo : { false, true })
                {
                    const auto inputs = inputsFor (rate.sampleRate, tilt, tapeToo ? amount : 0.3f, amount);
                    shared.rebuild (inputs);

                    for (int set = 0; set < numCharacterCoefficientSets; ++set)
                    {
                        SCOPED_TRACE (testing::Message() << "fs " << rate.sampleRate << " tilt " << tilt << " amount "
                                                         << amount << " set " << set);
                        EXPECT_EQ (shared.sets[set].get(), identities[set]);
                        EXPECT_EQ (shared.preciseSets[set].get(), twinIdentities[set]);

                        const auto design = expectedDesign (set, rate, inputs);
                        EXPECT_TRUE (storesDesign (*shared.sets[set], design));
                        EXPECT_TRUE (storesDesign (*shared.preciseSets[set], design));
                        EXPECT_TRUE (bitIdentical (*shared.sets[set], Coefficients (designCharacterCoefficients<float> (set, inputs))));
                    }
                }
}

TEST (CharacterCoefficients, TiltGainsAreTheirDesignGains)
{
    SharedSets shared;
    const auto fs = 44100.0;
    const auto gainDb = [&] (int set, double hz)
    { return juce::Decibels::gainToDecibels (shared.sets[set]->getMagnitudeForFrequency (hz, fs)); };

    shared.rebuild (inputsFor (44100.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NEAR (gainDb (CharacterCoefficientSet::toneLowShelf, 5.0), 24.0, 0.05);
    EXPECT_NEAR (gainDb (CharacterCoefficientSet::toneHighShelf, 15000.0), 0.0, 1e-4);
    EXPECT_NEAR (gainDb (CharacterCoefficientSet::tonePeak, 1500.0), 0.0, 1e-4);

    shared.rebuild (inputsFor (44100.0f, 100.0f, 0.0f, 0.0f));
    EXPECT_NEAR (gainDb (CharacterCoefficientSet::toneLowShelf, 5.0), 0.0, 1e-4);
    EXPECT_NEAR (gainDb (CharacterCoefficientSet::toneHighShelf, 20000.0), 12.0, 0.1);
    EXPECT_NEAR (gainDb (CharacterCoefficientSet::tonePeak, 1500.0), 7.5, 0.01);

    shared.rebuild (inputsFor (44100.0f, 50.0f, 0.0f, 0.0f));
    for (auto set : { 0, 1, 2 })
        for (auto hz : { 20.0, 100.0, 1500.0, 3000.0, 18000.0 })
            EXPECT_NEAR (gainDb (set, hz), 0.0, 1e-4) << set << " " << hz;
}

TEST (CharacterCoefficients, EverySetRunsOnStableCoefficientsBelowHalfTheRateAtEveryRate)
{
    // Without the 0.45 * fs ceiling the 9500 Hz tape shelves have poles outside the unit circle at
    // 11.025 and 16 kHz and the 4 kHz shelf one on it at 8 kHz, and at 1234.5678 Hz the 700 Hz
    // and 752 Hz sets are unstable. The sets far below the rate run on their double-precision
    // twins; any other set whose single-precision rounding left the stability triangle would too,
    // but none does up to 384 kHz.
    SharedSets shared;

    for (auto fs : { 1234.5678f, 8000.0f, 11025.0f, 16000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f,
                     192000.0f, 384000.0f, 768000.0f, 1234567.8f })
        for (auto amount : { 0.0f, 0.5f, 1.0f })
            for (auto tilt : { 0.0f, 25.0f, 75.0f, 100.0f })
            {
                const auto inputs = inputsFor (fs, tilt, amount, amount);
                shared.rebuild (inputs);

                for (int set = 0; set < numCharacterCoefficientSets; ++set)
                {
                    SCOPED_TRACE (testing::Message() << "fs " << fs << " set " << set << " tilt " << tilt << " amount " << amount);
                    const auto singleIsStable = hasStablePoles (*shared.sets[set]);
                    const auto runsPrecise = characterSetRunsInDoublePrecision (set, fs) || ! singleIsStable;
                    const auto* c = runsPrecise ? shared.preciseSets[set]->getRawCoefficients() : nullptr;
                    const auto* single = shared.sets[set]->getRawCoefficients();
                    std::complex<double> a1 = c != nullptr ? c[3] : (double) single[3];
                    std::complex<double> a2 = c != nullptr ? c[4] : (double) single[4];

                    const auto root = std::sqrt (a1 * a1 - 4.0 * a2);
                    const auto radius = std::max (std::abs ((-a1 + root) * 0.5), std::abs ((-a1 - root) * 0.5));
                    EXPECT_LT (radius, 0.99999);

                    EXPECT_TRUE (singleIsStable || fs > 384000.0f);
                    EXPECT_LT (characterSetDesign (set, inputs).frequency, 0.5f * fs);
                }
            }
}

TEST (CharacterCoefficients, TheSetsFarBelowTheRateRunInDoublePrecision)
{
    // The low shelf (0) and the tape's 50 Hz peak (5) always; the others below 1/32 of the rate.
    struct Case
    {
        double sampleRate;
        std::vector<int> doubleSets;
    };

    const Case cases[] {
        { 8000.0, { 0, 5 } },
        { 44100.0, { 0, 5, 9, 12 } },
        { 48000.0, { 0, 5, 9, 12 } }, // the 1500 Hz peaks sit at exactly 1/32
        { 96000.0, { 0, 2, 3, 5, 9, 12 } },
        { 192000.0, { 0, 1, 2, 3, 4, 5, 9, 10, 12, 13 } },
        { 384000.0, { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13 } },
    };

    for (const auto& c : cases)
        for (int set = 0; set < numCharacterCoefficientSets; ++set)
        {
            const auto expected = std::find (c.doubleSets.begin(), c.doubleSets.end(), set) != c.doubleSets.end();
            EXPECT_EQ (characterSetRunsInDoublePrecision (set, c.sampleRate), expected) << "set " << set << " at " << c.sampleRate;
        }
}

TEST (CharacterCoefficients, ATwinKeepsASetStableWhereSinglePrecisionLosesIt)
{
    // The tilt's +24 dB low shelf at 100 Hz: rounded to single precision at 1234567.8 Hz its
    // poles sit on the unit circle; its twin, which its filters run on, keeps them inside.
    SharedSets shared;
    const auto fs = 1234567.8f;
    shared.rebuild (inputsFor (fs, 0.0f, 0.0f, 0.0f));

    EXPECT_FALSE (hasStablePoles (*shared.sets[CharacterCoefficientSet::toneLowShelf]));

    const auto& twin = *shared.preciseSets[CharacterCoefficientSet::toneLowShelf];
    EXPECT_TRUE (hasStablePoles (twin));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (twin.getMagnitudeForFrequency (5.0, fs)), 24.0, 0.05);

    // Back at tilt 50 both are stable again.
    shared.rebuild (inputsFor (fs, 50.0f, 0.0f, 0.0f));
    EXPECT_TRUE (hasStablePoles (*shared.sets[CharacterCoefficientSet::toneLowShelf]));
    EXPECT_TRUE (hasStablePoles (twin));
}

TEST (CharacterCoefficients, RebuildsOnlyBeyondEachTolerance)
{
    struct Case
    {
        const char* what;
        CharacterCoefficientInputs next;
        bool rebuilds;
    };

    const CharacterCoefficientInputs base { 44100.0f, 50.0f, 0.5f, 0.5f, 0.5f };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    const Case cases[] {
        { "same inputs", base, false },
        { "sample rate +0.25", { 44100.25f, 50, 0.5f, 0.5f, 0.5f }, false },
        { "sample rate +1", { 44101.0f, 50, 0.5f, 0.5f, 0.5f }, true },
        { "tilt +0.01", { 44100, 50.01f, 0.5f, 0.5f, 0.5f }, false },
        { "tilt -0.01", { 44100, 49.99f, 0.5f, 0.5f, 0.5f }, false },
        { "tilt +0.03", { 44100, 50.03f, 0.5f, 0.5f, 0.5f }, true },
        { "tilt +0.02 (in float just above)", { 44100, 50.02f, 0.5f, 0.5f, 0.5f }, true },
        { "tape curve +0.0001", { 44100, 50, 0.5001f, 0.5f, 0.5f }, false },
        { "tape curve +0.0003", { 44100, 50, 0.5003f, 0.5f, 0.5f }, true },
        { "tape +0.00005", { 44100, 50, 0.5f, 0.50005f, 0.5f }, false },
        { "tape +0.00015", { 44100, 50, 0.5f, 0.50015f, 0.5f }, true },
        { "tube +0.0004", { 44100, 50, 0.5f, 0.5f, 0.5004f }, false },
        { "tube -0.0006", { 44100, 50, 0.5f, 0.5f, 0.4994f }, true },
        { "tilt NaN", { 44100, nan, 0.5f, 0.5f, 0.5f }, true },
        { "tube infinite", { 44100, 50, 0.5f, 0.5f, inf }, true },
    };

    for (const auto& c : cases)
    {
        SharedSets shared;
        auto last = base;
        shared.rebuild (base);
        const auto before = Coefficients (*shared.sets[CharacterCoefficientSet::tapeEmphasis]);

        EXPECT_EQ (shared.update (last, c.next), c.rebuilds) << c.what;

        if (c.rebuilds)
        {
            EXPECT_EQ (std::memcmp (&last, &c.next, sizeof (last)), 0) << c.what;
        }
        else
        {
            EXPECT_EQ (std::memcmp (&last, &base, sizeof (last)), 0) << c.what;
            EXPECT_TRUE (bitIdentical (*shared.sets[CharacterCoefficientSet::tapeEmphasis], before)) << c.what;
        }
    }

    // A stored NaN (the state after preparation) always rebuilds, even for NaN again.
    CharacterCoefficientInputs fresh;
    SharedSets shared;
    EXPECT_TRUE (shared.update (fresh, base));
    EXPECT_FALSE (shared.update (fresh, base));
    EXPECT_TRUE (coefficientInputChanged (nan, nan, 1.0f));
}

TEST (CharacterCoefficients, AnInputAtRestIsTakenExactlyWhileGlidingOnesKeepToTheirTolerances)
{
    // Within the tolerances only the inputs whose glides have come to rest move, to their exact
    // values; beyond a tolerance all five move, as they always have. Both rebuilds, full and
    // through a rebuilder, must leave the sets those of the inputs they remember.
    struct Case
    {
        const char* what;
        CharacterCoefficientInputs next;
        CharacterCoefficientInputsAtRest atRest;
        CharacterCoefficientInputs remembered;
    };

    const CharacterCoefficientInputs base { 44100.0f, 50.0f, 0.5f, 0.5f, 0.5f };
    const CharacterCoefficientInputsAtRest none, all { true, true, true, true };
    const CharacterCoefficientInputsAtRest tiltOnly { true, false, false, false }, tapeCurveOnly { false, true, false, false };

    const Case cases[] {
        { "every input at rest where it was", base, all, base },
        { "tilt gliding +0.01", { 44100, 50.01f, 0.5f, 0.5f, 0.5f }, none, base },
        { "tilt at rest +0.01", { 44100, 50.01f, 0.5f, 0.5f, 0.5f }, tiltOnly, { 44100, 50.01f, 0.5f, 0.5f, 0.5f } },
        { "tilt at rest, tube gliding", { 44100, 50.01f, 0.5f, 0.5f, 0.5004f }, tiltOnly, { 44100, 50.01f, 0.5f, 0.5f, 0.5f } },
        { "tape curve at rest, tape gliding", { 44100, 50, 0.5001f, 0.50005f, 0.5f }, tapeCurveOnly, { 44100, 50, 0.5001f, 0.5f, 0.5f } },
        { "every input at rest a step away", { 44100, 49.99f, 0.4999f, 0.50005f, 0.4996f }, all, { 44100, 49.99f, 0.4999f, 0.50005f, 0.4996f } },
        { "sample rate +0.25 at rest", { 44100.25f, 50, 0.5f, 0.5f, 0.5f }, all, base },
        { "tilt gliding beyond, tube within", { 44100, 50.03f, 0.5f, 0.5f, 0.5004f }, none, { 44100, 50.03f, 0.5f, 0.5f, 0.5004f } },
    };

    for (const auto& c : cases)
    {
        SharedSets full, partial, expected;
        CharacterCoefficientRebuilder rebuilder;
        auto fullLast = base;
        CharacterCoefficientInputs partialLast; // NaN: the first update builds every set
        full.rebuild (base);
        ASSERT_TRUE (partial.update (partialLast, base, rebuilder));
        expected.rebuild (c.remembered);

        const auto rebuilds = std::memcmp (&c.remembered, &base, sizeof (base)) != 0;
        EXPECT_EQ (full.update (fullLast, c.next, c.atRest), rebuilds) << c.what;
        EXPECT_EQ (partial.update (partialLast, c.next, rebuilder, c.atRest), rebuilds) << c.what;
        EXPECT_EQ (std::memcmp (&fullLast, &c.remembered, sizeof (fullLast)), 0) << c.what;
        EXPECT_EQ (std::memcmp (&partialLast, &c.remembered, sizeof (partialLast)), 0) << c.what;
        EXPECT_TRUE (full.sameAs (expected)) << c.what;
        EXPECT_TRUE (partial.sameAs (expected)) << c.what;
    }
}

TEST (CharacterCoefficients, TheRebuilderDesignsEverySetAsTheFullRebuildDoes)
{
    // The rebuilder redesigns only the sets whose control moved, from the rate's sines and
    // cosines worked out once: its sets must stay bit for bit those of the full rebuild, through
    // controls that glide, jump, repeat, meet a signed zero or NaN, and rates that change.
    SharedSets full, partial;
    CharacterCoefficientRebuilder rebuilder;
    CharacterCoefficientInputs fullLast, partialLast;
    juce::Random random (3), restRandom (4);
    const float sampleRates[] { 44100.0f, 48000.0f, 96000.0f, 192000.0f, 8000.0f, 1234.5678f };
    auto inputs = inputsFor (44100.0f, 50.0f, 0.0f, 0.0f);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (int block = 0; block < 3000; ++block)
    {
        if (block % 500 == 0)
            inputs.sampleRate = sampleRates[block / 500];

        // Now and then one control moves alone, by a glide's step or a jump.
        switch (random.nextInt (8))
        {
            case 0:
                inputs.tilt = std::clamp (inputs.tilt + 0.05f * (random.nextFloat() - 0.5f), 0.0f, 100.0f);
                break;
            case 1:
                inputs.tube = random.nextFloat();
                break;
            case 2:
                inputs.tape = std::clamp (inputs.tape + 0.001f, 0.0f, 1.0f);
                inputs.tapeCurve = tapeCurve (inputs.tape);
                break;
            case 3:
                inputs.tapeCurve = random.nextFloat();
                break;
            case 4:
                inputs = inputsFor (inputs.sampleRate, 100.0f * random.nextFloat(), random.nextFloat(), random.nextFloat());
                break;
            case 5:
                inputs.tube = random.nextBool() ? -0.0f : 0.0f;
                break;
            case 6:
                if (random.nextInt (20) == 0)
                    inputs.tilt = nan;
                break;
            default:
                if (! std::isfinite (inputs.tilt))
                    inputs.tilt = 50.0f;
                break;
        }

        // Glides come to rest now and then, one control at a time or together.
        const CharacterCoefficientInputsAtRest atRest { restRandom.nextInt (3) == 0, restRandom.nextInt (3) == 0,
                                                        restRandom.nextInt (3) == 0, restRandom.nextInt (3) == 0 };
        full.update (fullLast, inputs, atRest);
        partial.update (partialLast, inputs, rebuilder, atRest);
        ASSERT_TRUE (partial.sameAs (full)) << "block " << block << ", rate " << inputs.sampleRate;
    }
}

#if QEL_REALTIME_GUARD
TEST (CharacterCoefficients, RebuildingInPlaceNeitherAllocatesNorLocks)
{
    SharedSets shared;
    CharacterCoefficientInputs last, rebuilderLast;
    CharacterCoefficientRebuilder rebuilder;

    qel::test::ScopedRealtimeCheck check;
    for (int block = 0; block < 200; ++block)
    {
        const auto amount = (float) (block % 100) / 100.0f;
        shared.update (last, inputsFor (block < 100 ? 44100.0f : 8000.0f, (float) block / 2.0f, amount, 1.0f - amount));
        shared.update (rebuilderLast, inputsFor (block < 100 ? 48000.0f : 96000.0f, (float) block / 2.0f, amount, 1.0f - amount), rebuilder);
    }

    EXPECT_FALSE (check.violations().any());
}
#endif
