# The plug-in's own sources, compiled into the shared-code library.
set(QEL_SOURCES
    engine/CharacterCoefficients.h
    engine/CharacterCoefficients.cpp
    engine/ParameterIds.h
    engine/ParameterLayout.h
    engine/ParameterLayout.cpp
    engine/PrepareToPlay.cpp
    engine/ProcessBlock.cpp
    engine/QelAudioProcessor.h
    engine/QelAudioProcessor.cpp
    engine/Saturation.h
    engine/SmoothedValueTargets.h)
