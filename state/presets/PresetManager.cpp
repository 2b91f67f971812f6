/*
 * Maps preset references to files below the current presets root and the older roots, and prepares
 * those folders. The constructor creates Factory and User, copies each older root's User folder
 * into the current User folder, then installs the factory and shipped presets; no failure among
 * these stops construction. findLegacyPresetFolders is recomputed on every call, so
 * liesInsideKnownRoot and resolvePresetFile see the folders as they are now. Lookups build their
 * files through presetFileBelow, which yields an empty file for anything outside its root.
 */
#include "state/presets/PresetManager.h"

#include "state/presets/PresetFactoryInstaller.h"
#include "state/presets/PresetLegacyAdoption.h"
#include "state/presets/PresetPaths.h"

#include <algorithm>

namespace
{
    const juce::String presetExtension { PresetPaths::presetExtension };

    juce::File presetsRootBelow (const juce::File& userDataBase, const juce::String& productFolderName)
    {
        // childOf returns an empty file for an empty base, so the manager then has no presets
        // root.
        return PresetPaths::childOf (userDataBase, "Velquin/" + productFolderName + "/Presets");
    }

    // The file of a relative path below root, or an empty file unless it lies inside root.
    juce::File presetFileBelow (const juce::File& root, const juce::String& relativePath)
    {
        const auto file = PresetPaths::childOf (root, relativePath);
        // Also empty when root itself is empty, since liesInside refuses an empty folder.
        return PresetPaths::liesInside (file, root) ? file : juce::File();
    }
} // namespace

PresetManager::PresetManager (LiveParameterTree& liveTreeToUse,
                              const juce::String& productFolder,
                              const juce::File& userBase,
                              const juce::File& commonBase)
    : processorParameters (&liveTreeToUse.parameters)
    , presetsRoot (presetsRootBelow (userBase, productFolder))
    , productFolderName (productFolder)
    , userDataBase (userBase)
    , commonDataBase (commonBase)
    , liveTree (liveTreeToUse)
{
    // With no presets root nothing is created, adopted or installed.
    if (presetsRoot == juce::File())
        return;

    // Failures are left for the next construction to retry; nothing here may stop the processor.
    presetsRoot.createDirectory();
    PresetPaths::childOf (presetsRoot, "Factory").createDirectory();
    PresetPaths::childOf (presetsRoot, "User").createDirectory();

    for (const auto& legacyRoot : findLegacyPresetFolders())
        copyLegacyPresets (PresetPaths::childOf (legacyRoot, "User"), PresetPaths::childOf (presetsRoot, "User"));

    ensureFactoryPresets();
    installShippedPresets (presetsRoot, getShippedPresetList());
}

PresetManager::~PresetManager() = default;

bool PresetManager::ensureFactoryPresets()
{
    return ensureFactoryPresetsBelow (presetsRoot);
}

//==============================================================================
juce::Array<juce::File> PresetManager::findLegacyPresetFolders() const
{
    juce::Array<juce::File> folders;

    for (const auto& base : { userDataBase, commonDataBase })
    {
        juce::StringArray candidates;

        // For the product "QEL" only "Velquin QEL" is tried, so the product's own folder name is
        // never a candidate. Otherwise both "QEL" and "Velquin QEL" are tried below each of the
        // two bases, giving at most four roots.
        if (! productFolderName.equalsIgnoreCase ("QEL"))
            candidates.add ("QEL");

        candidates.add ("Velquin QEL");

        for (const auto& candidate : candidates)
        {
            const auto folder = PresetPaths::childOf (base, "Velquin/" + candidate + "/Presets");

            // A root equal to the current one, ignoring letter case, is skipped; so is one already
            // listed, which keeps the order of first appearance.
            if (folder == juce::File() || ! folder.isDirectory()
                || folder.getFullPathName().equalsIgnoreCase (presetsRoot.getFullPathName()))
                continue;

            const auto alreadyListed = std::any_of (folders.begin(), folders.end(), [&] (const juce::File& listed)
                                                    { return listed.getFullPathName().equalsIgnoreCase (folder.getFullPathName()); });

            if (! alreadyListed)
                folders.add (folder);
        }
    }

    return folders;
}

bool PresetManager::liesInsideKnownRoot (const juce::File& file) const
{
    if (PresetPaths::liesInside (file, presetsRoot))
        return true;

    for (const auto& legacyRoot : findLegacyPresetFolders())
        if (PresetPaths::liesInside (file, legacyRoot))
            return true;

    return false;
}

//==============================================================================
juce::File PresetManager::resolvePresetFile (const juce::String& reference) const
{
    const auto s = PresetPaths::normaliseReference (reference);

    if (s.isEmpty())
        return {};

    // The extension is always looked up in lower case: Linux names are exact, and the listings
    // take only files that end in ".velquin" exactly.
    const auto relativePath = s + presetExtension;

    // A name without '/' is searched in this order: User, the root itself, then each older root's
    // User folder and that older root. For example, "Init" tries User/Init.velquin, then
    // Init.velquin. When none exists, the file directly in the root is returned, which may be
    // empty.
    if (! s.containsChar ('/'))
    {
        // A bare name: the user's own preset first, then a file directly in a root.
        const auto userFile = presetFileBelow (PresetPaths::childOf (presetsRoot, "User"), relativePath);

        if (userFile.existsAsFile())
            return userFile;

        const auto rootFile = presetFileBelow (presetsRoot, relativePath);

        if (rootFile.existsAsFile())
            return rootFile;

        for (const auto& legacyRoot : findLegacyPresetFolders())
            for (const auto& candidate : { presetFileBelow (PresetPaths::childOf (legacyRoot, "User"), relativePath),
                                           presetFileBelow (legacyRoot, relativePath) })
                if (PresetPaths::liesInside (candidate, legacyRoot) && candidate.existsAsFile())
                    return candidate;

        return rootFile;
    }

    // Without a presets root (no per-user folder) the older roots are still searched: the
    // catalogue lists what they hold.
    const auto file = presetFileBelow (presetsRoot, relativePath);

    if (file.existsAsFile())
        return file;

    for (const auto& legacyRoot : findLegacyPresetFolders())
    {
        const auto candidate = presetFileBelow (legacyRoot, relativePath);

        if (candidate != juce::File() && candidate.existsAsFile())
            return candidate;
    }

    // A missing id yields the file it would have below the current root, which is empty when there
    // is no presets root.
    return file;
}
