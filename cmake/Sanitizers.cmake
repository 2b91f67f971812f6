# Sanitizer variants of the build. They are configured in their own build folders by the test
# script and build only the test targets that exercise them.

# The sanitizer builds' own build type (CMAKE_BUILD_TYPE=Sanitize): optimised as far as the
# sanitizers advise (-O1), with line tables only, which is all a report's stack trace reads, in
# place of the full debug information that every compile and link wrote and no test run used.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(qel_sanitize_debug_info -gline-tables-only)
else()
    set(qel_sanitize_debug_info -g1)
endif()
set(CMAKE_C_FLAGS_SANITIZE "-O1 ${qel_sanitize_debug_info} -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 ${qel_sanitize_debug_info} -DNDEBUG")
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
    if(QEL_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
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
