#pragma once
#include "narratives/NarrativeBarBase.h"
#include "narratives/NarrativeReference.h"

#include <osg/ref_ptr>

#include <vector>

class NodeThumbnailRequest;

/**
 * The editing form of the narrative bar: one narrative as a strip of 120 x 80 node pictures with
 * 16 x 16 transition squares between them, "<" back to the list, "+" a node at the camera after
 * the selection, "-" the selected node, "Edit" its overlay, ">" and "||" playback; "Locked"
 * stands in for "+", "-" and "Edit" on a locked narrative. A double click edits a node's pause
 * and stay or a transition's duration.
 */
class NarrativeEditor : public NarrativeBarBase
{
public:
    explicit NarrativeEditor(NarrativeManager* manager);
    ~NarrativeEditor() override;

    /** Builds the bar once; it stays detached until a narrative is opened. */
    void buildBar();

    /** Shows the entry's narrative (the editing buttons by its lock) and rebuilds the strip. */
    void showNarrative(NarrativeReference* reference);
    /** showNarrative and attach, unless the bar is attached already. */
    void openNarrative(NarrativeReference* reference);
    void switchNarrative(NarrativeReference* reference) { showNarrative(reference); }
    /** Detaches the bar and forgets the narrative (a model load). */
    void reset();

    /** The strip from the narrative: node, transition, node, ...; the selection highlighted; the
        camera to the selection, unless a narrative plays (the player puts it then). */
    void rebuildStrip();
    /** The selection an item shows: (i / 2, i odd); (-1, on a node) for no item. */
    void findItem(const osgNewWidget::Widget* widget, int& index, bool& onTransition) const;
    void unhighlightSelection();
    void select(int index, bool onTransition);
    void selectFirstNode();
    void jumpToCurrentSelection();

    /** A node at the camera after the selection; it reaches the strip with its picture. */
    void addNode();
    /** The selected node, after "Delete node?". */
    void deleteNode();
    void editNode(int index);
    void editTransition(int index);
    /** The overlay editor on the selected node's overlay (shown first when another is held). */
    void startOverlayEditing();
    /** A new picture of `node` from the next frame, without the bars. */
    void captureThumbnail(NarrativeNode* node);
    /** A new picture of the selected node (after its overlay was edited). */
    void recaptureThumbnail();

    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;

    Narrative* getNarrative() const { return _reference.valid() ? _reference->getNarrative() : nullptr; }
    NarrativeReference* getReference() const { return _reference.get(); }
    const std::vector<osg::ref_ptr<PRLabel>>& getItems() const { return _items; }
    PRLabel* getBackButton() const { return _backButton.get(); }
    PRLabel* getAddButton() const { return _addButton.get(); }
    PRLabel* getRemoveButton() const { return _removeButton.get(); }
    PRLabel* getEditButton() const { return _editButton.get(); }
    PRLabel* getLockedLabel() const { return _lockedLabel.get(); }
    std::size_t pendingThumbnails() const { return _thumbnails.size(); }

private:
    void addNodeItem(NarrativeNode* node);
    void addTransitionItem();
    void setItemHighlight(int index, bool onTransition, bool on);
    void thumbnailArrived(NarrativeNode* node);

    osg::ref_ptr<PRLabel> _backButton;
    osg::ref_ptr<PRLabel> _addButton;
    osg::ref_ptr<PRLabel> _removeButton;
    osg::ref_ptr<PRLabel> _editButton;
    osg::ref_ptr<PRLabel> _lockedLabel;
    osg::ref_ptr<NarrativeReference> _reference;
    std::vector<osg::ref_ptr<PRLabel>> _items;
    std::vector<osg::ref_ptr<NodeThumbnailRequest>> _thumbnails;
};
