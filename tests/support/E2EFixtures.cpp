/*
 * Writes the small model files that the e2e tests load. Each model is built in memory as an OSG
 * scene graph and saved by osgDB::writeNodeFile, which picks the format from the path's extension;
 * each writer returns its result. Every model turns lighting off with PROTECTED, so an OVERRIDE
 * higher up cannot turn it back on, and drawn pixels keep the colours given here. Cubes come from
 * ShapeDrawable, through unlitBox or its inline copy in writeColouredBox. Hand-built faces come
 * from addQuad, collected into one QUADS geometry by unlitRoot. writeRandomBytes instead writes a
 * file of noise.
 */
#include "support/E2EFixtures.h"

#include <osg/CullFace>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Sequence>
#include <osg/ShapeDrawable>
#include <osgDB/WriteFile>

#include <fstream>
#include <random>
#include <utility>

namespace e2efixtures
{
bool writeColouredBox(const std::string& path, const osg::Vec4& colour, float size)
{
    // osg::Box takes the full edge length and centres the cube on the origin.
    osg::ref_ptr<osg::ShapeDrawable> box = new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), size));
    box->setColor(colour);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(box.get());
    // Unlit, so that every face shows the colour itself whatever the light and the eye.
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return osgDB::writeNodeFile(*root, path);
}

namespace
{
osg::ref_ptr<osg::Geode> unlitBox(const osg::Vec4& colour, float size)
{
    osg::ref_ptr<osg::ShapeDrawable> box = new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), size));
    box->setColor(colour);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(box.get());
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    return geode;
}
} // namespace

bool writeTimeTaggedBoxes(const std::string& path, const osg::Vec4& early, const osg::Vec4& late)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    // Both cubes have the same size and sit at the origin, so only their group names, written
    // exactly as given, tell them apart.
    const std::pair<const char*, osg::Vec4> tags[] = {{"T: 1 5", early}, {"T: 3 9", late}};
    for (const auto& tag : tags)
    {
        osg::ref_ptr<osg::Group> group = new osg::Group;
        group->setName(tag.first);
        group->addChild(unlitBox(tag.second, 4.0f).get());
        root->addChild(group.get());
    }
    return osgDB::writeNodeFile(*root, path);
}

bool writeBlinkingBox(const std::string& path, const osg::Vec4& first, const osg::Vec4& second, double seconds)
{
    osg::ref_ptr<osg::Sequence> sequence = new osg::Sequence;
    // setTime takes a child index, so each child's time is set right after the child is added.
    for (const osg::Vec4& colour : {first, second})
    {
        sequence->addChild(unlitBox(colour, 4.0f).get());
        sequence->setTime(sequence->getNumChildren() - 1, seconds);
    }
    // The loop runs from child 0 to -1 (the last child), repeats without end (-1) at speed 1, and
    // starts playing at once.
    sequence->setInterval(osg::Sequence::LOOP, 0, -1);
    sequence->setDuration(1.0f, -1);
    sequence->setMode(osg::Sequence::START);
    // The two cubes stand 20 m apart, at x = -10 and x = 10.
    osg::ref_ptr<osg::MatrixTransform> left = new osg::MatrixTransform(osg::Matrix::translate(-10.0f, 0.0f, 0.0f));
    left->addChild(sequence.get());
    osg::ref_ptr<osg::MatrixTransform> right = new osg::MatrixTransform(osg::Matrix::translate(10.0f, 0.0f, 0.0f));
    right->addChild(unlitBox(osg::Vec4(0.5f, 0.5f, 0.5f, 1.0f), 4.0f).get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(left.get());
    root->addChild(right.get());
    return osgDB::writeNodeFile(*root, path);
}

namespace
{
// One quad of one colour per corner list, counter-clockwise seen from the side it faces.
void addQuad(osg::Vec3Array& vertices, osg::Vec4Array& colours, const osg::Vec3 (&corners)[4], const osg::Vec4& colour)
{
    // Each corner gets the same colour, so the per-vertex binding fills the quad evenly.
    for (const osg::Vec3& corner : corners)
    {
        vertices.push_back(corner);
        colours.push_back(colour);
    }
}

osg::ref_ptr<osg::Group> unlitRoot(osg::Vec3Array* vertices, osg::Vec4Array* colours)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices);
    geometry->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
    // One QUADS primitive covers every vertex, so each group of four vertices from addQuad is one
    // face.
    geometry->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::QUADS, 0, static_cast<int>(vertices->size())));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return root;
}
} // namespace

bool writeTwoSidedBox(const std::string& path, const osg::Vec4& outside, const osg::Vec4& inside)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    // Half the edge: faces lie at ±2, giving a 4 m cube.
    const float h = 2.0f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            // osg::Vec3 starts at zero, so n, u and v end up as signed unit axes.
            osg::Vec3 n, u, v;
            n[axis] = sign;
            // u and v are the next two axes in cyclic order. For axis 0 with sign +1, n = x, u = y
            // and v = z, and y × z = x.
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            if (sign < 0.0f) std::swap(u, v); // keeps u x v = n, so the quad faces outward
            const osg::Vec3 c = n * h;
            // The corners go -u-v, u-v, u+v, -u+v, which is counter-clockwise about n seen from
            // outside.
            const osg::Vec3 out[4] = {c + (-u - v) * h, c + (u - v) * h, c + (u + v) * h, c + (-u + v) * h};
            // A centimetre inside, so that collision from outside meets the outer face first.
            const float k = 0.995f;
            // Scaling by k pulls the corners toward the centre, moving the face plane from 2 to
            // 1.99. The reversed corner order makes the inner quad face inward.
            const osg::Vec3 in[4] = {out[3] * k, out[2] * k, out[1] * k, out[0] * k};
            addQuad(*vertices, *colours, out, outside);
            addQuad(*vertices, *colours, in, inside);
        }
    osg::ref_ptr<osg::Group> root = unlitRoot(vertices.get(), colours.get());
    // Back faces are culled for the whole model, so from outside only the outer quads draw and
    // from inside only the inner ones.
    root->getOrCreateStateSet()->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK),
                                                      osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
    return osgDB::writeNodeFile(*root, path);
}

bool writeWallBeforeWall(const std::string& path, const osg::Vec4& front, const osg::Vec4& back, float gap)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    const osg::Vec3 frontCorners[4] = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
    const osg::Vec3 backCorners[4] = {{-8, gap, -6}, {8, gap, -6}, {8, gap, 6}, {-8, gap, 6}};
    // No culling is set here, so both walls show from either side. The corner order makes each
    // face -y.
    addQuad(*vertices, *colours, frontCorners, front);
    addQuad(*vertices, *colours, backCorners, back);
    return osgDB::writeNodeFile(*unlitRoot(vertices.get(), colours.get()), path);
}

bool writeRandomBytes(const std::string& path, std::size_t count)
{
    // A fixed seed gives the same bytes on every run, so a failure repeats.
    std::mt19937 random(20261215u);
    std::ofstream out(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    // Only the low byte of each 32-bit draw is written.
    for (std::size_t i = 0; i < count; ++i) out.put(static_cast<char>(random() & 0xff));
    // The stream state after all the writes tells whether opening and writing both succeeded.
    return static_cast<bool>(out);
}
}
