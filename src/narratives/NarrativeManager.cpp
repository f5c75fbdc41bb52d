/*
 * Ties the two narrative bars, the player and the overlay editor together through one instance.
 * init makes the list bar, the editor bar and the player, and installs the overlay's
 * finished-editing hook and the widget manager's bar query; the destructor removes both again.
 * Narratives move between a model's root group and the list bar's NarrativeList: loadFromModel and
 * appendFromModel take them from the model, and storeInModel writes the listed ones back, locked.
 * _shown holds the narrative the editor is showing, and a model load or a deletion clears a
 * dropped narrative from the player, the editor and the overlay editor.
 */
#include "narratives/NarrativeManager.h"

#include "narratives/NarrativeEditor.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativePlayer.h"
#include "narratives/NarrativePlayerEventHandler.h"

#include "common/AtomicFileWriter.h"
#include "common/MessageDialog.h"
#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "loading/ReadableFile.h"
#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "overlays/OverlayManager.h"
#include "overlays/PRCanvas.h"
#include "widgets/Canvas.h"
#include "widgets/WidgetManager.h"

#include <osg/Group>
#include <osg/Notify>

#include <algorithm>
#include <unistd.h>
#include <vector>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
NarrativeManager* NarrativeManager::instance = nullptr;

namespace
{
void showMessage(const std::string& text) { MessageDialog().show(text, MESSAGE_OK); }

// Only direct children of a group are visited; a null root or a root that is not a group gives
// nothing.
template <typename F> void forEachNarrativeChild(osg::Node* root, F f)
{
    osg::Group* group = root ? root->asGroup() : nullptr;
    if (!group) return;
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
        if (Narrative* narrative = dynamic_cast<Narrative*>(group->getChild(i))) f(narrative);
}
} // namespace

NarrativeManager::NarrativeManager() { instance = this; }

NarrativeManager::~NarrativeManager()
{
    // The hook and the query both capture this, so they are removed before the bars are deleted,
    // and no later callback reaches a deleted manager or editor.
    if (player) player->stop();
    if (_queryInstalled) osgNewWidget::WidgetManager::instance()->setNarrativeBarQuery(nullptr);
    if (_overlayHookInstalled && OverlayManager::instance) OverlayManager::instance->setFinishedEditingHook(nullptr);
    delete editor;
    editor = nullptr;
    delete listEditor;
    listEditor = nullptr;
    delete player;
    player = nullptr;
    if (instance == this) instance = nullptr;
}

void NarrativeManager::init(osgViewer::View* view)
{
    _view = view;
    // The bars and the player are each made once; a later init call only sets the view and
    // installs the hooks and the query again.
    if (!listEditor)
    {
        listEditor = new NarrativeListEditor(this);
        listEditor->buildBar();
    }
    if (!editor)
    {
        editor = new NarrativeEditor(this);
        editor->buildBar();
    }
    if (OverlayManager::instance)
    {
        // The overlay's "Done" brings a new picture of the stop that was edited.
        OverlayManager::instance->setFinishedEditingHook([this] {
            if (editor) editor->recaptureThumbnail();
        });
        _overlayHookInstalled = true;
    }
    if (!player) player = new NarrativePlayer(view);
    if (view) view->addEventHandler(new NarrativePlayerEventHandler);
    // The widget manager asks through this query whether either bar is on screen.
    osgNewWidget::WidgetManager::instance()->setNarrativeBarQuery([this] { return isBarVisible(); });
    _queryInstalled = true;
}

void NarrativeManager::storeInModel(osg::Node* modelRoot)
{
    osg::Group* root = modelRoot ? modelRoot->asGroup() : nullptr;
    if (!root || !listEditor) return;
    const NarrativeList& list = listEditor->getList();
    auto listed = [&](const Narrative* narrative) {
        for (const osg::ref_ptr<NarrativeReference>& entry : list.getEntries())
            if (entry->getNarrative() == narrative) return true;
        return false;
    };
    // Children are walked from the last one back, so removing child i does not shift any child
    // still to be visited.
    for (unsigned int i = root->getNumChildren(); i-- > 0;)
    {
        const Narrative* narrative = dynamic_cast<const Narrative*>(root->getChild(i));
        // A narrative that has been taken out of the list is dropped from the model as well.
        if (narrative && !listed(narrative)) root->removeChildren(i, 1);
    }
    bool newlyLocked = false;
    for (const osg::ref_ptr<NarrativeReference>& entry : list.getEntries())
    {
        Narrative* narrative = entry->getNarrative();
        if (!narrative) continue;
        // Each listed narrative is stored locked; newlyLocked records whether any of them was
        // unlocked until now.
        newlyLocked = newlyLocked || !narrative->getLock();
        narrative->setLock(true);
        // containsNode looks at the root's direct children, so a narrative that is already there
        // is not added twice.
        if (!root->containsNode(narrative)) root->addChild(narrative);
    }
    // The cards say "LOCK" from now on, not only after whatever rebuilds them next.
    if (newlyLocked) listEditor->rebuildCards();
}

