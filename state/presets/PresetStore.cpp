#include "state/presets/PresetManager.h"

#include "state/presets/PresetAtomicWrite.h"
#include "state/presets/PresetPaths.h"
#include "state/StateTreeEdits.h"

namespace
{
    const juce::String presetExtension { PresetPaths::presetExtension };
    const juce::Identifier isStateAProperty { "isStateA" };

    SaveResult failure (juce::int32 code, const char* message)
    {
        return { code, message };
    }
} // namespace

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
