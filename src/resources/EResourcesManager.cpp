#include "resources/EResourcesManager.h"

#include <osg/Group>

EResourcesManager::EResourcesManager() : _masterList(new EResourcesList) {}

EResourcesManager::~EResourcesManager() = default;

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
    _masterList = stored ? stored : new EResourcesList;
    _masterList->selectedIndex = -1;
    _masterList->hoverIndex = -1;
    _editingLocked = _masterList->getLock();
    listChanged();
}

void EResourcesManager::appendFromModel(osg::Node* root)
{
    EResourcesList* added = findList(root);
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
    _masterList->setLock(true);
    if (!group->containsNode(_masterList.get())) group->addChild(_masterList.get());
}

void EResourcesManager::listChanged()
{
    if (_listChanged) _listChanged();
}
