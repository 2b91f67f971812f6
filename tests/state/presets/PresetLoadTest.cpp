/*
 * Tests that PresetManager::loadPresetFile applies a preset file to the fixture's parameter host
 * only when the file is one well-formed document in a small regular file, and otherwise leaves the
 * live parameters as they were. Most tests call setMarkers first, load a file written either under
 * the fixture's preset root or into a folder outside it, then read back the values the file should
 * set or call expectMarkersUntouched. Case tables run many texts or raw byte sequences through the
 * same write, load and check steps, with SCOPED_TRACE naming the failing case. Raw bytes are built
 * with MemoryOutputStream where encodings, byte-order marks and zero bytes must be exact.
 */
#include "engine/parameters/ParameterIds.h"
#include "state/presets/PresetFileReader.h"
#include "tests/state/presets/PresetManagerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qel::test;

namespace
{
    // One row of the factory table: the file name under the Factory folder and the real values the
    // load should leave on the eight parameters it lists; trafoOn is compared as exactly 1 or 0.
    struct FactoryValues
    {
        const char* fileName;
        float inputGain, outputGain;
        bool trafoOn;
        float lowCut, highCut, toneTilt, tubeMix, tapeMix;
    };

    // What each factory preset sets, snapped by the parameters' ranges (gains and amounts to
    // 0.01, cutoffs to whole hertz; 0 and 20001 are the cut filters' OFF values).
    const FactoryValues factoryPresets[] {
        { "Bass Huge Low End.velquin", 0.0f, 0.0f, false, 0.0f, 20001.0f, 25.61f, 32.77f, 11.59f },
        { "Bass Mr Crunchy.velquin", 0.0f, -5.29f, false, 0.0f, 20001.0f, 33.1f, 66.7f, 75.32f },
        { "Bass Presence.velquin", 0.0f, -1.19f, false, 0.0f, 20001.0f, 77.27f, 18.16f, 22.11f },
        { "Default.velquin", 0.0f, 0.0f, true, 0.0f, 20001.0f, 50.0f, 0.0f, 0.0f },
        { "Drums Big Rooms.velquin", 0.0f, 0.0f, false, 0.0f, 20001.0f, 19.62f, 25.83f, 27.51f },
        { "Drums Bigger Kick.velquin", 0.0f, 0.0f, true, 0.0f, 20001.0f, 25.81f, 14.43f, 13.21f },
        { "Drums Crunchy Rooms.velquin", 0.0f, -0.06f, true, 85.0f, 5888.0f, 63.17f, 84.44f, 27.51f },
        { "Drums Rounder Snare.velquin", 0.0f, 0.0f, true, 78.0f, 14358.0f, 42.43f, 17.78f, 82.67f },
        { "Drums Silky Overheads.velquin", 0.0f, 0.0f, true, 228.0f, 20001.0f, 80.65f, 18.93f, 16.11f },
        { "FX Old Radio.velquin", 0.0f, -2.58f, true, 1036.0f, 2032.0f, 50.0f, 55.29f, 46.8f },
        { "Guitars Bright Push.velquin", 0.0f, 0.0f, false, 50.0f, 9000.0f, 70.1f, 10.0f, 5.0f },
        { "Guitars Warm Tone.velquin", 0.0f, 0.0f, true, 50.0f, 8000.0f, 39.65f, 10.0f, 10.0f },
        { "Loops Bigger Tone.velquin", 0.0f, 0.0f, true, 0.0f, 20001.0f, 25.0f, 10.0f, 10.0f },
        { "Loops Crunchy Presence.velquin", 0.0f, 0.0f, true, 0.0f, 20001.0f, 70.0f, 20.0f, 20.0f },
        { "Loops Warm It Up.velquin", 0.0f, -5.0f, false, 0.0f, 8105.0f, 0.0f, 10.0f, 10.0f },
        { "My Preset.velquin", 0.0f, 0.0f, false, 0.0f, 20001.0f, 50.0f, 0.0f, 0.0f },
        { "Vox Analog Crunch.velquin", 0.0f, -6.37f, true, 0.0f, 20001.0f, 50.0f, 65.53f, 61.73f },
        { "Vox Presence.velquin", 0.0f, 0.0f, true, 0.0f, 11555.0f, 58.48f, 11.64f, 11.85f },
        { "Vox Tube Saturation.velquin", 0.0f, 0.0f, true, 120.0f, 4292.0f, 58.48f, 100.0f, 0.0f },
    };

