# Draws the artwork into OUTPUT with GENERATOR and fails unless it reproduces every image in
# COMMITTED byte for byte, and draws no image that is not committed.
#   cmake -DGENERATOR=<qel-artwork> -DCOMMITTED=<folder> -DFONTS=<folder> -DOUTPUT=<folder> -P CheckCommittedImages.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable GENERATOR COMMITTED FONTS OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckCommittedImages: ${variable} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" "${FONTS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The artwork generator failed (${result})")
endif()

file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*.png")
file(GLOB drawn RELATIVE "${OUTPUT}" "${OUTPUT}/*.png")
list(SORT committed)
list(SORT drawn)

set(problems)
foreach(name IN LISTS drawn)
    if(NOT name IN_LIST committed)
        list(APPEND problems "${name} is drawn but not committed")
    endif()
endforeach()
foreach(name IN LISTS committed)
    if(NOT name IN_LIST drawn)
        list(APPEND problems "${name} is committed but no longer drawn")
    else()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${COMMITTED}/${name}" "${OUTPUT}/${name}"
            RESULT_VARIABLE different OUTPUT_QUIET ERROR_QUIET)
        if(different)
            list(APPEND problems "${name} differs from the committed image (drawn: ${OUTPUT}/${name})")
        endif()
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The artwork no longer matches the committed images:\n  ${text}\n"
        "When the editor's geometry or the artwork changed on purpose, draw the images again into "
        "resources/images (see tools/artwork/README.md), look at them, and commit them.")
endif()

list(LENGTH committed count)
message(STATUS "The artwork generator reproduces all ${count} committed images")
