# JUCE's module headers, precompiled once per target. Nearly every file of the plug-in and its
# tests includes them, and parsing them took most of the time of compiling such a file, in every
# build of the test run. Each target precompiles them with its own flags and definitions, so a file
# sees JUCE as it would without them.
option(QEL_PRECOMPILED_HEADERS "Precompile JUCE's module headers once per target" ON)

# qel_precompile_juce_headers(<target> [<header>...]): the JUCE module headers that the plug-in's
# code includes, and any further headers given, precompiled for every file of the target.
# Precompiling costs about as much as compiling two files, so a target of fewer files goes without.
function(qel_precompile_juce_headers target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources fileCount)
    if(QEL_PRECOMPILED_HEADERS AND fileCount GREATER 2)
        target_precompile_headers(${target} PRIVATE
            <juce_audio_processors/juce_audio_processors.h>
            <juce_dsp/juce_dsp.h>
            ${ARGN})
    endif()
endfunction()

# qel_compile_juce_sources_without_precompiled_headers(<directory>...): JUCE's module sources set
# up each module's header in their own way before including it, so they take no precompiled one.
function(qel_compile_juce_sources_without_precompiled_headers)
    file(GLOB juce_module_sources "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp")
    set_source_files_properties(${juce_module_sources}
        DIRECTORY ${ARGN}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
