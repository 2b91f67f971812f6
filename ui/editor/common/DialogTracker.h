#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** Keeps track of the embedded dialogs shown over one component (the editor): how many are open
    and which host is in front. While one is open, whatever is brought to the front over that
    component afterwards gives the front back to the dialog.

    Message thread; the count is kept atomic all the same. */
class DialogTracker
{
public:
    /** parent: the component the dialogs' hosts cover. */
    explicit DialogTracker (juce::Component& parent);

    /** A dialog host has just been added to the parent: it covers it, goes to the front and
        takes the keyboard focus when it is on screen. */
    void dialogOpened (juce::Component* host);

    /** A dialog host is about to go; the count never goes below zero. */
    void dialogClosed (juce::Component* host);

    int openDialogCount() const;
    juce::Component* dialogHost() const;

    /** While a dialog is open, its host goes back in front. */
    void bringOpenDialogToFront();

    /** While a dialog is open, its host covers the parent's bounds again and goes to the front. */
    void fitOpenDialogToParent();

    /** Deletes every dialog host still on the parent, now rather than from the message loop. */
    void freeOpenDialogs();

private:
    juce::Component& parent;
    std::atomic<int> count { 0 };
    juce::Component::SafePointer<juce::Component> host;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogTracker)
};
