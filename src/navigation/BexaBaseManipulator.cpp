#include "navigation/BexaBaseManipulator.h"

#include "common/NodeMasks.h"
#include "navigation/HomePosition.h"
#include "scene/SceneManager.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetManager.h"

#include <osg/ApplicationUsage>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Notify>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgViewer/View>

#include <algorithm>
#include <cmath>

namespace
{
const double kPitchLimit = osg::PI_2 - 0.001;
const double kDrivePitchLimit = osg::PI_2 - 0.01;
const double kDebugDistance = 4.0;
const double kProbeReach = 1.0;
const double kGravity = 9.8;
// One push-out answers the deepest of the probe's rays; a curved surface or a corner can still
// hold the eye within the others. A few more probes settle it; more would only cost time.
const int kPushOutRounds = 4;
// A hit this close to where a step starts is the surface the eye already stands on (a view put
// there from outside), not one ahead of it: counting it would hold the eye there for good.
const double kOnSurface = 1e-6;

struct WorldHit
{
    osg::Vec3d point;
    osg::Vec3d normal;
};

// Line intersection against the model content only: the overlays and the debug rays carry
// mask bits that this traversal mask excludes.
osg::ref_ptr<osgUtil::LineSegmentIntersector> intersect(osg::Node& node, const osg::Vec3d& start, const osg::Vec3d& end)
{
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(start, end);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(nodemasks::WORLD_INTERSECTION);
    node.accept(visitor);
    return intersector;
}

WorldHit worldHit(const osgUtil::LineSegmentIntersector::Intersection& intersection)
{
    WorldHit hit;
    hit.point = intersection.getWorldIntersectPoint();
    // Under a scaling transform the transformed normal is not of unit length; pushing the eye
    // by an unnormalised normal would throw it as far off as the scale is small.
    hit.normal = intersection.getWorldIntersectNormal();
    if (hit.normal.length2() > 0.0) hit.normal.normalize();
    return hit;
}

osg::ref_ptr<osg::Geode> makeRayGeode(const osg::Vec3d& start, const osg::Vec3d& end)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(start));
    vertices->push_back(osg::Vec3(end));
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::LINES, 0, 2));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    geode->setNodeMask(nodemasks::DEBUG_RAYS);
    return geode;
}
} // namespace

BexaBaseManipulator::BexaBaseManipulator() : navigationState(&ownState)
{
    axisMatrix.set(-1, 0, 0, 0, //
                   0, 0, 1, 0,  //
                   0, 1, 0, 0,  //
                   0, 0, 0, 1);
    inverseAxisMatrix.invert(axisMatrix);
    setIntersectTraversalMask(nodemasks::WORLD_INTERSECTION);
}

std::vector<osg::ref_ptr<osg::Node>>& BexaBaseManipulator::debugRays()
{
    // Never destroyed: the geodes may hold GL objects that must not be released after the
    // context has gone at exit.
    static std::vector<osg::ref_ptr<osg::Node>>* rays = new std::vector<osg::ref_ptr<osg::Node>>;
    return *rays;
}

void BexaBaseManipulator::showStatus(const std::string& text)
{
    osgNewWidget::WidgetManager::instance()->showMessage(text, osgNewWidget::CORNER_TOP_RIGHT, false);
}

osg::Matrixd BexaBaseManipulator::rotationMatrix() const
{
    return axisMatrix * osg::Matrixd::rotate(-pitch, osg::X_AXIS) * osg::Matrixd::rotate(-heading, osg::Z_AXIS);
}

osg::Vec3d BexaBaseManipulator::getLookDirection() const { return osg::Vec3d(0, 0, -1) * rotationMatrix(); }
osg::Vec3d BexaBaseManipulator::getSideDirection() const { return osg::Vec3d(1, 0, 0) * rotationMatrix(); }

osg::Matrixd BexaBaseManipulator::getMatrix() const
{
    return rotationMatrix() * osg::Matrixd::translate(navigationState->position);
}

osg::Matrixd BexaBaseManipulator::getInverseMatrix() const
{
    return osg::Matrixd::translate(-navigationState->position) * osg::Matrixd::rotate(heading, osg::Z_AXIS) *
           osg::Matrixd::rotate(pitch, osg::X_AXIS) * inverseAxisMatrix;
}

void BexaBaseManipulator::placeCamera()
{
    if (GlobalSettings::instance->debugView)
        navigationState->position = eye - getLookDirection() * kDebugDistance;
    else
        navigationState->position = eye;
}

