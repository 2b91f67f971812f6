/*
 * Turns the preset files on disk into the catalogue and the browser's view of it. scanPresets
 * lists preset files under the root folder and each legacy folder, names each by its path relative
 * to that folder, with forward slashes and without the extension, keeps an id only when the
 * manager resolves it back to that same file, and sorts the result. buildPresetTree splits ids
 * into a first folder and a last name, and buildBrowserView orders those folders with the factory
 * folder first and drops root-level copies of factory presets. Every ordering goes through
 * naturalThenExact, so entries that compare equal naturally still sort in one fixed order.
 */
#include "ui/editor/presets/PresetCatalogue.h"

#include "state/presets/DefaultPreset.h"
#include "state/presets/PresetManager.h"

#include <algorithm>

namespace PresetCatalogue
{
    namespace
    {
        const juce::String factoryDefaultId (DefaultPreset::id);
        const juce::String defaultId (DefaultPreset::bareName);
        const juce::String factoryFolder ("Factory");

        // Natural order first; what it calls equal (letter case, runs of spaces) falls back to
        // the exact text, so equal-looking entries still come out in one fixed order.
        bool naturalThenExact (const juce::String& a, const juce::String& b, const juce::String& exactA, const juce::String& exactB)
        {
            // a and b are the keys compared; exactA and exactB are only the tie-break, e.g. keys
            // "pad 2" and "pad 2" from "Pad 2" and "pad 2" put "Pad 2" first, since upper-case
            // letters come first.
            const auto natural = a.compareNatural (b);

            if (natural != 0)
                return natural < 0;

            return exactA.compare (exactB) < 0;
        }

        juce::String baseNameOf (const juce::String& id)
        {
            const auto slash = id.lastIndexOfChar ('/');

            // A trailing slash returns the whole id: "Bass/Sub" gives "Sub", "Sub" stays "Sub",
            // "Bass/" stays "Bass/".
            if (slash < 0 || slash == id.length() - 1)
                return id;

            return id.substring (slash + 1);
        }

        struct ListedFile
        {
            juce::String id;
            juce::File file;
        };

        void listPresetFilesWithIds (const juce::File& folder, const juce::File& base, std::vector<ListedFile>& listed)
        {
            // An empty File or anything that is not a folder adds nothing.
            if (folder == juce::File() || ! folder.isDirectory())
                return;

            // JUCE's wildcards follow the platform: on Linux "*.velquin" takes only names that end
            // in exactly that. Symbolic links are followed, but never round a cycle.
            const auto files = folder.findChildFiles (juce::File::findFiles, true, juce::String ("*") + presetExtension,
                                                      juce::File::FollowSymlinks::noCycles);

            listed.reserve (listed.size() + (size_t) files.size());

            for (const auto& file : files)
            {
                // Ids are relative to base, so "root/Bass/Sub" plus the extension becomes
                // "Bass/Sub"; backslashes become slashes, so ids look the same on every platform.
                const auto relative = file.getRelativePathFrom (base).replaceCharacter ('\\', '/');
                const auto extension = relative.lastIndexOf (presetExtension);
                listed.push_back ({ extension < 0 ? relative : relative.substring (0, extension), file });
            }
        }
    } // namespace

    //==============================================================================
    std::vector<PresetInfo> scanPresets (const PresetManager* manager)
    {
        std::vector<PresetInfo> list;

        // No manager gives an empty catalogue rather than a failure.
        if (manager == nullptr)
            return list;

        std::vector<ListedFile> found;
        const auto root = getPresetsRootFolder (manager);
        listPresetFilesWithIds (root, root, found);

        // Each legacy folder is its own base, so its ids carry no part of its path and can match
        // ids under the root.
        for (const auto& legacyRoot : manager->findLegacyPresetFolders())
            listPresetFilesWithIds (legacyRoot, legacyRoot, found);

        // Exact comparison: two files whose names differ only in letter case are two presets on Linux.
        std::vector<juce::String> kept;
        kept.reserve (found.size());

        // When the same id turns up in the root and in a legacy folder, only the file the manager
        // resolves that id to survives, and the linear search keeps it once.
        for (const auto& [id, file] : found)
            if (manager->resolvePresetFile (id) == file && std::find (kept.begin(), kept.end(), id) == kept.end())
                kept.push_back (id);

        list.reserve (kept.size());

        for (const auto& id : kept)
            list.push_back ({ id, id, isFactoryPresetId (id) });

        std::sort (list.begin(), list.end(), comparePresetIds);
        return list;
    }

    juce::File getPresetsRootFolder (const PresetManager* manager)
    {
        if (manager == nullptr)
            return {};

        // A set and existing root wins; otherwise the folder holding the resolved factory default
        // is used, and an empty File when that resolves to nothing.
        if (manager->presetsRoot != juce::File() && manager->presetsRoot.isDirectory())
            return manager->presetsRoot;

        const auto fallback = manager->resolvePresetFile (factoryDefaultId);
        return fallback == juce::File() ? juce::File() : fallback.getParentDirectory();
    }

    void listPresetFiles (const juce::File& folder, const juce::File& base, std::vector<juce::String>& ids)
    {
        std::vector<ListedFile> listed;
        listPresetFilesWithIds (folder, base, listed);

        // Appends: ids already in the vector are kept.
        ids.reserve (ids.size() + listed.size());

        for (const auto& entry : listed)
            ids.push_back (entry.id);
    }

    //==============================================================================
    bool isFactoryPresetId (const juce::String& id)
    {
        const auto normalised = id.replaceCharacter ('\\', '/');

        // A bare id such as "Mine" is never factory; any folder but "User" is, with "user/"
        // matched in any letter case and "Bass\Sub" counting as "Bass/Sub".
        if (! normalised.containsChar ('/'))
            return false;

        return ! normalised.startsWithIgnoreCase ("User/");
    }

