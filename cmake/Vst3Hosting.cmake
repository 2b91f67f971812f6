# The JUCE modules with VST3 hosting on, compiled once for every program here that loads the built
# Qel.vst3 the way a Linux host does: the end-to-end tests and the host that counts instructions.
# Built only when one of them is.
add_library(qel_vst3_hosting STATIC EXCLUDE_FROM_ALL)

target_link_libraries(qel_vst3_hosting
    PRIVATE
        juce::juce_audio_processors
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_definitions(qel_vst3_hosting PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_FLAC=0)

qel_warnings_as_errors(qel_vst3_hosting)

# qel_use_vst3_hosting(<target>): links the hosting modules and borrows their include paths and
# definitions, as qel_use_shared_code does for the plug-in's own.
function(qel_use_vst3_hosting target)
    target_link_libraries(${target} PRIVATE qel_vst3_hosting)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:qel_vst3_hosting,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:qel_vst3_hosting,COMPILE_DEFINITIONS>)
endfunction()
