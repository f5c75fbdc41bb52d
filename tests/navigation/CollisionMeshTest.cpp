// Collision against meshes as real models bring them: triangle strips, a mirrored and stretched
// transform, triangles wound inward, no normals at all, an open sheet met from its back, a model
// smaller than the collision radius, and the public models. Each file is written by the library's
// writer and opened through the program's loading door; the first-person mode then flies at it
// with 'w' held, frame by frame, fast frames and slow ones, straight along a probe ray and between
// two rays. Every frame the view would be drawn from is checked: no straight line between two
// frames crosses a surface (so the eye never gets inside), and no surface a probe ray meets lies
// nearer than 0.9 of the ray's reach (0.45 units sideways and ahead, 0.9 above, 1.35 below).
#include "navigation/BexaManipulator.h"

#include "common/DialogScript.h"
#include "navigation/NavigationTestSupport.h"
#include "scene/SceneManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/MatrixTransform>
#include <osgDB/WriteFile>

#include <cmath>
#include <functional>
#include <limits>

using namespace navtest;

namespace
{
const double kNothing = std::numeric_limits<double>::infinity();

/** A sphere, or with `half` its half on the +Y side, of latitude bands that are each one triangle
    strip of one DrawArrayLengths, as stripped files hold them. */
osg::ref_ptr<osg::Geode> stripSphere(float radius, bool inward, bool withNormals, bool half = false)
{
    const int bands = 16;
    const int sectors = 32;
    const double sweep = half ? osg::PI : 2.0 * osg::PI;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawArrayLengths> strips = new osg::DrawArrayLengths(GL_TRIANGLE_STRIP);
    for (int band = 0; band < bands; ++band)
    {
        const unsigned int first = vertices->size();
        for (int sector = 0; sector <= sectors; ++sector)
        {
            const double longitude = sweep * sector / sectors;
            // The upper ring first winds the triangles counter-clockwise seen from outside.
            for (int ring : {band + 1, band})
            {
                const int latitudeIndex = inward ? 2 * band + 1 - ring : ring;
                const double latitude = osg::PI * latitudeIndex / bands - osg::PI_2;
                const osg::Vec3 unit(std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
                                     std::sin(latitude));
                vertices->push_back(unit * radius);
                normals->push_back(inward ? -unit : unit);
            }
        }
        strips->push_back(static_cast<GLsizei>(vertices->size() - first));
    }
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    if (withNormals) geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(strips.get());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    return geode;
}

/** A torus of tube radius `tube` around a ring of radius `ring` in the XY plane, in strips. */
osg::ref_ptr<osg::Geode> torus(float ring, float tube)
{
    const int around = 48;
    const int across = 16;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawArrayLengths> strips = new osg::DrawArrayLengths(GL_TRIANGLE_STRIP);
    for (int i = 0; i < around; ++i)
    {
        const unsigned int first = vertices->size();
        for (int j = 0; j <= across; ++j)
        {
            const double b = 2.0 * osg::PI * j / across;
            for (int k : {0, 1})
            {
                const double a = 2.0 * osg::PI * (i + k) / around;
                vertices->push_back(osg::Vec3((ring + tube * std::cos(b)) * std::cos(a),
                                              (ring + tube * std::cos(b)) * std::sin(a), tube * std::sin(b)));
            }
        }
        strips->push_back(static_cast<GLsizei>(vertices->size() - first));
    }
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->addPrimitiveSet(strips.get());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    return geode;
}

struct MeshCase
{
    const char* name;
    /** Our own model, written by the library's writer; null for a public model. */
    std::function<osg::ref_ptr<osg::Node>()> make;
    /** A public model's path under the public folder. */
    const char* publicModel;
    /** Walking on the ground instead of flying. */
    bool walking;
    /** Where the eye starts, this far from the centre; 0: 2.5 beyond the model's bound. */
    double start;
};

void PrintTo(const MeshCase& c, std::ostream* out) { *out << c.name; }

osg::ref_ptr<osg::Node> mirroredStretchedSphere()
{
    // A sphere modelled in centimetres, mirrored, stretched along one axis, turned and moved.
    osg::ref_ptr<osg::MatrixTransform> placed =
        new osg::MatrixTransform(osg::Matrixd::scale(0.01, -0.01, 0.015) *
                                 osg::Matrixd::rotate(0.6, osg::Vec3d(1, 1, 0)) * osg::Matrixd::translate(3, -2, 1));
    placed->addChild(stripSphere(200.0f, false, true).get());
    return placed;
}

osg::ref_ptr<osg::Node> torusOnAFloor()
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-30, -30, -1), osg::Vec3(30, 30, 0))});
    osg::ref_ptr<osg::MatrixTransform> lying = new osg::MatrixTransform(osg::Matrixd::translate(0, 0, 1));
    lying->addChild(torus(3.0f, 1.0f).get());
    scene->addChild(lying.get());
    return scene;
}

