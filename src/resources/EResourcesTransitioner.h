#pragma once
#include "resources/EResourcesNode.h"

#include <osg/Matrixd>
#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgGA/CameraManipulator>

/** Flies the camera in one second from where it is to the view of a resource, eased in and out,
    with the horizon kept level. Stepped by the resource bar on every frame event while active. */
class EResourcesTransitioner
{
public:
    EResourcesTransitioner() = default;
    virtual ~EResourcesTransitioner() = default;

    /** Begins a flight from the camera's current matrix to the resource's view. A view with an
        entry that is not a finite number is not flown to. */
    void start(EResourcesNode* resource, osgGA::CameraManipulator* camera);
    /** Takes the flight's ends: the camera's current matrix and the resource's view. */
    void setTarget(EResourcesNode* resource);
    /** Advances the flight by dt seconds and moves the camera. The step that reaches the duration
        puts the camera on the target and ends the flight. */
    void update(float dt);

    bool isActive() const { return _active; }
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }
    EResourcesNode* getTarget() const { return _target.get(); }

    /** The ease-in-out curve: e(0) = 0, e(0.5) = 0.5, e(1) = 1, flat at both ends. */
    static double ease(double t);
    /** The camera matrix at eased fraction e between two matrices. */
    static osg::Matrixd blend(const osg::Matrixd& from, const osg::Matrixd& to, double e);
    /** Whether every entry of a matrix is a finite number. */
    static bool isFinite(const osg::Matrixd& matrix);

private:
    osg::ref_ptr<EResourcesNode> _target;
    osg::observer_ptr<osgGA::CameraManipulator> _camera;
    float _elapsed = 0.0f;
    float _duration = 1.0f;
    bool _active = false;
    osg::Matrixd _startMatrix;
    osg::Matrixd _endMatrix;
};