    // Adds to PresetManagerFixture a folder outside the preset folders and helpers that mark the
    // live state and check it afterwards; host, manager and root come from the fixture.
    class PresetLoad : public PresetManagerFixture
    {
    protected:
        // AForeignRootIsAcceptedOnlyFromThePresetFolders relies on files here lying outside both
        // preset folders, so that only a file of the live root type loads from here.
        TemporaryFolder elsewhere; // outside every preset folder

        // A recognisable live state, so that "nothing changed" can be seen.
        void setMarkers()
        {
            // Each value differs from what the loads under test are expected to leave (toneTilt
            // 50, tubeMix 0, tonePost 0 in several tests), so any load that touches them shows.
            host.setValue (ParameterIds::toneTilt, 12.0f);
            host.setValue (ParameterIds::tubeMix, 34.0f);
            host.setValue (ParameterIds::tonePost, 1.0f);
        }

        // Called after each load expected to be refused: all three markers must still read what
        // setMarkers put there.
        void expectMarkersUntouched() const
        {
            EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 12.0f);
            EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::tubeMix), 34.0f);
            EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::tonePost), 1.0f);
        }

        // Returns the same file it wrote, so a test can write and load in one expression.
        static juce::File write (const juce::File& file, const juce::String& text)
        {
            writeFile (file, text);
            return file;
        }
    };
} // namespace

// bypassOn, clipMode and globalMix are moved away from the values expected after each load, so the
// last four checks show the load itself sets them rather than leaving what was live.
TEST_F (PresetLoad, EveryFactoryPresetSetsItsValues)
{
    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.fileName);
        setMarkers();
        host.setValue (ParameterIds::bypassOn, 1.0f);
        host.setValue (ParameterIds::clipMode, 2.0f);
        host.setValue (ParameterIds::globalMix, 40.0f);

        // ASSERT ends the test at the first factory preset that does not load, since checking its
        // values would then show nothing about that preset.
        ASSERT_TRUE (manager->loadPresetFile (root.getChildFile ("Factory").getChildFile (preset.fileName)));

        // A tolerance of 1.0e-4 for gains and amounts, snapped to 0.01, and 1.0e-3 for cutoffs,
        // whose values run up to 20001.
        EXPECT_NEAR (host.valueOf (ParameterIds::inputGain), preset.inputGain, 1.0e-4f);
        EXPECT_NEAR (host.valueOf (ParameterIds::outputGain), preset.outputGain, 1.0e-4f);
        EXPECT_EQ (host.valueOf (ParameterIds::trafoOn), preset.trafoOn ? 1.0f : 0.0f);
        EXPECT_NEAR (host.valueOf (ParameterIds::outLowCutFreq), preset.lowCut, 1.0e-3f);
        EXPECT_NEAR (host.valueOf (ParameterIds::outHighCutFreq), preset.highCut, 1.0e-3f);
        EXPECT_NEAR (host.valueOf (ParameterIds::toneTilt), preset.toneTilt, 1.0e-4f);
        EXPECT_NEAR (host.valueOf (ParameterIds::tubeMix), preset.tubeMix, 1.0e-4f);
        EXPECT_NEAR (host.valueOf (ParameterIds::tapeMix), preset.tapeMix, 1.0e-4f);
        EXPECT_EQ (host.valueOf (ParameterIds::bypassOn), 0.0f);
        EXPECT_EQ (host.valueOf (ParameterIds::clipMode), 1.0f);
        EXPECT_EQ (host.valueOf (ParameterIds::globalMix), 100.0f);
        EXPECT_EQ (host.valueOf (ParameterIds::tonePost), 0.0f);
    }
}

