/*
 * Checks EResourcesTransitioner, which flies a camera manipulator to a resource's stored view. It
 * tests the easing curve and that every pattern of frame steps ends exactly on the target and then
 * stops. It also tests that zero or NaN steps and non-finite views leave the camera alone, that a
 * second start flies from where the camera is, and that the horizon stays level. StillCamera
 * stands where it is set and counts each move, and fraction reads how far along x from 0 to 100 it
 * stands.
 */
#include "resources/EResourcesTransitioner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** A camera that only stands where it is put. */
class StillCamera : public osgGA::CameraManipulator
{
public:
    // Counts each move so the tests can tell a skipped update from one that set the same place.
    void setByMatrix(const osg::Matrixd& matrix) override
    {
        _matrix = matrix;
        ++moves;
    }
    // Inverse setting goes through setByMatrix so it is counted too.
    void setByInverseMatrix(const osg::Matrixd& matrix) override { setByMatrix(osg::Matrixd::inverse(matrix)); }
    osg::Matrixd getMatrix() const override { return _matrix; }
    osg::Matrixd getInverseMatrix() const override { return osg::Matrixd::inverse(_matrix); }
    int moves = 0;

private:
    osg::Matrixd _matrix;
};

osg::ref_ptr<EResourcesNode> resourceAt(const osg::Vec3d& place)
{
    osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
    // The view is a pure translation, so the flight only has position to cover.
    node->setViewMatrix(osg::Matrixd::translate(place));
    return node;
}

// How far along the x axis from 0 to 100 the camera stands.
double fraction(const StillCamera& camera) { return camera.getMatrix().getTrans().x() / 100.0; }
} // namespace

TEST(EResourcesTransitioner, EaseRunsFlatFromZeroToOne)
{
    // The tested points agree with 3t² − 2t³: at 0.25 that is 0.1875 − 0.03125 = 0.15625, and at
    // 0.9 it is 2.43 − 1.458 = 0.972.
    EXPECT_NEAR(EResourcesTransitioner::ease(0.0), 0.0, 1e-12);
    EXPECT_NEAR(EResourcesTransitioner::ease(0.25), 0.156, 5e-4);
    EXPECT_NEAR(EResourcesTransitioner::ease(0.5), 0.5, 1e-12);
    EXPECT_NEAR(EResourcesTransitioner::ease(0.75), 0.844, 5e-4);
    EXPECT_NEAR(EResourcesTransitioner::ease(0.9), 0.972, 5e-4);
    EXPECT_NEAR(EResourcesTransitioner::ease(1.0), 1.0, 1e-12);
    // Zero slope at both ends.
    EXPECT_NEAR(EResourcesTransitioner::ease(1e-4), 0.0, 1e-7);
    EXPECT_NEAR(EResourcesTransitioner::ease(1.0 - 1e-4), 1.0, 1e-7);
}

