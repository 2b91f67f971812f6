#pragma once

#include "engine/dsp/BiquadDesign.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>

// The fourteen coefficient sets of the character core. Every set is one shared object: the pair of
// the primary chain, the pair of the secondary chain and both channels of each hold a reference to
// it, so rebuilding a set in place retunes all of them at once while their states run on. Every set
// is designed in double precision and rounded to single precision; its double-precision twin, shared
// the same way, is what the filters of the low sets run on at every rate, and any other set's
// filters wherever the set rounded to single precision would be unstable (see Biquad).

using CharacterCoefficientsPtr = juce::dsp::IIR::Coefficients<float>::Ptr;
using PreciseCharacterCoefficientsPtr = juce::dsp::IIR::Coefficients<double>::Ptr;

inline constexpr int numCharacterCoefficientSets = 14;

/** Which filter of the core each set tunes. */
namespace CharacterCoefficientSet
{
    enum Index
    {
        toneLowShelf = 0,
        toneHighShelf = 1,
        tonePeak = 2,
        tubePrePeak = 3,
        tubePostPeak = 4,
        tapeLowPeak = 5,
        nyquistGuardLowPass = 6,
        tapeEmphasis = 7,
        tapeDeEmphasis = 8,
        tapeSaturationHighPass = 9,
        tapeShelf4k = 10,
        tapeShelf10k = 11,
        tapePeak752 = 12,
        tapePeak5k5 = 13
    };
} // namespace CharacterCoefficientSet

/** True for the sets whose filters run in double precision at a sample rate (see Biquad): those
    whose poles sit close to z = 1, where single precision amplifies the rounding of the recursion
    into a noise far above the signal's own rounding. Those are the tilt's 100 Hz low shelf and the
    tape's 50 Hz peak at every rate, and every set designed below 1/32 of the sample rate: at 44.1
    and 48 kHz the tape's 700 Hz high-pass and 752 Hz peak, at 96 kHz the 1500 Hz peaks too, and
    at 384 kHz every set but the guard low-pass. */
bool characterSetRunsInDoublePrecision (int setIndex, double sampleRate) noexcept;

/** The control values a rebuild is made from. A default-constructed record holds a sample rate of 0
    and NaN controls, which differ from anything, so the first update after it always rebuilds. */
struct CharacterCoefficientInputs
{
    float sampleRate = 0.0f;
    float tilt = std::numeric_limits<float>::quiet_NaN();      // 0..100, 50 neutral
    float tapeCurve = std::numeric_limits<float>::quiet_NaN(); // tapeCurve() of the tape amount
    float tape = std::numeric_limits<float>::quiet_NaN();      // 0..1
    float tube = std::numeric_limits<float>::quiet_NaN();      // 0..1
};

/** How far each input may move while its control glides before the sets are rebuilt. The controls
    glide over 90 ms and are read once per block; below these steps a rebuild in the middle of a
    glide would change nothing audible. Where a glide comes to rest the tolerance no longer holds:
    the sets are built from the exact value (updateCharacterCoefficientSets). */
namespace CharacterCoefficientTolerance
{
    inline constexpr float sampleRate = 0.5f;
    inline constexpr float tilt = 0.02f;
    inline constexpr float tapeCurve = 0.0002f;
    inline constexpr float tape = 0.0001f;
    inline constexpr float tube = 0.0005f;
} // namespace CharacterCoefficientTolerance

/** True when either value is not finite or they differ by more than the tolerance. */
bool coefficientInputChanged (float stored, float next, float tolerance) noexcept;

/** True when any of the five inputs changed by coefficientInputChanged. */
bool characterCoefficientInputsChanged (const CharacterCoefficientInputs& stored,
                                        const CharacterCoefficientInputs& next) noexcept;

/** Which of the control inputs have come to rest: their glides have arrived (or never started),
    so the value is the control's own and not a step on the way to it. */
struct CharacterCoefficientInputsAtRest
{
    bool tilt = false;
    bool tapeCurve = false;
    bool tape = false;
    bool tube = false;
};

/** Moves the inputs the sets are built from on to next, and returns whether the sets must be
    rebuilt from them:
    - when any input changed by characterCoefficientInputsChanged, all five take their new values;
    - otherwise every input at rest takes its exact value, and the others keep theirs.
    Without the second rule a glide whose last steps each fell within the tolerance would leave the
    sets short of the control for good, by as much as the tolerance, and how far short would depend
    on how many samples the glide moved per block: on how the host cut the blocks. */
