#pragma once

#include "engine/QelAudioProcessor.h"
#include "ui/editor/EditorConstants.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/editor/InfoKeyListener.h"
#include "ui/editor/PresetCatalogue.h"
#include "ui/editor/common/CalloutBoxes.h"
#include "ui/editor/common/ClickFlash.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/editor/common/DialogTracker.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/editor/ProcessorMeterSource.h"
#include "ui/editor/StateClipboard.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EmbeddedDialog.h"
#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InfoPanelToggleHitboxButton.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/PresetBrowserList.h"
#include "ui/toolkit/LedBar.h"
#include "ui/toolkit/PhatLookAndFeel.h"
#include "ui/toolkit/VelquinLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

/** Qel's editor window: a fixed 752 x 384 component over the embedded background with the five
    main knobs, the output meter, the preset bar, three side panels (info, advanced, tuning) and
    the overlays that flash and veil them.

    Threads: everything runs on the message thread except parameterChanged, which JUCE calls on
    whatever thread changed a parameter (the audio thread under automation). That listener only
    stores atomics and triggers the asynchronous update; handleAsyncUpdate does the work.

    The component members are public so that the editor's tests can reach them; nothing else
    outside the editor touches them. */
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

    //==============================================================================
    // Refresh (message thread unless noted).
    void refreshPresetDisplay();
    void refreshToggleButtons();
    void refreshClipModeButton();
    void refreshShortcutsButton();

    /** Any thread. */
    void requestDisplayRefresh();

    void applyButtonColours (BarButton& button, const ButtonColours& colours);
    bool isParameterOn (const juce::String& parameterID) const;

    /** Fills the editor's copies of one slot from the processor, giving the slot a baseline
        when it has none, then refreshes the display. */
    void syncSlotFromProcessor (int slot);

    /** Rebuilds the preset catalogue from disk. */
    void scanPresets();

    //==============================================================================
    // Panels and overlays.
    void toggleInfoPanel();
    void toggleAdvancedPanel();
    void toggleTuningPanel();
    void updateOverlayOrder();
    void flashSlotButton (int slot);

    /** The flash over the preset name after a preset has been loaded. */
    void flashPresetLoad();

    //==============================================================================
    // The preset bar: "<" and ">" (step -1 and +1, wrapping) and the one road by which a preset
    // reaches the live slot.
    void stepPreset (int step);

    /** Loads a preset by id, falling back to "Factory/Default", then "Default", when the id names
        no file. */
    void loadPreset (const juce::String& id);

    /** Loads an entry of the catalogue (the browser's choice, "<" and ">"): that file or nothing.
        When it cannot be loaded the live settings stay and the "Load Failed" dialog says so. */
    void loadListedPreset (const juce::String& id);

    //==============================================================================
    // The call-out boxes: the preset browser and the state menu.
    /** For the close functions of the boxes: true on the message thread, where close may go on.
        Elsewhere false, close having been posted to the message thread unless the editor is
        closing (or nothing, without a message manager). */
    bool closesOnMessageThread (void (QelAudioProcessorEditor::*close)());

    //==============================================================================
    // The preset browser (a call-out box under the preset bar).
    void togglePresetBrowser();
    void blockPresetBrowserReopen();
    bool isPresetBrowserReopenBlocked() const;
    void showPresetBrowser();

    /** Closes the browser at once; from another thread it posts itself to the message thread. */
    void closePresetBrowser();
    void clearMenuHoverLock();
    void refreshPresetBarHover();

    /** The browser's rows for the catalogue as it is now, the live preset marked. */
    std::vector<PresetListEntry> buildPresetBrowserRows();

    //==============================================================================
    // Saving and deleting user presets through the embedded dialogs.
    void showSavePresetDialog();
    void onPresetNameEntered (int result, const juce::String& text);
    void saveAndLoadUserPreset (const juce::String& name);

    /** The message dialog for a save that the preset store refused. */
    void showSaveFailure (const SaveResult& result);

    void showDeletePresetDialog();

    /** Deletes the preset the confirmation named (id is taken when the dialog opens). */
    void deleteLiveSlotPreset (int result, const juce::String& id);

    //==============================================================================
    // The compare slots A and B, their state menu and the process-wide clipboard.
    void selectSlot (int slot);
    void copyLiveSlotToOther();
    void showStateMenu (int slot, juce::Component& anchor);

    /** Closes the state menu (with a short fade unless the editor is closing); from another
        thread it posts itself to the message thread. */
    void closeStateMenu();
    bool copySlotToClipboard (int slot);
    bool pasteSlotFromClipboard (int slot);
    void pullSlotFromProcessor (int slot);

    //==============================================================================
    // Keyboard.
    /** The command a shortcut key sends, or 0 for any other key. */
    static int commandForShortcut (const juce::KeyPress& key);

    /** True while a text field (or a component inside one) has the keyboard focus. */
    static bool isTextEditorFocused();

    //==============================================================================
    int liveSlot() const;

    SlotCopies slotCopies;
    std::vector<juce::String> trackedParameterIds;
    std::unordered_map<juce::String, int> trackedParameterIndex;

    QelAudioProcessor& audioProcessor;
    CompareSlots& compareSlots;
    PhatLookAndFeel phatLookAndFeel;
    juce::Image backgroundImage;
    PresetManager& presetManager;
    std::vector<PresetInfo> presetList;
    bool presetListScanned = false;
    std::map<juce::String, bool> folderExpansion;

    std::atomic<bool> displayNeedsRefresh { false };
    std::atomic<bool> bypassStateChanged { false };
    std::atomic<bool> toggleButtonsNeedRefresh { false };
    std::atomic<bool> clipButtonNeedsRefresh { false };
    std::atomic<bool> bypassActive { false };

    DialogTracker dialogTracker { *this };

    InteractiveSlider tubeMixKnob, tapeMixKnob, inputGainKnob, toneTiltKnob, outputGainKnob;
    InteractiveSlider lowCutKnob, globalMixKnob, highCutKnob;

    juce::Component::SafePointer<juce::CallOutBox> presetBrowserBox;
    juce::Component::SafePointer<juce::CallOutBox> stateMenuBox;
    juce::uint32 presetBrowserReopenTime = 0;

    std::unique_ptr<InfoKeyListener> keyListener;
    std::unique_ptr<CalloutBoxes> calloutBoxes; // with the call-out look-and-feel: made and deleted at its steps
    std::unique_ptr<juce::LookAndFeel> hitboxLookAndFeel;

    bool isClosing = false;

    BarButton presetDisplay, prevPresetButton, nextPresetButton, slotAButton, slotBButton, advancedPanelButton, bypassButton;

    InfoPanel infoPanel;
    InfoPanelToggleHitboxButton infoPanelToggle;
    InfoPanelClickAwayOverlay infoPanelClickAway;
    InfoPanel advancedPanel;
    InfoPanel tuningPanel;

    BarButton manualButton, websiteButton, shortcutsButton;
    BarButton clipModeButton, trafoButton, toneButton;
    BarButton v3Button, tanh27Button;

    InteractiveSlider v3AmountKnob;
    juce::Label v3AmountLabel;
    InteractiveSlider trafoDriveKnob;
    juce::Label trafoDriveLabel;

    using SliderAttachment = ControlSetup::SliderAttachment;
    using ButtonAttachment = ControlSetup::ButtonAttachment;

    std::unique_ptr<SliderAttachment> inputGainAttachment, toneTiltAttachment, outputGainAttachment, tubeMixAttachment,
        tapeMixAttachment, lowCutAttachment, globalMixAttachment, highCutAttachment;

    juce::Label lowCutLabel, mixLabel, highCutLabel;

    std::unique_ptr<ButtonAttachment> bypassAttachment, trafoAttachment, tonePostAttachment;

    EphemeralOverlay bypassOverlay, presetLoadFlash;
    ClickFlash clickFlash { *this, dialogTracker };
    bool shownBypassState = false;

    ProcessorMeterSource meterSource;
    LEDBar levelMeter;
    juce::Label versionLabel;
    juce::ComponentAnimator panelAnimator;
    bool tuningPanelOpen = false;

