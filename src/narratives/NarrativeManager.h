#pragma once
#include "narratives/NarrativeReference.h"

#include <osg/Node>
#include <osg/observer_ptr>
#include <osgViewer/View>

namespace osgNewWidget
{
class Canvas;
}
class NarrativeEditor;
class NarrativeListEditor;
class NarrativePlayer;

/** The one way to narratives for the rest of the program: owns the list bar and the player, puts
    the listed narratives into the model before a ".peram" file is written and takes them back
    after one is read, reads and writes ".nar" files, and answers for the bars' visibility. */
class NarrativeManager
{
public:
    /** The one manager, set by the constructor; the player and the key handler reach it here. */
    static NarrativeManager* instance;

    NarrativeManager();
    ~NarrativeManager();
    NarrativeManager(const NarrativeManager&) = delete;
    NarrativeManager& operator=(const NarrativeManager&) = delete;

    /** Builds the list bar and the player and adds the 'p' key handler to the view, once the
        widget manager and its canvases exist. */
    void init(osgViewer::View* view);

    /** Before a ".peram" write: narratives no longer listed leave the root; every listed one is
        locked and becomes a child unless it is one already. */
    void storeInModel(osg::Node* modelRoot);
    /** After a read: the list holds the root's narratives in child order; playback stops and the
        player forgets the old model's narrative. */
    void loadFromModel(osg::Node* modelRoot);
    /** After an added model: its narratives join the end of the list. */
    void appendFromModel(osg::Node* addedRoot);

    void exportNarrative();
    void importNarrative();
    /** Writes the reference's narrative to its file (atomically); false after a message. */
    bool saveNarrativeFile(NarrativeReference* reference);
    /** Reads the reference's file into its narrative; false after a message, the reference then
        holds none. */
    bool loadNarrativeFile(NarrativeReference* reference);
    /** Gives the overlay items of every node their parent canvas again (a stored item has none). */
    void relinkNarrativeOverlays(Narrative* narrative);
    void relinkOverlay(osgNewWidget::Canvas* canvas);

    /** A narrative left the list: unless another entry still holds it, the player, the editor
        bar and the overlay on screen let go of it, as at a model load. */
    void narrativeDeleted(Narrative* narrative);

    /** Whether a narrative bar is attached to the head-up display and shown. */
    bool isBarVisible() const;
    void hideBars();
    void showBars();
    void hideBarsAndToggles();
    void showBarsAndToggles();
    void setBarsEnabled(bool enabled);
    void setPlayingColours(bool playing);

    /** The narrative the editing side shows; it selects its first node. */
    void showInEditor(NarrativeReference* reference);
    /** Gives the player the narrative and shows it. */
    void openInEditor(NarrativeReference* reference);
    /** Shows the narrative the player moved on to. */
    void switchNarrative(NarrativeReference* reference);
    /** Back from the editor bar to the list bar (both slide sideways). */
    void showList();
    /** Sets the shown narrative's selection. */
    void selectInEditor(int index, bool onTransition);
    void setNarrative(NarrativeReference* reference);
    void play();
    void stop();
    bool isPlaying() const;
    void jumpToSelection(int index, bool onTransition);
    /** Ground following of the navigation is suspended while a narrative flies the camera. */
    void setGroundFollowSuspended(bool suspended);

    osgViewer::View* getView() const { return _view.get(); }

    NarrativeListEditor* listEditor = nullptr;
    NarrativeEditor* editor = nullptr;
    NarrativePlayer* player = nullptr;

private:
    bool barsSliding() const;
    /** The list bar in place at once, the editor bar detached and empty. */
    void returnToList();
    float uiWidth() const;

    osg::observer_ptr<osgViewer::View> _view;
    osg::ref_ptr<Narrative> _shown;
    bool _queryInstalled = false;
    bool _overlayHookInstalled = false;
};