const MeshCase kMeshCases[] = {
    {"StripSphere", [] { return osg::ref_ptr<osg::Node>(stripSphere(2.0f, false, true)); }, nullptr, false, 0.0},
    {"MirroredStretchedSphere", mirroredStretchedSphere, nullptr, false, 0.0},
    {"InwardWoundSphere", [] { return osg::ref_ptr<osg::Node>(stripSphere(2.0f, true, true)); }, nullptr, false, 0.0},
    {"SphereWithoutNormals", [] { return osg::ref_ptr<osg::Node>(stripSphere(2.0f, true, false)); }, nullptr, false,
     0.0},
    // The hollow of an open half sphere faces the eye: it meets the sheet's back, as on a scan.
    {"SheetMetFromItsBack", [] { return osg::ref_ptr<osg::Node>(stripSphere(2.0f, false, true, true)); }, nullptr,
     false, 0.0},
    {"Torus", [] { return osg::ref_ptr<osg::Node>(torus(3.0f, 1.0f)); }, nullptr, false, 0.0},
    {"TorusWalkedInto", torusOnAFloor, nullptr, true, 6.5},
    // 15 cm across, less than the collision radius: it fits between two of the probe's rays.
    {"FifteenCentimetres", [] { return osg::ref_ptr<osg::Node>(stripSphere(0.075f, false, true)); }, nullptr, false,
     0.0},
    {"PublicCow", nullptr, "osg-data/cow.osgt", false, 0.0},
    {"PublicBunny", nullptr, "scans/stanford-bunny.osgb", false, 0.0},
};

/** What a flight showed, over all its frames. */
struct Flight
{
    int crossings = 0;
    std::string firstCrossing;
    double side = kNothing;  // along the probe's eight horizontal rays
    double ahead = kNothing; // along the way the eye went
    double above = kNothing;
    double below = kNothing;
    double reach = kNothing; // the nearest, in parts of the ray's reach
};

class CollisionMeshTest : public testing::TestWithParam<MeshCase>
{
protected:
    void SetUp() override
    {
        GlobalSettings::instance->navigationEnabled = true;
        GlobalSettings::instance->collisionEnabled = true;
        GlobalSettings::instance->debugView = false;
        GlobalSettings::instance->eyeHeight = 1.5f;
        std::vector<std::string> storage = {"peram"};
        std::vector<char*> argv = {&storage[0][0], nullptr};
        int argc = 1;
        ASSERT_EQ(manager.setUpViewer(argc, argv.data()), 0);
        ASSERT_EQ(manager.initScene(argc, argv.data()), 0);
    }