TEST_F (PresetLoad, AValueSetJustBeforeTheLoadIsStillReplaced)
{
    // The tree lags behind the parameters until its timer runs; the preset's 50 must still win
    // over a knob that was moved away from 50 a moment ago.
    host.setValue (ParameterIds::toneTilt, 80.0f);
    // Default.velquin sets toneTilt to 50 (see its row above), so this passes only if the load
    // overrides the 80 set on the line before.
    ASSERT_TRUE (manager->loadPresetFile (root.getChildFile ("Factory/Default.velquin")));
    EXPECT_EQ (host.valueOf (ParameterIds::toneTilt), 50.0f);
}

TEST_F (PresetLoad, LenientFilesApplyWhatTheyName)
{
    // One lenient file: its text and the toneTilt, tubeMix and tonePost it should leave after
    // loading over the markers.
    struct Case
    {
        const char* what;
        juce::String text;
        float toneTilt, tubeMix, tonePost;
    };

    // A tubeMix of 34 is the marker value, so those cases expect tubeMix to keep what setMarkers
    // put there. Blanks around an id or value are trimmed (" 70.00 " reads 70), and out of range
    // values are clamped to the ends: 900 becomes 100 and -5 becomes 0.
    const Case cases[] {
        { "missing tonePost is off", presetXml ({ { "toneTilt", "70.0" } }), 70.0f, 34.0f, 0.0f },
        { "tonePost 1.0 is on", presetXml ({ { "toneTilt", "70.0" }, { "tonePost", "1.0" } }), 70.0f, 34.0f, 1.0f },
        { "decimals and blanks", presetXml ({ { " toneTilt ", " 70.00 " }, { "tubeMix", "5" } }), 70.0f, 5.0f, 0.0f },
        { "unknown and empty entries are skipped",
          presetXml ({ { "nonsense", "3" }, { "", "9" }, { "tubeMix", "" }, { "toneTilt", "61.5" } }), 61.5f, 34.0f, 0.0f },
        { "an unusable tonePost entry still counts as named", presetXml ({ { "toneTilt", "70.0" }, { "tonePost", "" } }), 70.0f, 34.0f, 1.0f },
        { "LF, nesting and any order",
          "<QELParamsV3_RESET><GROUP><PARAM id=\"tonePost\" value=\"1.0\"/><DEEP><PARAM id=\"toneTilt\" value=\"22\"/></DEEP></GROUP></QELParamsV3_RESET>",
          22.0f, 34.0f, 1.0f },
        { "CRLF", presetXml ({ { "toneTilt", "33.0" } }).replace ("\n", "\r\n"), 33.0f, 34.0f, 0.0f },
        { "out of range values are clamped", presetXml ({ { "toneTilt", "900" }, { "tubeMix", "-5" } }), 100.0f, 0.0f, 0.0f },
        // JUCE's own conversion decodes such an attribute, trusting its byte count ("-1" threw).
        { "an attribute named like binary data is only text",
          "<QELParamsV3_RESET base64:a=\"-1.AAAA\"><PARAM base64:b=\"99999999999.AA\" id=\"toneTilt\" value=\"65\"/></QELParamsV3_RESET>",
          65.0f, 34.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setMarkers();
        // Each case rewrites the same file outside the preset folders, so every load reads only
        // that case's text.
        ASSERT_TRUE (manager->loadPresetFile (write (elsewhere.file ("Lenient.velquin"), c.text)));
        EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), c.toneTilt);
        EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::tubeMix), c.tubeMix);
        EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::tonePost), c.tonePost);
    }
}