// Whatever the frame steps, the flight ends on the target; quarter steps keep their figures.
TEST(EResourcesTransitioner, EveryStepPatternEndsOnTheTarget)
{
    const struct
    {
        const char* name;
        float step;
        std::vector<double> along;
    } cases[] = {
        {"quarter seconds", 0.25f, {0.156, 0.5, 0.844, 1.0}},
        {"0.3 s frames", 0.3f, {0.216, 0.648, 0.972, 1.0}},
        {"a frame longer than the flight", 1.5f, {1.0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        osg::ref_ptr<StillCamera> camera = new StillCamera;
        osg::ref_ptr<EResourcesNode> target = resourceAt(osg::Vec3d(100, 0, 0));
        EResourcesTransitioner flight;
        flight.start(target.get(), camera.get());
        ASSERT_TRUE(flight.isActive());
        // The flight lasts one second. Steps of 0.3 s reach 0.216, 0.648 and 0.972, then 1.2 s is
        // past the end and lands on 1.0; a single 1.5 s step ends at once.
        for (std::size_t i = 0; i < c.along.size(); ++i)
        {
            flight.update(c.step);
            EXPECT_NEAR(fraction(*camera), c.along[i], 1e-3) << "step " << i;
        }
        // On arrival the flight is inactive, drops its target and leaves the camera exactly on it;
        // a further update moves nothing.
        EXPECT_FALSE(flight.isActive());
        EXPECT_EQ(flight.getTarget(), nullptr);
        EXPECT_EQ(camera->getMatrix().getTrans(), osg::Vec3d(100, 0, 0));
        const int moves = camera->moves;
        flight.update(c.step);
        EXPECT_EQ(camera->moves, moves);
    }
}

TEST(EResourcesTransitioner, ZeroStepsAndBadViewsLeaveTheCameraAlone)
{
    osg::ref_ptr<StillCamera> camera = new StillCamera;
    EResourcesTransitioner flight;
    osg::ref_ptr<EResourcesNode> target = resourceAt(osg::Vec3d(100, 0, 0));
    flight.start(target.get(), camera.get());
    // Neither a zero step nor a NaN step advances the elapsed time or moves the camera.
    flight.update(0.0f);
    flight.update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(camera->moves, 0);
    EXPECT_EQ(flight.getElapsed(), 0.0f);

    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        EResourcesTransitioner other;
        osg::Matrixd view;
        // Element (3, 1) is the y of the translation row; a NaN or infinite view must be refused
        // at start.
        view(3, 1) = bad;
        osg::ref_ptr<EResourcesNode> broken = new EResourcesNode;
        broken->setViewMatrix(view);
        other.start(broken.get(), camera.get());
        EXPECT_FALSE(other.isActive());
    }
}

TEST(EResourcesTransitioner, ASecondStartFliesFromWhereTheCameraIsForAFullSecond)
{
    osg::ref_ptr<StillCamera> camera = new StillCamera;
    EResourcesTransitioner flight;
    osg::ref_ptr<EResourcesNode> first = resourceAt(osg::Vec3d(100, 0, 0));
    osg::ref_ptr<EResourcesNode> second = resourceAt(osg::Vec3d(0, 0, 0));
    flight.start(first.get(), camera.get());
    flight.update(0.5f);
    EXPECT_NEAR(fraction(*camera), 0.5, 1e-9);
    // Halfway, at x = 50, a new start towards 0 begins from 50 with a fresh second: after 0.5 s
    // the ease gives 0.5, so x is 25.
    flight.start(second.get(), camera.get());
    flight.update(0.5f);
    EXPECT_NEAR(fraction(*camera), 0.25, 1e-9);
    EXPECT_TRUE(flight.isActive());
    flight.update(0.5f);
    EXPECT_NEAR(fraction(*camera), 0.0, 1e-9);
    EXPECT_FALSE(flight.isActive());
}

TEST(EResourcesTransitioner, TheHorizonStaysLevel)
{
    // From a rolled camera to a rolled view: every step keeps the side vector horizontal.
    osg::ref_ptr<StillCamera> camera = new StillCamera;
    camera->setByMatrix(osg::Matrixd::rotate(0.4, osg::Vec3d(0, 0, 1)) *
                        osg::Matrixd::rotate(0.2, osg::Vec3d(1, 1, 0)));
    osg::ref_ptr<EResourcesNode> target = new EResourcesNode;
    target->setViewMatrix(osg::Matrixd::rotate(1.2, osg::Vec3d(1, 0, 0)) *
                          osg::Matrixd::rotate(0.3, osg::Vec3d(0, 1, 0)) * osg::Matrixd::translate(5, 5, 5));
    EResourcesTransitioner flight;
    flight.start(target.get(), camera.get());
    while (flight.isActive())
    {
        flight.update(0.2f);
        // Checked after every update, from the first step to the last.
        const osg::Vec3d side = camera->getMatrix().getRotate() * osg::Vec3d(1, 0, 0);
        EXPECT_NEAR(side.z(), 0.0, 1e-6);
    }
}
