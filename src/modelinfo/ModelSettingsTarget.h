#pragma once
#include <osg/Matrixd>
#include <osg/Referenced>

class ModelLockTarget;

/** Everything a model's record acts on when it is applied, and where its viewing values come
    from when it is stored. */
class ModelSettingsTarget : public osg::Referenced
{
public:
    virtual void setBrandingShown(bool shown) = 0;
    virtual void setNarrativeLoop(bool loop) = 0;
    virtual void setCollisionEnabled(bool enabled) = 0;
    virtual void setNarrativeBarsShown(bool shown) = 0;
    virtual void setResourceBarShown(bool shown) = 0;
    /** Puts the camera at a start view (camera to world). */
    virtual void setStartView(const osg::Matrixd& matrix) = 0;
    /** Where the camera is now (camera to world); identity when there is no camera. */
    virtual osg::Matrixd getCurrentView() const { return osg::Matrixd(); }
    /** The content creator lock: its menu entry, the frame's size, and 'c' in the first-person
        and drive modes. */
    virtual void setContentCreatorLocked(bool locked) = 0;
    /** The restriction to the model's own narratives and resources: the import entries and
        navigation input. */
    virtual void setRestrictedToCurrent(bool restricted) = 0;
    /** The main window that the content locks act on; a target that has none leaves windows
        alone. */
    virtual void setLockTarget(ModelLockTarget*) {}

    /** The viewing values; a setter leaves a value it does not accept unchanged. */
    virtual double getFieldOfView() const = 0;
    virtual void setFieldOfView(double value) = 0;
    virtual double getEyeHeight() const = 0;
    virtual void setEyeHeight(double value) = 0;
    virtual double getNearClip() const = 0;
    virtual void setNearClip(double value) = 0;
    virtual double getFarClip() const = 0;
    virtual void setFarClip(double value) = 0;
    virtual double getFlightAccelerationFactor() const = 0;
    virtual void setFlightAccelerationFactor(double value) = 0;

protected:
    ~ModelSettingsTarget() override = default;
};
