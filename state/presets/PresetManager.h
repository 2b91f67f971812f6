#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/LiveParameterTree.h"
#include "state/presets/PresetNameSanitiser.h"
#include "state/ParamEntries.h"
#include "state/presets/PresetSaveResult.h"

/** The plug-in's preset folders on disk: it turns preset references into files and preset files
    into parameter values, installs the factory presets, adopts presets from older folder names
    and saves and deletes the user's presets.

    Folders, below the per-user application-data folder (on Linux ~/.config):
        Velquin/<product>/Presets             the presets root; every preset id is relative to it
        Velquin/<product>/Presets/Factory     the shipped presets, restored when they differ
        Velquin/<product>/Presets/User        the user's presets, never written by the installer
    Older roots (Velquin/Velquin QEL/Presets below the per-user and the all-users folder) are
    searched and adopted from, never written.

    Preset ids are relative paths with '/' and without ".velquin" ("Factory/Default"). Files are
    looked up by their exact name: Linux file names are case-sensitive, so what a listing finds
    resolves, and nothing reaches a file whose name differs only in letter case.

    Nothing here throws: failures leave files and parameters as they were and are reported as
    false, an empty file or a SaveResult. Everything runs on the message thread (or the thread
    that constructs the processor); a load writes the live parameters as one change of the state
    (LiveParameterTree). */
class PresetManager
{
public:
    /** Prepares the folders below userDataBase, adopts older user presets and installs the
        factory presets. The bases default to JUCE's per-user and all-users application-data
        folders; tests give temporary folders instead. An empty user base leaves the manager
        without a presets root: then nothing is created and every lookup comes back empty. */
    PresetManager (LiveParameterTree& liveTree,
                   const juce::String& productFolderName,
                   const juce::File& userDataBase = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                   const juce::File& commonDataBase = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
    ~PresetManager();

    //==============================================================================
    /** The file a preset id or bare preset name refers to (with or without ".velquin", '/' or
        '\' as separators). Ids are looked up below the presets root, then below the older roots;
        a bare name prefers the user folder. The file need not exist; an empty file means the
        reference was refused (PresetPaths: a part "." or ".."). Whatever is returned lies inside
        the presets root or inside the older root that holds it. */
    juce::File resolvePresetFile (const juce::String& reference) const;

    /** Applies a preset file to the live parameters. Returns true when it changed the live state,
        false when the file was missing, not a small regular file, not XML, not a parameter tree,
        or of a foreign type outside the preset folders; then nothing changed. Slot ids, dirty
        flags and the bypass state are the caller's business. */
    bool loadPresetFile (const juce::File& file);

    /** Writes the PARAM values of tree into the live parameters, tonePost 0 when the tree names
        none, through a copy of the live tree that then replaces it (LiveParameterTree): each
        parameter it changes notifies the host and the listeners. True when any entry was
        applied. */
    bool applyPresetParams (const juce::ValueTree& tree);

    /** The older presets roots that exist, in search order; computed afresh on every call. */
    juce::Array<juce::File> findLegacyPresetFolders() const;

    //==============================================================================
    /** Writes the factory presets the first time it runs in this process (Default.velquin
        always, the others when missing); later calls only report. True when
        Factory/Default.velquin exists afterwards. */
    bool ensureFactoryPresets();

    //==============================================================================
    /** presets root/User/<sanitised name>.velquin, or an empty file when the name sanitises to
        nothing. */
    juce::File userPresetFileForName (const juce::String& name) const;

    /** The file of a "Factory/..." or "User/..." id below the presets root, or an empty file.
        Older roots are not searched. */
    juce::File resolvePresetId (juce::String id) const;

    /** Saves the live parameters as the user preset of that name, replacing one of the same
        name. A name that sanitises to nothing, or to one holding "..", is refused (invalidName).
        On success outId and outFile name the new preset; on failure they are empty and every
        existing file is as it was. */
    SaveResult saveUserPreset (const juce::String& name, juce::String& outId, juce::File& outFile);

    /** Deletes the user preset with this "User/..." id. False for factory presets, presets of
        older roots, folders, missing files and any other id. */
    bool deleteUserPreset (const juce::String& id);

    /** Makes sure target's folder exists and that target (or its folder) may be written. */
    SaveResult ensurePresetParentWritable (const juce::File& target) const;

    /** Writes the live parameters to target through a temporary file and a rename. */
    SaveResult writePresetFileAtomically (const juce::File& target);

    //==============================================================================
    juce::AudioProcessorValueTreeState* const processorParameters;

    /** The presets root; the editor scans it. Empty when there is no per-user base. */
    const juce::File presetsRoot;

    const juce::String productFolderName;

    /** The per-user and all-users application-data folders that the roots are built from. */
    const juce::File userDataBase;
    const juce::File commonDataBase;

private:
    LiveParameterTree& liveTree;

    bool liesInsideKnownRoot (const juce::File& file) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