// The file's tree replaces the live state, reduced to what binds to a parameter: what is never
// read (here a root attribute and an unknown entry) would otherwise be carried into every save.
TEST_F (PresetLoad, AFileWithNoUsableEntryReplacesTheStateWithWhatBinds)
{
    // Markers first, so the checks below show the load replaced them even though the file names no
    // usable parameter.
    setMarkers();
    // Two extra root attributes go beside filterOffSentinelsVersion, so the checks can tell a kept
    // root attribute from dropped ones.
    const auto text = presetXml ({ { "notAParameter", "1.0" }, { "tubeMix", "nan" } })
                          .replace ("filterOffSentinelsVersion=\"1\"", "filterOffSentinelsVersion=\"1\" isStateA=\"1\" marker=\"7\"");

    // Written under User inside the preset root.
    ASSERT_TRUE (manager->loadPresetFile (write (root.getChildFile ("User/Only Unknown.velquin"), text)));

    // Read back from the live tree after the load: the type and filterOffSentinelsVersion are
    // kept, the added attributes and the unknown entry are gone, and a tonePost entry is present
    // at 0.
    const auto state = host.parameters.copyState();
    EXPECT_EQ (state.getType().toString(), "QELParamsV3_RESET");
    EXPECT_EQ (state["filterOffSentinelsVersion"].toString(), "1");
    EXPECT_FALSE (state.hasProperty ("isStateA"));
    EXPECT_FALSE (state.hasProperty ("marker"));
    EXPECT_FALSE (hasParamEntry (state, "notAParameter"));
    EXPECT_TRUE (hasParamEntry (state, "tonePost"));
    EXPECT_EQ (host.valueOf (ParameterIds::tonePost), 0.0f);
    // As for a parameter the tree does not name, JUCE gives it its default.
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 50.0f);
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::tubeMix), 0.0f) << "a value that is not a number counts as missing";
}

// A root type other than QELParamsV3_RESET loads only from a file under one of the manager's
// preset folders.
TEST_F (PresetLoad, AForeignRootIsAcceptedOnlyFromThePresetFolders)
{
    // The second argument to presetXml sets the root's type, here OlderParams.
    const auto text = presetXml ({ { "toneTilt", "66.0" } }, "OlderParams");

    // Both folders the manager takes presets from: the current root and folders.legacyUserRoot().
    for (const auto& inside : { root.getChildFile ("User/Older.velquin"), folders.legacyUserRoot().getChildFile ("User/Older.velquin") })
    {
        SCOPED_TRACE (inside.getFullPathName());
        setMarkers();
        ASSERT_TRUE (manager->loadPresetFile (write (inside, text)));
        EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 66.0f);
        // After loading a foreign root, the live tree keeps its own type, so later saves write
        // QELParamsV3_RESET.
        EXPECT_EQ (host.parameters.state.getType().toString(), "QELParamsV3_RESET");
    }

    setMarkers();
    // The same text from outside the preset folders is refused and changes nothing.
    EXPECT_FALSE (manager->loadPresetFile (write (elsewhere.file ("Older.velquin"), text)));
    expectMarkersUntouched();

    // A file of the live type loads wherever it lies.
    EXPECT_TRUE (manager->loadPresetFile (write (elsewhere.file ("Anywhere.velquin"), presetXml ({ { "toneTilt", "44.0" } }))));
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 44.0f);
}

// A UTF-8 file with a byte-order mark and a UTF-16 little-endian file with one must both load to
// the same value.
TEST_F (PresetLoad, TextEncodingsReadLikeATextFile)
{
    const auto text = presetXml ({ { "toneTilt", "71.0" } });

    juce::MemoryOutputStream utf8WithMark;
    utf8WithMark.write ("\xEF\xBB\xBF", 3);
    utf8WithMark << text;

    juce::MemoryOutputStream utf16;
    // FF then FE marks little-endian UTF-16; JUCE's writeShort writes little-endian, one 16-bit
    // unit per character.
    utf16.writeByte ((char) 0xFF);
    utf16.writeByte ((char) 0xFE);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        utf16.writeShort ((short) p.getAndAdvance());

    // The same file name is rewritten with each encoding, and each load must give toneTilt 71.
    for (const auto* bytes : { &utf8WithMark, &utf16 })
    {
        setMarkers();
        const auto file = elsewhere.file ("Encoded.velquin");
        file.replaceWithData (bytes->getData(), bytes->getDataSize());
        ASSERT_TRUE (manager->loadPresetFile (file));
        EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 71.0f);
    }
}

