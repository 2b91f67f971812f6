#pragma once

// The VST3 SDK's interfaces, as JUCE ships them. Their IIDs are defined once, in the JUCE hosting
// library every end-to-end test links.
#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
