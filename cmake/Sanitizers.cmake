# Sanitizer variants of the build. They are configured in their own build folders by the test
# script and build only the test targets that exercise them.

# The sanitizer builds' own build type: optimised only as far as the sanitizers advise (-O1 keeps
# their reports close to the source and the instrumented code quick to compile) and with line
# tables only, all that a report's stack trace reads. Full debug information made compiling and
# linking the instrumented JUCE take minutes longer for nothing a test run uses.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(qel_sanitize_debug_info -gline-tables-only)
else()
    set(qel_sanitize_debug_info -g1)
endif()
set(CMAKE_C_FLAGS_SANITIZE "-O1 ${qel_sanitize_debug_info} -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 ${qel_sanitize_debug_info} -DNDEBUG")

# QEL_LINE_TABLES_ONLY: a Debug build writes line tables only, as the Sanitize build type does, in
# place of full debug information. The variant script's Debug build runs its tests for JUCE's
# assertions, which read no debug information, and full debug information made compiling the
# plug-in's code there take a third longer. JUCE's recommended flags ask for -g in a Debug build;
# the plug-in's code links this target after them, so that its option comes last on the line.
option(QEL_LINE_TABLES_ONLY "Write line tables only in a Debug build" OFF)
add_library(qel_line_tables_only INTERFACE)
if(QEL_LINE_TABLES_ONLY)
    target_compile_options(qel_line_tables_only INTERFACE $<$<CONFIG:Debug>:${qel_sanitize_debug_info}>)
endif()

if(QEL_FUZZ AND NOT QEL_SANITIZER STREQUAL "address")
    message(FATAL_ERROR "The fuzz targets are built in the AddressSanitizer build: "
                        "configure QEL_FUZZ=ON with QEL_SANITIZER=address")
endif()

function(qel_apply_sanitizers target)
    if(QEL_SANITIZER STREQUAL "address")
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(QEL_SANITIZER STREQUAL "thread")
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=thread)
    elseif(NOT QEL_SANITIZER STREQUAL "")
        message(FATAL_ERROR "QEL_SANITIZER must be empty, 'address' or 'thread', not '${QEL_SANITIZER}'")
    endif()
endfunction()

# qel_add_fuzz_coverage(<target>): libFuzzer's coverage instrumentation, on top of the sanitizers,
# for the fuzz targets and for the shared code they exercise: without it in the shared code a
# fuzzer sees only its own few lines and mutates blind. The test binaries of the same build link
# that code without a fuzzer; the sanitizer runtime answers its coverage hooks with no-ops.
function(qel_add_fuzz_coverage target)
    if(QEL_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# qel_sanitize_plugin_module(<target>): the plug-in module of the AddressSanitizer build. It takes
# the sanitizer runtime as a shared library, so that a host built without the sanitizer (the main
# build's end-to-end host) can load it with that runtime preloaded.
function(qel_sanitize_plugin_module target)
    if(QEL_SANITIZER STREQUAL "address")
        qel_apply_sanitizers(${target})
        target_link_options(${target} PRIVATE -shared-libsan)
    endif()
endfunction()
