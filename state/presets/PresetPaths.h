#pragma once

#include <juce_core/juce_core.h>

/** The one rule for preset references and the one way the preset code turns a folder and a
    relative path into a file. The resolver, the store, the adoption of older presets, the factory
    installer and the editor's catalogue all go through it, so what one of them lists the others
    accept.

    The rule: a path is made of '/'-separated parts, and a part equal to "." or ".." is refused
    (on Windows a part holding ':' as well, which would name a drive or a stream). A name that
    merely contains dots or colons is an ordinary name: "Mix..Final", "Take 2.", "~x", and "a:b"
    on Linux.

    juce::File::getChildFile is not used for this on purpose: on Linux it takes a part that begins
    with '~' as a home folder ("~x" would become another user's home) and resolves "../" against the
    base, so a name read from a preset reference, a manifest or a legacy folder could leave the
    preset folders. Here every part is a plain name. */
namespace PresetPaths
{
    /** The extension every preset file carries. */
    inline constexpr const char* presetExtension = ".velquin";

    /** True when part may stand in a preset path: not empty, not "." or "..", neither '/' nor '\'
        (a reference takes both as separators, so no reference could name such a part), and on
        Windows no ':'. */
    bool isPlainPart (const juce::String& part);

    /** True when relativePath is one or more '/'-separated plain parts (no leading, trailing or
        doubled '/'). */
    bool isPlainRelativePath (const juce::String& relativePath);

    /** A preset reference (an id such as "User/My Preset" or a bare name, with or without the
        extension in any letter case, '/' or '\' as separators, blanks around it) in the one form
        the preset code looks up: trimmed, '/' only, without the extension, without leading or
        doubled '/'. Empty when the reference is refused: nothing is left, or a part is not plain. */
    juce::String normaliseReference (const juce::String& reference);

    /** base followed by the '/'-separated parts of relativePath, spelled exactly as given, or an
        empty file when base is empty, a part is not plain, or no part remains. Empty parts (a
        leading or doubled '/') are skipped. The result always lies inside base. */
    juce::File childOf (const juce::File& base, const juce::String& relativePath);

    /** True when file lies below folder at any depth. Paths are compared as spelled (letter case
        counts on Linux); neither is looked up on disk. */
    bool liesInside (const juce::File& file, const juce::File& folder);
} // namespace PresetPaths
