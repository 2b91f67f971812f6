#pragma once

#include <juce_core/juce_core.h>

/** What a preset save step returns instead of throwing: code 0 and no message on success,
    otherwise the step that failed and a message the editor shows as it is. */
struct SaveResult
{
    enum : juce::int32
    {
        ok = 0,
        invalidName = 1,
        folderError = 2,
        noWriteAccess = 3,
        tempFileError = 4,
        writeError = 5,
        commitError = 6,
        serialiseError = 7
    };

    juce::int32 code = ok;
    juce::String message;

    bool wasOk() const noexcept { return code == ok; }
};
