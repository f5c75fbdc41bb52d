// Load time of a one-million-triangle model: the program's bounded reader of its own format against the
// library's readers on the same bytes, in one run.
//   ModelFileReader::readPeram       the ".peram" file through our reader (as the program opens it)
//   LibraryReadNodeFile              the same bytes as ".osgb" through osgDB::readNodeFile
//   LibraryBinaryStreamReader        the same bytes through the "osgb" reader-writer on a binary file
//                                    stream (how ".peram" files were read before)

#include "loading/ModelFileReader.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osgDB/ReadFile>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
/** A terrain-like grid of 708 x 708 quads: 1,002,528 triangles, 502,681 vertices with normals. */
osg::ref_ptr<osg::Node> makeMillionTriangles()
{
    const unsigned int n = 708;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    for (unsigned int r = 0; r <= n; ++r)
        for (unsigned int c = 0; c <= n; ++c)
        {
            vertices->push_back(osg::Vec3(float(c), float(r), 3.f * std::sin(c * 0.05f) * std::cos(r * 0.07f)));
            normals->push_back(osg::Vec3(0.f, 0.f, 1.f));
        }
    osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    triangles->reserve(n * n * 6);
    for (unsigned int r = 0; r < n; ++r)
        for (unsigned int c = 0; c < n; ++c)
        {
            const unsigned int i = r * (n + 1) + c;
            for (unsigned int index : {i, i + 1, i + n + 2, i, i + n + 2, i + n + 1}) triangles->push_back(index);
        }
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(triangles.get());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return root;
}

struct Files
{
    std::string peram, osgb;
    Files()
    {
        char pattern[] = "/tmp/peram-modelload-XXXXXX";
        const char* folder = ::mkdtemp(pattern);
        const std::string base = folder ? folder : "/tmp";
        peram = base + "/million.peram";
        osgb = base + "/million.osgb";
        osg::ref_ptr<osg::Node> model = makeMillionTriangles();
        osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
        std::ofstream out(peram.c_str(), std::ios::binary);
        osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
        rw->writeNode(*model, out, options.get());
        out.close();
        std::ifstream in(peram.c_str(), std::ios::binary);
        std::ofstream copy(osgb.c_str(), std::ios::binary);
        copy << in.rdbuf();
    }
    ~Files()
    {
        std::remove(peram.c_str());
        std::remove(osgb.c_str());
    }
};

Files& files()
{
    static Files* made = new Files; // kept to the end of the run
    return *made;
}

void reportSize(benchmark::State& state, const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary | std::ios::ate);
    state.counters["MB"] = double(in.tellg()) / (1024.0 * 1024.0);
}

void ModelFileReader_readPeram(benchmark::State& state)
{
    const std::string& path = files().peram;
    for (auto _ : state)
    {
        ModelFileReader::Result result = ModelFileReader::readPeram(path);
        if (result.status != ModelFileReader::READ_OK) state.SkipWithError(result.detail.c_str());
        benchmark::DoNotOptimize(result.node.get());
    }
    reportSize(state, path);
}

void LibraryReadNodeFile(benchmark::State& state)
{
    const std::string& path = files().osgb;
    for (auto _ : state)
    {
        osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(path);
        if (!node.valid()) state.SkipWithError("the library read no node");
        benchmark::DoNotOptimize(node.get());
    }
    reportSize(state, path);
}

void LibraryBinaryStreamReader(benchmark::State& state)
{
    const std::string& path = files().peram;
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    for (auto _ : state)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        osgDB::ReaderWriter::ReadResult rr = rw->readNode(in);
        if (!rr.validNode()) state.SkipWithError("the library read no node");
        benchmark::DoNotOptimize(rr.getNode());
    }
    reportSize(state, path);
}
}

// Interleaved repetitions so that the three share the machine's state (page cache, frequency).
BENCHMARK(ModelFileReader_readPeram)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(LibraryReadNodeFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(LibraryBinaryStreamReader)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

BENCHMARK_MAIN();
