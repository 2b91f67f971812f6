#pragma once

#include "engine/QelAudioProcessor.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/editor/InfoKeyListener.h"
#include "ui/editor/MainControls.h"
#include "ui/editor/common/CalloutBoxes.h"
#include "ui/editor/common/ClickFlash.h"
#include "ui/editor/common/DialogTracker.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/editor/slots/SlotControls.h"
#include "ui/editor/presets/PresetBar.h"
#include "ui/editor/presets/PresetBrowser.h"
#include "ui/editor/presets/PresetList.h"
#include "ui/editor/presets/PresetSaveDelete.h"
#include "ui/editor/panels/AdvancedPanel.h"
#include "ui/editor/panels/BypassVeil.h"
#include "ui/editor/panels/InfoSidePanel.h"
#include "ui/editor/panels/SidePanels.h"
#include "ui/editor/panels/TuningPanel.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EmbeddedDialog.h"
#include "ui/toolkit/PhatLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

/** Qel's editor window: a fixed 752 x 384 component over the embedded background that assembles
    its parts (the main controls, the preset bar, browser and dialogs, the slot controls, the side
    panels and the bypass veil), adds their widgets to itself in one child order, routes their
    clicks, keys and commands, and keeps them up with the processor.

    Each part is given only the back-end objects it uses and reaches another part or the window
    through a callback wired in the constructor, which so shows every edge between them.

    Threads: everything runs on the message thread except parameterChanged, which JUCE calls on
    whatever thread changed a parameter (the audio thread under automation). That listener only
    stores atomics and triggers the asynchronous update; handleAsyncUpdate does the work. */
class QelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                public juce::Button::Listener,
                                public juce::ChangeListener,
                                public juce::ComponentListener,
                                public juce::AudioProcessorValueTreeState::Listener,
                                public juce::AsyncUpdater,
                                public VelquinDialog::DialogNotificationTarget
{
public:
    explicit QelAudioProcessorEditor (QelAudioProcessor& processorToControl);
    ~QelAudioProcessorEditor() override;

    /** The editor commands that the keyboard shortcuts send (scoped: two of the names are
        also the names of the operations they run). */
    enum class CommandIds : int
    {
        toggleAdvancedPanel = 0xCAB1,
        toggleSlot = 0xCAB2,
        toggleBypass = 0xCAB3,
        copySlotToOther = 0xCAB4,
        toggleTrafo = 0xCAB5,
        togglePresetBrowser = 0xCABA,
        nextPreset = 0xCABB,
        previousPreset = 0xCABC
    };

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void handleCommandMessage (int commandId) override;

    /** Flashes a bar or panel button, then hands the click to the part that owns it. */
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    /** Any thread: records what changed in atomics and triggers the asynchronous update. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    /** Called by the embedded dialog framework for dialogs shown over this editor. */
    void dialogOpened (juce::Component* host) override;
    void dialogClosed (juce::Component* host) override;

private:
    // The constructor's steps, in their order.
    void buildMainKnobs();
    void buildAdvancedPanel();
    void buildTuningPanel();
    void buildInfoPanel();
    void buildPresetBar();
    void buildOverlays();
    void buildSlotState();
    void listenToParameters();

    void setUpBarButton (BarButton& button, bool clickingTogglesState, BarButton::RoundedCorners corners, float cornerRadius);

    /** The command a shortcut key sends, or 0 for any other key. */
    static int commandForShortcut (const juce::KeyPress& key);

    /** TRAFO, TONE, V3, TANH27 and the V3 amount; the limiter mode. */
    void refreshToggleButtons();
    void refreshClipModeButton();

    /** Any thread. */
    void requestDisplayRefresh();

    /** The one place that knows every layer: brings the overlays, panels, call-outs and an open
        dialog into their stacking order. */
    void updateOverlayOrder();

    //==============================================================================
    SlotCopies slotCopies;
    std::vector<juce::String> trackedParameterIds;
    std::unordered_map<juce::String, int> trackedParameterIndex;

    QelAudioProcessor& audioProcessor;
    CompareSlots& compareSlots;
    PhatLookAndFeel phatLookAndFeel;
    juce::Image backgroundImage;
    PresetManager& presetManager;
    PresetList presetList;

    std::atomic<bool> displayNeedsRefresh { false };
    std::atomic<bool> bypassStateChanged { false };
    std::atomic<bool> toggleButtonsNeedRefresh { false };
    std::atomic<bool> clipButtonNeedsRefresh { false };
    std::atomic<bool> bypassActive { false };

    DialogTracker dialogTracker { *this };

    std::unique_ptr<InfoKeyListener> keyListener;
    std::unique_ptr<CalloutBoxes> calloutBoxes; // with the call-out look-and-feel: deleted at its step

    bool isClosing = false;

    PresetBar presetBar;
    PresetBrowser presetBrowser;
    PresetSaveDelete presetSaveDelete;

    std::unique_ptr<SlotControls> slotControls; // A and B, made once the call-out boxes exist

    // The parts, each made at the constructor's step where its widgets join the window (so a
    // part may still be null while an earlier one reports a click), and gone before the window's
    // look-and-feel.
    std::unique_ptr<MainControls> mainControls;
    std::unique_ptr<AdvancedPanel> advancedPanel;
    std::unique_ptr<TuningPanel> tuningPanel;
    std::unique_ptr<InfoSidePanel> infoPanel;
    std::unique_ptr<SidePanels> sidePanels;
    std::unique_ptr<BypassVeil> bypassVeil;

    ClickFlash clickFlash { *this, dialogTracker };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelAudioProcessorEditor)
};
