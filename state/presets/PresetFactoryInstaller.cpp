/*
 * Installs the presets compiled into the plug-in below a presets root, writing each through
 * PresetAtomicWrite and checking file bytes against the embedded data. There are two entry points.
 * ensureFactoryPresetsBelow runs its writes once per process, guarded by an atomic flag; it always
 * rewrites Default.velquin and adds the others only when they are missing. installShippedPresets
 * runs under a mutex and brings every listed preset back to its embedded bytes. Only when that
 * fully succeeds does it delete the factory presets that the previous manifest named and this list
 * drops, and then it writes the new manifest.
 */
#include "state/presets/PresetFactoryInstaller.h"

#include "resources/EmbeddedResources.h"
#include "state/presets/PresetAtomicWrite.h"
#include "state/presets/PresetFileReader.h"
#include "state/presets/PresetPaths.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
    const juce::String presetExtension { PresetPaths::presetExtension };
    const juce::String factoryPrefix { "Factory/" };

    // Set by the first ensureFactoryPresetsBelow of the process, before it writes anything.
    std::atomic<juce::uint8> factoryPresetsEnsured { 0 };

    // Runs in one process take turns; runs in other processes (another host, the other plug-in
    // format) may still overlap, which every write and its verification allow for.
    std::mutex installationLock;

    struct EmbeddedData
    {
        const char* data = nullptr;
        int size = 0;

        bool isValid() const noexcept { return data != nullptr && size > 0; }
    };

    EmbeddedData lookup (const juce::String& resourceName)
    {
        EmbeddedData found;
        // The lookup fills size through its reference argument; isValid treats a null pointer or a
        // size of zero or less as not found.
        found.data = lookupEmbeddedResource (resourceName.toRawUTF8(), found.size);
        return found;
    }

    EmbeddedData lookupByFileName (const juce::String& resourceFileName)
    {
        if (const auto found = lookup (resourceFileName); found.isValid())
            return found;

        // The file-name and resource-name tables are read in step, by the same index, up to the
        // first null file name; the file name matches ignoring case.
        for (int i = 0; embeddedResourceFileNames[i] != nullptr; ++i)
            if (resourceFileName.equalsIgnoreCase (embeddedResourceFileNames[i]))
                return lookup (embeddedResourceNames[i]);

        return {};
    }

    // A normalised path below a folder of the presets root, never below the user's folder.
    bool isValidShippedPath (const juce::String& path)
    {
        // For example, "Factory/Pad.velquin" passes, "Pad.velquin" fails for want of a '/', and
        // "user/Pad.velquin" fails because the User check ignores case.
        return path.containsChar ('/') && PresetPaths::isPlainRelativePath (path) && ! path.startsWithIgnoreCase ("User/");
    }

    // A manifest line may only ever remove a factory preset: exactly "Factory/<name>.velquin",
    // one plain file name directly in the factory folder. Anything else in a damaged or edited
    // manifest ("./User/My Preset.velquin" included) deletes nothing.
    bool isRemovableFactoryPreset (const juce::String& path)
    {
        if (! isValidShippedPath (path) || ! path.startsWith (factoryPrefix))
            return false;

        const auto fileName = path.substring (factoryPrefix.length());

        // "Factory/.velquin" is refused because nothing precedes the extension, and
        // "Factory/Sub/A.velquin" is refused for its second '/'. The "Factory/" prefix must match
        // case exactly.
        return fileName.endsWith (presetExtension)
            && fileName.length() > presetExtension.length()
            && ! fileName.containsChar ('/');
    }

    bool holdsExactly (const juce::File& file, const EmbeddedData& expected)
    {
        juce::MemoryBlock bytes;

        // A missing or unreadable file reads as false, so it counts as not holding the data and
        // gets installed.
        return PresetFileReader::readRegularFile (file, bytes)
            && bytes.getSize() == (size_t) expected.size
            && std::memcmp (bytes.getData(), expected.data, (size_t) expected.size) == 0;
    }

    bool hasWritableFolder (const juce::File& target)
    {
        const auto parent = target.getParentDirectory();
        return (parent.isDirectory() || parent.createDirectory().wasOk()) && parent.hasWriteAccess();
    }

    bool installOne (const juce::File& target, const EmbeddedData& data)
    {
        // The bytes are read back after the rename because another process may write the same file
        // at the same moment.
        return hasWritableFolder (target)
            && PresetAtomicWrite::replaceWithBytes (target, data.data, (size_t) data.size, 32768) == PresetAtomicWrite::Outcome::written
            && holdsExactly (target, data);
    }

    juce::StringArray readManifestLines (const juce::File& manifest)
    {
        juce::StringArray lines;
        juce::MemoryBlock bytes;

        // A missing or unreadable manifest yields no lines, so nothing is removed.
        if (PresetFileReader::readRegularFile (manifest, bytes))
            lines.addLines (PresetFileReader::decodeText (bytes));

        return lines;
    }
} // namespace