void NarrativeManager::loadFromModel(osg::Node* modelRoot)
{
    // The player's narrative and its steps belong to the model that is going away.
    if (player) player->forgetNarrative();
    _shown = nullptr;
    // Nobody goes on editing a narrative that is no longer listed.
    returnToList();
    if (OverlayManager* overlays = OverlayManager::instance)
    {
        // Any overlay editing is ended and the overlay is hidden, since its node may belong to the
        // old model.
        overlays->finishEditing();
        overlays->hide(false);
    }
    if (!listEditor) return;
    listEditor->clearList();
    // The list is emptied first, so after a load it holds only the new model's narratives.
    appendFromModel(modelRoot);
}

void NarrativeManager::appendFromModel(osg::Node* addedRoot)
{
    if (!listEditor) return;
    std::vector<osg::ref_ptr<Narrative>> taken;
    forEachNarrativeChild(addedRoot, [&](Narrative* narrative) {
        // Each entry has an empty file name and becomes current as it is added, so the model's
        // last narrative ends up current.
        listEditor->addReference(new NarrativeReference(std::string(), narrative));
        taken.push_back(narrative);
    });
    // Overlays are relinked only after every narrative has been added to the list.
    for (const osg::ref_ptr<Narrative>& narrative : taken) relinkNarrativeOverlays(narrative.get());
}

void NarrativeManager::exportNarrative()
{
    if (listEditor) listEditor->exportNarrative();
}

void NarrativeManager::importNarrative()
{
    if (listEditor) listEditor->importNarrative();
}

bool NarrativeManager::saveNarrativeFile(NarrativeReference* reference)
{
    if (!reference || !reference->getNarrative()) return false;
    const std::string& path = reference->getFilename();
    AtomicFileWriter file(path);
    // Creating the file, writing the narrative and committing can each fail; each failure shows a
    // message with the writer's reason and returns false.
    if (!file.create() || !file.stream())
    {
        MessageDialog::showFailure("Error opening file " + path + " for write.", file.failureReason());
        return false;
    }
    if (!writeNodeStream(*reference->getNarrative(), file.stream(), false) || !file.commit())
    {
        MessageDialog::showFailure("Error saving narrative: " + path, file.failureReason());
        return false;
    }
    return true;
}

bool NarrativeManager::loadNarrativeFile(NarrativeReference* reference)
{
    if (!reference) return false;
    // The reference is emptied first, so every failure leaves it without a narrative, which
    // importNarrative relies on to add nothing.
    reference->setNarrative(nullptr);
    const std::string& path = reference->getFilename();
    unsigned long long size = 0;
    std::string reason;
    // The path is opened only to check that it can be read as a regular file; the descriptor is
    // closed at once and the content is read afterwards by path.
    const int fd = ReadableFile::openRegular(path, size, reason);
    if (fd < 0)
    {
        showMessage("Error opening file " + path + " for read.");
        return false;
    }
    ::close(fd);
    std::string data;
    ModelFileReader::Result result;
    // The read is limited to maxStreamBytes; if it fails, result keeps its initial values apart
    // from the detail readAll wrote.
    if (ReadableFile::readAll(path, ModelFileReader::maxStreamBytes(), data, result.detail))
        result = ModelFileReader::readPeramBytes(std::move(data));
    // The cast gives null when the file's node is of another type.
    osg::ref_ptr<Narrative> narrative = dynamic_cast<Narrative*>(result.node.get());
    if (result.status != ModelFileReader::READ_OK || !narrative.valid())
    {
        std::string detail = result.detail;
        // When no detail was given, a node of another type is reported as "the file holds no
        // narrative" and no node at all as "the file could not be read".
        if (detail.empty()) detail = result.node.valid() ? "the file holds no narrative" : "the file could not be read";
        OSG_WARN << path << ": " << detail << std::endl;
        showMessage("Error loading narrative: " + path + "\n" + detail);
        return false;
    }
    reference->setNarrative(narrative.get());
    // A narrative read from a file has its overlays relinked before it is used.
    relinkNarrativeOverlays(narrative.get());
    return true;
}

