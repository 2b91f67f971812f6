#pragma once

#include "engine/CharacterCore.h"
#include "engine/DryWetMix.h"
#include "engine/FixedFilters.h"
#include "engine/GainStage.h"
#include "engine/Limiter.h"
#include "engine/OutputFilters.h"
#include "engine/ParameterSnapshot.h"
#include "engine/TransformerStage.h"
#include "engine/V3AndCrosstalk.h"
#include "state/slots/TrackedValueComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "state/presets/PresetManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The plug-in's audio processor: one per plug-in instance. It owns the parameter tree, the DSP
    state of the audio engine, the two compare slots and the preset store.

    The audio thread touches only the parameter atomics, the DSP members, the meter feed and the
    tuning values; everything the message thread and the host's state thread share with it is an
    atomic. The locks (stateBlobLock, presetPathLock and the tree's own) are never taken on the
    audio path. */
class QelAudioProcessor : public juce::AudioProcessor,
                          public juce::ChangeBroadcaster,
                          public juce::AsyncUpdater,
                          public juce::AudioProcessorValueTreeState::Listener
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

    //==============================================================================
    /** Asks the open editor to refresh. Safe on any thread, the audio thread included: repeated
        requests before the message thread runs collapse into one change message. */
    void requestUIUpdate();

    /** The last block's output peak of channel 0 or 1 in dB (-100 for silence). */
    float getOutputPeakDb (int channel) const;

    /** Incremented after every block that reached the meter, so the meter can tell that audio flows. */
    int getMeterUpdateCounter() const;

    //==============================================================================
    // Compare slots (message thread). A slot argument below 0 means A, above 1 means B.
    juce::String getSlotPresetPath (int slot) const;
    void setSlotPresetPath (int slot, const juce::String& presetId);

    void switchToA();
    void switchToB();
    bool copySlot (int fromSlot, int toSlot);
    bool resetSlotToDefaults (int slot);

    /** Stores a slot blob (loading it when the slot is live); refuses anything that is not a
        blob of the live parameter tree's type. */
    bool setSlotState (int slot, const juce::MemoryBlock& blob);

    /** A slot blob of the slot: the live parameters for the live slot, the stored bytes otherwise. */
    bool getSlotState (int slot, juce::MemoryBlock& blob);

    bool isValidStateBlob (const juce::MemoryBlock& blob);

    /** The type of the live parameter tree, read under the tree's lock: any thread but the audio
        thread. */
    juce::Identifier liveTreeType();

    void setSlotMeta (int slot, const juce::String& presetId, bool dirty, bool hasBaseline, const std::vector<float>& baseline);
    std::vector<float> getSlotBaseline (int slot) const;

    /** Serialises the live parameters, sanitised, into a slot blob. */
    bool captureLiveState (juce::MemoryBlock& blob);

    /** Makes a slot blob the live state, keeping the live bypass; false when it does not parse.
        A blob of another tree type gives its values under the live type. */
    bool loadStateBlob (const juce::MemoryBlock& blob);

    /** Rewrites a stored blob migrated, reduced and sanitised, under the live tree's type. An
        unparsable blob is left alone, and the result is then false. */
    bool migrateStoredState (juce::MemoryBlock& blob);

    //==============================================================================
    // Dirty tracking of the compare slots.
    void updateDirtyFlag (int slot);
    void captureBaseline (int slot);
    void captureBaselineIfMissing (int slot);
    void suppressDirtyTracking();
    void clearDirtySuppression();
    bool isDirtyTrackingSuppressed() const;

    //==============================================================================
    static constexpr int numTrackedParameters = 11;

    juce::AudioProcessorValueTreeState parameters;

    // Each parameter's current value in its own units, read once per block by the audio thread.
    std::atomic<float>* bypassOnValue = nullptr;
    std::atomic<float>* inputGainValue = nullptr;
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* trafoOnValue = nullptr;
    std::atomic<float>* outLowCutFreqValue = nullptr;
    std::atomic<float>* outHighCutFreqValue = nullptr;
    std::atomic<float>* globalMixValue = nullptr;
    std::atomic<float>* clipModeValue = nullptr;
    std::atomic<float>* tonePostValue = nullptr;
    std::atomic<float>* toneTiltValue = nullptr;
    std::atomic<float>* tubeMixValue = nullptr;
    std::atomic<float>* tapeMixValue = nullptr;

    // bypassOn as the host's bypass; JUCE's VST3 client asks for it on the audio thread.
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    //==============================================================================
    // Compare slots A (0) and B (1).
    juce::MemoryBlock stateBlobA, stateBlobB;
    juce::SpinLock stateBlobLock;
    std::atomic<bool> isStateA { true };
    std::atomic<bool> uiShortcutsEnabled { true };
    std::atomic<bool> slotsInitialised { false };

    std::unique_ptr<PresetManager> presetManager;

    juce::String slotPresetPath[2] { "Factory/Default", "Factory/Default" };
    std::atomic<bool> slotDirty[2] { false, false };
    std::atomic<bool> slotHasBaseline[2] { false, false };
    std::atomic<float> slotBaseline[2][numTrackedParameters] {};

    // The parameters whose changes count for the dirty flags, in the order of every baseline list.
    juce::String trackedParamIds[numTrackedParameters];
    juce::RangedAudioParameter* trackedParams[numTrackedParameters] {};

    // How each tracked parameter's values are compared, worked out once so the listener does no
    // lookups by id on the audio thread.
    TrackedValueRule trackedRules[numTrackedParameters] {};

    std::atomic<std::uint32_t> dirtySuppressUntilMs { 0 };
    std::atomic<bool> uiUpdatePending { false };
    juce::CriticalSection presetPathLock;

private:
    //==============================================================================
    // The audio engine, touched only by prepareToPlay and the audio thread: its stages in signal
    // order.
    GainStage gains; // the input gain at the head, the output gain after the character core
    TransformerStage transformer;
    CharacterCore characterCore;
    V3AndCrosstalk v3AndCrosstalk;
    OutputFilters outputFilters;
    FixedFilters fixedFilters;
    Limiter limiter;
    DryWetMix dryWetMixer;

public:
    //==============================================================================
    // Meter feed, written by the audio thread and polled by the editor's meter.
    std::atomic<float> outputPeakDb[2] { 0.0f, 0.0f };
    std::atomic<int> meterUpdateCounter { 0 };

    /** The largest block the DSP is prepared for; 0 until the first prepareToPlay. */
    int maxPreparedBlock = 0;

    //==============================================================================
    // Tuning values: written by the editor, read once per block by the audio thread, not saved.
    std::atomic<float> trafoDrivePercent { 100.0f };
    std::atomic<bool> v3Enabled { false };
    std::atomic<float> v3Amount { 1.0f };
    std::atomic<bool> tanh27Enabled { true };

private:
    //==============================================================================
    friend struct QelAudioProcessorTestAccess;

    static BusesProperties stereoInAndOut();

    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** First step of every activation: gives the inactive compare slot a copy of the live values
        once, unless a saved state was restored before. */
    void fillInactiveSlotOnFirstActivation();

    int liveSlot() const;
    juce::MemoryBlock copyOfStoredBlob (int slot);
    void switchTo (int slot);
    bool presetIdNamesAFile (const juce::String& presetId) const;

    juce::ValueTree copyOfLiveTree(); // with every parameter's value written in

    /** A tree read from a stored or restored slot blob as it is loaded: cut-filter values
        migrated, reduced to what binds to a parameter, sanitised, of the live tree's type. */
    juce::ValueTree migratedAndReduced (juce::ValueTree tree);

    void writeState (juce::MemoryBlock& destData);
    void restoreState (const void* data, int sizeInBytes);

    void updateOutputMeters (const juce::AudioBuffer<float>& buffer, int numChannelsToMeter);

    ParameterSnapshot takeParameterSnapshot() const noexcept;

    /** Calls fn with every stage of the engine, in signal order. */
    template <typename Fn>
    void forEachStage (Fn&& fn)
    {
        fn (gains);
        fn (transformer);
        fn (characterCore);
        fn (v3AndCrosstalk);
        fn (outputFilters);
        fn (fixedFilters);
        fn (limiter);
        fn (dryWetMixer);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelAudioProcessor)
};
