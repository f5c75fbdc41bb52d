/*
 * The editor bar for one narrative, built on NarrativeBarBase. buildBar adds "<", "+", "-", "Edit"
 * and a hidden "Locked" label. showNarrative or openNarrative points the bar at a
 * NarrativeReference, and rebuildStrip fills the strip in playing order with one item per node and
 * one per joining transition. Event type 1 runs the buttons, or selects a strip item and moves the
 * camera there; type 4 on an item opens the pause-and-stay dialog for a node or the duration
 * dialog for a transition. A new node takes the camera's current matrix and asks CaptureService
 * for a thumbnail; each pending request stays in _thumbnails until its picture arrives, and the
 * strip is rebuilt then.
 */
#include "narratives/NarrativeEditor.h"

#include "common/CaptureService.h"
#include "common/MessageDialog.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NodeEditDialog.h"
#include "narratives/NodeThumbnailRequest.h"
#include "narratives/TransitionEditDialog.h"
#include "overlays/OverlayManager.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <osg/Notify>
#include <osgGA/CameraManipulator>

#include <algorithm>

NarrativeEditor::NarrativeEditor(NarrativeManager* manager) : NarrativeBarBase(manager) {}

NarrativeEditor::~NarrativeEditor()
{
    // A picture still to come would call back into an editor that is gone; the bars come back
    // without it.
    for (const osg::ref_ptr<NodeThumbnailRequest>& request : _thumbnails)
        CaptureService::instance()->stop(request.get());
    if (!_thumbnails.empty() && uiCanvas()) uiCanvas()->show();
}

void NarrativeEditor::buildBar()
{
    createBar();
    const float h = barHeight();
    // Example: h = 100 puts these buttons at y = 50, above the play row that createBar put at 17.
    const float y = h * 0.66f - 16.f;
    _backButton = makeButton("<", osg::Vec2f(10.f, y));
    _addButton = makeButton("+", osg::Vec2f(60.f, y));
    _removeButton = makeButton("-", osg::Vec2f(90.f, y));
    _editButton = makeButton("Edit", osg::Vec2f(120.f, y), osg::Vec2f(40.f, 26.f));
    for (PRLabel* button : {_backButton.get(), _addButton.get(), _removeButton.get(), _editButton.get()})
        _panel->addWidget(button);
    _lockedLabel = makeButton("Locked", osg::Vec2f(70.f, y), osg::Vec2f(70.f, 26.f));
    // With its handler removed, "Locked" is a plain label that triggers nothing.
    _lockedLabel->setEventHandler(nullptr);
    _lockedLabel->setTextColor(osg::Vec4f(1.f, 0.f, 0.f, 0.6f));
    _panel->addWidget(_lockedLabel.get());
    _lockedLabel->hide();
    // Each scroll step moves the strip by half the bar height plus 36, so h = 100 gives 86.
    _strip->setScrollStep(h / 2.f + 36.f);
}

void NarrativeEditor::showNarrative(NarrativeReference* reference)
{
    _reference = reference;
    Narrative* narrative = getNarrative();
    // A locked narrative hides add, remove and edit and shows "Locked" instead, while "<", ">" and
    // "||" stay. With no narrative the buttons show.
    const bool locked = narrative && narrative->getLock();
    for (PRLabel* button : {_addButton.get(), _removeButton.get(), _editButton.get()})
        locked ? button->hide() : button->show();
    locked ? _lockedLabel->show() : _lockedLabel->hide();
    rebuildStrip();
}

void NarrativeEditor::openNarrative(NarrativeReference* reference)
{
    // An attached bar keeps its current narrative; showNarrative is the call that switches it in
    // place.
    if (isAttached()) return;
    showNarrative(reference);
    attachBar();
}

void NarrativeEditor::reset()
{
    // Cancelling first removes the running animations, so no slide's end can come back later to
    // anchor a detached bar.
    cancelSideSlide();
    detachBar();
    _reference = nullptr;
    _items.clear();
    if (_strip.valid()) _strip->clear();
}

void NarrativeEditor::addNodeItem(NarrativeNode* node)
{
    osg::ref_ptr<PRLabel> item = makeButton(node->getName(), osg::Vec2f(0.f, 0.f), osg::Vec2f(120.f, 80.f));
    if (osg::Image* thumbnail = node->getThumbnail()) item->setImage(thumbnail);
    // The size is set again after setImage, so the item stays 120 x 80 whatever the image does to
    // it.
    item->setSize(osg::Vec2f(120.f, 80.f));
    item->setBgColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    _strip->addWidget(item.get());
    _items.push_back(item);
}

