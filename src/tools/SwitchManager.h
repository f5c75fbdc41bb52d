#pragma once
#include "tools/SwitchRecord.h"

#include <osg/Node>

#include <vector>

class SwitchManagerDialog;

/** Lists the multi-switch nodes of the opened model and sets their active switch sets; its
    window ("Switch Manager") is made on first use and kept for the run. */
class SwitchManager
{
public:
    SwitchManager() = default;
    ~SwitchManager();
    SwitchManager(const SwitchManager&) = delete;
    SwitchManager& operator=(const SwitchManager&) = delete;

    /** Lists the multi-switch nodes under `root`, whatever their node masks; a shown window is
        refilled at once, so that its indices always match the records. */
    void collectSwitches(osg::Node* root);
    /** Makes `setIndex` the active switch set of the record's node; an index beyond the records
        or beyond the node's sets, or a node that is gone, changes nothing. */
    void setActiveSwitchSet(int recordIndex, int setIndex);
    /** Makes the window on first use, fills it and shows it without making it modal. */
    void showDialog();
    /** Hides the window when it exists. */
    void closeDialog();

    const std::vector<SwitchRecord>& getRecords() const { return records; }
    SwitchManagerDialog* getDialog() const { return dialog; }
    /** The window tells its manager that the toolkit destroyed it (with the main frame). */
    void dialogDestroyed() { dialog = nullptr; }

private:
    SwitchManagerDialog* dialog = nullptr;
    std::vector<SwitchRecord> records;
};