// Hand-edited presets often have blank lines before the declaration, and some tools leave zero
// bytes behind the document. JUCE's reader took such files; only blanks and trailing zeros are
// forgiven.
TEST_F (PresetLoad, BlanksBeforeAndBlanksOrZerosAfterTheDocumentAreIgnored)
{
    const auto document = presetXml ({ { "toneTilt", "73.0" } });

    // Takes raw std::string bytes before and after the document, so zero bytes written with the s
    // suffix are kept; a plain "\0" literal would end the string at the zero.
    const auto bytesOf = [] (const std::string& before, const juce::String& text, const std::string& after)
    {
        juce::MemoryOutputStream bytes;
        bytes.write (before.data(), before.size());
        bytes << text;
        bytes.write (after.data(), after.size());
        return bytes.getMemoryBlock();
    };

    // Same as bytesOf but all in UTF-16 little-endian behind an FF FE mark, with the blanks or
    // zeros written as 16-bit units.
    const auto utf16 = [] (const std::u16string& before, const juce::String& text, const std::u16string& after)
    {
        juce::MemoryOutputStream bytes;
        bytes.writeByte ((char) 0xFF);
        bytes.writeByte ((char) 0xFE);

        for (const auto unit : before)
            bytes.writeShort ((short) unit);

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            bytes.writeShort ((short) p.getAndAdvance());

        for (const auto unit : after)
            bytes.writeShort ((short) unit);

        return bytes.getMemoryBlock();
    };

    using namespace std::string_literals;

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool loads;
    };

    // Accepted only when what precedes the document is blanks, optionally after one leading UTF-8
    // mark, and what follows is blanks or zeros; any other byte, a zero before or inside the
    // document, or a blank before the mark makes the file refused.
    const Case cases[] {
        { "blank lines before the declaration", bytesOf ("\r\n\r\n", document, ""), true },
        { "spaces and tabs before the declaration", bytesOf (" \t ", document, ""), true },
        { "a byte-order mark, then blank lines", bytesOf ("\xEF\xBB\xBF\n\n", document, ""), true },
        { "trailing line ends", bytesOf ("", document, "\r\n\n\n"), true },
        { "a trailing zero byte", bytesOf ("", document, "\0"s), true },
        { "trailing zeros and blanks", bytesOf ("", document, "\n\0\0 \0\r\n"s), true },
        { "UTF-16 with blanks before and zeros after", utf16 (u"\n ", document, u"\n\0\0"s), true },
        { "text before", bytesOf ("x", document, ""), false },
        { "text after the trailing blanks", bytesOf ("", document, "\n\nx\n"), false },
        { "a zero before the document", bytesOf ("\0"s, document, ""), false },
        { "a zero before more text", bytesOf ("", document, "\0x\0"s), false },
        { "a zero inside the document",
          bytesOf ("", document.upToFirstOccurrenceOf ("<PARAM", false, false), "\0"s + document.fromFirstOccurrenceOf ("<PARAM", true, false).toStdString()), false },
        { "blanks before the byte-order mark", bytesOf ("\n\xEF\xBB\xBF", document, ""), false },
        { "UTF-16 with a zero before the document", utf16 (u"\0"s, document, u""), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setMarkers();
        const auto file = elsewhere.file ("Blanks.velquin");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        // Whether the file loads must match the case exactly; a loaded file must give toneTilt 73,
        // a refused one must leave the markers.
        EXPECT_EQ (manager->loadPresetFile (file), c.loads);

        if (c.loads)
            EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 73.0f);
        else
            expectMarkersUntouched();
    }
}