bool advanceCharacterCoefficientInputs (CharacterCoefficientInputs& stored,
                                        const CharacterCoefficientInputs& next,
                                        const CharacterCoefficientInputsAtRest& atRest) noexcept;

/** The design of one set for the inputs: JUCE's maker with its frequency, Q and gain. Every
    frequency is held at 0.45 of the sample rate, the guard low-pass at its own 0.49, so that no set
    is designed at or above half the sample rate. */
BiquadDesign characterSetDesign (int setIndex, const CharacterCoefficientInputs& inputs) noexcept;

/** The design each set starts from when the engine is prepared, until the first wet block rebuilds
    it from the controls: unity gain, but the tape emphasis at +2 dB and its de-emphasis at -2 dB. */
BiquadDesign neutralCharacterSetDesign (int setIndex, float sampleRate) noexcept;

/** Makes every set and its double-precision twin anew, at their neutral designs. Allocates: for
    preparation, never on the audio thread. */
void makeNeutralCharacterCoefficients (CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                       PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                       double sampleRate);

/** The design of one set worked out in double precision and rounded to NumericType (designBiquad:
    b0, b1, b2, 1, a1, a2). */
template <typename NumericType>
std::array<NumericType, 6> designCharacterCoefficients (int setIndex, const CharacterCoefficientInputs& inputs) noexcept
{
    return designBiquad<NumericType> (inputs.sampleRate, characterSetDesign (setIndex, inputs));
}

/** Writes every set's new design into the existing set object and into its double-precision twin.
    Assigning an array reuses the object's storage, so nothing is allocated: safe on the audio
    thread. Every set and twin must have been made (by any of JUCE's makers or constructors)
    before. */
void rebuildCharacterCoefficients (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                   const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                   const CharacterCoefficientInputs& inputs) noexcept;

/** Rebuilds all sets from the inputs advanceCharacterCoefficientInputs moves lastInputs on to,
    when it says so; otherwise leaves them untouched. Returns whether it rebuilt. Without atRest
    every input counts as gliding, and only the tolerances decide. */
bool updateCharacterCoefficientSets (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                     const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                     CharacterCoefficientInputs& lastInputs,
                                     const CharacterCoefficientInputs& next,
                                     const CharacterCoefficientInputsAtRest& atRest = {}) noexcept;

//==============================================================================
/** Rebuilds the sets as rebuildCharacterCoefficients does, bit for bit, at a fraction of its cost,
    for the audio thread's every block while the controls glide:

    - Each set is redesigned only when its own input moved: the tilt's three sets, the tube's two,
      the tape amount's five and the tape curve's two each follow one control, the guard low-pass
      and the 700 Hz high-pass none at all. A set designed from the same input again would come
      out the same.
    - JUCE's makers spend most of their work on the sine and cosine of the set's frequency, which
      only the sample rate moves: they are worked out once per rate, and the designs repeat the
      makers' arithmetic on them, operation for operation.
    - The new coefficients are written straight into the sets' storage.

    It remembers what it designed each set from, so it must be the only thing that rebuilds the
    sets it is used with; reset() (with every set made anew) makes it design all of them again. */
class CharacterCoefficientRebuilder
{
public:
    CharacterCoefficientRebuilder() noexcept { reset(); }

    /** Forgets every design: the next rebuild designs all fourteen sets. */
    void reset() noexcept;

    /** Writes the design for the inputs into every set (and twin) designed from other inputs
        before. Allocates nothing. */
    void rebuild (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                  const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                  const CharacterCoefficientInputs& inputs) noexcept;

private:
    /** A set's design terms that only the sample rate moves. */
    struct RateTerms
    {
        double cosine = 0.0, sine = 0.0; // of the frequency in radians per sample, for the shelves
        double alpha = 0.0;              // the peak's sin (w) / 2Q...
        double c2 = 0.0;                 // ...and its -2 cos (w)
        std::array<double, 6> fixed {};  // the passes' whole normalised design
    };

    void prepareForRate (float sampleRate) noexcept;
    std::array<double, 6> design (int setIndex, const CharacterCoefficientInputs& inputs) const noexcept;

    float preparedRate = 0.0f;
    RateTerms terms[numCharacterCoefficientSets];
    float designedFrom[numCharacterCoefficientSets]; // the input each set was last designed from
};

/** updateCharacterCoefficientSets through a rebuilder. */
bool updateCharacterCoefficientSets (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                     const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                     CharacterCoefficientInputs& lastInputs,
                                     const CharacterCoefficientInputs& next,
                                     CharacterCoefficientRebuilder& rebuilder,
                                     const CharacterCoefficientInputsAtRest& atRest = {}) noexcept;
