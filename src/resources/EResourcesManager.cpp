/*
 * Keeps the model's resource list in a counted reference as the master list, takes it from or puts
 * it back among the direct children of a model root, and passes each change to the bar and then to
 * the list-changed callback. The bar exists only after init; until then each bar call does
 * nothing, visibility is false and the height is 0.
 */
#include "resources/EResourcesManager.h"

#include "resources/EResourcesInfoCard.h"
#include "widgets/WidgetManager.h"

#include <osg/Group>
#include <osg/observer_ptr>
#include <osgViewer/View>

// The master list starts as an empty unlocked list, so it is never null, even before a model load.
EResourcesManager::EResourcesManager() : _masterList(new EResourcesList) {}

EResourcesManager::~EResourcesManager()
{
    // Without init no handler was added, so there is nothing to remove.
    if (!_editor.valid()) return;
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    if (osgViewer::View* view = widgets->getView()) view->removeEventHandler(_editor.get());
}

EResourcesList* EResourcesManager::findList(osg::Node* root)
{
    osg::Group* group = root ? root->asGroup() : nullptr;
    if (!group) return nullptr;
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
        if (EResourcesList* list = dynamic_cast<EResourcesList*>(group->getChild(i))) return list;
    return nullptr;
}

void EResourcesManager::loadFromModel(osg::Node* root)
{
    // The previous master list may still be a child of the model being replaced: it is left
    // as it is rather than emptied.
    EResourcesList* stored = findList(root);
    // Reusing the stored object keeps the master list and the model's child identical, so
    // storeInModel later finds it with containsNode instead of adding a second copy.
    _masterList = stored ? stored : new EResourcesList;
    _masterList->selectedIndex = -1;
    _masterList->hoverIndex = -1;
    // The editing lock is read once here; a later setLock in storeInModel leaves it unchanged.
    _editingLocked = _masterList->getLock();
    listChanged();
}

void EResourcesManager::appendFromModel(osg::Node* root)
{
    EResourcesList* added = findList(root);
    // A list that is already the master list is skipped, so it is never appended to itself.
    if (added && added != _masterList.get())
    {
        _masterList->append(*added);
        if (added->getLock()) _masterList->setLock(true);
    }
    _editingLocked = _masterList->getLock();
    listChanged();
}

void EResourcesManager::storeInModel(osg::Node* root)
{
    osg::Group* group = root ? root->asGroup() : nullptr;
    if (!group || _masterList->empty()) return;
    // The list is locked before it is stored, so loading the written model hides the editing
    // buttons.
    _masterList->setLock(true);
    if (!group->containsNode(_masterList.get())) group->addChild(_masterList.get());
}

void EResourcesManager::listChanged()
{
    if (_editor.valid()) _editor->setMasterList(_masterList.get(), _editingLocked);
    if (_listChanged) _listChanged();
}

void EResourcesManager::init()
{
    // A second call returns at once, so the bar and its handler are made only once.
    if (_editor.valid()) return;
    _editor = new EResourcesListEditor;
    _editor->init();
    _editor->setMasterList(_masterList.get(), _editingLocked);
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    if (osgViewer::View* view = widgets->getView()) view->addEventHandler(_editor.get());
    // The bar is released with this manager; the queries must not outlive it.
    osg::observer_ptr<EResourcesListEditor> editor = _editor.get();
    const auto height = [editor]() {
        osg::ref_ptr<EResourcesListEditor> bar;
        // After the bar is released, the lock fails and the query reports a height of 0.
        return editor.lock(bar) ? bar->getBarHeight() : 0.0f;
    };
    widgets->setResourceBarHeightQuery(height);
    EResourcesInfoCard::instance()->setBarHeightQuery(height);
}

void EResourcesManager::showBar()
{
    if (_editor.valid()) _editor->showBar();
}

void EResourcesManager::hideBar()
{
    if (_editor.valid()) _editor->hideBar();
}

void EResourcesManager::showBarAndToggles()
{
    if (_editor.valid()) _editor->showBarAndToggles();
}

void EResourcesManager::hideBarAndToggles()
{
    if (_editor.valid()) _editor->hideBarAndToggles();
}

void EResourcesManager::showToggles()
{
    if (_editor.valid()) _editor->showToggles();
}

bool EResourcesManager::isBarVisible() const { return _editor.valid() && _editor->isBarVisible(); }

float EResourcesManager::getBarHeight() const { return _editor.valid() ? _editor->getBarHeight() : 0.0f; }

void EResourcesManager::exportResources()
{
    if (_editor.valid()) _editor->exportResources();
}

void EResourcesManager::importResources(osg::Node* root)
{
    if (!_editor.valid()) return;
    // The old list is kept so that its slot under the root can be found after the editor has
    // swapped in the imported list.
    osg::ref_ptr<EResourcesList> old = _masterList;
    if (!_editor->importResources()) return;
    _masterList = _editor->getMasterList();
    _editingLocked = _masterList->getLock();
    osg::Group* group = root ? root->asGroup() : nullptr;
    if (group && old.valid() && old != _masterList)
    {
        const unsigned int index = group->getChildIndex(old.get());
        // getChildIndex returns the child count when the old list is not a child, so nothing is
        // replaced then.
        if (index < group->getNumChildren()) group->setChild(index, _masterList.get());
    }
    // Only the callback runs here, because the editor already holds the new list.
    if (_listChanged) _listChanged();
}
