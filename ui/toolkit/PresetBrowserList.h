#pragma once

#include "ui/toolkit/HoverListBox.h"

#include <functional>
#include <map>
#include <vector>

/** One row of the preset browser. The editor builds the rows; the list draws them. */
struct PresetListEntry
{
    enum Kind
    {
        folderHeader = 0,
        preset = 1,
        separator = 2,
        saveRow = 3,
        deleteRow = 4
    };

    int kind = preset;
    juce::String id;      // folder header: the folder's key (may be empty); preset: the preset id
    juce::String label;   // shown for folder headers and presets
    bool current = false; // the preset loaded in the live compare slot
};

namespace VelquinDialog
{
    /** The preset browser's content for a call-out box: presets grouped under folder headers that
        fold open and shut, then a separator, "Save Preset" and "Delete Current Preset". It sizes
        itself (and its box) to at most ten rows and reports clicks; the owner acts on them and
        closes the box from onDismiss. Folder expansion lives in the owner's map when one is given,
        so it survives between openings; a folder never seen counts as expanded. */
    class PresetCalloutContent : public juce::Component,
                                 public juce::ListBoxModel,
                                 private juce::Timer
    {
    public:
        PresetCalloutContent (std::vector<PresetListEntry> rows,
                              std::function<void (const juce::String&)> onChoose,
                              std::function<void()> onSave,
                              std::function<void()> onDelete,
                              bool canDelete,
                              std::map<juce::String, bool>* expandedFolders,
                              std::function<void()> onDismiss);
        ~PresetCalloutContent() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        int getNumRows() override;
        void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

        /** Where the call-out box's top-left corner goes, and the width of content and box. */
        void setAnchor (int x, int y, int width);

        bool isFolderExpanded (const PresetListEntry& header) const;
        void toggleFolder (const PresetListEntry& header);
        void rebuildVisibleRows();
        void fitToContent();

        /** The delayed step of fitToContent: puts the call-out box back at the anchor 1 ms after a
            resize, once the box has re-placed itself. */
        void timerCallback() override;

        static void drawTickMark (juce::Graphics& g, float x, float y, float w, float h);
        static void drawFolderIcon (juce::Graphics& g, float x, float y, float w, float h, float alpha);

        const std::vector<PresetListEntry>& getVisibleRows() const noexcept { return visibleRows; }
        HoverListBox& getList() noexcept { return list; }

        std::function<void()> onDismiss;
        std::function<void (const juce::String&)> onChoose;
        std::function<void()> onSave;
        std::function<void()> onDelete;

    private:
        std::vector<PresetListEntry> visibleRows;
        std::vector<PresetListEntry> allRows;
        std::map<juce::String, bool>* expandedFolders = nullptr;
        std::map<juce::String, bool> ownExpandedFolders;
        bool canDelete = false;
        int anchorX = -1, anchorY = -1;
        int preferredWidth = 0;
        bool scrollToCurrentPending = false;
        juce::String lastToggledFolder;
        juce::Component::SafePointer<juce::CallOutBox> pendingBox;
        juce::Point<int> pendingAnchor;
        HoverListBox list;

        std::map<juce::String, bool>& folderMap();
        const std::map<juce::String, bool>& folderMap() const;
        int firstVisibleCurrentPreset() const;
        void selectCurrentPresetOrNothing();

        static void dismiss (juce::Component::SafePointer<PresetCalloutContent> content);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
    };
} // namespace VelquinDialog