//==============================================================================
juce::String toResourceName (const juce::String& fileName)
{
    // "My Preset.velquin" becomes "My_Preset_velquin".
    return fileName.replaceCharacters (". /\\", "____");
}

juce::String normalisePresetPath (const juce::String& path)
{
    // " \Factory\\A.velquin" becomes "Factory/A.velquin". A run such as "///" shrinks one pass at
    // a time until no doubled '/' is left.
    auto s = path.trim().replaceCharacter ('\\', '/');

    while (s.startsWithChar ('/'))
        s = s.substring (1);

    while (s.contains ("//"))
        s = s.replace ("//", "/");

    return s;
}

std::vector<ShippedPreset> getShippedPresetList()
{
    std::vector<ShippedPreset> presets;

    for (int i = 0; embeddedResourceFileNames[i] != nullptr; ++i)
    {
        const juce::String fileName (embeddedResourceFileNames[i]);

        // The extension must match case here, while ensureFactoryPresetsBelow accepts it in any
        // case.
        if (fileName.endsWith (presetExtension))
            presets.push_back ({ fileName, factoryPrefix + fileName });
    }

    return presets;
}

bool writeResourceToFile (const juce::String& resourceFileName, const juce::File& target, bool overwrite)
{
    if (target == juce::File())
        return false;

    // An existing file left alone counts as success.
    if (! overwrite && target.existsAsFile())
        return true;

    const auto data = lookup (toResourceName (resourceFileName));

    if (! data.isValid() || ! hasWritableFolder (target))
        return false;

    // An existing read-only target is refused rather than renamed over.
    if (target.existsAsFile() && ! target.hasWriteAccess())
        return false;

    return PresetAtomicWrite::replaceWithBytes (target, data.data, (size_t) data.size, 8192) == PresetAtomicWrite::Outcome::written
        && target.existsAsFile()
        && target.getSize() > 0;
}