void NarrativeManager::relinkNarrativeOverlays(Narrative* narrative)
{
    if (!narrative) return;
    for (const osg::ref_ptr<NarrativeNode>& node : narrative->getNodes())
        if (PRCanvas* canvas = node->findOverlayCanvas()) relinkOverlay(canvas);
}

void NarrativeManager::relinkOverlay(osgNewWidget::Canvas* canvas)
{
    // Without recursion: canvases from a file may nest as deep as the file is long.
    std::vector<osgNewWidget::Canvas*> pending;
    if (canvas) pending.push_back(canvas);
    std::vector<const osgNewWidget::Canvas*> done;
    while (!pending.empty())
    {
        osgNewWidget::Canvas* current = pending.back();
        pending.pop_back();
        if (std::find(done.begin(), done.end(), current) != done.end()) continue;
        done.push_back(current);
        for (osgNewWidget::Widget* widget : current->getWidgets())
        {
            // Each widget is pointed back at the canvas holding it.
            widget->setParentCanvas(current);
            // Handlers are not stored: without this an item read from a file is dead to the editor.
            if (OverlayManager::isTextItem(widget) || OverlayManager::isImageItem(widget))
                widget->setEventHandler(OverlayManager::instance);
            // Inner canvases are queued and walked in turn, to any depth.
            if (osgNewWidget::Canvas* inner = dynamic_cast<osgNewWidget::Canvas*>(widget)) pending.push_back(inner);
        }
    }
}

void NarrativeManager::narrativeDeleted(Narrative* narrative)
{
    if (!narrative) return;
    // When another entry still holds the same narrative, nothing is cleared.
    if (listEditor)
        for (const osg::ref_ptr<NarrativeReference>& entry : listEditor->getList().getEntries())
            if (entry->getNarrative() == narrative) return;
    // As at a model load: 'p' must not play what the list no longer holds.
    if (player && player->getNarrative() == narrative) player->forgetNarrative();
    if (editor && editor->getNarrative() == narrative) returnToList();
    if (_shown.get() == narrative) _shown = nullptr;
    OverlayManager* overlays = OverlayManager::instance;
    // The overlay editor is closed only when the node it is editing belongs to the deleted
    // narrative.
    if (!overlays || !overlays->getCurrentNode()) return;
    for (const osg::ref_ptr<NarrativeNode>& node : narrative->getNodes())
        if (node.get() == overlays->getCurrentNode())
        {
            overlays->finishEditing();
            overlays->hide(false);
            return;
        }
}

bool NarrativeManager::isBarVisible() const
{
    // A bar counts as visible only when it is both attached and shown.
    return (listEditor && listEditor->isAttached() && listEditor->isShown()) ||
           (editor && editor->isAttached() && editor->isShown());
}

void NarrativeManager::hideBars()
{
    if (editor) editor->hideBar();
    if (listEditor) listEditor->hideBar();
}

void NarrativeManager::showBars()
{
    if (editor) editor->showBar();
    if (listEditor) listEditor->showBar();
}

void NarrativeManager::hideBarsAndToggles()
{
    // Both bars are cast to the base class so that the braced list has one element type.
    for (NarrativeBarBase* bar : {static_cast<NarrativeBarBase*>(editor), static_cast<NarrativeBarBase*>(listEditor)})
        if (bar)
        {
            bar->hideBar();
            bar->hideToggle();
        }
}

void NarrativeManager::showBarsAndToggles()
{
    if (editor) editor->showBar();
    if (listEditor) listEditor->showBar();
    if (editor) editor->showToggle();
    if (listEditor) listEditor->showToggle();
}

void NarrativeManager::setBarsEnabled(bool enabled)
{
    if (listEditor) listEditor->setEnabled(enabled);
    if (editor) editor->setEnabled(enabled);
}

