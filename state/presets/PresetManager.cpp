#include "state/presets/PresetManager.h"

#include "engine/parameters/ParameterIds.h"
#include "state/LiveParameterTree.h"
#include "state/ParameterValueReading.h"
#include "state/presets/PresetAtomicWrite.h"
#include "state/presets/PresetFactoryInstaller.h"
#include "state/presets/PresetFileReader.h"
#include "state/presets/PresetLegacyAdoption.h"
#include "state/presets/PresetPaths.h"
#include "state/StateTreeEdits.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
    const juce::String presetExtension { PresetPaths::presetExtension };

    juce::File presetsRootBelow (const juce::File& userDataBase, const juce::String& productFolderName)
    {
        return PresetPaths::childOf (userDataBase, "Velquin/" + productFolderName + "/Presets");
    }

    // The file of a relative path below root, or an empty file unless it lies inside root.
    juce::File presetFileBelow (const juce::File& root, const juce::String& relativePath)
    {
        const auto file = PresetPaths::childOf (root, relativePath);
        return PresetPaths::liesInside (file, root) ? file : juce::File();
    }

    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier isStateAProperty { "isStateA" };

    SaveResult failure (juce::int32 code, const char* message)
    {
        return { code, message };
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

        if (! productFolderName.equalsIgnoreCase ("QEL"))
            candidates.add ("QEL");

        candidates.add ("Velquin QEL");

        for (const auto& candidate : candidates)
        {
            const auto folder = PresetPaths::childOf (base, "Velquin/" + candidate + "/Presets");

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

    return file;
}

//==============================================================================
// Loading: a preset file read, checked and applied to the live parameters.
bool PresetManager::loadPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! PresetFileReader::readRegularFile (file, bytes))
        return false;

    const auto xml = PresetFileReader::parsePresetXml (bytes);

    if (xml == nullptr)
        return false;

    auto tree = StateTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    auto& parameters = *processorParameters;
    const auto& liveType = LiveParameterTree::type();

    if (tree.getType() != liveType)
    {
        // Presets of older versions carry another root name; they are trusted only from the
        // preset folders, never from an arbitrary place.
        if (! liesInsideKnownRoot (file))
            return false;

        tree = StateTree::retyped (tree, liveType);
    }

    tree.removeProperty (isStateAProperty, nullptr);

    const LiveParameterTree::ScopedChange change (liveTree);

    if (applyPresetParams (tree))
        return true;

    // Only what binds to a parameter becomes the live state: the rest would never be read, and
    // would be carried into every saved state and preset written from now on.
    auto reduced = StateTree::reduceToBoundParameters (tree, parameters);
    ensureParamEntry (reduced, ParameterIds::tonePost, 0.0f);

    // The parameters take the file's values as they stand, as they take those of a file with
    // usable entries, so the live tree keeps its mark. Without it every state saved from now on would read
    // as written before the cut filters had OFF values of their own: a restore would migrate it
    // and save different bytes.
    StateTree::markFilterOffSentinels (reduced);

    return liveTree.replace ([&reduced] (juce::ValueTree)
                             { return reduced; });
}

bool PresetManager::applyPresetParams (const juce::ValueTree& tree)
{
    auto& parameters = *processorParameters;

    juce::Array<juce::ValueTree> entries;
    collectParamEntries (tree, entries);

    std::vector<std::pair<juce::String, float>> values;
    bool sawTonePost = false;

    for (const auto& entry : entries)
    {
        const auto id = entry.getProperty (idProperty).toString().trim();

        if (id.isEmpty())
            continue;

        if (id == ParameterIds::tonePost)
            sawTonePost = true;

        const auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr)
            continue;

        const auto text = entry.getProperty (valueProperty).toString().trim();

        if (text.isEmpty())
            continue;

        // A value that does not read as a finite number ("nan", "inf", "1e999") is skipped like
        // an empty one: the parameter keeps its value.
        const auto value = readFiniteParameterValue (text, parameter->getNormalisableRange());

        if (! value.has_value())
            continue;

        values.emplace_back (id, *value);
    }

    if (values.empty())
        return false;

    const LiveParameterTree::ScopedChange change (liveTree);

    // Written into the entries the parameters are bound to, in the file's order, so that a
    // parameter named twice takes its last value. Parameters the file does not name keep theirs:
    // the copy is flushed, so it holds every parameter's current value.
    liveTree.replace ([&values] (juce::ValueTree live)
                      {
                          for (const auto& [id, value] : values)
                              StateTree::setBoundValue (live, id, value);

                          return live; });

    // Set on the parameter itself, not through the tree: a switch already off may still hold a
    // normalised value other than 0 (a host's 0.2 reads as off), which the tree would leave, and
    // the baseline captured next would keep it.
    if (! sawTonePost)
        if (auto* tonePost = parameters.getParameter (ParameterIds::tonePost))
            tonePost->setValueNotifyingHost (tonePost->convertTo0to1 (0.0f));

    return true;
}