void BexaBaseManipulator::anglesFromRotation(const osg::Quat& rotation)
{
    const osg::Vec3d look = rotation * osg::Vec3d(0, 0, -1);
    pitch = std::asin(osg::clampBetween(look.z(), -1.0, 1.0));
    if (pitch >= -kPitchLimit && pitch <= kPitchLimit)
    {
        const osg::Vec3d side = rotation * osg::Vec3d(1, 0, 0);
        heading = std::atan2(side.y(), -side.x());
    }
    else
        heading = 0.0;
}

void BexaBaseManipulator::setByMatrix(const osg::Matrixd& matrix)
{
    eye = matrix.getTrans();
    anglesFromRotation(matrix.getRotate());
    placeCamera();
}

void BexaBaseManipulator::setByInverseMatrix(const osg::Matrixd& matrix) { setByMatrix(osg::Matrixd::inverse(matrix)); }

void BexaBaseManipulator::setByLookAt(const osg::Vec3d& eyePoint, const osg::Vec3d& centre, const osg::Vec3d& up)
{
    osg::Vec3d f = centre - eyePoint;
    if (f.length2() > 0.0) f.normalize();
    osg::Vec3d s = f ^ up;
    if (s.length2() > 0.0) s.normalize();
    osg::Vec3d v = s ^ f;
    if (v.length2() > 0.0) v.normalize();
    const osg::Matrixd worldToCamera(s.x(), v.x(), -f.x(), 0, //
                                     s.y(), v.y(), -f.y(), 0, //
                                     s.z(), v.z(), -f.z(), 0, //
                                     0, 0, 0, 1);
    anglesFromRotation(osg::Matrixd::inverse(worldToCamera).getRotate());
    eye = eyePoint;
}

void BexaBaseManipulator::clampAngles()
{
    pitch = osg::clampBetween(pitch, -kDrivePitchLimit, kDrivePitchLimit);
    if (heading < -osg::PI)
        heading += 2.0 * osg::PI;
    else if (heading >= osg::PI)
        heading -= 2.0 * osg::PI;
}

void BexaBaseManipulator::setNode(osg::Node* value)
{
    node = value;
    if (getAutoComputeHomePosition()) computeHomePosition(nullptr, false);
}

const osg::Node* BexaBaseManipulator::getNode() const { return node.get(); }
osg::Node* BexaBaseManipulator::getNode() { return node.get(); }

void BexaBaseManipulator::warpToCentre(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    aa.requestWarpPointer((ea.getXmin() + ea.getXmax()) / 2.0f, (ea.getYmin() + ea.getYmax()) / 2.0f);
}

void BexaBaseManipulator::computeHomePosition(const osg::Camera* camera, bool useBoundingBox)
{
    // Every probe ray reaches at most the collision radius sideways, and the upright one stays
    // above the eye's own spot: beyond the radius from the bounding sphere, none meets the model.
    HomePosition::compute(*this, camera, useBoundingBox, kHomeClearance);
}

void BexaBaseManipulator::home(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    osg::View* view = aa.asView();
    computeHomePosition(view ? view->getCamera() : nullptr, false);
    setByLookAt(_homeEye, _homeCenter, _homeUp);
    // The camera goes home now: the next movement step needs two events after the drop, and the
    // first frames after a load (slow ones, with a resize between them) would be drawn from
    // wherever the camera stood before, the model's centre at start.
    placeCamera();
    speed = 0.0;
    warpToCentre(ea, aa);
    flushMouseEventStack();
}

void BexaBaseManipulator::init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    flushMouseEventStack();
    speed = 0.0;
    if (ea.getEventType() != osgGA::GUIEventAdapter::RESIZE) warpToCentre(ea, aa);
}

void BexaBaseManipulator::addMouseEvent(const osgGA::GUIEventAdapter& ea)
{
    previousEvent = currentEvent;
    currentEvent = &ea;
}

void BexaBaseManipulator::flushMouseEventStack()
{
    previousEvent = nullptr;
    currentEvent = nullptr;
}

namespace
{
std::function<void()>& userMovedHook()
{
    static std::function<void()>* hook = new std::function<void()>;
    return *hook;
}
}

void BexaBaseManipulator::setUserMovedHook(std::function<void()> hook) { userMovedHook() = std::move(hook); }

void BexaBaseManipulator::userMoved()
{
    if (userMovedHook()) userMovedHook()();
    setGroundFollowSuspended(false);
}