//==============================================================================
bool ensureFactoryPresetsBelow (const juce::File& presetsRoot)
{
    const auto factoryFolder = PresetPaths::childOf (presetsRoot, "Factory");
    const auto defaultPreset = PresetPaths::childOf (factoryFolder, "Default.velquin");

    juce::uint8 expected = 0;

    // Only the first caller turns 0 into 1 and goes on. Every later caller just reports whether
    // Default.velquin exists, even when that first run failed, so a failed run is not retried
    // within this process.
    if (! factoryPresetsEnsured.compare_exchange_strong (expected, 1))
        return defaultPreset.existsAsFile();

    if (factoryFolder == juce::File() || (! factoryFolder.isDirectory() && ! factoryFolder.createDirectory().wasOk()))
        return false;

    // Default.velquin is listed first, so it is attempted even when the table does not name it.
    juce::StringArray names { "Default.velquin" };

    for (int i = 0; embeddedResourceFileNames[i] != nullptr; ++i)
    {
        // Anything up to the last backslash is dropped, so "Factory\Pad.velquin" becomes
        // "Pad.velquin".
        const auto name = juce::String (embeddedResourceFileNames[i]).fromLastOccurrenceOf ("\\", false, false);

        if (name.endsWithIgnoreCase (presetExtension) && ! names.contains (name))
            names.add (name);
    }

    bool defaultWritten = false;

    for (const auto& name : names)
    {
        const auto target = PresetPaths::childOf (factoryFolder, name);
        const auto overwrite = name.equalsIgnoreCase ("Default.velquin");
        // The resource is looked up first under "Factory/<name>" (for example
        // "Factory_Default_velquin"), then under the bare name ("Default_velquin").
        auto ok = writeResourceToFile (factoryPrefix + name, target, overwrite);

        if (! ok)
            ok = writeResourceToFile (name, target, overwrite);

        // The result follows the first entry only; a later entry differing just in case is a
        // separate name and does not change it.
        if (name == "Default.velquin")
            defaultWritten = ok;
    }

    return defaultWritten && defaultPreset.existsAsFile();
}

//==============================================================================
ShippedPresetsReport installShippedPresets (const juce::File& presetsRoot, const std::vector<ShippedPreset>& presets)
{
    ShippedPresetsReport report;

    if (presetsRoot == juce::File()
        || (! presetsRoot.isDirectory() && ! presetsRoot.createDirectory().wasOk())
        || ! presetsRoot.hasWriteAccess())
    {
        // The whole run counts as one failure, so the caller deletes nothing and keeps the old
        // manifest.
        report.failed = 1;
        return report;
    }

    const std::lock_guard<std::mutex> lock (installationLock);

    const auto manifest = PresetPaths::childOf (presetsRoot, shippedPresetsManifestName);
    const auto previousManifest = readManifestLines (manifest);
    juce::StringArray shipped;

    for (const auto& preset : presets)
    {
        const auto relativePath = normalisePresetPath (preset.relativePath);

        if (! isValidShippedPath (relativePath))
        {
            ++report.failed;
            continue;
        }

        // A path is recorded as shipped before its resource is looked up. A missing resource ends
        // the run before any deletion, so this only matters for a complete run.
        shipped.addIfNotAlreadyThere (relativePath);

        const auto data = lookupByFileName (preset.resourceFileName);

        if (! data.isValid())
        {
            ++report.missing;
            continue;
        }

        const auto target = PresetPaths::childOf (presetsRoot, relativePath);

        if (! PresetPaths::liesInside (target, presetsRoot))
        {
            ++report.failed;
            continue;
        }

        // A file that already holds the embedded bytes is not rewritten.
        if (holdsExactly (target, data))
            continue;

        if (! installOne (target, data))
            ++report.failed;
    }

    // A partial installation never removes anything.
    if (report.missing > 0 || report.failed > 0)
        return report;

    for (const auto& line : previousManifest)
    {
        const auto entry = normalisePresetPath (line);

        if (! isRemovableFactoryPreset (entry) || shipped.contains (entry))
            continue;

        const auto file = PresetPaths::childOf (presetsRoot, entry);

        // A listed file that is already gone is not counted as a failed deletion.
        if (PresetPaths::liesInside (file, presetsRoot) && file.existsAsFile() && ! file.deleteFile())
            ++report.deleteFailed;
    }

    // Keeping the old manifest makes the next construction try the failed deletions again.
    if (report.deleteFailed > 0)
        return report;

    // Sorting keeps the manifest's text the same from run to run for the same set of presets;
    // every line, the last included, ends in a newline.
    shipped.sortNatural();
    const auto text = shipped.joinIntoString ("\n") + "\n";
    report.manifestWritten = writeBytesAtomically (manifest, text.toRawUTF8(), text.getNumBytesAsUTF8());

    // A manifest that could not be written is reported as one failure.
    if (! report.manifestWritten)
        report.failed = 1;

    return report;
}
