#pragma once
#include "tools/TimeSwitchRecord.h"

#include <osg/Node>

#include <vector>

class TimeSwitchDialog;

/** Shows the time-tagged groups of the opened model whose range holds the current time; its
    window ("Time Slider") is made on first use and kept for the run. */
class TimeSwitchManager
{
public:
    TimeSwitchManager() = default;
    ~TimeSwitchManager();
    TimeSwitchManager(const TimeSwitchManager&) = delete;
    TimeSwitchManager& operator=(const TimeSwitchManager&) = delete;

    /** Collects the tagged groups under `root` and shows the model at its earliest time. */
    void collectTimeSwitches(osg::Node* root);
    /** Collects again from a root whose nodes were replaced (inlined references), keeping the
        current time as far as the new bounds hold it. */
    void recollectTimeSwitches(osg::Node* root);
    /** Shows exactly the groups whose range holds `t` (ends included) and hides the others. */
    void setTime(int t);
    /** Makes the window on first use, sets it from the manager and shows it without making it
        modal. */
    void showDialog();

    const std::vector<TimeSwitchRecord>& getRecords() const { return records; }
    int getLowerBound() const { return lowerBound; }
    int getUpperBound() const { return upperBound; }
    int getCurrentTime() const { return currentTime; }
    /** `t` moved into [lowerBound, upperBound]. */
    int clampToBounds(int t) const;
    TimeSwitchDialog* getDialog() const { return dialog; }
    /** The window tells its manager that the toolkit destroyed it (with the main frame). */
    void dialogDestroyed() { dialog = nullptr; }

private:
    /** Fills the records and the bounds from `root`. */
    void collect(osg::Node* root);

    TimeSwitchDialog* dialog = nullptr;
    std::vector<TimeSwitchRecord> records;
    int lowerBound = 0;
    int upperBound = 1;
    int currentTime = 0;
};
