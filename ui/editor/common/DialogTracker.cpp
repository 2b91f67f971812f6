/*
 * Keeps a count of open embedded dialogs and a pointer to the latest host, sizes each host to
 * cover the parent and raises it on demand. Count and host are kept apart: closing an older host
 * still lowers the count while the pointer stays on the newer one.
 */
#include "ui/editor/common/DialogTracker.h"

#include "ui/toolkit/EmbeddedDialog.h"

DialogTracker::DialogTracker (juce::Component& parentToCover)
    : parent (parentToCover)
{
}

void DialogTracker::dialogOpened (juce::Component* newHost)
{
    // A host deleted elsewhere reads back as null through getComponent rather than dangling.
    host = newHost;
    count.fetch_add (1);

    if (newHost != nullptr)
    {
        newHost->setBounds (parent.getLocalBounds());
        newHost->toFront (true);

        // Only what is on screen can take the focus (an editor a host has not shown yet is not).
        if (newHost->isShowing())
            newHost->grabKeyboardFocus();
    }
}

void DialogTracker::dialogClosed (juce::Component* closingHost)
{
    // Only the tracked host is forgotten; closing any other host leaves the pointer as it is.
    if (closingHost != nullptr && closingHost == host.getComponent())
        host = nullptr;

    // Never below zero, even for a close without an open.
    auto current = count.load();

    // On failure compare_exchange_weak reloads current and retries, so a concurrent change is not
    // lost; 3 becomes 2, 1 becomes 0 and 0 stays 0.
    while (! count.compare_exchange_weak (current, current <= 1 ? 0 : current - 1))
    {
    }
}

int DialogTracker::openDialogCount() const
{
    return count.load();
}

juce::Component* DialogTracker::dialogHost() const
{
    return host.getComponent();
}

void DialogTracker::bringOpenDialogToFront()
{
    // Both a positive count and a host that still exists are needed.
    if (count.load() > 0)
        if (auto* openHost = host.getComponent())
            openHost->toFront (true);
}

void DialogTracker::fitOpenDialogToParent()
{
    if (count.load() > 0)
        if (auto* openHost = host.getComponent())
        {
            openHost->setBounds (0, 0, parent.getWidth(), parent.getHeight());
            openHost->toFront (true);
        }
}

void DialogTracker::freeOpenDialogs()
{
    // Walks backwards so removing a child does not shift the indices still to visit; only
    // EmbeddedDialogHost children are removed and deleted.
    for (int i = parent.getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (parent.getChildComponent (i)))
        {
            parent.removeChildComponent (dialog);
            delete dialog;
        }

    // Every host has just been deleted, so the pointer and count are reset whatever they held.
    host = nullptr;
    count = 0;
}
