#pragma once
// The generated model of the benchmarks: one mesh, cheap to make at any size.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>

#include <cmath>

/** A wavy floor of n x n quads (2 n² triangles) over 200 x 200 units, centred on the origin. */
inline osg::ref_ptr<osg::Group> makeWavyFloor(unsigned int triangles)
{
    const unsigned int n = static_cast<unsigned int>(std::sqrt(triangles / 2.0));
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->reserve((n + 1) * (n + 1));
    const float size = 200.0f;
    for (unsigned int j = 0; j <= n; ++j)
        for (unsigned int i = 0; i <= n; ++i)
        {
            const float x = -size / 2 + size * i / n;
            const float y = -size / 2 + size * j / n;
            vertices->push_back(osg::Vec3(x, y, 0.3f * std::sin(x * 0.7f) * std::cos(y * 0.5f)));
        }
    osg::ref_ptr<osg::DrawElementsUInt> indices = new osg::DrawElementsUInt(GL_TRIANGLES);
    indices->reserve(6 * n * n);
    for (unsigned int j = 0; j < n; ++j)
        for (unsigned int i = 0; i < n; ++i)
        {
            const unsigned int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            for (unsigned int v : {a, b, d, a, d, c}) indices->push_back(v);
        }
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->addPrimitiveSet(indices.get());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return root;
}
