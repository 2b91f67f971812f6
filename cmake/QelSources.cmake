# The plug-in's own sources, compiled into the shared-code library: one list per layer.

# The parameters: their ids, layout and value texts, and the values one block reads.
set(QEL_ENGINE_PARAMETERS_SOURCES
    engine/parameters/CutFilterValues.h
    engine/parameters/FiniteValueParameter.h
    engine/parameters/ParameterIds.h
    engine/parameters/ParameterLayout.h
    engine/parameters/ParameterLayout.cpp
    engine/parameters/ParameterSnapshot.h
    engine/parameters/ParameterValues.h
    engine/parameters/ParameterValues.cpp)

# The DSP primitives: filters and their designs, smoothers, lanes, shapers and decibels.
set(QEL_ENGINE_DSP_SOURCES
    engine/dsp/Biquad.h
    engine/dsp/BiquadDesign.h
    engine/dsp/Decibels.h
    engine/dsp/FastExpLog.h
    engine/dsp/FilterPair.h
    engine/dsp/FilterPair.cpp
    engine/dsp/FilterStability.h
    engine/dsp/LinearSmoother.h
    engine/dsp/Saturation.h
    engine/dsp/Smoothstep.h
    engine/dsp/StereoBiquad.h
    engine/dsp/StereoFloat.h
    engine/dsp/TptFilter.h)

# The stages of the signal chain.
set(QEL_ENGINE_STAGES_SOURCES
    engine/stages/CharacterCore.h
    engine/stages/CharacterCore.cpp
    engine/stages/DriftTable.h
    engine/stages/DriftTable.cpp
    engine/stages/DryWetMix.h
    engine/stages/DryWetMix.cpp
    engine/stages/FixedFilters.h
    engine/stages/FixedFilters.cpp
    engine/stages/GainStage.h
    engine/stages/GainStage.cpp
    engine/stages/InputGuard.h
    engine/stages/Limiter.h
    engine/stages/Limiter.cpp
    engine/stages/OutputFilters.h
    engine/stages/OutputFilters.cpp
    engine/stages/TransformerStage.h
    engine/stages/TransformerStage.cpp
    engine/stages/V3AndCrosstalk.h
    engine/stages/V3AndCrosstalk.cpp)

# The character core's parts: its two chains, coefficient sets, tube, tape and tone order.
set(QEL_ENGINE_CHARACTER_SOURCES
    engine/stages/character/CharacterChain.h
    engine/stages/character/CharacterChain.cpp
    engine/stages/character/CharacterChainState.h
    engine/stages/character/CharacterCoefficients.h
    engine/stages/character/CharacterCoefficients.cpp
    engine/stages/character/CharacterCoreCoefficients.h
    engine/stages/character/CharacterCoreCoefficients.cpp
    engine/stages/character/TapeGate.h
    engine/stages/character/TapeStage.h
    engine/stages/character/ToneOrderCrossfade.h
    engine/stages/character/ToneOrderCrossfade.cpp
    engine/stages/character/TubeStage.h)

# The signal chain and the tuning values, and the audio processor: host glue around them.
set(QEL_ENGINE_SOURCES
    engine/CheckedStateRestore.h
    engine/EngineTuning.h
    engine/QelAudioProcessor.h
    engine/QelAudioProcessor.cpp
    engine/SignalChain.h
    engine/SignalChain.cpp)

# The saved state and the tree and XML helpers that the slots and the presets share.
set(QEL_STATE_SOURCES
    state/BlockCopy.h
    state/LiveParameterTree.h
    state/LiveParameterTree.cpp
    state/NormalisedValue.h
    state/ParamEntries.h
    state/ParamEntries.cpp
    state/ParameterValueReading.h
    state/ParameterValueReading.cpp
    state/SavedState.h
    state/SavedState.cpp
    state/StateTreeEdits.h
    state/StateTreeEdits.cpp
    state/StateXml.h
    state/StateXml.cpp
    state/StrictXml.h
    state/StrictXml.cpp)

# The compare slots.
set(QEL_STATE_SLOTS_SOURCES
    state/slots/BaselineList.h
    state/slots/BaselineList.cpp
    state/slots/CompareSlotIndex.h
    state/slots/CompareSlots.h
    state/slots/CompareSlots.cpp
    state/slots/CompareSlotsBlobs.cpp
    state/slots/CompareSlotsDirtyTracking.cpp
    state/slots/RaiseOnlyDeadline.h
    state/slots/SlotBlob.h
    state/slots/SlotBlob.cpp
    state/slots/SlotBlobText.h
    state/slots/SlotBlobText.cpp
    state/slots/SlotRecord.h
    state/slots/TrackedValueComparison.h
    state/slots/TrackedValueComparison.cpp)

