#include "support/E2EFixtures.h"

#include <osg/Geode>
#include <osg/Group>
#include <osg/ShapeDrawable>
#include <osgDB/WriteFile>

#include <fstream>
#include <random>

namespace e2efixtures
{
bool writeColouredBox(const std::string& path, const osg::Vec4& colour)
{
    osg::ref_ptr<osg::ShapeDrawable> box = new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), 4.0f));
    box->setColor(colour);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(box.get());
    // Unlit, so that every face shows the colour itself whatever the light and the eye.
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return osgDB::writeNodeFile(*root, path);
}

bool writeRandomBytes(const std::string& path, std::size_t count)
{
    std::mt19937 random(20261215u);
    std::ofstream out(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < count; ++i) out.put(static_cast<char>(random() & 0xff));
    return static_cast<bool>(out);
}
}
