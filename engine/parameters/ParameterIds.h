#pragma once

// The ids of the twelve host parameters. Every other place in the code names a parameter through
// these constants; the strings are stored in saved states and preset files and never change.
namespace ParameterIds
{
    inline constexpr const char* bypassOn = "bypassOn";
    inline constexpr const char* inputGain = "inputGain";
    inline constexpr const char* outputGain = "outputGain";
    inline constexpr const char* trafoOn = "trafoOn";
    inline constexpr const char* outLowCutFreq = "outLowCutFreq";
    inline constexpr const char* outHighCutFreq = "outHighCutFreq";
    inline constexpr const char* globalMix = "globalMix";
    inline constexpr const char* clipMode = "clipMode";
    inline constexpr const char* tonePost = "tonePost";
    inline constexpr const char* toneTilt = "toneTilt";
    inline constexpr const char* tubeMix = "tubeMix";
    inline constexpr const char* tapeMix = "tapeMix";

    /** Every id above: the ids a parameter tree read from a document can bind a value to. */
    inline constexpr const char* all[] { bypassOn, inputGain, outputGain, trafoOn, outLowCutFreq, outHighCutFreq,
                                         globalMix, clipMode, tonePost, toneTilt, tubeMix, tapeMix };
} // namespace ParameterIds
