#pragma once
#include <osg/Referenced>

/** What a model's content locks act on in the main window: two menu entries and whether the
    window can be resized. */
class ModelLockTarget : public osg::Referenced
{
public:
    /** "&Content Creator", the second item of the "&Settings" menu. */
    virtual void setContentCreatorEnabled(bool enabled) = 0;
    /** "&Import Narrative..." and "&Import Embedded Resource...", the fourth and sixth items
        of the "&File" menu. */
    virtual void setImportEnabled(bool enabled) = 0;
    /** When false the main window can be neither resized nor maximised. */
    virtual void setFrameResizable(bool resizable) = 0;

protected:
    ~ModelLockTarget() override = default;
};
