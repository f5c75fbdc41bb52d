#pragma once
#include <osg/Matrixd>
#include <osg/NodeCallback>

/** Cull callback of the main camera. Collision holds the eye half a metre from a wall, nearer
    than the usual near plane: drawn with the camera's own projection, the wall the eye rests
    against would be clipped and the view would show what lies behind it. So while collision
    is on the scene is drawn with the near plane pulled in to where no wall can reach it; the
    camera's own projection, and so the Near Clip value shown, stored and read back, stays the
    user's. */
class CollisionNearPlaneCallback : public osg::NodeCallback
{
public:
    void operator()(osg::Node* node, osg::NodeVisitor* nv) override;

    /** The projection the scene is drawn with: `projection` itself without collision or when
        its near plane already lies within `nearestNearClip`, else the same frustum (field of
        view, aspect, far plane) with that near plane. */
    static osg::Matrixd drawnProjection(const osg::Matrixd& projection, bool collision);
    /** The farthest near plane of this frustum's shape whose every point lies nearer to the eye
        than the closest a wall can come under collision. 0 for a projection that is not a
        perspective frustum. */
    static double nearestNearClip(const osg::Matrixd& projection);

protected:
    ~CollisionNearPlaneCallback() override = default;
};
