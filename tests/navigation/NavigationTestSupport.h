#pragma once
// Shared pieces of the navigation tests: synthetic events in a 1280 x 800 window, an action
// adapter that records pointer warps, box worlds, and a guard that restores the settings.
#include "common/NodeMasks.h"
#include "settings/GlobalSettings.h"
#include "support/NotifyCapture.h"

#include <osg/Geode>
#include <osg/Matrixd>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Notify>
#include <osg/ShapeDrawable>
#include <osgGA/GUIActionAdapter>
#include <osgGA/GUIEventAdapter>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace navtest
{
const float kXmax = 1279.0f;
const float kYmax = 799.0f;

/** Camera orientation of pitch 0 and heading 0: looking along -Y, +Z up, right toward -X. */
inline osg::Matrixd level() { return osg::Matrixd(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1); }

/** An action adapter with no view that remembers where the pointer was warped. */
class RecordingActionAdapter : public osgGA::GUIActionAdapter
{
public:
    void requestRedraw() override {}
    void requestContinuousUpdate(bool = true) override {}
    void requestWarpPointer(float x, float y) override { warps.emplace_back(x, y); }
    std::vector<std::pair<float, float>> warps;
};

inline osg::ref_ptr<osgGA::GUIEventAdapter> event(osgGA::GUIEventAdapter::EventType type, double time, float x = 639.0f,
                                                  float y = 399.0f)
{
    osg::ref_ptr<osgGA::GUIEventAdapter> ea = new osgGA::GUIEventAdapter;
    ea->setEventType(type);
    ea->setTime(time);
    ea->setInputRange(0.0f, 0.0f, kXmax, kYmax);
    ea->setMouseYOrientation(osgGA::GUIEventAdapter::Y_INCREASING_UPWARDS);
    ea->setX(x);
    ea->setY(y);
    return ea;
}

inline osg::ref_ptr<osgGA::GUIEventAdapter> frame(double time, float x = 639.0f, float y = 399.0f)
{
    return event(osgGA::GUIEventAdapter::FRAME, time, x, y);
}

inline osg::ref_ptr<osgGA::GUIEventAdapter> key(osgGA::GUIEventAdapter::EventType type, int code, double time)
{
    osg::ref_ptr<osgGA::GUIEventAdapter> ea = event(type, time);
    ea->setKey(code);
    return ea;
}

inline osg::ref_ptr<osgGA::GUIEventAdapter> keyDown(int code, double time = 0.0)
{
    return key(osgGA::GUIEventAdapter::KEYDOWN, code, time);
}

inline osg::ref_ptr<osgGA::GUIEventAdapter> keyUp(int code, double time = 0.0)
{
    return key(osgGA::GUIEventAdapter::KEYUP, code, time);
}

/** A frame event with buttons held (the drive mode reads the mask of the earlier event). */
inline osg::ref_ptr<osgGA::GUIEventAdapter> frameWithButtons(double time, unsigned int mask, float x = 639.5f,
                                                             float y = 399.5f)
{
    osg::ref_ptr<osgGA::GUIEventAdapter> ea = frame(time, x, y);
    ea->setButtonMask(mask);
    return ea;
}

/** An axis-aligned solid box from min to max, with outward-facing triangles. */
inline osg::ref_ptr<osg::Geode> box(const osg::Vec3& min, const osg::Vec3& max)
{
    osg::ref_ptr<osg::ShapeDrawable> shape = new osg::ShapeDrawable(
        new osg::Box((min + max) * 0.5f, max.x() - min.x(), max.y() - min.y(), max.z() - min.z()));
    // Plain triangles, as a loaded model has them, without the analytic shape.
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry(*shape, osg::CopyOp::DEEP_COPY_ALL);
    geometry->setShape(nullptr);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    return geode;
}

/** A world made of boxes under one group (the node the modes test their rays against). */
inline osg::ref_ptr<osg::Group> world(std::initializer_list<osg::ref_ptr<osg::Node>> children)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    for (const osg::ref_ptr<osg::Node>& child : children) root->addChild(child.get());
    return root;
}

/** Distance from `from` to the first surface of the model content (the overlays left out) on the
    straight way to `to`; infinity when there is none. */
inline double firstSurface(osg::Node& scene, const osg::Vec3d& from, const osg::Vec3d& to)
{
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(from, to);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(nodemasks::WORLD_INTERSECTION);
    scene.accept(visitor);
    if (!intersector->containsIntersections()) return std::numeric_limits<double>::infinity();
    return (intersector->getFirstIntersection().getWorldIntersectPoint() - from).length();
}

/** The nearest surface within `reach` along the collision probe's eight horizontal directions. */
inline double sideClearance(osg::Node& scene, const osg::Vec3d& eye, double reach = 2.0)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (int ray = 0; ray < 8; ++ray)
    {
        const double angle = osg::PI / 4.0 * ray;
        const osg::Vec3d direction(std::cos(angle), std::sin(angle), 0.0);
        nearest = std::min(nearest, firstSurface(scene, eye, eye + direction * reach));
    }
    return nearest;
}

/** Keeps every test's changes to the shared settings from leaking into the next test. */
class SettingsGuard
{
public:
    SettingsGuard() : saved(*GlobalSettings::instance) {}
    ~SettingsGuard() { *GlobalSettings::instance = saved; }

private:
    GlobalSettings saved;
};

using support::NotifyCapture;
using support::ScopedNotifyCapture;
} // namespace navtest
