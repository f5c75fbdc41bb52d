// peram-dense-mesh: writes a rolling terrain of a given number of triangles, for measuring
// how fast a big model draws. The geometry keeps the library's default drawing settings
// (display lists), as any file from elsewhere would; the program switches it to vertex
// buffer objects when it loads it.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osgDB/WriteFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
float height(float x, float y)
{
    return 20.0f * std::sin(x * 0.013f) * std::cos(y * 0.011f) + 4.0f * std::sin(x * 0.07f + y * 0.05f);
}

osg::Vec3 normalAt(float x, float y)
{
    const float e = 0.5f;
    osg::Vec3 n(height(x - e, y) - height(x + e, y), height(x, y - e) - height(x, y + e), 2.0f * e);
    n.normalize();
    return n;
}

/** One square tile of `cells` x `cells` quads (two triangles each), `size` metres wide. */
osg::Geometry* tile(float x0, float y0, int cells, float size)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    const float step = size / cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
        {
            const float x = x0 + i * step, y = y0 + j * step, z = height(x, y);
            vertices->push_back(osg::Vec3(x, y, z));
            normals->push_back(normalAt(x, y));
            const float k = 0.5f + z / 48.0f;
            colours->push_back(osg::Vec4(0.35f + 0.4f * k, 0.55f + 0.2f * k, 0.3f, 1.0f));
        }
    osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    triangles->reserve(static_cast<std::size_t>(cells) * cells * 6);
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            const unsigned int a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            triangles->push_back(a);
            triangles->push_back(b);
            triangles->push_back(c);
            triangles->push_back(a);
            triangles->push_back(c);
            triangles->push_back(d);
        }
    osg::Geometry* geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(triangles.get());
    return geometry;
}
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
    {
        std::cerr << "usage: " << argv[0] << " output.osgb [triangles, default 2000000] [tiles per side, default 1]"
                  << std::endl;
        return 2;
    }
    const long wanted = argc == 3 ? std::atol(argv[2]) : 2000000L;
    // tiles x tiles geometries of cells x cells quads; the count is rounded to the nearest that
    // fits. One geometry by default: then culling cannot spare any of it, whatever the view.
    const int tiles = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
    const int cells = std::max(1, static_cast<int>(std::lround(std::sqrt(wanted / 2.0) / tiles)));
    const float tileSize = 1000.0f / tiles;

    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setName("Dense terrain");
    osg::Geode* geode = new osg::Geode;
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx)
            geode->addDrawable(tile(-500.0f + tx * tileSize, -500.0f + ty * tileSize, cells, tileSize));
    root->addChild(geode);

    if (!osgDB::writeNodeFile(*root, argv[1]))
    {
        std::cerr << "peram-dense-mesh: cannot write " << argv[1] << std::endl;
        return 1;
    }
    std::cout << 2L * cells * cells * tiles * tiles << " triangles written to " << argv[1] << std::endl;
    return 0;
}
