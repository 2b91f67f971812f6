#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/StereoFloat.h"

inline namespace QEL_STEREO_LANES
{

    /** The two sections of a channel pair run together: lane 0 is the first channel's section, lane 1
        the second's. Taken from the sections for a run of samples and put back after it; only the
        channels in use are put back, so a mono run leaves the second section as it was. Always in
        single precision: sections marked to run in double precision take a StereoPreciseBiquad,
        and a run that may meet a set needing double precision takes StereoBiquadAnyPrecision. */
    struct StereoBiquad
    {
        StereoFloat b0, b1, b2, a1, a2;
        StereoFloat s1, s2;

        static StereoBiquad begin (const Biquad& left, const Biquad& right) noexcept
        {
            const auto l = left.beginRun();
            const auto r = right.beginRun();

            return { { l.b0, r.b0 }, { l.b1, r.b1 }, { l.b2, r.b2 }, { l.a1, r.a1 }, { l.a2, r.a2 }, { l.s1, r.s1 }, { l.s2, r.s2 } };
        }

        void end (Biquad& left, Biquad& right, int numChannels) const noexcept
        {
            left.endRun (Biquad::Kernel { b0.left(), b1.left(), b2.left(), a1.left(), a2.left(), s1.left(), s2.left() });

            if (numChannels > 1)
                right.endRun (Biquad::Kernel { b0.right(), b1.right(), b2.right(), a1.right(), a2.right(), s1.right(), s2.right() });
        }

        StereoFloat processSample (StereoFloat x) noexcept
        {
            return biquadStep (x, b0, b1, b2, a1, a2, s1, s2);
        }

        void snapToZero() noexcept
        {
            s1 = ::snapToZero (s1);
            s2 = ::snapToZero (s2);
        }
    };

    /** The two sections of a channel pair run together in double precision (Biquad::runsPrecise):
        single-precision frames in and out, the coefficients, the recursion and the states in
        double, lane by lane exactly as juce::dsp::IIR::Filter<double> computes each channel. Taken
        and put back like a StereoBiquad. */
    struct StereoPreciseBiquad
    {
        StereoDouble b0, b1, b2, a1, a2;
        StereoDouble s1, s2;

        static StereoPreciseBiquad begin (const Biquad& left, const Biquad& right) noexcept
        {
            const auto l = left.beginPreciseRun();
            const auto r = right.beginPreciseRun();

            return { { l.b0, r.b0 }, { l.b1, r.b1 }, { l.b2, r.b2 }, { l.a1, r.a1 }, { l.a2, r.a2 }, { l.s1, r.s1 }, { l.s2, r.s2 } };
        }

        void end (Biquad& left, Biquad& right, int numChannels) const noexcept
        {
            left.endRun (Biquad::PreciseKernel { b0.left(), b1.left(), b2.left(), a1.left(), a2.left(), s1.left(), s2.left() });

            if (numChannels > 1)
                right.endRun (Biquad::PreciseKernel { b0.right(), b1.right(), b2.right(), a1.right(), a2.right(), s1.right(), s2.right() });
        }

        StereoFloat processSample (StereoFloat x) noexcept
        {
            return narrow (biquadStep (widen (x), b0, b1, b2, a1, a2, s1, s2));
        }

        /** A frame already in double precision, left there: for sections that follow each other
            in double precision without rounding to single precision between them. */
        StereoDouble processPrecise (StereoDouble x) noexcept
        {
            return biquadStep (x, b0, b1, b2, a1, a2, s1, s2);
        }

        void snapToZero() noexcept
        {
            s1 = ::snapToZero (s1);
            s2 = ::snapToZero (s2);
        }
    };

    /** A channel pair's sections in the precision their set needs (Biquad::runsPrecise), decided for
        the run: a StereoBiquad or a StereoPreciseBiquad. The stages take it only for runs in which
        one of their sets needs double precision although it is not marked to run there (at rates
        far above the usual ones), so the usual runs keep their fixed section types without a
        branch per sample. */
    struct StereoBiquadAnyPrecision
    {
        bool precise;
        StereoBiquad single;
        StereoPreciseBiquad dual;

        static StereoBiquadAnyPrecision begin (const Biquad& leftSection, const Biquad& rightSection) noexcept
        {
            StereoBiquadAnyPrecision sections {};
            sections.precise = leftSection.runsPrecise();

            if (sections.precise)
                sections.dual = StereoPreciseBiquad::begin (leftSection, rightSection);
            else
                sections.single = StereoBiquad::begin (leftSection, rightSection);

            return sections;
        }

        void end (Biquad& leftSection, Biquad& rightSection, int numChannels) const noexcept
        {
            if (precise)
                dual.end (leftSection, rightSection, numChannels);
            else
                single.end (leftSection, rightSection, numChannels);
        }

        StereoFloat processSample (StereoFloat x) noexcept
        {
            return precise ? dual.processSample (x) : single.processSample (x);
        }

        void snapToZero() noexcept
        {
            if (precise)
                dual.snapToZero();
            else
                single.snapToZero();
        }
    };

} // namespace QEL_STEREO_LANES