//==============================================================================
// The user presets on disk: their names, saving (through a temporary file) and deleting.
juce::File PresetManager::userPresetFileForName (const juce::String& name) const
{
    const auto safeName = sanitisePresetName (name);

    if (safeName.isEmpty())
        return {};

    return PresetPaths::childOf (presetsRoot, "User/" + safeName + presetExtension);
}

juce::File PresetManager::resolvePresetId (juce::String id) const
{
    id = PresetPaths::normaliseReference (id);

    if (! id.startsWithIgnoreCase ("Factory/") && ! id.startsWithIgnoreCase ("User/"))
        return {};

    const auto file = PresetPaths::childOf (presetsRoot, id + presetExtension);
    return PresetPaths::liesInside (file, presetsRoot) ? file : juce::File();
}

SaveResult PresetManager::saveUserPreset (const juce::String& name, juce::String& outId, juce::File& outFile)
{
    outId.clear();
    outFile = juce::File();

    const auto safeName = sanitisePresetName (name);

    if (safeName.isEmpty())
        return failure (SaveResult::invalidName, "Preset name cannot be empty.");

    const auto id = "User/" + safeName;
    const auto file = resolvePresetId (id);

    // Builds before the one rule for preset references refused every reference holding "..",
    // so a preset saved under such a name ("a..b", or ".. evil" from "../evil") would not load
    // in them. A file named so by other means still lists and loads here.
    if (file == juce::File() || safeName.contains (".."))
        return failure (SaveResult::invalidName, "Invalid user preset path.");

    if (const auto result = writePresetFileAtomically (file); ! result.wasOk())
        return result;

    if (! file.existsAsFile() || file.getSize() <= 0)
        return failure (SaveResult::commitError, "Preset file missing after save.");

    outId = id;
    outFile = file;
    return {};
}

SaveResult PresetManager::ensurePresetParentWritable (const juce::File& target) const
{
    const auto parent = target.getParentDirectory();

    if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
        return failure (SaveResult::folderError, "Failed to create preset parent directory.");

    const auto writable = target.existsAsFile() ? target.hasWriteAccess() : parent.hasWriteAccess();

    if (! writable)
        return failure (SaveResult::noWriteAccess, "Write access denied for preset target.");

    return {};
}

SaveResult PresetManager::writePresetFileAtomically (const juce::File& target)
{
    if (const auto ready = ensurePresetParentWritable (target); ! ready.wasOk())
        return ready;

    // Every value as the parameter holds it, and a parameter a host left at NaN as its default:
    // no "nan" may reach a preset file. Read in one step of the state, so that a restore or a
    // slot switch on another thread is in it whole or not at all.
    juce::ValueTree state;

    {
        const juce::ScopedLock stateLock (liveTree.getStateLock());
        state = processorParameters->copyState();
        StateTree::writeParameterValues (state, *processorParameters);
    }

    state.removeProperty (isStateAProperty, nullptr);

    const auto xml = state.createXml();

    if (xml == nullptr)
        return failure (SaveResult::serialiseError, "Could not serialise preset state.");

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());

    switch (PresetAtomicWrite::replaceWithBytes (target, text.getData(), text.getDataSize(), 32768))
    {
        case PresetAtomicWrite::Outcome::written:
            break;
        case PresetAtomicWrite::Outcome::cannotOpenTemporary:
            return failure (SaveResult::tempFileError, "Failed to open temporary preset file.");
        case PresetAtomicWrite::Outcome::writeFailed:
            return failure (SaveResult::writeError, "Failed while writing temporary preset file.");
        case PresetAtomicWrite::Outcome::replaceFailed:
            return failure (SaveResult::commitError, "Failed to replace preset target with temporary file.");
    }

    if (! target.existsAsFile() || target.getSize() <= 0)
        return failure (SaveResult::commitError, "Preset file missing after commit.");

    return {};
}

bool PresetManager::deleteUserPreset (const juce::String& id)
{
    if (! id.startsWithIgnoreCase ("User/"))
        return false;

    const auto file = resolvePresetId (id);

    if (file == juce::File())
        return false;

    return PresetPaths::liesInside (file, PresetPaths::childOf (presetsRoot, "User"))
        && file.existsAsFile()
        && file.deleteFile();
}