# The preset store.
set(QEL_STATE_PRESETS_SOURCES
    state/presets/DefaultPreset.h
    state/presets/PresetAtomicWrite.h
    state/presets/PresetAtomicWrite.cpp
    state/presets/PresetFactoryInstaller.h
    state/presets/PresetFactoryInstaller.cpp
    state/presets/PresetFileReader.h
    state/presets/PresetFileReader.cpp
    state/presets/PresetLegacyAdoption.h
    state/presets/PresetLegacyAdoption.cpp
    state/presets/PresetLoading.cpp
    state/presets/PresetManager.h
    state/presets/PresetManager.cpp
    state/presets/PresetNameSanitiser.h
    state/presets/PresetNameSanitiser.cpp
    state/presets/PresetPaths.h
    state/presets/PresetPaths.cpp
    state/presets/PresetSaveResult.h
    state/presets/PresetStore.cpp)

# The reusable controls, dialogs, painters and look-and-feels.
set(QEL_UI_TOOLKIT_SOURCES
    ui/toolkit/BarButton.h
    ui/toolkit/BarButton.cpp
    ui/toolkit/DeferredDeletion.h
    ui/toolkit/DeferredDeletion.cpp
    ui/toolkit/DialogContents.h
    ui/toolkit/DialogContents.cpp
    ui/toolkit/EmbeddedDialog.h
    ui/toolkit/EmbeddedDialog.cpp
    ui/toolkit/EphemeralOverlay.h
    ui/toolkit/EphemeralOverlay.cpp
    ui/toolkit/HoverFade.h
    ui/toolkit/HoverListBox.h
    ui/toolkit/HoverListBox.cpp
    ui/toolkit/InfoPanel.h
    ui/toolkit/InfoPanel.cpp
    ui/toolkit/InfoPanelToggleHitboxButton.h
    ui/toolkit/InfoPanelToggleHitboxButton.cpp
    ui/toolkit/InlineEditLabel.h
    ui/toolkit/InlineEditLabel.cpp
    ui/toolkit/InteractiveSlider.h
    ui/toolkit/InteractiveSlider.cpp
    ui/toolkit/LedBar.h
    ui/toolkit/LedBar.cpp
    ui/toolkit/LedBarGeometry.h
    ui/toolkit/MeterSource.h
    ui/toolkit/PanelPainter.h
    ui/toolkit/PanelPainter.cpp
    ui/toolkit/ParseNumberText.h
    ui/toolkit/ParseNumberText.cpp
    ui/toolkit/PhatLookAndFeel.h
    ui/toolkit/PhatLookAndFeel.cpp
    ui/toolkit/PresetBrowserList.h
    ui/toolkit/PresetBrowserList.cpp
    ui/toolkit/StackBlur.h
    ui/toolkit/StackBlur.cpp
    ui/toolkit/StateMenu.h
    ui/toolkit/StateMenu.cpp
    ui/toolkit/UiClock.h
    ui/toolkit/UiClock.cpp
    ui/toolkit/UiFonts.h
    ui/toolkit/UiFonts.cpp
    ui/toolkit/VelquinLookAndFeels.h
    ui/toolkit/VelquinLookAndFeels.cpp)

# What every part of the editor may use: the click flash, the trackers of dialogs and call-outs,
# the set-up of controls, and the editor's copies of the compare slots.
set(QEL_UI_EDITOR_COMMON_SOURCES
    ui/editor/common/CalloutBoxes.h
    ui/editor/common/CalloutBoxes.cpp
    ui/editor/common/ClickFlash.h
    ui/editor/common/ClickFlash.cpp
    ui/editor/common/ControlSetup.h
    ui/editor/common/ControlSetup.cpp
    ui/editor/common/DialogTracker.h
    ui/editor/common/DialogTracker.cpp
    ui/editor/common/SlotCopies.h
    ui/editor/common/SlotCopies.cpp)

# The editor window.
set(QEL_UI_EDITOR_SOURCES
    ui/editor/CreateEditor.cpp
    ui/editor/EditorConstants.h
    ui/editor/EditorGeometry.h
    ui/editor/EditorKeyboard.cpp
    ui/editor/EditorPanels.cpp
    ui/editor/EditorPresetBar.cpp
    ui/editor/EditorPresetBrowser.cpp
    ui/editor/EditorPresetFiles.cpp
    ui/editor/EditorRefresh.cpp
    ui/editor/EditorSlots.cpp
    ui/editor/InfoKeyListener.h
    ui/editor/PresetCatalogue.h
    ui/editor/PresetCatalogue.cpp
    ui/editor/ProcessorMeterSource.h
    ui/editor/QelAudioProcessorEditor.h
    ui/editor/QelAudioProcessorEditor.cpp
    ui/editor/StateClipboard.h
    ui/editor/StateClipboard.cpp)

set(QEL_SOURCES
    ${QEL_ENGINE_PARAMETERS_SOURCES}
    ${QEL_ENGINE_DSP_SOURCES}
    ${QEL_ENGINE_STAGES_SOURCES}
    ${QEL_ENGINE_CHARACTER_SOURCES}
    ${QEL_ENGINE_SOURCES}
    ${QEL_STATE_SOURCES}
    ${QEL_STATE_SLOTS_SOURCES}
    ${QEL_STATE_PRESETS_SOURCES}
    ${QEL_UI_TOOLKIT_SOURCES}
    ${QEL_UI_EDITOR_COMMON_SOURCES}
    ${QEL_UI_EDITOR_SOURCES})