TEST_F (PresetLoad, BrokenFilesChangeNothing)
{
    struct Case
    {
        const char* what;
        juce::String text;
    };

    // Each case must be refused: empty or non-XML text, documents cut short, a second root or text
    // after the root, unknown or self-naming or multiplying entities, and sizes past any preset
    // (80000 unclosed nested elements, 600 entries).
    const Case cases[] {
        { "empty", "" },
        { "only a byte-order mark", juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf")) },
        { "not XML", "toneTilt = 70" },
        { "unclosed", "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"70\"/>" },
        { "only a declaration", "<?xml version=\"1.0\"?>" },
        // JUCE's own parser took each of these as a preset and reset every parameter.
        { "cut inside the root's start tag", "<QELParamsV3_RESET filterOffSentinelsVersion=\"1\"" },
        { "cut right after a closing tag's opening", "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"70\"/></" },
        // JUCE's parser reads a byte past the end of a string it made on this one (AddressSanitizer),
        // as on the preset the bounded fuzz run found (kept in corpus/).
        { "a stray '&', a repeated attribute and an empty character reference",
          "<QELParamsV3_RESET a=\"1\">&<PARAM id=\"toneTilt\" id=\"x\" value=\"70\">&#x;</PARAM></QELParamsV3_RESET>" },
        { "a second root", presetXml ({ { "toneTilt", "70" } }) + "<QELParamsV3_RESET/>" },
        { "text after the root", presetXml ({ { "toneTilt", "70" } }) + "toneTilt = 70" },
        { "an entity nothing declares", "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"&seventy;\"/></QELParamsV3_RESET>" },
        // Each would crash the host through the parser's recursion if it were parsed.
        { "nested far deeper than any preset", "<QELParamsV3_RESET>" + juce::String::repeatedString ("<a>", 80000) },
        { "an entity that names itself",
          "<!DOCTYPE QELParamsV3_RESET [<!ENTITY a \"x&a;\">]><QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"&a;\"/></QELParamsV3_RESET>" },
        { "entities that multiply",
          "<!DOCTYPE r [<!entity a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"&b;\"/></QELParamsV3_RESET>" },
        { "more elements than any preset", presetXml (std::vector<std::pair<juce::String, juce::String>> (600, { "toneTilt", "70" })) },
        // The parser would read on past the end of the text.
        { "a character reference cut off at the end", "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"70\"/>&#x" },
        { "a character reference with digits cut off at the end", "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"&#X1f" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setMarkers();
        // Every case is written outside the preset folders, so refusal cannot come from the folder
        // check alone; each must leave the markers.
        EXPECT_FALSE (manager->loadPresetFile (write (elsewhere.file ("Broken.velquin"), c.text)));
        expectMarkersUntouched();
    }
}

TEST_F (PresetLoad, OnlySmallRegularFilesAreRead)
{
    setMarkers();

    // An empty File and a path that does not exist are both refused.
    EXPECT_FALSE (manager->loadPresetFile (juce::File()));
    EXPECT_FALSE (manager->loadPresetFile (elsewhere.file ("Missing.velquin")));

    // A directory with a preset's extension is refused.
    ASSERT_TRUE (elsewhere.file ("Folder.velquin").createDirectory());
    EXPECT_FALSE (manager->loadPresetFile (elsewhere.file ("Folder.velquin")));

    // A FIFO named like a preset has no writer: reading it would block the host for ever.
    const auto fifo = root.getChildFile ("User/Waiting.velquin");
    ASSERT_TRUE (makeFifo (fifo));
    // resolvePresetFile still finds the FIFO by name, so the refusal below comes from
    // loadPresetFile checking the file itself.
    EXPECT_EQ (manager->resolvePresetFile ("Waiting"), fifo);
    EXPECT_FALSE (manager->loadPresetFile (fifo));

    const auto linkToFifo = root.getChildFile ("User/Link To Fifo.velquin");
    // A link to the FIFO is refused as well: the check applies to what the link points to.
    ASSERT_TRUE (fifo.createSymbolicLink (linkToFifo, false));
    EXPECT_FALSE (manager->loadPresetFile (linkToFifo));

    // An endless device is refused.
    EXPECT_FALSE (manager->loadPresetFile (juce::File ("/dev/zero")));
    expectMarkersUntouched();

    // 256 KiB is the limit: a valid preset padded up to it still loads, one byte more does not.
    const auto body = presetXml ({ { "toneTilt", "27.0" } });
    // Pads the document with trailing spaces, which the earlier test shows are ignored, up to
    // exactly total bytes: 256 * 1024 is 262144.
    const auto padded = [&] (int total)
    {
        return body + juce::String::repeatedString (" ", total - (int) body.getNumBytesAsUTF8());
    };

    // 262145 bytes is refused and changes nothing; 262144 bytes then loads and sets toneTilt to
    // 27.
    EXPECT_FALSE (manager->loadPresetFile (write (elsewhere.file ("Large.velquin"), padded (256 * 1024 + 1))));
    expectMarkersUntouched();
    EXPECT_TRUE (manager->loadPresetFile (write (elsewhere.file ("Large.velquin"), padded (256 * 1024))));
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 27.0f);

    const auto linkToPreset = elsewhere.file ("Link.velquin");
    // A link to a regular preset loads; FX Old Radio sets toneTilt to 50, as in the factory table.
    ASSERT_TRUE (root.getChildFile ("Factory/FX Old Radio.velquin").createSymbolicLink (linkToPreset, false));
    EXPECT_TRUE (manager->loadPresetFile (linkToPreset));
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 50.0f);
}

