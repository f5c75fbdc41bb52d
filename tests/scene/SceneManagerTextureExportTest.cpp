/*
 * For each of five image formats, this test builds a model with a 2D-textured quad and a
 * cube-mapped box. Their seven images exist only as files that the model names. The model is
 * written as ".osgt", opened through the scene controller, and the pixels of every texture image
 * are recorded. It is then exported to a ".peram" in a separate temporary directory, and the image
 * files are deleted before it is reopened. Every reopened image must match the first opening in
 * size, formats and bytes, so the export has to carry the pixels itself.
 */
#include "SceneManagerFixture.h"
#include "TexturePixels.h"
#include "scene/SceneManager.h"

#include "support/SceneFixtures.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/NodeVisitor>
#include <osg/Texture2D>
#include <osg/TextureCubeMap>
#include <osgDB/WriteFile>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using texturepixels::named;
using texturepixels::picture;
using texturepixels::Pixels;
using texturepixels::texturePixels;

class TextureExportTest : public SceneManagerFixture, public testing::WithParamInterface<const char*>
{
protected:
    TextureExportTest() : SceneManagerFixture("texture-export") {}
};
}

// A textured quad and a cube-mapped box whose images are files of one format: what the model shows
// after it was opened is what the exported ".peram" shows when it is opened again, pixel for pixel.
TEST_P(TextureExportTest, EveryTextureSurvivesExportAndReopen)
{
    const std::string extension = GetParam();
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->setName("textured");

    osg::ref_ptr<osg::Geode> quad = new osg::Geode;
    quad->addDrawable(osg::createTexturedQuadGeometry(osg::Vec3(), osg::X_AXIS, osg::Z_AXIS));
    const std::string quadImage = "quad." + extension;
    // The quad's file holds pattern seed 0. The texture gets only a named, file-referencing image,
    // so the pixels come from the file when the model is read.
    ASSERT_TRUE(osgDB::writeImageFile(*picture(0), file(quadImage))) << quadImage;
    quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(named(quadImage).get()));
    model->addChild(quad.get());

    osg::ref_ptr<osg::Geode> cube = fixtures::box(osg::Vec3(3.0f, 0.0f, 0.0f), 1.0f, "cube");
    osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
    for (unsigned int face = 0; face < 6; ++face)
    {
        const std::string name = "face" + std::to_string(face) + "." + extension;
        // Faces use seeds 1 to 6, so no two of the seven images share a pattern.
        ASSERT_TRUE(osgDB::writeImageFile(*picture(static_cast<int>(face) + 1), file(name))) << name;
        cubeMap->setImage(face, named(name).get());
    }
    cube->getOrCreateStateSet()->setTextureAttributeAndModes(0, cubeMap.get());
    model->addChild(cube.get());
    ASSERT_TRUE(fixtures::writeModel(*model, file("textured.osgt")));

    manager.loadModel(file("textured.osgt"));
    ASSERT_TRUE(manager.isModelLoaded());
    const std::vector<Pixels> shown = texturePixels(*manager.getModelRoot());
    // Seven is the quad's single image plus the cube map's six faces, in walk order.
    ASSERT_EQ(shown.size(), 7u);
    // Without this check, an image the loader failed to read would compare equal as empty both
    // times.
    for (const Pixels& pixels : shown) ASSERT_FALSE(pixels.data.empty()) << "an image of the opened model is empty";

    // The file goes elsewhere, and the image files are gone when it is opened again (another machine).
    const std::string exported = testpaths::makeTempDir("texture-export-copy") + "/exported.peram";
    script.answer(true); // the export options of the program's own format
    manager.saveModel(exported);
    EXPECT_TRUE(script.texts("message").empty());
    // The files are removed only after the save, so the reopen cannot fall back on them.
    std::remove(file(quadImage).c_str());
    for (unsigned int face = 0; face < 6; ++face)
        std::remove(file("face" + std::to_string(face) + "." + extension).c_str());
    manager.loadModel(exported);
    EXPECT_TRUE(script.texts("message").empty());
    ASSERT_EQ(manager.getCurrentModelPath(), exported);
    const std::vector<Pixels> reopened = texturePixels(*manager.getModelRoot());
    ASSERT_EQ(reopened.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(reopened[i] == shown[i]) << "image " << i;
}

// The parameter becomes the test name's suffix, e.g.
// "ImageFormats/TextureExportTest.EveryTextureSurvivesExportAndReopen/png".
INSTANTIATE_TEST_SUITE_P(ImageFormats, TextureExportTest, testing::Values("png", "jpg", "dds", "tga", "rgb"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
