# Patches to JUCE's own sources, kept in cmake/juce-patches and applied to a copy in the build
# folder; Debian's module folder stays as it is installed. Configure stops when a patch no longer
# applies (another JUCE release), so the build never falls back to the unpatched source.

# qel_use_patched_vst3_client(): the VST3 wrapper target compiles JUCE's VST3 client with
# vst3-hostile-hosts.patch applied, which makes it withstand calls a careless or hostile host may
# make: host blocks longer than the prepared maximum (processed in slices instead of overrunning
# the client's buffers), parameter values that are not numbers, forged state trailers, state
# streams read in short pieces, set-ups and process calls that VST3 forbids or that memory cannot
# hold. The patched client includes engine/CheckedStateRestore.h from the source folder (on the
# plug-in's include path), through which it learns whether Qel took a state.
function(qel_use_patched_vst3_client)
    find_program(QEL_PATCH_PROGRAM patch REQUIRED)

    set(patch_file "${CMAKE_SOURCE_DIR}/cmake/juce-patches/vst3-hostile-hosts.patch")
    set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(wrapper "VST3/juce_VST3_Wrapper.cpp")
    set(staging "${CMAKE_BINARY_DIR}/juce-patches/staging")
    set(patched "${CMAKE_BINARY_DIR}/juce-patches/juce_audio_plugin_client")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")

    # The client is written with CRLF line ends and the patch with LF ones.
    file(READ "${client}/${wrapper}" source)
    string(REPLACE "\r\n" "\n" source "${source}")
    file(REMOVE_RECURSE "${staging}")
    file(WRITE "${staging}/${wrapper}" "${source}")

    execute_process(
        COMMAND "${QEL_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
                -p1 -d "${staging}" -i "${patch_file}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch_file}, made for JUCE 7.0.5, does not apply to "
                            "${client}/${wrapper} of JUCE ${JUCE_VERSION}: bring the patch up to date "
                            "for this JUCE.\n${output}")
    endif()

    # Written only when changed, so that a new configure does not rebuild the wrapper. The
    # client's unity file sits beside it. The headers it includes by relative path are JUCE's
    # own, reached through a link: copies would be second files to #pragma once, and the module
    # header includes one of them from JUCE's folder too.
    configure_file("${staging}/${wrapper}" "${patched}/${wrapper}" COPYONLY)
    file(COPY "${client}/juce_audio_plugin_client_VST3.cpp" DESTINATION "${patched}")
    if(NOT IS_SYMLINK "${patched}/utility")
        file(CREATE_LINK "${client}/utility" "${patched}/utility" SYMBOLIC)
    endif()

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FIND sources "${client}/juce_audio_plugin_client_VST3.cpp" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's VST3 client target no longer compiles ${client}/juce_audio_plugin_client_VST3.cpp")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${patched}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${sources}")

    message(STATUS "JUCE VST3 client: ${client}, patched with cmake/juce-patches/vst3-hostile-hosts.patch")
endfunction()