void NarrativeEditor::addTransitionItem()
{
    osg::ref_ptr<PRLabel> item = makeButton("", osg::Vec2f(0.f, 0.f), osg::Vec2f(16.f, 16.f));
    _strip->addWidget(item.get());
    _items.push_back(item);
}

void NarrativeEditor::setItemHighlight(int index, bool onTransition, bool on)
{
    if (index < 0) return;
    // Strip items alternate node and transition, so node i is item 2i and its transition is item
    // 2i + 1; transition 2 is item 5. The last node has no transition item, so a selection on that
    // transition highlights nothing.
    const std::size_t i = static_cast<std::size_t>(index) * 2 + (onTransition ? 1 : 0);
    if (i < _items.size()) _items[i]->setBorderHighlight(on);
}

void NarrativeEditor::rebuildStrip()
{
    _strip->clear();
    _items.clear();
    Narrative* narrative = getNarrative();
    if (!narrative) return;
    const unsigned int n = narrative->getNumNodes();
    for (unsigned int i = 0; i < n; ++i)
    {
        addNodeItem(narrative->getNode(i));
        // Only transitions between two nodes get an item; the spare after the last node is never
        // shown.
        if (i + 1 < n) addTransitionItem();
    }
    setItemHighlight(narrative->getSelectionIndex(), narrative->getSelectionOnTransition(), true);
    // While a narrative plays, the player puts the camera and the overlay.
    if (!_manager || !_manager->isPlaying()) jumpToCurrentSelection();
}

void NarrativeEditor::findItem(const osgNewWidget::Widget* widget, int& index, bool& onTransition) const
{
    index = -1;
    onTransition = false;
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].get() == widget)
        {
            // This is the inverse of setItemHighlight's mapping: item 5 gives index 2 on a
            // transition.
            index = static_cast<int>(i / 2);
            onTransition = (i % 2) == 1;
            return;
        }
}

void NarrativeEditor::unhighlightSelection()
{
    if (Narrative* narrative = getNarrative())
        setItemHighlight(narrative->getSelectionIndex(), narrative->getSelectionOnTransition(), false);
}

void NarrativeEditor::select(int index, bool onTransition)
{
    Narrative* narrative = getNarrative();
    if (!narrative) return;
    // The old item is found from the selection itself, so it must be unhighlighted before the
    // selection changes.
    unhighlightSelection();
    narrative->setSelection(index, onTransition);
    setItemHighlight(narrative->getSelectionIndex(), narrative->getSelectionOnTransition(), true);
}

void NarrativeEditor::selectFirstNode()
{
    Narrative* narrative = getNarrative();
    if (narrative && narrative->getNumNodes() > 0) select(0, false);
}

void NarrativeEditor::jumpToCurrentSelection()
{
    Narrative* narrative = getNarrative();
    if (!narrative || !_manager) return;
    _manager->jumpToSelection(narrative->getSelectionIndex(), narrative->getSelectionOnTransition());
    _manager->setGroundFollowSuspended(true);
}

void NarrativeEditor::addNode()
{
    Narrative* narrative = getNarrative();
    if (!narrative) return;
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    // The thumbnail request goes out before the view matrix is copied; the picture itself comes
    // from a later frame, as the log line says.
    captureThumbnail(node.get());
    if (osgViewer::View* view = _manager ? _manager->getView() : nullptr)
        if (osgGA::CameraManipulator* manipulator = view->getCameraManipulator())
            node->setViewMatrix(manipulator->getMatrix());
    // insertNode places the node after the selection (at 0 when nothing is selected) and selects
    // it. The strip is rebuilt when the thumbnail arrives, not here.
    narrative->insertNode(narrative->getSelectionIndex(), node.get(), new NarrativeTransition);
}

void NarrativeEditor::deleteNode()
{
    // Holding a ref_ptr keeps the narrative alive through the modal question, even if the
    // reference lets it go meanwhile.
    osg::ref_ptr<Narrative> narrative = getNarrative();
    // Only a selected node can be deleted; with a transition selected the call does nothing.
    if (!narrative.valid() || narrative->getSelectionIndex() < 0 || narrative->getSelectionOnTransition()) return;
    // Playback must not step a node list that shrinks under it.
    if (_manager) _manager->stop();
    // Declining leaves the narrative unchanged, but playback has already stopped.
    if (!MessageDialog().show("Delete node?", MESSAGE_YES_NO)) return;
    // The answer may come after the narrative left the bar (a model loaded meanwhile).
    if (narrative.get() != getNarrative()) return;
    const int index = narrative->getSelectionIndex();
    // The index is checked again because the selection may have changed while the question was
    // open.
    if (index < 0 || index >= static_cast<int>(narrative->getNumNodes())) return;
    narrative->removeNode(index);
    // The last node gone: nothing to jump to, and its overlay must not stay.
    if (narrative->getNumNodes() == 0 && OverlayManager::instance) OverlayManager::instance->hide(false);
    // rebuildStrip also moves the camera to the new selection, unless a narrative is playing.
    rebuildStrip();
}

