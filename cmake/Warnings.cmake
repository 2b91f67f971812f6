# Warnings are errors for the plug-in's own code and everything built beside it, so that a clean
# build stays clean. JUCE's own module sources keep JUCE's warning flags too, with one exception:
# GCC 12 reports JUCE 7's ListenerList iterator bookkeeping as a dangling pointer, which it is not.
option(QEL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)

# qel_warnings_as_errors(<target>): the target and everything that links it see -Werror.
function(qel_warnings_as_errors target)
    if(QEL_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PUBLIC -Werror)
    endif()
endfunction()

# qel_quiet_juce_sources(<directory>...): in the given source directories, compile JUCE's module
# sources without -Wdangling-pointer; the plug-in's own files keep it.
function(qel_quiet_juce_sources)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    file(GLOB juce_module_sources "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp")
    set_source_files_properties(${juce_module_sources}
        DIRECTORY ${ARGN}
        PROPERTIES COMPILE_OPTIONS -Wno-dangling-pointer)
endfunction()
