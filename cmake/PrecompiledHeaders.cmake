# JUCE's module headers, precompiled. Nearly every file of the plug-in and its tests includes them,
# and parsing them took most of the time of compiling such a file, in every build of the test run.
# The plug-in's code precompiles them with its own flags and definitions (not in GCC's optimised
# builds); the test binaries share one precompiled set made with theirs (tests/CMakeLists.txt), so a
# file sees JUCE as it would without them.
option(QEL_PRECOMPILED_HEADERS "Precompile JUCE's module headers" ON)

# qel_precompile_juce_headers(<target> [<header>...]): the JUCE module headers that the plug-in's
# code includes, and any further headers given, precompiled for every file of the target.
function(qel_precompile_juce_headers target)
    if(QEL_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE
            <juce_audio_processors/juce_audio_processors.h>
            <juce_dsp/juce_dsp.h>
            ${ARGN})
    endif()
endfunction()

# qel_reuse_precompiled_headers(<target> <from>): the target's files take the headers that <from>
# precompiled; the two must be compiled with the same flags.
function(qel_reuse_precompiled_headers target from)
    if(QEL_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()

# qel_precompile_juce_headers_for_plugin_code(<target>): the same for the plug-in's own code, with
# clang and in a Debug build. An optimising GCC maps the whole precompiled set into every file it
# compiles, which costs a file of the plug-in's code more than parsing the few JUCE modules it
# includes. Clang reads only what a file uses, and in GCC's Debug build (-O0 -g), where compiling
# what a file parses costs more, the set still pays off. (A test file includes nearly all of JUCE,
# and the batches of a unity build share one load.)
function(qel_precompile_juce_headers_for_plugin_code target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
        qel_precompile_juce_headers(${target})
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
