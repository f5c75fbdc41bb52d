// A model whose textures ask the library to free their images once they are drawn keeps them
// while it is open: what it showed is what an export after any number of frames writes, and what
// the exported file shows after frames of its own.

#include "SceneManagerFixture.h"
#include "TexturePixels.h"
#include "scene/SceneManager.h"

#include "support/RenderHarness.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Texture2D>
#include <osg/TextureCubeMap>
#include <osgDB/Options>
#include <osgDB/WriteFile>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using texturepixels::Pixels;
using texturepixels::texturePixels;

/** How a model of one format carries its images, as models made elsewhere do. */
struct Carrier
{
    const char* modelExtension;
    const char* imageExtension;
    bool pixelsInModel;        ///< the image's pixels are in the model, else it names its file
    const char* writerOptions; ///< the plug-in data "WriteImageHint" of the library's writer
};

void PrintTo(const Carrier& carrier, std::ostream* out) { *out << carrier.modelExtension; }

class TextureKeepRenderTest : public SceneManagerFixture, public testing::WithParamInterface<Carrier>
{
protected:
    TextureKeepRenderTest() : SceneManagerFixture("texture-keep") {}

    void draw(osg::Node* scene, int frames)
    {
        harness->viewer()->setSceneData(scene);
        const osg::BoundingSphere bound = scene->getBound();
        harness->viewer()->getCamera()->setViewMatrixAsLookAt(bound.center() - osg::Y_AXIS * bound.radius() * 3.0f,
                                                              bound.center(), osg::Z_AXIS);
        for (int i = 0; i < frames; ++i) harness->frame(time += 0.02);
    }

    std::unique_ptr<RenderHarness> harness;
    double time = 0.0;
};

/** The image of one texture: its file written beside the model, and the pixels with it or not. */
osg::ref_ptr<osg::Image> textureImage(const Carrier& carrier, const std::string& file, int seed)
{
    osg::ref_ptr<osg::Image> pixels = texturepixels::picture(seed);
    EXPECT_TRUE(osgDB::writeImageFile(*pixels, file)) << file;
    if (carrier.pixelsInModel)
    {
        pixels->setFileName(file);
        return pixels;
    }
    return texturepixels::named(file);
}
}

TEST_P(TextureKeepRenderTest, ImagesFreedAfterApplyStayThroughFramesExportAndReopen)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    harness.reset(new RenderHarness(320, 240));
    ASSERT_TRUE(harness->valid()) << "no GL context on this display";

    const Carrier& carrier = GetParam();
    const std::string extension = carrier.imageExtension;
    std::vector<std::string> imageFiles;
    osg::ref_ptr<osg::Group> model = new osg::Group;

    osg::ref_ptr<osg::Geode> quad = new osg::Geode;
    quad->addDrawable(osg::createTexturedQuadGeometry(osg::Vec3(), osg::X_AXIS, osg::Z_AXIS));
    imageFiles.push_back(file("quad." + extension));
    osg::ref_ptr<osg::Texture2D> flat = new osg::Texture2D(textureImage(carrier, imageFiles.back(), 0).get());
    quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, flat.get());
    model->addChild(quad.get());

    osg::ref_ptr<osg::Geode> cube = fixtures::box(osg::Vec3(3.0f, 0.0f, 0.0f), 1.0f, "cube");
    osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
    for (unsigned int face = 0; face < 6; ++face)
    {
        imageFiles.push_back(file("face" + std::to_string(face) + "." + extension));
        cubeMap->setImage(face, textureImage(carrier, imageFiles.back(), static_cast<int>(face) + 1).get());
    }
    cube->getOrCreateStateSet()->setTextureAttributeAndModes(0, cubeMap.get());
    model->addChild(cube.get());
    flat->setUnRefImageDataAfterApply(true);
    cubeMap->setUnRefImageDataAfterApply(true);

    const std::string modelFile = file(std::string("textured.") + carrier.modelExtension);
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    if (*carrier.writerOptions) options->setPluginStringData("WriteImageHint", carrier.writerOptions);
    ASSERT_TRUE(osgDB::writeNodeFile(*model, modelFile, options.get())) << modelFile;

    manager.loadModel(modelFile);
    ASSERT_TRUE(manager.isModelLoaded()) << script.texts("message").size();
    const std::vector<Pixels> shown = texturePixels(*manager.getModelRoot());
    ASSERT_EQ(shown.size(), 7u);
    for (const Pixels& pixels : shown) ASSERT_FALSE(pixels.data.empty()) << "an image of the opened model is empty";

    draw(manager.getModelRoot(), 5);
    const std::vector<Pixels> drawn = texturePixels(*manager.getModelRoot());
    ASSERT_EQ(drawn.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(drawn[i] == shown[i]) << "image " << i << " after frames";

    // The export goes elsewhere, and the image files are gone when it is opened again.
    const std::string exported = testpaths::makeTempDir("texture-keep-copy") + "/exported.peram";
    script.answer(true); // the export options of the program's own format
    manager.saveModel(exported);
    EXPECT_TRUE(script.texts("message").empty());
    for (const std::string& image : imageFiles) std::remove(image.c_str());
    manager.loadModel(exported);
    ASSERT_EQ(manager.getCurrentModelPath(), exported);

    // Nor does the exported file let the next reader free them.
    draw(manager.getModelRoot(), 5);
    for (const osg::Texture* texture : texturepixels::texturesOf(*manager.getModelRoot()))
        EXPECT_FALSE(texture->getUnRefImageDataAfterApply());
    const std::vector<Pixels> reopened = texturePixels(*manager.getModelRoot());
    ASSERT_EQ(reopened.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(reopened[i] == shown[i]) << "image " << i << " reopened";
    harness->viewer()->setSceneData(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ModelFormats, TextureKeepRenderTest,
                         testing::Values(Carrier{"osgt", "jpg", false, ""},
                                         Carrier{"osgb", "png", false, "IncludeFile"}, Carrier{"ive", "dds", true, ""}),
                         [](const testing::TestParamInfo<Carrier>& info) {
                             return std::string(info.param.modelExtension);
                         });
