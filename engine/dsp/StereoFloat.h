#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

#if JUCE_USE_SSE_INTRINSICS && ! QEL_SCALAR_STEREO_FLOAT
#include <emmintrin.h>
#include <xmmintrin.h>
#define QEL_STEREO_FLOAT_SSE 1
#define QEL_STEREO_LANES sseLanes
#else
#define QEL_STEREO_FLOAT_SSE 0
#define QEL_STEREO_LANES scalarLanes
#endif

// The two channels of a frame as one value, lane 0 the first channel and lane 1 the second. The
// character core runs the same filters and shapers on both channels with the same coefficients,
// so it computes them together. Every operation is the single-precision operation of scalar code,
// lane by lane, in the order written: results are bit for bit those of the scalar form. min, max
// and clamp follow std::min, std::max and std::clamp exactly (NaN and signed zeros included).

// Everything that depends on the lane type lives in a namespace named for it, so that code built
// with the plain lanes (a test of them, or a platform without SSE) never shares an inline function
// or class with code built with SSE.
inline namespace QEL_STEREO_LANES
{

#if QEL_STEREO_FLOAT_SSE

    struct StereoMask
    {
        __m128 bits;

        bool any() const noexcept { return (_mm_movemask_ps (bits) & 3) != 0; }
    };

    struct StereoFloat
    {
        __m128 lanes;

        StereoFloat() noexcept = default;
        StereoFloat (float both) noexcept
            : lanes (_mm_set1_ps (both))
        {
        }
        explicit StereoFloat (__m128 v) noexcept
            : lanes (v)
        {
        }
        StereoFloat (float left, float right) noexcept
            : lanes (_mm_setr_ps (left, right, 0.0f, 0.0f))
        {
        }

        float left() const noexcept { return _mm_cvtss_f32 (lanes); }
        float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (lanes, lanes, _MM_SHUFFLE (1, 1, 1, 1))); }
    };

    inline StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_add_ps (a.lanes, b.lanes)); }
    inline StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_sub_ps (a.lanes, b.lanes)); }
    inline StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_mul_ps (a.lanes, b.lanes)); }
    inline StereoFloat operator/ (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_div_ps (a.lanes, b.lanes)); }

    inline StereoMask operator<(StereoFloat a, StereoFloat b) noexcept { return { _mm_cmplt_ps (a.lanes, b.lanes) }; }
    inline StereoMask operator> (StereoFloat a, StereoFloat b) noexcept { return { _mm_cmpgt_ps (a.lanes, b.lanes) }; }
    inline StereoMask operator|| (StereoMask a, StereoMask b) noexcept { return { _mm_or_ps (a.bits, b.bits) }; }

    /** Lane by lane: mask ? ifTrue : ifFalse. */
    inline StereoFloat select (StereoMask mask, StereoFloat ifTrue, StereoFloat ifFalse) noexcept
    {
        return StereoFloat (_mm_or_ps (_mm_and_ps (mask.bits, ifTrue.lanes), _mm_andnot_ps (mask.bits, ifFalse.lanes)));
    }

    inline StereoFloat abs (StereoFloat a) noexcept
    {
        return StereoFloat (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.lanes));
    }

#else

    struct StereoMask
    {
        bool l, r;

        bool any() const noexcept { return l || r; }
    };

    struct StereoFloat
    {
        float l, r;

        StereoFloat() noexcept = default;
        StereoFloat (float both) noexcept
            : l (both)
            , r (both)
        {
        }
        StereoFloat (float left, float right) noexcept
            : l (left)
            , r (right)
        {
        }

        float left() const noexcept { return l; }
        float right() const noexcept { return r; }
    };

    inline StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept { return { a.l + b.l, a.r + b.r }; }
    inline StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept { return { a.l - b.l, a.r - b.r }; }
    inline StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept { return { a.l * b.l, a.r * b.r }; }
    inline StereoFloat operator/ (StereoFloat a, StereoFloat b) noexcept { return { a.l / b.l, a.r / b.r }; }

    inline StereoMask operator<(StereoFloat a, StereoFloat b) noexcept { return { a.l < b.l, a.r < b.r }; }
    inline StereoMask operator> (StereoFloat a, StereoFloat b) noexcept { return { a.l > b.l, a.r > b.r }; }
    inline StereoMask operator|| (StereoMask a, StereoMask b) noexcept { return { a.l || b.l, a.r || b.r }; }

    inline StereoFloat select (StereoMask mask, StereoFloat ifTrue, StereoFloat ifFalse) noexcept
    {
        return { mask.l ? ifTrue.l : ifFalse.l, mask.r ? ifTrue.r : ifFalse.r };
    }

    inline StereoFloat abs (StereoFloat a) noexcept { return { std::abs (a.l), std::abs (a.r) }; }

#endif

#if QEL_STEREO_FLOAT_SSE
    // minps (x, y) is x < y ? x : y and maxps (x, y) is x > y ? x : y, NaN and signed zeros included,
    // so with the operands in this order they are exactly std::min, std::max and std::clamp.

    /** std::min (a, b): b < a ? b : a. */
    inline StereoFloat min (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_min_ps (b.lanes, a.lanes)); }

    /** std::max (a, b): a < b ? b : a. */
    inline StereoFloat max (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_max_ps (b.lanes, a.lanes)); }

    /** std::clamp (v, lo, hi): v < lo ? lo : (hi < v ? hi : v), for lo <= hi. */
    inline StereoFloat clamp (StereoFloat v, StereoFloat lo, StereoFloat hi) noexcept
    {
        return StereoFloat (_mm_min_ps (hi.lanes, _mm_max_ps (lo.lanes, v.lanes)));
    }
