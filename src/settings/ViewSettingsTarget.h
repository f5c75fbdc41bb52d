#pragma once

namespace osg
{
class Camera;
}

/** What the settings change in the view: the main camera's perspective and the level of detail.
    The scene controller is the one target; a process without a view has none, and the view
    settings are then not taken. */
class ViewSettingsTarget
{
public:
    virtual ~ViewSettingsTarget() = default;

    /** The main camera, or null while there is no viewer. */
    virtual osg::Camera* getViewCamera() = 0;
    /** Set the projection again with one perspective value replaced. */
    virtual void setNearClip(double value) = 0;
    virtual void setFarClip(double value) = 0;
    virtual void setFieldOfView(double value) = 0;
    virtual void setLODScale(double value) = 0;
};
