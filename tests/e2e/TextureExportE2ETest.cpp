// The real program on a model whose textures ask the library to free their images once drawn: the
// model is shown, exported from the File menu, and the exported file holds every image as it was.

#include "loading/ModelFileReader.h"
#include "scene/TexturePixels.h"
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Texture2D>
#include <osgDB/WriteFile>

#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
// True only for a non-empty regular file, so the export poll below waits for written bytes rather
// than a freshly created empty file.
bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Converts seconds to whole milliseconds, truncating; 0.1 gives 100 ms.
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

/** A red picture with a pattern in its low bits, so that every pixel counts. */
osg::ref_ptr<osg::Image> redPicture()
{
    // A 32 x 32 RGB image, 3072 bytes. The loop steps one pixel (three bytes) at a time, and 3072
    // is divisible by 3, so it never writes past the end.
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(32, 32, 1, GL_RGB, GL_UNSIGNED_BYTE);
    unsigned char* data = image->data();
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); i += 3)
    {
        // Red runs from 200 to 249 and green and blue stay below 40 and 30. For example, i = 3
        // gives (203, 3, 3), so any change to a single byte shows up in the final comparison.
        data[i] = static_cast<unsigned char>(200 + i % 50);
        data[i + 1] = static_cast<unsigned char>(i % 40);
        data[i + 2] = static_cast<unsigned char>(i % 30);
    }
    return image;
}
}

TEST(TextureExportE2E, ImagesFreedAfterApplyAreExportedAfterFrames)
{
    E2E_REQUIRE_DISPLAY();

    E2ESession session("texture-export");
    const std::string model = session.dir() + "/textured.ive";
    const std::string exported = session.dir() + "/exported.peram";
    osg::ref_ptr<osg::Image> picture = redPicture();
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(picture.get());
    // Asks the library to drop the texture's image once it has been applied. In the program under
    // test, the image could therefore be gone by the time of the export, after frames have been
    // drawn.
    texture->setUnRefImageDataAfterApply(true);
    osg::ref_ptr<osg::Geode> quad = new osg::Geode;
    quad->addDrawable(
        osg::createTexturedQuadGeometry(osg::Vec3(-1.f, 0.f, -1.f), osg::X_AXIS * 2.f, osg::Z_AXIS * 2.f));
    quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture.get());
    // Lighting is off so the texture's own colours reach the screen unshaded, which the red
    // predicate below relies on.
    quad->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(quad.get());
    ASSERT_TRUE(osgDB::writeNodeFile(*root, model));

    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window,
        [](const E2EImage& c) {
            // Every texel has red of at least 200 and green and blue below 40, so a drawn texture
            // passes this predicate over more than 5% of the canvas.
            return c.fraction([](const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }) > 0.05;
        },
        60.0, canvas))
        << "the red texture is not drawn";
    // Lets more frames draw after the first, so any image released after apply is already gone
    // before the export starts.
    pause(1.0); // more frames

    // "&Export Model..." is the third item of the File menu.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
    ASSERT_TRUE(session.answerFileDialog("Save file", exported)) << "no \"Save file\" dialog";
    ASSERT_TRUE(session.answerWithReturn("Export Options")) << "no \"Export Options\" dialog, or it stayed";
    // Polls for up to 100 x 0.1 s, about 10 s, for a non-empty export.
    for (int i = 0; i < 100 && !fileExists(exported); ++i) pause(0.1);
    ASSERT_TRUE(fileExists(exported)) << session.stderrText();
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    session.kill();

    // The export is read back in this process; picture still holds the original pixels for
    // comparison.
    ModelFileReader::Result reopened = ModelFileReader::read(exported);
    ASSERT_EQ(reopened.status, ModelFileReader::READ_OK) << reopened.detail;
    const std::vector<texturepixels::Pixels> images = texturepixels::texturePixels(*reopened.node);
    ASSERT_EQ(images.size(), 1u);
    // All 3072 original bytes, compared byte for byte with the single texture found in the export.
    const std::vector<unsigned char> expected(picture->data(), picture->data() + picture->getTotalSizeInBytes());
    EXPECT_EQ(images[0].s, 32);
    EXPECT_TRUE(images[0].data == expected) << "the exported texture lost its pixels";
}