TEST_F (PresetLoad, ADoctypeNamingOtherFilesReadsNothing)
{
    // Were the DTD read, the entity would set toneTilt to 80; the FIFO would block for ever. An
    // entity that cannot be read cannot be known either: the file that uses one is refused.
    const auto dtd = write (elsewhere.file ("values.dtd"), "<!ENTITY tilt \"80.0\">");
    // A FIFO with no writer: reading it would block, so the loads below finish only if the named
    // file is never opened.
    const auto fifo = elsewhere.file ("endless.dtd");
    ASSERT_TRUE (makeFifo (fifo));

    for (const auto& external : { dtd, fifo })
    {
        SCOPED_TRACE (external.getFileName());
        // A DOCTYPE naming the file by SYSTEM path, put before each root below.
        const auto header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE QELParamsV3_RESET SYSTEM \""
                          + external.getFullPathName() + "\">\n";

        setMarkers();
        EXPECT_FALSE (manager->loadPresetFile (write (elsewhere.file ("Doctype.velquin"), header + "<QELParamsV3_RESET><PARAM id=\"toneTilt\" value=\"&tilt;\"/><PARAM id=\"tubeMix\" value=\"9.0\"/></QELParamsV3_RESET>")));
        expectMarkersUntouched();

        // The same header without the entity loads: the DOCTYPE alone does not make a file
        // refused, and the named file is not read.
        EXPECT_TRUE (manager->loadPresetFile (write (elsewhere.file ("Doctype.velquin"), header + "<QELParamsV3_RESET><PARAM id=\"tubeMix\" value=\"9.0\"/></QELParamsV3_RESET>")));
        EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::tubeMix), 9.0f);
    }
}

TEST_F (PresetLoad, TextThatIsNotUtf8IsReadAsWindows1252)
{
    // Appends a tail with an explicit byte count, so tails holding zero bytes are written whole.
    const auto bytesOf = [] (const juce::String& text, const char* tail, size_t tailSize)
    {
        juce::MemoryOutputStream bytes;
        bytes << text;
        bytes.write (tail, tailSize);
        return bytes.getMemoryBlock();
    };

    // The bytes are Windows-1252: 0x80 is the euro sign.
    const char* euroTail = "\x80\"><PARAM id=\"toneTilt\" value=\"71\"/></QELParamsV3_RESET>";
    const auto euro = bytesOf ("<QELParamsV3_RESET marker=\"", euroTail, std::strlen (euroTail));
    // Parsed straight from memory, to check what the attribute decodes to before any parameter is
    // involved.
    const auto xml = PresetFileReader::parsePresetXml (euro);
    ASSERT_NE (xml, nullptr);
    // The expected value is the euro sign spelled as its UTF-8 bytes.
    EXPECT_EQ (xml->getStringAttribute ("marker"), juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")));

    const auto file = elsewhere.file ("Not UTF-8.velquin");
    setMarkers();
    ASSERT_TRUE (file.replaceWithData (euro.getData(), euro.getSize()));
    // The same bytes as a file load and set toneTilt from the same document.
    EXPECT_TRUE (manager->loadPresetFile (file));
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 71.0f);

    // Stray bytes after the root, among them truncated sequences at the very end, and a zero
    // byte followed by more (which would end the text early) are not part of one well-formed
    // document.
    const std::pair<const char*, size_t> tails[] { { "\xF0", 1 }, { "\xE2\x82", 2 }, { "\xC3", 1 }, { "\xFF\xFE\xFD", 3 }, { "\0<x", 3 }, { "\0\xC3", 2 } };

    // Each tail follows a valid document; every one must make the file refused, and a failure is
    // labelled by the tail's length.
    for (const auto& [tail, size] : tails)
    {
        setMarkers();
        const auto bytes = bytesOf (presetXml ({ { "toneTilt", "70" } }), tail, size);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_FALSE (manager->loadPresetFile (file)) << size;
        expectMarkersUntouched();
    }
}
