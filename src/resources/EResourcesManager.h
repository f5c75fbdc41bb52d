#pragma once
#include "resources/EResourcesList.h"
#include "resources/EResourcesListEditor.h"

#include <osg/Node>
#include <osg/ref_ptr>

#include <functional>

/** The embedded resources of the open model as the rest of the program sees them: it takes the
    model's resource list after a load, merges the list of an added model and puts the list back
    under the model root before a model file is written. */
class EResourcesManager
{
public:
    EResourcesManager();
    virtual ~EResourcesManager();
    EResourcesManager(const EResourcesManager&) = delete;
    EResourcesManager& operator=(const EResourcesManager&) = delete;

    /** Every resource of the model; after a load the very list object under the model root. */
    EResourcesList* getMasterList() const { return _masterList.get(); }
    /** The lock as it stood at the last load or merge: whether the editing buttons are hidden.
        Setting the lock at a save does not change it. */
    bool getEditingLocked() const { return _editingLocked; }

    /** After a model was read: the first direct child of `root` that is a resource list becomes the
        master list; without one the master list is a new empty, unlocked list. */
    void loadFromModel(osg::Node* root);
    /** After a model was added: the first resource list among the direct children of the added
        file's `root` is appended (shared); its lock makes the master list locked. */
    void appendFromModel(osg::Node* root);
    /** Before a model file is written: a list that holds resources is locked and, unless it is one
        already, added as the last direct child of `root`. An empty list is not stored. */
    void storeInModel(osg::Node* root);

    /** "&Export Embedded Resource...": the bar writes the master list to a resource file. */
    void exportResources();
    /** "&Import Embedded Resource...": the list of a resource file replaces the master list; where
        the old list is a direct child of `root`, the new one takes its place there, so that the
        next save of the model stores the imported resources. */
    void importResources(osg::Node* root);

    /** Builds the resource bar in the head-up display (set up before) and adds it to the view's
        event handlers; once, at scene set-up. */
    void init();
    /** The bar; null before init. */
    EResourcesListEditor* getEditor() const { return _editor.get(); }

    void showBar();
    void hideBar();
    void showBarAndToggles();
    void hideBarAndToggles();
    void showToggles();
    bool isBarVisible() const;
    /** The bar's visible height: 0 while closed or before init. */
    float getBarHeight() const;

    /** Called after every change of the master list (load, merge), for the bar to rebuild. */
    void setListChangedCallback(std::function<void()> callback) { _listChanged = std::move(callback); }

    /** The first direct child of `root` that is a resource list, or null. */
    static EResourcesList* findList(osg::Node* root);

private:
    void listChanged();

    osg::ref_ptr<EResourcesList> _masterList;
    osg::ref_ptr<EResourcesListEditor> _editor;
    bool _editingLocked = false;
    std::function<void()> _listChanged;
};
