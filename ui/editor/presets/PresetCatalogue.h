#pragma once

#include "state/presets/PresetPaths.h"

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

class PresetManager;

/** One entry of the editor's preset catalogue. */
struct PresetInfo
{
    juce::String id;   // path below the root it was found under, '/' separators, no ".velquin"
    juce::String name; // the id in the flat catalogue; the name part inside a PresetTree folder
    bool isFactory = false;
};

/** The catalogue grouped by the text before the first '/' of each id. */
struct PresetTree
{
    std::map<juce::String, std::vector<PresetInfo>> categories; // keys in juce::String's case-sensitive order
    std::vector<PresetInfo> uncategorised;                      // ids without a valid category; name == id
};

/** What the preset browser shows: its folders in display order, then the presets outside any folder. */
struct PresetBrowserView
{
    std::vector<std::pair<juce::String, std::vector<PresetInfo>>> folders;
    std::vector<PresetInfo> uncategorised;
};

/** The editor's list of preset files on disk and the orders it is shown in.

    Everything here is a plain function over the catalogue, so the editor keeps only the list and
    whether it is current. Sorting is natural and ignores letter case (a name ending in 2 goes
    before the same name ending in 10); entries that the natural order finds equal are put in the
    order of their exact ids or names, so walking the list with "<" and ">" always takes the same
    path. */
namespace PresetCatalogue
{
    /** The extension preset files carry; on Linux only names ending exactly in it are listed,
        the same rule the PresetManager resolves by. */
    inline constexpr const char* presetExtension = PresetPaths::presetExtension;

    /** The catalogue on disk: the presets root, then each older root the manager reports, with
        every id kept once (the main root wins), sorted with comparePresetIds. Only files that the
        manager resolves their ids back to are listed, so every entry loads the file it stands for:
        a name no reference can spell (a part "." or "..", a trailing blank, a doubled extension)
        and a copy that another file of the same id hides are left out. Empty without a manager. */
    std::vector<PresetInfo> scanPresets (const PresetManager* manager);

    /** The presets root when it is an existing folder, else the folder that holds the resolved
        "Factory/Default" (empty when nothing resolves). */
    juce::File getPresetsRootFolder (const PresetManager* manager);

    /** Appends the ids of all preset files below folder, relative to base. */
    void listPresetFiles (const juce::File& folder, const juce::File& base, std::vector<juce::String>& ids);

    //==============================================================================
    /** True for categorised ids outside "User/" (any letter case); '\' counts as '/'. */
    bool isFactoryPresetId (const juce::String& id);

    /** Splits an id into its first folder and its last component; false when the id has no
        '/' between two non-empty parts. */
    bool splitPresetId (const juce::String& id, juce::String& category, juce::String& name);

    /** The name the editor shows for an id: its last component when splitPresetId accepts it,
        else the whole id. */
    juce::String displayNameForId (const juce::String& id);

    /** "Factory/Default", else "Default" (both ignoring case), else the first entry, else
        "Default"; never empty. */
    juce::String findDefaultPresetId (const std::vector<PresetInfo>& list);

    //==============================================================================
    PresetTree buildPresetTree (const std::vector<PresetInfo>& list);

    /** The browser's folders ("Factory" first, then natural order), each folder's presets
        ordered by name with "Factory/Default" leading the factory folder, and the uncategorised
        presets without those that repeat a factory preset's name. */
    PresetBrowserView buildBrowserView (const std::vector<PresetInfo>& list);

    //==============================================================================
    // Strict weak orders for std::sort (true when a goes before b).
    bool comparePresetIds (const PresetInfo& a, const PresetInfo& b);
    bool compareFolderNames (const juce::String& a, const juce::String& b);
    bool compareLowerCaseIds (const PresetInfo& a, const PresetInfo& b);

    struct comparePresetNames
    {
        explicit comparePresetNames (bool factoryFirstToUse)
            : factoryFirst (factoryFirstToUse)
        {
        }
        bool operator() (const PresetInfo& a, const PresetInfo& b) const;
        bool factoryFirst;
    };
} // namespace PresetCatalogue