private:
    void setMenuHoverLock (bool locked);

    /** The common end of both loads: file into the live slot under id (the slots keep the
        bypass and take a fresh baseline). */
    void loadIntoLiveSlot (const juce::String& id, const juce::File& file);
    void showLoadFailure();

    // The constructor's steps, in their order.
    void buildMainKnobs();
    void buildAdvancedPanel();
    void buildTuningPanel();
    void buildInfoPanel();
    void buildPresetBar();
    void buildOverlays();
    void buildSlotState();
    void listenToParameters();

    void addSidePanel (InfoPanel& panel);
    void setUpMainKnob (InteractiveSlider& knob, const char* knobType, float valueFontHeight,
                        juce::Colour readoutColour = juce::Colours::white);
    void setUpAdvancedKnob (InteractiveSlider& knob, float valueFontHeight);
    void setUpTuningKnob (InteractiveSlider& knob, float valueFontHeight);
    void setUpBarButton (BarButton& button, bool clickingTogglesState, BarButton::RoundedCorners corners, float cornerRadius);
    void setUpParameterToggle (BarButton& button, const char* parameterID, std::unique_ptr<ButtonAttachment>& attachment);

    void fadePanelIn (juce::Component& panel);
    void fadePanelOut (juce::Component& panel);
    void showBypassState (bool bypassed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelAudioProcessorEditor)
};