void NarrativeManager::setPlayingColours(bool playing)
{
    if (editor) editor->setPlayingColours(playing);
    if (listEditor) listEditor->setPlayingColours(playing);
}

void NarrativeManager::showInEditor(NarrativeReference* reference)
{
    _shown = reference ? reference->getNarrative() : nullptr;
    // The narrative that plays keeps its place: its selection is where playback stands.
    const bool playingIt = _shown.valid() && isPlaying() && player->getNarrative() == _shown.get();
    if (editor)
    {
        // While it plays, the editor is switched only if it shows a different narrative, and its
        // selection is left where playback stands.
        if (!playingIt || editor->getNarrative() != _shown.get()) editor->showNarrative(reference);
        if (!playingIt) editor->selectFirstNode();
    }
    else if (!playingIt && _shown.valid() && _shown->getNumNodes() > 0)
        _shown->setSelection(0, false);
}

bool NarrativeManager::barsSliding() const
{
    return (listEditor && listEditor->isSliding()) || (editor && editor->isSliding());
}

void NarrativeManager::openInEditor(NarrativeReference* reference)
{
    // A second slide while one runs would leave no bar once the first one detaches its bar.
    if (barsSliding()) return;
    setNarrative(reference);
    _shown = reference ? reference->getNarrative() : nullptr;
    // The player and _shown are set even when the editor is already attached; in that case there
    // is no slide.
    if (!editor || !listEditor || editor->isAttached()) return;
    const float W = uiWidth();
    // The editor slides in from W to 0 while the list slides out from 0 to -W; with no UI canvas W
    // is 1280.
    editor->openNarrative(reference);
    editor->slideHorizontally(W, 0.f);
    listEditor->slideHorizontally(0.f, -W);
}

void NarrativeManager::showList()
{
    // The reverse of openInEditor: the list is attached and slides from -W to 0 while the editor
    // slides from 0 out to W.
    if (barsSliding() || !editor || !listEditor || listEditor->isAttached()) return;
    const float W = uiWidth();
    listEditor->attachBar();
    listEditor->slideHorizontally(-W, 0.f);
    editor->slideHorizontally(0.f, W);
}

void NarrativeManager::returnToList()
{
    if (editor) editor->reset();
    if (!listEditor) return;
    // No slide here: the list bar is attached at once and any sideways slide it had is cancelled.
    listEditor->attachBar();
    listEditor->cancelSideSlide();
}

float NarrativeManager::uiWidth() const
{
    osgNewWidget::Canvas* ui = osgNewWidget::WidgetManager::instance()->getUiCanvas();
    return ui ? ui->getSize().x() : 1280.f;
}

void NarrativeManager::switchNarrative(NarrativeReference* reference)
{
    _shown = reference ? reference->getNarrative() : nullptr;
    // Changes the editor's narrative in place, with no slide.
    if (editor) editor->switchNarrative(reference);
}

void NarrativeManager::selectInEditor(int index, bool onTransition)
{
    // The selection goes through the editor only when the editor shows _shown, so that the strip's
    // highlight follows; otherwise it is set on the narrative directly.
    if (editor && editor->getNarrative() && editor->getNarrative() == _shown.get())
        editor->select(index, onTransition);
    else if (_shown.valid())
        _shown->setSelection(index, onTransition);
}

void NarrativeManager::setNarrative(NarrativeReference* reference)
{
    if (player) player->setNarrative(reference ? reference->getNarrative() : nullptr);
}

void NarrativeManager::play()
{
    // Ground following is suspended before playback starts; it is not resumed here.
    setGroundFollowSuspended(true);
    if (player) player->play();
}

void NarrativeManager::stop()
{
    if (player) player->stop();
}

bool NarrativeManager::isPlaying() const { return player && player->isPlaying(); }

void NarrativeManager::jumpToSelection(int index, bool onTransition)
{
    if (player) player->jumpToSelection(index, onTransition);
}

void NarrativeManager::setGroundFollowSuspended(bool suspended)
{
    if (!_view.valid()) return;
    // This has an effect only when the view's manipulator is a BexaKeySwitchMatrixManipulator.
    if (BexaKeySwitchMatrixManipulator* keySwitch =
            dynamic_cast<BexaKeySwitchMatrixManipulator*>(_view->getCameraManipulator()))
        keySwitch->setGroundFollowSuspended(suspended);
}
