// Glowing particles as the user sees them: a particle system with a texture, additive blending and
// lighting off, written by the library's ".osg" writer, drawn as the library's own reader makes it and
// as the loading road hands it over; the two pictures are one.

#include "loading/ModelFileReader.h"
#include "scene/ModelPreparationVisitor.h"
#include "support/RenderHarness.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgParticle/ConstantRateCounter>
#include <osgParticle/ModularEmitter>
#include <osgParticle/ParticleSystem>
#include <osgParticle/ParticleSystemUpdater>
#include <osgParticle/PointPlacer>
#include <osgParticle/RadialShooter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace
{
/** An orange glow, opaque at its centre and clear at its rim. */
osg::ref_ptr<osg::Image> glow()
{
    // A 32 by 32 RGBA image in which every texel has the same orange and the alpha falls off with
    // distance from the image centre.
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(32, 32, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (int t = 0; t < 32; ++t)
        for (int s = 0; s < 32; ++s)
        {
            // r is the distance from (15.5, 15.5) divided by 15.5. Texel (15, 15) gives about
            // 0.046 and alpha about 243, while corner (0, 0) gives about 1.41 and alpha clamps to
            // 0.
            const float r = std::hypot(s - 15.5f, t - 15.5f) / 15.5f;
            unsigned char* texel = image->data(s, t);
            texel[0] = 255, texel[1] = 160, texel[2] = 40;
            texel[3] = static_cast<unsigned char>(255.f * std::max(0.f, 1.f - r));
        }
    return image;
}

/** A fountain that stands still: one particle each frame at the origin, none of them moving. */
osg::ref_ptr<osg::Group> glowingParticles(const std::string& imageName)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgParticle::ParticleSystem> system = new osgParticle::ParticleSystem;
    osg::StateSet* state = system->getOrCreateStateSet();
    osg::ref_ptr<osg::Image> image = glow();
    // The file name is what the written .osg records for the texture; the test writes glow.png
    // beside the model so that a reader can find it.
    image->setFileName(imageName);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image.get());
    // Clamping keeps each edge of the texture from wrapping onto the opposite side of the sprite.
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
    state->setTextureAttributeAndModes(0, texture.get());
    // Source alpha over destination one adds the glow onto what is behind it, so where alpha is
    // zero the background is unchanged.
    state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE));
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    // The transparent bin draws this after opaque geometry.
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    osgParticle::Particle& particle = system->getDefaultParticleTemplate();
    // A ten-second life outlasts the 0.4 seconds drawn, and constant ranges keep every particle
    // alike over its life.
    particle.setLifeTime(10.0);
    particle.setSizeRange(osgParticle::rangef(3.f, 3.f));
    particle.setAlphaRange(osgParticle::rangef(0.5f, 0.5f));
    particle.setColorRange(osgParticle::rangev4(osg::Vec4(1, 1, 1, 1), osg::Vec4(1, 1, 1, 1)));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(system.get());
    root->addChild(geode.get());

    osg::ref_ptr<osgParticle::ModularEmitter> emitter = new osgParticle::ModularEmitter;
    emitter->setParticleSystem(system.get());
    osgParticle::ConstantRateCounter* counter = new osgParticle::ConstantRateCounter;
    // With a rate of zero, only the minimum of one particle per frame is created.
    counter->setMinimumNumberOfParticlesToCreate(1);
    counter->setNumberOfParticlesPerSecondToCreate(0.0);
    emitter->setCounter(counter);
    // Placed at the origin and shot at zero speed, each particle stays where the camera looks.
    emitter->setPlacer(new osgParticle::PointPlacer);
    osgParticle::RadialShooter* shooter = new osgParticle::RadialShooter;
    shooter->setInitialSpeedRange(0.f, 0.f);
    emitter->setShooter(shooter);
    root->addChild(emitter.get());

    // The updater steps the system on each frame the harness runs.
    osg::ref_ptr<osgParticle::ParticleSystemUpdater> updater = new osgParticle::ParticleSystemUpdater;
    updater->addParticleSystem(system.get());
    root->addChild(updater.get());
    return root;
}

/** The scene after the same frames from its start, prepared as every loaded model is. */
osg::ref_ptr<osg::Image> picture(RenderHarness& harness, osg::Node& scene)
{
    // Both scenes are prepared as the loading road prepares every model, so the library's own read
    // is compared on the same terms as the handed-over one.
    ModelPreparationVisitor prepare;
    scene.accept(prepare);
    harness.viewer()->setSceneData(&scene);
    // The camera sits eight units back along minus y, looking at the origin with z up, so the
    // particles land at the picture's centre.
    harness.viewer()->getCamera()->setViewMatrixAsLookAt(osg::Vec3d(0, -8, 0), osg::Vec3d(), osg::Vec3d(0, 0, 1));
    // Fixed frame times give both scenes the same emission: four frames, then a capture at 0.4.
    for (double time : {0.0, 0.1, 0.2, 0.3}) harness.frame(time);
    osg::ref_ptr<osg::Image> image = harness.capture(0.4);
    // Detaching the scene leaves the harness ready for the next one.
    harness.viewer()->setSceneData(nullptr);
    return image;
}
}

TEST(ParticleStateRenderTest, GlowingParticlesLookAsTheLibraryReadsThem)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    // ModelFileReader is pointed at the built peram-probe; when that is absent or not executable,
    // the test is skipped rather than failed.
    ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
    if (::access(ModelFileReader::probeExecutable().c_str(), X_OK) != 0)
        GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    const std::string folder = testpaths::makeTempDir("particle-state");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/glow.osg";
    ASSERT_TRUE(osgDB::writeImageFile(*glow(), folder + "/glow.png"));
    ASSERT_TRUE(osgDB::writeNodeFile(*glowingParticles("glow.png"), path));

    ModelFileReader::Result read = ModelFileReader::read(path);
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    // The library's reader itself, past the loading door that the road installs.
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    // The database path lets the plug-in find glow.png beside the model.
    options->setDatabasePath(folder);
    osg::ref_ptr<osg::Node> direct =
        osgDB::Registry::instance()->getReaderWriterForExtension("osg")->readNode(path, options.get()).takeNode();
    ASSERT_TRUE(direct.valid());

    RenderHarness harness(160, 120);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    osg::ref_ptr<osg::Image> expected = picture(harness, *direct);
    osg::ref_ptr<osg::Image> actual = picture(harness, *read.node);
    ASSERT_TRUE(expected.valid() && actual.valid());

    // The library's picture is a soft orange glow over the background, not a square.
    const unsigned char* centre = expected->data(80, 60);
    const unsigned char* rim = expected->data(80 + 36, 60 + 36);
    const unsigned char* background = expected->data(2, 2);
    EXPECT_GT(centre[0], background[0] + 100) << "the glow is drawn";
    EXPECT_GT(centre[0], centre[2] + 60) << "in the texture's colour";
    EXPECT_LT(std::abs(rim[0] - background[0]) + std::abs(rim[2] - background[2]), 40)
        << "the square's corner is clear";
    // At most half a percent may differ, that is 96 of the 19200 pixels.
    EXPECT_LE(RenderHarness::fractionDifferent(*expected, *actual), 0.005)
        << "the handed-over particles look as the library's";
}
