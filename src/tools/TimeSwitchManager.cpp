#include "tools/TimeSwitchManager.h"

#include "tools/TimeSwitchDialog.h"
#include "tools/TimeSwitchVisitor.h"

#include <algorithm>

TimeSwitchManager::~TimeSwitchManager()
{
    if (!dialog) return;
    // Gone at once, not at the next idle time: a later window must not take it for its parent.
    dialog->detachManager();
    delete dialog;
    dialog = nullptr;
}

void TimeSwitchManager::collectTimeSwitches(osg::Node* root)
{
    collect(root);
    setTime(lowerBound);
    if (dialog && dialog->IsShown()) dialog->init();
}

void TimeSwitchManager::recollectTimeSwitches(osg::Node* root)
{
    const int time = currentTime;
    collect(root);
    setTime(clampToBounds(time));
    if (dialog && dialog->IsShown()) dialog->init();
}

void TimeSwitchManager::collect(osg::Node* root)
{
    records.clear();
    if (root)
    {
        TimeSwitchVisitor visitor(&records);
        visitor.setTraversalMask(0xffffffff);
        visitor.setNodeMaskOverride(0xffffffff);
        root->accept(visitor);
    }
    if (records.empty())
    {
        lowerBound = 0;
        upperBound = 1;
        return;
    }
    lowerBound = records.front().begin;
    upperBound = records.front().end;
    for (const TimeSwitchRecord& record : records)
    {
        lowerBound = std::min(lowerBound, record.begin);
        upperBound = std::max(upperBound, record.end);
    }
    // A model whose only ranges run backwards would give a slider whose ends cross, which the
    // toolkit refuses; such a record stays hidden at every time.
    upperBound = std::max(upperBound, lowerBound);
}

int TimeSwitchManager::clampToBounds(int t) const { return std::min(std::max(t, lowerBound), upperBound); }

void TimeSwitchManager::setTime(int t)
{
    currentTime = t;
    for (TimeSwitchRecord& record : records)
    {
        osg::Node* group = record.group.get();
        if (group) group->setNodeMask(record.begin <= t && t <= record.end ? 0xffffffff : 0x0);
    }
}

void TimeSwitchManager::showDialog()
{
    if (!dialog) dialog = new TimeSwitchDialog(this);
    dialog->init();
    dialog->Show();
}
