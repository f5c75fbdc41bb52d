/*
 * Keeps the multi-switch records of the opened model and the one switch window that shows them:
 * collecting refills the records and any shown window, and choosing a set writes it into the live
 * node.
 */
#include "tools/SwitchManager.h"

#include "tools/SwitchManagerDialog.h"
#include "tools/SwitchVisitor.h"

SwitchManager::~SwitchManager()
{
    if (!dialog) return;
    // Gone at once, not at the next idle time: a later window must not take it for its parent.
    dialog->detachManager();
    delete dialog;
    dialog = nullptr;
}

void SwitchManager::collectSwitches(osg::Node* root)
{
    // Cleared even for a null root, so the window then lists no switches.
    records.clear();
    if (root)
    {
        SwitchVisitor visitor(&records);
        visitor.setTraversalMask(0xffffffff);
        visitor.setNodeMaskOverride(0xffffffff);
        root->accept(visitor);
    }
    if (dialog && dialog->IsShown()) dialog->fillSwitches();
}

void SwitchManager::setActiveSwitchSet(int recordIndex, int setIndex)
{
    if (recordIndex < 0 || static_cast<std::size_t>(recordIndex) >= records.size()) return;
    SwitchRecord& record = records[recordIndex];
    if (setIndex < 0 || static_cast<std::size_t>(setIndex) >= record.valueNames.size()) return;
    osg::ref_ptr<osgSim::MultiSwitch> node;
    // The node may have been freed since collection; the lock then fails and the record keeps its
    // old active set.
    if (!record.multiSwitch.lock(node)) return;
    record.activeSet = setIndex;
    node->setActiveSwitchSet(static_cast<unsigned int>(setIndex));
}

void SwitchManager::showDialog()
{
    if (!dialog) dialog = new SwitchManagerDialog(this);
    dialog->fillSwitches();
    dialog->Show();
}

void SwitchManager::closeDialog()
{
    if (dialog) dialog->Hide();
}