bool BexaBaseManipulator::calcMovement(osgGA::GUIActionAdapter& aa)
{
    if (!previousEvent.valid() || !currentEvent.valid()) return false;
    double dt = currentEvent->getTime() - previousEvent->getTime();
    if (dt < 0.0)
    {
        OSG_INFO << "warning dt = " << dt << std::endl;
        dt = 0.0;
    }
    GlobalSettings* settings = GlobalSettings::instance;
    const osg::Vec3d before = eye;
    if (settings->navigationEnabled) move(dt, aa);
    if (settings->collisionEnabled)
    {
        stopAtFirstSurface(before);
        applyCollision(dt);
        // The push-out, ground following and falling move the eye too, and no more may they carry
        // it through a surface or up against one.
        stopAtFirstSurface(before);
    }
    // The view is drawn from where collision left the eye. Drawn from where the mode's motion put
    // it, a slow frame shows the model from a whole step inside the collision radius, nearer than
    // the near plane: the user would see into the model on every step that meets it.
    placeCamera();
    return true;
}

void BexaBaseManipulator::stopAtFirstSurface(const osg::Vec3d& from)
{
    // The probe's rays look along eight horizontal directions and the vertical only; a step goes
    // whichever way the user flies, and a long one (a slow frame, a fast flight) goes further than
    // the rays reach. Between the rays a model smaller than the collision radius, a thin part or
    // an edge would let the eye through, or up to it. So a step ends the collision radius short of
    // the first surface on its way or within the radius beyond its end: no nearer than it began
    // when that surface lies within the radius already.
    const osg::Vec3d travel = eye - from;
    const double length = travel.length();
    if (!(length > 0.0)) return;
    osg::ref_ptr<osg::Node> world;
    if (!node.lock(world)) return;
    const osg::Vec3d direction = travel / length;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
        intersect(*world, from, eye + direction * kCollisionRadius);
    for (const osgUtil::LineSegmentIntersector::Intersection& intersection : intersector->getIntersections())
    {
        const double distance = (worldHit(intersection).point - from) * direction;
        if (distance <= kOnSurface) continue;
        if (distance - kCollisionRadius < length) eye = from + direction * std::max(0.0, distance - kCollisionRadius);
        return;
    }
}

BexaBaseManipulator::ProbeResult BexaBaseManipulator::probeCollision(osg::Node* world, const osg::Vec3d& p, double r,
                                                                     double reach)
{
    std::vector<osg::ref_ptr<osg::Node>>& rays = debugRays();
    for (const osg::ref_ptr<osg::Node>& ray : rays)
    {
        // Taken from wherever it hangs, so rays never pile up when the scene root changes.
        while (ray->getNumParents() > 0) ray->getParent(0)->removeChild(ray.get());
    }
    rays.clear();

    ProbeResult result;
    if (!world) return result;

    const double h = GlobalSettings::instance->eyeHeight;
    const double k = 0.707106781 * r;
    const osg::Vec3d segments[5][2] = {
        {osg::Vec3d(p.x() - r, p.y(), p.z()), osg::Vec3d(p.x() + r, p.y(), p.z())},
        {osg::Vec3d(p.x(), p.y() - r, p.z()), osg::Vec3d(p.x(), p.y() + r, p.z())},
        {osg::Vec3d(p.x() - k, p.y() - k, p.z()), osg::Vec3d(p.x() + k, p.y() + k, p.z())},
        {osg::Vec3d(p.x() - k, p.y() + k, p.z()), osg::Vec3d(p.x() + k, p.y() - k, p.z())},
        {osg::Vec3d(p.x(), p.y(), p.z() + reach), osg::Vec3d(p.x(), p.y(), p.z() - h)},
    };

    osg::Group* group = world->asGroup();
    for (const auto& segment : segments)
    {
        const osg::Vec3d& start = segment[0];
        const osg::Vec3d& end = segment[1];
        if (GlobalSettings::instance->debugView && group)
        {
            osg::ref_ptr<osg::Geode> ray = makeRayGeode(start, end);
            group->addChild(ray.get());
            rays.push_back(ray.get());
        }

        osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = intersect(*world, start, end);
        bool hit = false;
        WorldHit nearest;
        double nearestDistance2 = 0.0;
        for (const osgUtil::LineSegmentIntersector::Intersection& intersection : intersector->getIntersections())
        {
            const WorldHit candidate = worldHit(intersection);
            const double distance2 = (candidate.point - p).length2();
            if (!hit || distance2 < nearestDistance2)
            {
                nearest = candidate;
                nearestDistance2 = distance2;
                hit = true;
            }
        }
        if (!hit) continue;

        const bool endSide = (end - p) * (nearest.point - p) > 0.0;
        const double depth = endSide ? (end - nearest.point).length() : (start - nearest.point).length();
        // The push goes back along the ray, away from the hit: a mesh's normal may face the other
        // way (its triangles wound the other way, or the eye on the back of a sheet or a scan), and
        // pushed along it the eye would go into the model by the depth.
        const osg::Vec3d towardHit = endSide ? end - start : start - end;
        if (nearest.normal * towardHit > 0.0) nearest.normal = -nearest.normal;
        if (!result.found || depth > result.depth)
        {
            result.found = true;
            result.point = nearest.point;
            result.normal = nearest.normal;
            result.depth = depth;
        }
    }
    return result;
}