void NarrativeEditor::editNode(int index)
{
    osg::ref_ptr<Narrative> narrative = getNarrative();
    if (!narrative.valid() || index < 0 || index >= static_cast<int>(narrative->getNumNodes())) return;
    osg::ref_ptr<NarrativeNode> node = narrative->getNode(index);
    NodeEditDialog dialog;
    dialog.setValue(node->getPause());
    dialog.setStay(node->getStay());
    if (!dialog.showModal()) return;
    float pause = node->getPause();
    // The pause is replaced only when getValue reports success; the stay flag is taken from the
    // dialog either way.
    if (dialog.getValue(pause)) node->setPause(pause);
    node->setStay(dialog.getStay());
}

void NarrativeEditor::editTransition(int index)
{
    osg::ref_ptr<Narrative> narrative = getNarrative();
    if (!narrative.valid() || index < 0 || index >= static_cast<int>(narrative->getNumNodes())) return;
    osg::ref_ptr<NarrativeTransition> transition = narrative->getTransition(index);
    TransitionEditDialog dialog;
    dialog.setValue(transition->getDuration());
    if (!dialog.showModal()) return;
    float duration = transition->getDuration();
    // The duration is replaced only when getValue reports success; otherwise the old one stays.
    if (dialog.getValue(duration)) transition->setDuration(duration);
}

void NarrativeEditor::startOverlayEditing()
{
    Narrative* narrative = getNarrative();
    OverlayManager* overlays = OverlayManager::instance;
    if (!narrative || !overlays || narrative->getSelectionIndex() < 0 || narrative->getSelectionOnTransition()) return;
    NarrativeNode* node = narrative->getNode(static_cast<unsigned int>(narrative->getSelectionIndex()));
    // The toolbar edits the overlay it holds: that must be this node's, and not fading out.
    if (overlays->getCurrentNode() != node || overlays->isFading()) overlays->show(node, false);
    overlays->startEditing();
}

void NarrativeEditor::captureThumbnail(NarrativeNode* node)
{
    if (!node) return;
    OSG_ALWAYS << "Capture next frame" << std::endl;
    // The callback captures this, so the request is kept until thumbnailArrived erases it, and the
    // destructor stops any still held.
    _thumbnails.push_back(NodeThumbnailRequest::start(CaptureService::instance(), node,
                                                      [this](NarrativeNode* arrived) { thumbnailArrived(arrived); }));
}

void NarrativeEditor::recaptureThumbnail()
{
    Narrative* narrative = getNarrative();
    if (!narrative || narrative->getSelectionIndex() < 0 || narrative->getSelectionOnTransition()) return;
    captureThumbnail(narrative->getNode(static_cast<unsigned int>(narrative->getSelectionIndex())));
}

void NarrativeEditor::thumbnailArrived(NarrativeNode* node)
{
    // Only the first request for the node is erased, so a node captured twice keeps one entry
    // until its second picture arrives.
    auto found = std::find_if(_thumbnails.begin(), _thumbnails.end(),
                              [&](const osg::ref_ptr<NodeThumbnailRequest>& r) { return r->getNode() == node; });
    if (found != _thumbnails.end()) _thumbnails.erase(found);
    rebuildStrip();
}

void NarrativeEditor::handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // The base class handles the toggle first, and nothing below acts on the toggle.
    NarrativeBarBase::handleEvent(widget, event);
    // While the overlay toolbar is editing, the bar's buttons and items do nothing.
    if (OverlayManager::instance && OverlayManager::instance->isEditing()) return;
    if (!widget || widget == _toggle.get()) return;
    int index = -1;
    bool onTransition = false;
    findItem(widget, index, onTransition);
    // Buttons respond whether or not the bar is enabled; selecting a strip item needs _enabled,
    // and the type 4 edit dialogs do not.
    if (event.type == 1)
    {
        if (widget == _addButton.get())
            addNode();
        else if (widget == _removeButton.get())
            deleteNode();
        else if (widget == _backButton.get())
        {
            if (_manager) _manager->showList();
        }
        else if (widget == _playButton.get())
        {
            if (_manager) _manager->play();
        }
        else if (widget == _stopButton.get())
        {
            if (_manager) _manager->stop();
        }
        else if (widget == _editButton.get())
            startOverlayEditing();
        else if (index >= 0 && _enabled)
        {
            select(index, onTransition);
            jumpToCurrentSelection();
        }
    }
    else if (event.type == 4 && index >= 0)
        onTransition ? editTransition(index) : editNode(index);
}
