#include "resources/EResourcesTransitioner.h"

#include "common/Orientation.h"

#include <cmath>

bool EResourcesTransitioner::isFinite(const osg::Matrixd& matrix)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix.ptr()[i])) return false;
    return true;
}

double EResourcesTransitioner::ease(double t)
{
    static const double s = std::sqrt(2.0 / 3.0);
    static const double q = s - s * s * s / 2.0;
    const double x = s * (t - 0.5) * 2.0;
    return (x - x * x * x / 2.0) / q * 0.5 + 0.5;
}

osg::Matrixd EResourcesTransitioner::blend(const osg::Matrixd& from, const osg::Matrixd& to, double e)
{
    const osg::Vec3d p = to.getTrans() * e + from.getTrans() * (1.0 - e);
    osg::Quat orientation;
    orientation.slerp(e, from.getRotate(), to.getRotate());
    levelOrientation(orientation, osg::Vec3d(0.0, 0.0, 1.0), false);
    return osg::Matrixd::rotate(orientation) * osg::Matrixd::translate(p);
}

void EResourcesTransitioner::start(EResourcesNode* resource, osgGA::CameraManipulator* camera)
{
    if (!resource || !isFinite(resource->getViewMatrix())) return;
    _camera = camera;
    _active = true;
    _elapsed = 0.0f;
    setTarget(resource);
}

void EResourcesTransitioner::setTarget(EResourcesNode* resource)
{
    _target = resource;
    osg::ref_ptr<osgGA::CameraManipulator> camera;
    _startMatrix = _camera.lock(camera) ? camera->getMatrix() : osg::Matrixd();
    _endMatrix = resource ? resource->getViewMatrix() : osg::Matrixd();
    // A camera that stands nowhere (a damaged start pose) starts the flight at the target.
    if (!isFinite(_startMatrix)) _startMatrix = _endMatrix;
}

void EResourcesTransitioner::update(float dt)
{
    if (!_active || !(dt > 0.0f)) return;
    _elapsed += dt;
    // The step that passes the duration lands on the target: a frame longer than the flight, or
    // steps that do not divide it, would otherwise leave the camera short of the view.
    const bool last = _elapsed >= _duration;
    const double e = last ? 1.0 : ease(_elapsed / _duration);
    osg::ref_ptr<osgGA::CameraManipulator> camera;
    if (_camera.lock(camera)) camera->setByMatrix(blend(_startMatrix, _endMatrix, e));
    if (last)
    {
        _elapsed = 0.0f;
        _active = false;
        _target = nullptr;
    }
}