#else
    inline StereoFloat min (StereoFloat a, StereoFloat b) noexcept
    {
        return select (b < a, b, a);
    }
    inline StereoFloat max (StereoFloat a, StereoFloat b) noexcept { return select (a < b, b, a); }

    inline StereoFloat clamp (StereoFloat v, StereoFloat lo, StereoFloat hi) noexcept
    {
        return select (v < lo, lo, select (hi < v, hi, v));
    }
#endif

    /** The single-precision std::tanh, lane by lane. */
    inline StereoFloat tanh (StereoFloat x) noexcept
    {
        return { std::tanh (x.left()), std::tanh (x.right()) };
    }

    /** JUCE's snapToZero, lane by lane: values within +-1e-8 become 0 where JUCE flushes them. */
    inline StereoFloat snapToZero (StereoFloat v) noexcept
    {
#if QEL_STEREO_FLOAT_SSE
        return select (v < StereoFloat (-1.0e-8f) || v > StereoFloat (1.0e-8f), v, StereoFloat (0.0f));
#else
        juce::dsp::util::snapToZero (v.l);
        juce::dsp::util::snapToZero (v.r);
        return v;
#endif
    }

    //==============================================================================
    // The two channels of a frame in double precision, for the filter sections that run there
    // (see Biquad). Every operation is the double-precision operation of scalar code, lane by lane;
    // widening a StereoFloat is exact, narrowing rounds each lane as a cast to float does.

#if QEL_STEREO_FLOAT_SSE
    struct StereoDouble
    {
        __m128d lanes;

        StereoDouble() noexcept = default;
        explicit StereoDouble (__m128d v) noexcept
            : lanes (v)
        {
        }
        StereoDouble (double left, double right) noexcept
            : lanes (_mm_setr_pd (left, right))
        {
        }

        double left() const noexcept { return _mm_cvtsd_f64 (lanes); }
        double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes, lanes)); }
    };

    inline StereoDouble operator+ (StereoDouble a, StereoDouble b) noexcept { return StereoDouble (_mm_add_pd (a.lanes, b.lanes)); }
    inline StereoDouble operator- (StereoDouble a, StereoDouble b) noexcept { return StereoDouble (_mm_sub_pd (a.lanes, b.lanes)); }
    inline StereoDouble operator* (StereoDouble a, StereoDouble b) noexcept { return StereoDouble (_mm_mul_pd (a.lanes, b.lanes)); }

    inline StereoDouble widen (StereoFloat x) noexcept { return StereoDouble (_mm_cvtps_pd (x.lanes)); }
    inline StereoFloat narrow (StereoDouble x) noexcept { return StereoFloat (_mm_cvtpd_ps (x.lanes)); }

    /** JUCE's snapToZero for doubles, lane by lane. */
    inline StereoDouble snapToZero (StereoDouble v) noexcept
    {
        const auto threshold = (double) 1.0e-8f;
        const auto outside = _mm_or_pd (_mm_cmplt_pd (v.lanes, _mm_set1_pd (-threshold)), _mm_cmpgt_pd (v.lanes, _mm_set1_pd (threshold)));
        return StereoDouble (_mm_and_pd (outside, v.lanes));
    }
#else
    struct StereoDouble
    {
        double l, r;

        double left() const noexcept { return l; }
        double right() const noexcept { return r; }
    };

    inline StereoDouble operator+ (StereoDouble a, StereoDouble b) noexcept { return { a.l + b.l, a.r + b.r }; }
    inline StereoDouble operator- (StereoDouble a, StereoDouble b) noexcept { return { a.l - b.l, a.r - b.r }; }
    inline StereoDouble operator* (StereoDouble a, StereoDouble b) noexcept { return { a.l * b.l, a.r * b.r }; }

    inline StereoDouble widen (StereoFloat x) noexcept { return { (double) x.l, (double) x.r }; }
    inline StereoFloat narrow (StereoDouble x) noexcept { return { (float) x.l, (float) x.r }; }

    inline StereoDouble snapToZero (StereoDouble v) noexcept
    {
        juce::dsp::util::snapToZero (v.l);
        juce::dsp::util::snapToZero (v.r);
        return v;
    }
#endif

    /** Sample i of two channels as one frame; without a second channel its lane holds 0. */
    template <bool stereo>
    StereoFloat loadStereoFrame (const float* left, const float* right, int i) noexcept
    {
#if QEL_STEREO_FLOAT_SSE
        // Loaded lane by lane, the other lanes come out 0 already: the compiler does not see that
        // when it builds the frame from two floats, and clears them once more.
        if constexpr (stereo)
            return StereoFloat (_mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)));
        else
            return StereoFloat (_mm_load_ss (left + i));
#else
        if constexpr (stereo)
            return { left[i], right[i] };
        else
            return { left[i], 0.0f };
#endif
    }

    template <bool stereo>
    void storeStereoFrame (StereoFloat frame, float* left, float* right, int i) noexcept
    {
        left[i] = frame.left();

        if constexpr (stereo)
            right[i] = frame.right();
    }

} // namespace QEL_STEREO_LANES
