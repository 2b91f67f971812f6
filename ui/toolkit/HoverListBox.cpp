/*
 * Tracks which row of a ListBox is under the mouse. It registers as a mouse listener on the
 * viewport's viewed component, including its nested children, so events from the row components
 * reach this class. Each move, drag or exit sets hoveredRow, or -1 for none, and repaints only the
 * rows that changed; onMouseExit then lets the owner react.
 */
#include "ui/toolkit/HoverListBox.h"

namespace VelquinDialog
{
    HoverListBox::HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel)
        : juce::ListBox (listName, listModel)
    {
        // If the viewport or its viewed component is not there yet, the flag stays false and
        // resized tries again.
        registerWithViewedComponent();
    }

    HoverListBox::~HoverListBox()
    {
        // Only an actual registration is undone, so the listener is never removed twice or from a
        // component it never joined.
        if (registeredAsMouseListener)
            if (auto* rowViewport = getViewport())
                if (auto* viewed = rowViewport->getViewedComponent())
                    viewed->removeMouseListener (this);
    }

    void HoverListBox::registerWithViewedComponent()
    {
        // The flag keeps repeated resizes from adding the same listener more than once.
        if (registeredAsMouseListener)
            return;

        if (auto* rowViewport = getViewport())
        {
            if (auto* viewed = rowViewport->getViewedComponent())
            {
                viewed->addMouseListener (this, true);
                registeredAsMouseListener = true;
            }
        }
    }

    void HoverListBox::resized()
    {
        juce::ListBox::resized();
        registerWithViewedComponent();
    }

    void HoverListBox::updateHoveredRow (const juce::MouseEvent& e)
    {
        // The event comes from a row or the viewed component, so its position is first converted
        // into this list box's coordinates.
        const auto local = e.getEventRelativeTo (this).getPosition();
        auto row = -1;

        // A pointer outside the box horizontally counts as no row.
        if (local.x >= 0 && local.x <= getWidth() - 1)
        {
            auto* rowViewport = getViewport();
            const auto viewY = rowViewport != nullptr ? rowViewport->getViewPositionY() : 0;
            const auto viewportY = rowViewport != nullptr ? rowViewport->getY() : 0;
            const auto numRows = getModel() != nullptr ? getModel()->getNumRows() : 0;

            // The view offset turns a visible y into a content y. For example, with 20 px rows, a
            // viewport at y 0 scrolled to 45 and the mouse at y 10, (10 + 45 - 0) / 20 gives row
            // 2. jmax keeps a zero row height from dividing by zero.
            row = (local.y + viewY - viewportY) / juce::jmax (1, getRowHeight());

            // Rows past the model's count, including any row when there is no model, mean no
            // hover.
            if (row < 0 || row >= numRows)
                row = -1;
        }

        // An unchanged row triggers no repaint, so a steady stream of mouse moves costs nothing.
        if (row == hoveredRow)
            return;

        const auto old = hoveredRow;
        hoveredRow = row;

        if (old >= 0)
            repaintRow (old);

        if (row >= 0)
            repaintRow (row);
    }

    void HoverListBox::mouseMove (const juce::MouseEvent& e)
    {
        updateHoveredRow (e);
    }

    void HoverListBox::mouseDrag (const juce::MouseEvent& e)
    {
        updateHoveredRow (e);
    }

    void HoverListBox::mouseExit (const juce::MouseEvent&)
    {
        if (hoveredRow != -1)
        {
            const auto old = hoveredRow;
            hoveredRow = -1;
            repaintRow (old);
        }

        // A copy, so the handler may replace or clear onMouseExit while it runs.
        if (auto exit = onMouseExit)
            exit();
    }
} // namespace VelquinDialog