    bool splitPresetId (const juce::String& id, juce::String& category, juce::String& name)
    {
        const auto firstSlash = id.indexOfChar ('/');

        // No slash, a leading slash or a slash as last character fails, and the outputs are left
        // untouched.
        if (firstSlash <= 0 || firstSlash == id.length() - 1)
            return false;

        const auto foundCategory = id.substring (0, firstSlash);
        // Middle folders are dropped: "Factory/Bass/Sub" gives category "Factory" and name "Sub";
        // "a/b/" fails because its name is empty.
        const auto foundName = id.substring (id.lastIndexOfChar ('/') + 1);

        if (foundCategory.isEmpty() || foundName.isEmpty())
            return false;

        category = foundCategory;
        name = foundName;
        return true;
    }

    juce::String displayNameForId (const juce::String& id)
    {
        juce::String category, name;
        // An id that does not split, e.g. "a/b/", is shown whole.
        return splitPresetId (id, category, name) ? name : id;
    }

    juce::String findDefaultPresetId (const std::vector<PresetInfo>& list)
    {
        // The factory default is looked for before the bare default, case-insensitively, and the
        // list's own spelling is returned.
        for (const auto* wanted : { &factoryDefaultId, &defaultId })
            for (const auto& entry : list)
                if (entry.id.equalsIgnoreCase (*wanted))
                    return entry.id;

        if (! list.empty() && list.front().id.isNotEmpty())
            return list.front().id;

        // Returned even though the list does not hold it, so callers always get a non-empty id.
        return defaultId;
    }

    //==============================================================================
    PresetTree buildPresetTree (const std::vector<PresetInfo>& list)
    {
        PresetTree tree;

        for (const auto& entry : list)
        {
            juce::String category, name;

            if (splitPresetId (entry.id, category, name))
                tree.categories[category].push_back ({ entry.id, name, entry.isFactory });
            else
                tree.uncategorised.push_back (entry);
        }

        for (auto& [category, presets] : tree.categories)
            std::sort (presets.begin(), presets.end(), comparePresetNames (category.equalsIgnoreCase (factoryFolder)));

        std::sort (tree.uncategorised.begin(), tree.uncategorised.end(), comparePresetIds);

        if (tree.categories.empty() && tree.uncategorised.empty())
            tree.uncategorised.push_back ({ defaultId, defaultId, true });

        return tree;
    }

    PresetBrowserView buildBrowserView (const std::vector<PresetInfo>& list)
    {
        auto tree = buildPresetTree (list);

        std::vector<juce::String> folderNames;
        folderNames.reserve (tree.categories.size());

        for (const auto& category : tree.categories)
            folderNames.push_back (category.first);

        // Folder names sort without regard to letter case before the factory folder is moved.
        std::sort (folderNames.begin(), folderNames.end(), compareFolderNames);

        const auto factory = std::find_if (folderNames.begin(), folderNames.end(), [] (const juce::String& folder)
                                           { return folder.equalsIgnoreCase (factoryFolder); });

        if (factory != folderNames.end())
            std::rotate (folderNames.begin(), factory, factory + 1);

        // A stray root-level copy of a factory preset (an id like "Default") would show twice.
        const auto factoryPresets = tree.categories.find (factoryFolder);

        if (factoryPresets != tree.categories.end())
        {
            juce::StringArray factoryNames;

            // Base names are compared ignoring letter case, so with "Factory/Lead" present a
            // root-level "lead" is dropped.
            for (const auto& preset : factoryPresets->second)
                factoryNames.addIfNotAlreadyThere (baseNameOf (preset.id), true);

            auto& stray = tree.uncategorised;
            stray.erase (std::remove_if (stray.begin(), stray.end(), [&] (const PresetInfo& preset)
                                         { return factoryNames.contains (baseNameOf (preset.id), true); }),
                         stray.end());
        }

        // Re-sorted by lower-cased id, replacing the order buildPresetTree gave it.
        std::sort (tree.uncategorised.begin(), tree.uncategorised.end(), compareLowerCaseIds);

        PresetBrowserView view;
        view.folders.reserve (folderNames.size());

        for (const auto& folder : folderNames)
            view.folders.emplace_back (folder, std::move (tree.categories[folder]));

        view.uncategorised = std::move (tree.uncategorised);
        return view;
    }

    //==============================================================================
    bool comparePresetIds (const PresetInfo& a, const PresetInfo& b)
    {
        return naturalThenExact (a.id, b.id, a.id, b.id);
    }

    bool compareFolderNames (const juce::String& a, const juce::String& b)
    {
        // The lower-cased names decide the order; the original spelling only breaks ties.
        return naturalThenExact (a.toLowerCase(), b.toLowerCase(), a, b);
    }

    bool compareLowerCaseIds (const PresetInfo& a, const PresetInfo& b)
    {
        return naturalThenExact (a.id.toLowerCase(), b.id.toLowerCase(), a.id, b.id);
    }

    bool comparePresetNames::operator() (const PresetInfo& a, const PresetInfo& b) const
    {
        if (factoryFirst)
        {
            const auto aIsDefault = a.id.equalsIgnoreCase (factoryDefaultId);
            const auto bIsDefault = b.id.equalsIgnoreCase (factoryDefaultId);

            // Only with factoryFirst does the factory default go above every other preset;
            // otherwise it sorts by name like the rest.
            if (aIsDefault != bIsDefault)
                return aIsDefault;
        }

        // Equal names, e.g. "Factory/A/Lead" and "Factory/B/Lead", both named "Lead", fall back to
        // their ids.
        return naturalThenExact (a.name.toLowerCase(), b.name.toLowerCase(), a.id, b.id);
    }
} // namespace PresetCatalogue
