#pragma once

#include "engine/parameters/ParameterLayout.h"
#include "state/presets/PresetManager.h"
#include "tests/support/BareProcessor.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qel::test
{
    /** The plug-in's real parameter tree on a bare processor, so that preset code can be driven
        without the processor's own PresetManager touching any folder. */
    class ParameterHost : public BareProcessor
    {
    public:
        ParameterHost();

        float valueOf (const char* id) const;
        void setValue (const char* id, float realValue);

        juce::AudioProcessorValueTreeState parameters;
        LiveParameterTree liveTree { parameters };
    };

    /** Temporary per-user and all-users bases for PresetManagers over a ParameterHost. */
    struct PresetFolders
    {
        TemporaryFolder temporary;
        juce::File userBase = temporary.file ("user");
        juce::File commonBase = temporary.file ("common");

        juce::File presetsRoot() const { return userBase.getChildFile ("Velquin/Qel/Presets"); }
        juce::File legacyUserRoot() const { return userBase.getChildFile ("Velquin/Velquin QEL/Presets"); }
        juce::File legacyCommonRoot() const { return commonBase.getChildFile ("Velquin/Velquin QEL/Presets"); }

        std::unique_ptr<PresetManager> makeManager (ParameterHost& host, const juce::String& product = "Qel") const
        {
            return std::make_unique<PresetManager> (host.liveTree, product, userBase, commonBase);
        }
    };

    /** Writes text to file (creating its folder) as UTF-8 without a byte-order mark. */
    void writeFile (const juce::File& file, const juce::String& text);
    juce::MemoryBlock readBytes (const juce::File& file);

    /** The embedded bytes of a factory preset, by its file name ("Default.velquin"). */
    juce::MemoryBlock embeddedPreset (const juce::String& fileName);

    /** A preset file in the program's layout with these PARAM entries (id and value text). */
    juce::String presetXml (const std::vector<std::pair<juce::String, juce::String>>& entries,
                            const juce::String& rootType = "QELParamsV3_RESET");

    bool makeFifo (const juce::File& file);
    juce::int64 inodeOf (const juce::File& file);

    //==============================================================================
    /** What the helper program qel_preset_child printed (key=value lines) and how it ended. */
    struct ChildRun
    {
        bool started = false;
        int exitCode = -1;
        std::map<juce::String, juce::String> values;
        juce::String output;

        juce::String operator[] (const juce::String& key) const
        {
            const auto found = values.find (key);
            return found == values.end() ? juce::String() : found->second;
        }
    };

    /** Runs qel_preset_child with these arguments; asUnprivilegedUser drops root's privileges. */
    ChildRun runPresetChild (const juce::StringArray& arguments, bool asUnprivilegedUser = false);

    /** Empty when read-only folders can be tested here, else why not: root writes everywhere, so
        as root the helper must drop to an unprivileged user, which needs setpriv. */
    juce::String readOnlyTestingUnavailableReason();

    /** Makes a folder and everything below it read-only for everyone but root. */
    void makeReadOnly (const juce::File& folder);
} // namespace qel::test
