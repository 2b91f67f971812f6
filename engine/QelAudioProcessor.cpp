#include "engine/QelAudioProcessor.h"

#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"
#include "state/LiveParameterTree.h"
#include "state/SavedState.h"
#include "state/presets/DefaultPreset.h"

namespace
{
    const juce::Identifier filterOffSentinelsVersion { "filterOffSentinelsVersion" };
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties QelAudioProcessor::stereoInAndOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

QelAudioProcessor::QelAudioProcessor()
    : juce::AudioProcessor (stereoInAndOut())
    , parameters (*this, nullptr, LiveParameterTree::type(), createParameterLayout())
    , slots (
          liveTree,
          [this]
          { requestUIUpdate(); },
          [this] (const juce::String& presetId)
          { return presetManager->resolvePresetFile (presetId).existsAsFile(); })
{
    // Marks the tree's cut-filter OFF values as 0 / 20001; trees without the mark get migrated.
    parameters.state.setProperty (filterOffSentinelsVersion, 1, nullptr);

    // Prepares the preset folders and installs the factory presets, then starts on the Default
    // preset. This stays before the listeners below are registered, so the load does no dirty
    // tracking.
    presetManager = std::make_unique<PresetManager> (liveTree, "Qel");

    if (const auto defaultPreset = presetManager->resolvePresetFile (DefaultPreset::id); defaultPreset.existsAsFile())
        presetManager->loadPresetFile (defaultPreset);

    values.attachTo (parameters);
    bypassParameter = parameters.getParameter (ParameterIds::bypassOn);

    // The slots start on the default preset, neither dirty nor baselined. The processor listens
    // for them, registered here, before any editor exists; the listener order that follows is
    // the one EditorRefresh.cpp relies on.
    for (const auto& id : slots.getTrackedParamIds())
        if (parameters.getParameter (id) != nullptr)
            parameters.addParameterListener (id, this);

    outputPeakDb[0] = -100.0f;
    outputPeakDb[1] = -100.0f;
}

QelAudioProcessor::~QelAudioProcessor()
{
    cancelPendingUpdate();
    uiUpdatePending = false;

    for (const auto& id : slots.getTrackedParamIds())
        if (id.isNotEmpty())
            parameters.removeParameterListener (id, this);
}

//==============================================================================
const juce::String QelAudioProcessor::getName() const
{
    return "Qel";
}

bool QelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    const auto outputChannels = output.size();

    if (outputChannels != 1 && outputChannels != 2)
        return false;

    return layouts.getMainInputChannelSet() == output;
}

// Naming bypassOn here keeps JUCE's VST3 client from adding a bypass of its own: the host then
// shows one "Bypass", its switch fades the wet signal out like the BYP button, and processBlock
// runs for every block (processBlockBypassed is never called).
juce::AudioProcessorParameter* QelAudioProcessor::getBypassParameter() const { return bypassParameter; }

double QelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QelAudioProcessor::acceptsMidi() const { return false; }
bool QelAudioProcessor::producesMidi() const { return false; }

bool QelAudioProcessor::hasEditor() const { return true; }

//==============================================================================
// One program only. It carries a name because VST3 hosts list it as a program and Steinberg's
// validator refuses a program without one.
int QelAudioProcessor::getNumPrograms() { return 1; }
int QelAudioProcessor::getCurrentProgram() { return 0; }
void QelAudioProcessor::setCurrentProgram (int) {}
const juce::String QelAudioProcessor::getProgramName (int) { return "Default"; }
void QelAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void QelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    slots.fillInactiveSlotOnFirstActivation();

    // Every design divides by the sample rate. A rate that is not a positive number leaves the
    // engine unprepared, and unprepared blocks pass through untouched.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
    {
        maxPreparedBlock = 0;
        return;
    }

    // Hosts announce the rate before preparing; this keeps getSampleRate() equal to the rate the
    // stages were prepared for when a caller prepares the processor directly.
    setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);

    // Preparing allocates for the block size, which a host may announce beyond what memory holds.
    // Should an allocation throw, the chain stays unprepared rather than half-prepared for a size
    // it never got.
    const auto spec = SignalChain::specFor (sampleRate, samplesPerBlock);
    maxPreparedBlock = 0;
    chain.prepare (spec, values.takeSnapshot());
    maxPreparedBlock = (int) spec.maximumBlockSize;
}

void QelAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    uiUpdatePending = false;
}

void QelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (maxPreparedBlock < 1 || numSamples < 1 || numChannels < 1)
        return;

    // A host block longer than the prepared size is processed as consecutive complete blocks over
    // the same channel memory; the referring buffer keeps its channel table in its own storage.
    if (numSamples > maxPreparedBlock)
    {
        for (int start = 0; start < numSamples; start += maxPreparedBlock)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), numChannels, start,
                                           juce::jmin (numSamples - start, maxPreparedBlock));
            processBlock (part, midi);
        }

        return;
    }

    updateOutputMeters (buffer, chain.processBuffer (buffer, values.takeSnapshot(), tuning));
}

//==============================================================================
void QelAudioProcessor::requestUIUpdate()
{
    if (! uiUpdatePending.exchange (true))
        triggerAsyncUpdate();
}

void QelAudioProcessor::handleAsyncUpdate()
{
    if (uiUpdatePending.exchange (false))
        sendChangeMessage();
}

void QelAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    slots.parameterChanged (slots.trackedIndexOf (parameterID));
}

//==============================================================================
void QelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        // The flags are read under the state lock as well, so that they belong to the same step.
        const juce::ScopedLock stateLock (liveTree.getStateLock());
        SavedState::write (slots, { uiShortcutsEnabled.load(), values.takeSnapshot().bypassOn }, destData);
    }
    catch (...)
    {
        // Never across the host boundary; the host then stores no state rather than a broken one.
        destData.reset();
    }
}

void QelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreStateInformation (data, sizeInBytes);
}

bool QelAudioProcessor::restoreStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        const juce::ScopedLock stateLock (liveTree.getStateLock());

        if (liveTree.isChanging())
        {
            // A host restoring from a notification that a change on this thread sent (performEdit,
            // a parameter listener). Restoring now would replace the tree from inside JUCE's own
            // replacement; the restore is the step after the change instead.
            if (sizeInBytes <= 0)
                return false;

            return liveTree.runAfterChange ([this, state = juce::MemoryBlock (data, (size_t) sizeInBytes)]
                                            { setStateInformation (state.getData(), (int) state.getSize()); });
        }

        // The slots and the processor's own flags, as one step.
        const LiveParameterTree::ScopedChange change (liveTree);

        if (const auto flags = SavedState::restore (slots, data, sizeInBytes))
        {
            uiShortcutsEnabled = flags->uiShortcutsEnabled;

            // Neither slot holds the bypass: the live one, which the slots kept, gives way to
            // the saved one.
            if (bypassParameter != nullptr)
            {
                const auto target = flags->globalBypassOn ? 1.0f : 0.0f;
                const auto current = bypassParameter->getValue();

                if (std::isnan (current) || current != target)
                    bypassParameter->setValueNotifyingHost (target);
            }

            return true;
        }
    }
    catch (...)
    {
    }

    return false;
}

float QelAudioProcessor::getOutputPeakDb (int channel) const
{
    return outputPeakDb[channel].load (std::memory_order_relaxed);
}

int QelAudioProcessor::getMeterUpdateCounter() const
{
    return meterUpdateCounter.load();
}

void QelAudioProcessor::updateOutputMeters (const juce::AudioBuffer<float>& buffer, int numChannelsToMeter)
{
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numChannelsToMeter; ++channel)
    {
        const auto range = buffer.findMinMax (channel, 0, numSamples);
        const auto peak = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
        const auto level = peak <= 1.0e-12f ? -100.0f : 20.0f * std::log10 (peak);
        outputPeakDb[channel].store (level, std::memory_order_relaxed);
    }

    meterUpdateCounter.fetch_add (1);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QelAudioProcessor();
}
