#pragma once

#include "engine/CheckedStateRestore.h"
#include "engine/EngineTuning.h"
#include "engine/SignalChain.h"
#include "engine/parameters/ParameterValues.h"
#include "state/LiveParameterTree.h"
#include "state/presets/PresetManager.h"
#include "state/slots/CompareSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

/** The plug-in's audio processor: one per plug-in instance, the host's way in. It owns the
    parameter tree, the signal chain, the compare slots and the preset store, and joins them to
    the host: the slots and the store keep their own state and locks, and reach back to the
    processor only through what it hands their constructors.

    The audio thread touches only the parameter atomics, the signal chain, the meter feed, the
    tuning values and the slots' parameter listener; everything the message thread and the host's
    state thread share with it is an atomic. The locks (the state lock, the tree's own and the
    slots') are never taken on the audio path; LiveParameterTree gives their order. */
class QelAudioProcessor : public juce::AudioProcessor,
                          public juce::ChangeBroadcaster,
                          public juce::AsyncUpdater,
                          public juce::AudioProcessorValueTreeState::Listener,
                          public CheckedStateRestore
{
public:
    QelAudioProcessor();
    ~QelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** bypassOn: the host's bypass switch and automation lane are Qel's own, with its ramp. */
    juce::AudioProcessorParameter* getBypassParameter() const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** setStateInformation that tells whether it took the block; the VST3 client restores
        through it, to answer its host. */
    bool restoreStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Asks the open editor to refresh. Safe on any thread, the audio thread included: repeated
        requests before the message thread runs collapse into one change message. */
    void requestUIUpdate();

    /** The last block's output peak of channel 0 or 1 in dB (-100 for silence). */
    float getOutputPeakDb (int channel) const;

    /** Incremented after every block that reached the meter, so the meter can tell that audio flows. */
    int getMeterUpdateCounter() const;

    //==============================================================================
    // Compare slots, as the host-facing API names them (message thread unless noted); the
    // slots themselves say what each does. A slot argument below 0 means A, above 1 means B.
    juce::String getSlotPresetPath (int slot) const { return slots.getSlotPresetPath (slot); }
    void setSlotPresetPath (int slot, const juce::String& presetId) { slots.setSlotPresetPath (slot, presetId); }
    void switchToA() { slots.switchToA(); }
    void switchToB() { slots.switchToB(); }
    bool copySlot (int fromSlot, int toSlot) { return slots.copySlot (fromSlot, toSlot); }
    bool resetSlotToDefaults (int slot) { return slots.resetSlotToDefaults (slot); }
    bool setSlotState (int slot, const juce::MemoryBlock& blob) { return slots.setSlotState (slot, blob); }
    bool getSlotState (int slot, juce::MemoryBlock& blob) { return slots.getSlotState (slot, blob); }
    bool isValidStateBlob (const juce::MemoryBlock& blob) { return slots.isValidStateBlob (blob); }
    void setSlotMeta (int slot, const juce::String& presetId, bool dirty, bool hasBaseline, const std::vector<float>& baseline) { slots.setSlotMeta (slot, presetId, dirty, hasBaseline, baseline); }
    std::vector<float> getSlotBaseline (int slot) const { return slots.getSlotBaseline (slot); }
    bool captureLiveState (juce::MemoryBlock& blob) { return slots.captureLiveState (blob); }
    bool loadStateBlob (const juce::MemoryBlock& blob) { return slots.loadStateBlob (blob); }
    bool migrateStoredState (juce::MemoryBlock& blob) { return slots.migrateStoredState (blob); }
    void updateDirtyFlag (int slot) { slots.updateDirtyFlag (slot); }
    void captureBaseline (int slot) { slots.captureBaseline (slot); }
    void captureBaselineIfMissing (int slot) { slots.captureBaselineIfMissing (slot); }
    void suppressDirtyTracking() { slots.suppressDirtyTracking(); }
    void clearDirtySuppression() { slots.clearDirtySuppression(); }
    bool isDirtyTrackingSuppressed() const { return slots.isDirtyTrackingSuppressed(); }

    //==============================================================================
    // What the editor reaches (message thread unless noted).
    CompareSlots& getSlots() { return slots; }
    PresetManager& getPresets() { return *presetManager; }

    /** The editor's keyboard shortcuts; saved with the state. Any thread. */
    bool areShortcutsEnabled() const { return uiShortcutsEnabled.load(); }
    void setShortcutsEnabled (bool enabled) { uiShortcutsEnabled = enabled; }

    /** The tuning values of the editor's hidden controls. Any thread. */
    EngineTuning& getTuning() { return tuning; }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    /** The preset store; made by the constructor, so it always exists. */
    std::unique_ptr<PresetManager> presetManager;

private:
    //==============================================================================
    static BusesProperties stereoInAndOut();

    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void updateOutputMeters (const juce::AudioBuffer<float>& buffer, int numChannelsToMeter);

    //==============================================================================
    // The state lock that the slots, the preset store and the host's state calls share.
    LiveParameterTree liveTree { parameters };
    CompareSlots slots;
    std::atomic<bool> uiShortcutsEnabled { true };
    std::atomic<bool> uiUpdatePending { false };

    // Each parameter's current value in its own units, read once per block by the audio thread.
    ParameterValues values;

    // bypassOn as the host's bypass; JUCE's VST3 client asks for it on the audio thread.
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    //==============================================================================
    // The audio engine, touched only by prepareToPlay and the audio thread.
    SignalChain chain;

    /** The largest block the chain is prepared for; 0 until the first prepareToPlay. */
    int maxPreparedBlock = 0;

    // Tuning values: written by the editor, read once per block by the audio thread, not saved.
    EngineTuning tuning;

    // Meter feed, written by the audio thread and polled by the editor's meter.
    std::atomic<float> outputPeakDb[2] { 0.0f, 0.0f };
    std::atomic<int> meterUpdateCounter { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelAudioProcessor)
};