    /** Flies (or walks) at the model's centre along `angle` from the -Y direction, 'w' held, with
        frames `dt` apart. */
    Flight fly(double dt, double angle)
    {
        osg::Group* scene = manager.getSceneRoot();
        const osg::BoundingSphere bound = manager.getModelRoot()->getBound();
        const osg::Vec3d way(std::sin(angle), std::cos(angle), 0.0);
        osg::Vec3d centre = bound.center();
        const double distance = GetParam().start > 0.0 ? GetParam().start : bound.radius() + 2.5;
        osg::Vec3d start = centre - way * distance;
        if (GetParam().walking) start.z() = centre.z() = 1.5225;

        NavigationState state;
        state.groundMode = GetParam().walking;
        osg::ref_ptr<BexaManipulator> mode = new BexaManipulator;
        mode->setNavigationState(&state);
        mode->setNode(scene);
        mode->setByMatrix(osg::Matrixd::inverse(osg::Matrixd::lookAt(start, centre, osg::Vec3d(0, 0, 1))));
        RecordingActionAdapter adapter;
        double time = 1.0;
        mode->init(*keyDown('1', time), adapter);
        mode->handle(*frame(time, 639, 399), adapter);
        time += 0.01;
        mode->handle(*event(osgGA::GUIEventAdapter::MOVE, time, 639, 399), adapter);
        mode->handle(*keyDown('w', time), adapter);

        Flight flight;
        osg::Vec3d previous = state.position;
        const double seconds = distance / 4.0 + 3.0;
        for (int i = 0; i * dt < seconds; ++i)
        {
            time += dt;
            mode->handle(*frame(time), adapter);
            const osg::Vec3d eye = state.position;
            if (eye != previous && firstSurface(*scene, previous, eye) != kNothing && flight.crossings++ == 0)
                flight.firstCrossing = "frame " + std::to_string(i);
            const osg::Vec3d travel = eye - previous;
            previous = eye;

            const double side = sideClearance(*scene, eye);
            flight.side = std::min(flight.side, side);
            flight.reach = std::min(flight.reach, side / 0.5);
            if (travel.length() > 1e-9)
            {
                const double d = firstSurface(*scene, eye, eye + travel / travel.length() * 2.0);
                flight.ahead = std::min(flight.ahead, d);
                flight.reach = std::min(flight.reach, d / 0.5);
            }
            const double up = firstSurface(*scene, eye, eye + osg::Vec3d(0, 0, 3));
            const double down = firstSurface(*scene, eye, eye - osg::Vec3d(0, 0, 3));
            flight.above = std::min(flight.above, up);
            flight.below = std::min(flight.below, down);
            flight.reach = std::min(flight.reach, std::min(up / 1.0, down / 1.5));
        }
        return flight;
    }

    SettingsGuard settings;
    DialogScript script;
    SceneManager manager;
};

std::string caseName(const testing::TestParamInfo<MeshCase>& info) { return info.param.name; }
} // namespace

TEST_P(CollisionMeshTest, FlyingAtTheModelKeepsTheEyeOutside)
{
    const MeshCase& c = GetParam();
    std::string path;
    if (c.make)
    {
        path = testpaths::makeTempDir("collision-mesh") + "/model.osgt";
        ASSERT_TRUE(osgDB::writeNodeFile(*c.make(), path));
    }
    else
    {
        path = testpaths::publicModel(c.publicModel);
        if (path.empty()) GTEST_SKIP() << "public model " << c.publicModel << " is absent";
    }
    manager.loadModel(path);
    ASSERT_TRUE(manager.isModelLoaded()) << path;

    // A frame of a sixtieth of a second, and one of a tenth as a software renderer draws a big
    // model: at 4 units per second a step of 0.4, most of the collision radius.
    for (double dt : {1.0 / 60.0, 0.1})
        for (double angle : {0.0, osg::PI / 8.0})
        {
            SCOPED_TRACE("frames " + std::to_string(dt) + " s apart, " + std::to_string(osg::RadiansToDegrees(angle)) +
                         " degrees off the Y axis");
            const Flight flight = fly(dt, angle);
            EXPECT_EQ(flight.crossings, 0)
                << "the view was drawn from beyond a surface, first at " << flight.firstCrossing;
            EXPECT_GE(flight.side, 0.45) << "a surface along a probe ray came within the collision radius";
            EXPECT_GE(flight.ahead, 0.45) << "a surface ahead came within the collision radius";
            EXPECT_GE(flight.above, 0.9) << "a surface above came within the upward reach";
            EXPECT_GE(flight.below, 1.35) << "a surface below came within the eye height";
            EXPECT_LT(flight.reach, 1.3) << "the eye never came near the model: the flight tests nothing";
        }
}

INSTANTIATE_TEST_SUITE_P(Meshes, CollisionMeshTest, testing::ValuesIn(kMeshCases), caseName);
