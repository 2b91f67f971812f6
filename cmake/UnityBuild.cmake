# The test binaries compile their files in batches, each batch as one file that includes them (a
# unity build). Every compiled file pays for loading the precompiled JUCE headers and for compiling
# once more each JUCE function that its tests inline, which took most of the time of compiling a
# test file; a batch pays that once for all of its files. The plug-in's own code and JUCE are
# compiled file by file as before.
option(QEL_UNITY_BUILD "Compile the test binaries' files in batches" ON)

# qel_unity_build(<target>): the target's files are compiled in batches. The files of a batch share
# one anonymous namespace and see each other's using-directives, so a file whose helpers take a name
# that another test file's helpers take too is compiled on its own (qel_compile_on_its_own).
function(qel_unity_build target)
    if(QEL_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # GCC takes a batch's files for headers and would report each file's own fixture in its
            # anonymous namespace as a header's type that every includer gets a copy of.
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# qel_compile_on_its_own(<file>...): the files stay out of every batch.
function(qel_compile_on_its_own)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