void BexaBaseManipulator::applyCollision(double dt)
{
    osg::ref_ptr<osg::Node> world;
    if (!node.lock(world)) return;

    for (int round = 0; round < kPushOutRounds; ++round)
    {
        const ProbeResult probe = probeCollision(world.get(), eye, kCollisionRadius, kProbeReach);
        if (!probe.found || !(probe.depth > 0.0)) break;
        eye += probe.normal * probe.depth;
    }

    NavigationState& state = *navigationState;
    if (!state.groundMode || state.groundFollowSuspended)
    {
        state.fallVelocity = 0.0;
        return;
    }

    const float h = GlobalSettings::instance->eyeHeight;
    const double a = 1.01 * h;
    const double b = 1.02 * h;
    const double middle = (a + b) / 2.0;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> ground = intersect(*world, eye, eye + osg::Vec3d(0, 0, -2.0 * b));
    if (ground->containsIntersections())
    {
        const osg::Vec3d point = ground->getFirstIntersection().getWorldIntersectPoint();
        const double distance2 = (point - eye).length2();
        if (distance2 < b * b)
        {
            state.fallVelocity = 0.0;
            if (distance2 < a * a) eye.z() += middle - std::sqrt(static_cast<float>(distance2));
            return;
        }
    }
    state.fallVelocity += kGravity * dt;
    eye.z() -= dt * state.fallVelocity;
}

bool BexaBaseManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    typedef osgGA::GUIEventAdapter Event;
    switch (ea.getEventType())
    {
    case Event::FRAME:
        addMouseEvent(ea);
        calcMovement(aa);
        return false;
    case Event::RESIZE: init(ea, aa); return true;
    default: break;
    }
    if (ea.getHandled()) return false;

    switch (ea.getEventType())
    {
    case Event::PUSH:
    case Event::RELEASE:
    case Event::DRAG:
    case Event::MOVE:
        addMouseEvent(ea);
        calcMovement(aa);
        return true;
    case Event::KEYDOWN: break;
    default: return false;
    }

    GlobalSettings* settings = GlobalSettings::instance;
    NavigationState& state = *navigationState;
    switch (ea.getKey())
    {
    case Event::KEY_Space:
    {
        const bool wasOn = settings->navigationEnabled;
        settings->navigationEnabled = !wasOn;
        init(ea, aa);
        showStatus(wasOn ? "Freeze" : "Navigate");
        return true;
    }
    case '0':
        flushMouseEventStack();
        home(ea, aa);
        return true;
    case 'T': settings->debugView = !settings->debugView; return true;
    case 'c':
        if (collisionAllowed)
        {
            const bool wasOn = settings->collisionEnabled;
            settings->collisionEnabled = !wasOn;
            if (SceneManager::instance) SceneManager::instance->refreshNavigationSettings();
            showStatus(wasOn ? "Collision Off" : "Collision On");
        }
        return true;
    case 'f':
        state.groundMode = false;
        showStatus("Fly mode");
        return true;
    case 'g':
        state.groundMode = true;
        state.groundFollowSuspended = false;
        showStatus("Ground mode");
        return true;
    default: return false;
    }
}

void BexaBaseManipulator::getUsage(osg::ApplicationUsage& usage) const
{
    usage.addKeyboardMouseBinding("Drive: Space", "Reset the viewing position to home");
    usage.addKeyboardMouseBinding("Drive: q", "Use mouse y for controlling speed");
    usage.addKeyboardMouseBinding("Drive: a", "Use mouse middle,right mouse buttons for speed");
    usage.addKeyboardMouseBinding("Drive: Down", "Cursor down key to look downwards");
    usage.addKeyboardMouseBinding("Drive: Up", "Cursor up key to look upwards");
}
