/*
 * Checks the generated table of embedded resources against expected data: factory presets, then
 * fonts, then images, in one fixed order, with both name arrays ending in a null entry. A resource
 * name is always the file name with '.' and ' ' turned into '_', and the tests look resources up
 * under that name. They also check exact byte sizes and how lookup behaves on names it does not
 * know. They check each preset's line ends and, by applying every preset to a fresh processor, the
 * parameter values a musician sees after loading it.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "resources/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // One row per factory preset, in table order; bytes is the exact embedded size, and the
    // remaining fields are the real parameter values expected after the preset is applied.
    struct FactoryPreset
    {
        const char* fileName;
        int bytes;
        float inputGain, outputGain;
        bool trafoOn;
        float lowCut, highCut, toneTilt, tubeMix, tapeMix;
    };

    // What a musician sees after loading each factory preset: values snapped by their parameter's
    // range (gains and amounts to 0.01, cutoffs to whole hertz, 0 and 20001 meaning OFF).
    const FactoryPreset factoryPresets[] {
        { "Bass Huge Low End.velquin", 630, 0.0f, 0.0f, false, 0.0f, 20001.0f, 25.61f, 32.77f, 11.59f },
        { "Bass Mr Crunchy.velquin", 663, 0.0f, -5.29f, false, 0.0f, 20001.0f, 33.1f, 66.7f, 75.32f },
        { "Bass Presence.velquin", 663, 0.0f, -1.19f, false, 0.0f, 20001.0f, 77.27f, 18.16f, 22.11f },
        { "Default.velquin", 578, 0.0f, 0.0f, true, 0.0f, 20001.0f, 50.0f, 0.0f, 0.0f },
        { "Drums Big Rooms.velquin", 630, 0.0f, 0.0f, false, 0.0f, 20001.0f, 19.62f, 25.83f, 27.51f },
        { "Drums Bigger Kick.velquin", 630, 0.0f, 0.0f, true, 0.0f, 20001.0f, 25.81f, 14.43f, 13.21f },
        { "Drums Crunchy Rooms.velquin", 669, 0.0f, -0.06f, true, 85.0f, 5888.0f, 63.17f, 84.44f, 27.51f },
        { "Drums Rounder Snare.velquin", 653, 0.0f, 0.0f, true, 78.0f, 14358.0f, 42.43f, 17.78f, 82.67f },
        { "Drums Silky Overheads.velquin", 644, 0.0f, 0.0f, true, 228.0f, 20001.0f, 80.65f, 18.93f, 16.11f },
        { "FX Old Radio.velquin", 656, 0.0f, -2.58f, true, 1036.0f, 2032.0f, 50.0f, 55.29f, 46.8f },
        { "Guitars Bright Push.velquin", 643, 0.0f, 0.0f, false, 50.0f, 9000.0f, 70.1f, 10.0f, 5.0f },
        { "Guitars Warm Tone.velquin", 645, 0.0f, 0.0f, true, 50.0f, 8000.0f, 39.65f, 10.0f, 10.0f },
        { "Loops Bigger Tone.velquin", 627, 0.0f, 0.0f, true, 0.0f, 20001.0f, 25.0f, 10.0f, 10.0f },
        { "Loops Crunchy Presence.velquin", 627, 0.0f, 0.0f, true, 0.0f, 20001.0f, 70.0f, 20.0f, 20.0f },
        { "Loops Warm It Up.velquin", 632, 0.0f, -5.0f, false, 0.0f, 8105.0f, 0.0f, 10.0f, 10.0f },
        { "My Preset.velquin", 625, 0.0f, 0.0f, false, 0.0f, 20001.0f, 50.0f, 0.0f, 0.0f },
        { "Vox Analog Crunch.velquin", 631, 0.0f, -6.37f, true, 0.0f, 20001.0f, 50.0f, 65.53f, 61.73f },
        { "Vox Presence.velquin", 657, 0.0f, 0.0f, true, 0.0f, 11555.0f, 58.48f, 11.64f, 11.85f },
        { "Vox Tube Saturation.velquin", 642, 0.0f, 0.0f, true, 120.0f, 4292.0f, 58.48f, 100.0f, 0.0f },
    };

    // Fonts carry a size to check; images appear only by name, so only their names and order are
    // checked.
    struct OtherResource
    {
        const char* resourceName;
        int bytes;
    };

    const OtherResource fonts[] {
        { "JostBlack_ttf", 61692 },
        { "MontserratBold_ttf", 335788 },
        { "MontserratLight_ttf", 330888 },
        { "MontserratMedium_ttf", 330872 },
    };

    const char* const images[] { "PHAT_Knob_Black_png", "PHAT_Knob_Orange_png", "PHAT_Knob_Red_png", "PHAT_Knob_White_png", "QEL_BG_png" };

    // For example, "Bass Huge Low End.velquin" becomes "Bass_Huge_Low_End_velquin"; the final loop
    // of the table test holds every entry to this rule.
    juce::String resourceNameFor (const juce::String& fileName)
    {
        return fileName.replaceCharacter ('.', '_').replaceCharacter (' ', '_');
    }

    juce::String bytesOf (const char* resourceName)
    {
        int size = 0;
        // On a miss the lookup returns null and sets size to 0, so this returns an empty string
        // rather than reading from null.
        const auto* data = lookupEmbeddedResource (resourceName, size);
        return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
    }

    // Puts a preset's PARAM values into a processor the way a host or loader sets parameters:
    // each value passes through its parameter's normalised range.
    void applyPresetXml (QelAudioProcessor& processor, const juce::String& text)
    {
        const auto xml = juce::parseXML (text);
        // ASSERT_* inside a void helper returns from this helper only, so the calling test goes on
        // and its value checks then fail.
        ASSERT_NE (xml, nullptr);
        ASSERT_TRUE (xml->hasTagName ("QELParamsV3_RESET"));

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            auto* parameter = processor.parameters.getParameter (param->getStringAttribute ("id"));
            ASSERT_NE (parameter, nullptr) << param->getStringAttribute ("id");
            // Passing the value through convertTo0to1 lets the range snap it, which is why the
            // expected table holds snapped values.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) param->getDoubleAttribute ("value")));
        }
    }

    float valueOf (QelAudioProcessor& processor, const char* id)
    {
        // The raw parameter value is the real one in the parameter's own units, not the 0..1 form.
        return processor.parameters.getRawParameterValue (id)->load();
    }
} // namespace

TEST (EmbeddedResources, TableListsPresetsFontsAndImagesInOrderWithNullEnds)
{
    // One index runs across all three groups, so an entry in the wrong group or order fails at its
    // position.
    int index = 0;

    for (const auto& preset : factoryPresets)
    {
        // The ASSERT stops before STREQ if the table ended early with a null entry.
        ASSERT_NE (embeddedResourceFileNames[index], nullptr);
        EXPECT_STREQ (embeddedResourceFileNames[index], preset.fileName);
        EXPECT_EQ (juce::String (embeddedResourceNames[index]), resourceNameFor (preset.fileName));
        ++index;
    }

    for (const auto& font : fonts)
    {
        ASSERT_NE (embeddedResourceNames[index], nullptr);
        EXPECT_STREQ (embeddedResourceNames[index], font.resourceName);
        ++index;
    }

    for (const auto* image : images)
    {
        ASSERT_NE (embeddedResourceNames[index], nullptr);
        EXPECT_STREQ (embeddedResourceNames[index], image);
        ++index;
    }

    // With 19 presets, 4 fonts and 5 images the count must be 28, and index 28 of both arrays must
    // hold the null terminator.
    ASSERT_EQ (embeddedResourceCount, index);
    EXPECT_EQ (embeddedResourceNames[embeddedResourceCount], nullptr);
    EXPECT_EQ (embeddedResourceFileNames[embeddedResourceCount], nullptr);

    for (int i = 0; i < embeddedResourceCount; ++i)
        EXPECT_EQ (juce::String (embeddedResourceNames[i]), resourceNameFor (embeddedResourceFileNames[i]));
}

TEST (EmbeddedResources, EveryResourceHasItsExactSize)
{
    for (const auto& preset : factoryPresets)
    {
        // size starts at -1 so a lookup that never writes it also fails the size check.
        int size = -1;
        EXPECT_NE (lookupEmbeddedResource (resourceNameFor (preset.fileName).toRawUTF8(), size), nullptr);
        EXPECT_EQ (size, preset.bytes) << preset.fileName;
    }

    for (const auto& font : fonts)
    {
        int size = -1;
        EXPECT_NE (lookupEmbeddedResource (font.resourceName, size), nullptr);
        EXPECT_EQ (size, font.bytes) << font.resourceName;
    }
}

TEST (EmbeddedResources, LookupFindsResourceNamesOnly)
{
    const auto defaultPreset = bytesOf ("Default_velquin");
    // Matches the 578 bytes listed for Default.velquin in factoryPresets.
    EXPECT_EQ (defaultPreset.getNumBytesAsUTF8(), 578u);
    EXPECT_TRUE (defaultPreset.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));

    // Lookup matches the resource name exactly and with case: the file name, an empty name, a
    // wrong case and an unknown name all miss.
    for (const char* missing : { "Default.velquin", "", "default_velquin", "Nope" })
    {
        int size = 99;
        EXPECT_EQ (lookupEmbeddedResource (missing, size), nullptr) << missing;
        // A miss overwrites the 99 with 0, so callers never keep a stale size.
        EXPECT_EQ (size, 0);
    }

    int size = 99;
    // A null name is also a miss and still sets size to 0.
    EXPECT_EQ (lookupEmbeddedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, FileNameListFindsAPresetIgnoringCase)
{
    int found = -1;

    // Matching a file name without regard to case is done by walking the null-terminated list;
    // lookupEmbeddedResource itself is case-sensitive.
    for (int i = 0; embeddedResourceFileNames[i] != nullptr; ++i)
        if (juce::String (embeddedResourceFileNames[i]).equalsIgnoreCase ("DEFAULT.velQUIN"))
            found = i;

    // Default.velquin is the fourth preset in the table, index 3.
    ASSERT_EQ (found, 3);
    EXPECT_EQ (bytesOf (embeddedResourceNames[found]), bytesOf ("Default_velquin"));
}

TEST (EmbeddedResources, FactoryPresetsKeepTheirLineEnds)
{
    // Default.velquin uses LF throughout; every other preset CRLF, except the tubeMix line.
    EXPECT_FALSE (bytesOf ("Default_velquin").containsChar ('\r'));

    for (const auto& preset : factoryPresets)
    {
        if (juce::String (preset.fileName) == "Default.velquin")
            continue;

        const auto text = bytesOf (resourceNameFor (preset.fileName).toRawUTF8());
        // Splitting on '\n' alone keeps each CR at the end of its line, which the loop below
        // inspects.
        const auto lines = juce::StringArray::fromTokens (text, "\n", "");
        ASSERT_EQ (lines.size(), 17) << preset.fileName; // sixteen lines and the empty rest after the final one

        for (int i = 0; i < 16; ++i)
        {
            // Exactly the line holding the tubeMix parameter must lack the trailing '\r'; every
            // other of the sixteen lines must have it.
            const bool tubeMixLine = lines[i].contains ("\"tubeMix\"");
            EXPECT_EQ (lines[i].endsWithChar ('\r'), ! tubeMixLine) << preset.fileName << " line " << i + 1;
        }
    }
}

TEST (EmbeddedResources, FactoryPresetValuesReachTheParameters)
{
    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.fileName);
        // A new processor per preset keeps values from the previous preset from leaking into this
        // one.
        QelAudioProcessor processor;
        applyPresetXml (processor, bytesOf (resourceNameFor (preset.fileName).toRawUTF8()));

        EXPECT_NEAR (valueOf (processor, ParameterIds::inputGain), preset.inputGain, 0.001f);
        EXPECT_NEAR (valueOf (processor, ParameterIds::outputGain), preset.outputGain, 0.001f);
        // trafoOn is a switch read as a real value, so anything above 0.5 counts as on.
        EXPECT_EQ (valueOf (processor, ParameterIds::trafoOn) > 0.5f, preset.trafoOn);
        // Cutoffs snap to whole hertz, so they are compared exactly, including 0 and 20001.
        EXPECT_EQ (valueOf (processor, ParameterIds::outLowCutFreq), preset.lowCut);
        EXPECT_EQ (valueOf (processor, ParameterIds::outHighCutFreq), preset.highCut);
        EXPECT_NEAR (valueOf (processor, ParameterIds::toneTilt), preset.toneTilt, 0.001f);
        EXPECT_NEAR (valueOf (processor, ParameterIds::tubeMix), preset.tubeMix, 0.001f);
        EXPECT_NEAR (valueOf (processor, ParameterIds::tapeMix), preset.tapeMix, 0.001f);
        // These four values are expected to be the same for every preset, whether the preset sets
        // them or leaves them at the processor's starting value.
        EXPECT_EQ (valueOf (processor, ParameterIds::bypassOn), 0.0f);
        EXPECT_EQ (valueOf (processor, ParameterIds::clipMode), 1.0f);
        EXPECT_EQ (valueOf (processor, ParameterIds::globalMix), 100.0f);
        EXPECT_EQ (valueOf (processor, ParameterIds::tonePost), 0.0f);
    }
}
