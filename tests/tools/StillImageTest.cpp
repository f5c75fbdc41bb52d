// The still's write road without a display: opaque RGB from any frame, the writer chosen by the
// extension, the old file whole and "Error saving file: " with the reason on every failure.

#include "common/DialogScript.h"
#include "common/ImageFileWriting.h"
#include "tools/CaptureImage.h"
#include "tools/ImageMakerDialog.h"

#include "MovieTestSupport.h"
#include "support/FailingFolder.h"

#include <iostream>

#include <gtest/gtest.h>

TEST(StillImageTest, FramesBecomeOpaqueRGB)
{
    osg::ref_ptr<osg::Image> rgba = movietest::solidImage(4, 2, GL_RGBA, 10, 20, 30);
    osg::ref_ptr<const osg::Image> rgb = opaqueRGBImage(*rgba);
    ASSERT_TRUE(rgb.valid());
    EXPECT_EQ(rgb->getPixelFormat(), static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(rgb->s(), 4);
    EXPECT_EQ(rgb->t(), 2);
    EXPECT_EQ(rgb->data(3, 1)[0], 10);
    EXPECT_EQ(rgb->data(3, 1)[2], 30);
    osg::ref_ptr<osg::Image> bgr = movietest::solidImage(1, 1, GL_RGB, 1, 2, 3);
    bgr->setPixelFormat(GL_BGR);
    EXPECT_EQ(opaqueRGBImage(*bgr)->data()[0], 3);
    osg::ref_ptr<osg::Image> floats = new osg::Image;
    floats->allocateImage(2, 2, 1, GL_RGB, GL_FLOAT);
    EXPECT_FALSE(opaqueRGBImage(*floats).valid());

    // The kept copy is the capture operation's own.
    osg::ref_ptr<CaptureImage> capture = new CaptureImage;
    EXPECT_FALSE(capture->getImage().valid());
    (*capture)(*rgba, 0);
    rgba->data()[0] = 99;
    ASSERT_TRUE(capture->getImage().valid());
    EXPECT_EQ(capture->getImage()->data()[0], 10);
    capture->clear();
    EXPECT_FALSE(capture->getImage().valid());
}

TEST(StillImageTest, TheWriteRoadReportsWhatHappened)
{
    movietest::WorkingDirectory cwd("still");
    ASSERT_TRUE(cwd.entered());
    const std::string folder = cwd.path() + "/";
    ASSERT_EQ(::mkdir((folder + "a b 'q' 100% ü").c_str(), 0777), 0);
    osg::ref_ptr<osg::Image> frame = movietest::solidImage(32, 20, GL_RGBA, 200, 100, 50);
    movietest::writeText(folder + "old.png", "old picture");

    support::FailingFolder full(support::FailingFolder::FULL, "still-full");
    if (!full.unavailable().empty()) std::cout << "not tried: a full folder: " << full.unavailable() << std::endl;
    struct Case
    {
        std::string path;
        bool saved;
        std::string magic; // the file's first bytes when saved; why it failed otherwise
    };
    std::vector<Case> cases = {
        {folder + "shot.jpg", true, "\xFF\xD8"},
        {folder + "SHOT.PNG", true, "\x89PNG"},
        {folder + "a b 'q' 100% ü/still ü.jpg", true, "\xFF\xD8"},
        {folder + "shot.bmpx", false, "no image writer for \".bmpx\" files"},
        {folder + "missing/shot.jpg", false, "the folder does not exist"},
    };
    if (full.unavailable().empty())
        for (const char* name : {"shot.jpg", "shot.png"}) cases.push_back({full.path(name), false, full.reason()});
    for (const Case& c : cases)
    {
        DialogScript script;
        script.answer(true);
        EXPECT_EQ(saveStillImage(frame.get(), c.path), c.saved) << c.path;
        EXPECT_EQ(script.texts("message"),
                  std::vector<std::string>{c.saved ? "Saved Image to " + c.path
                                                   : "Error saving file: " + c.path + "\n" + c.magic});
        if (c.saved) { EXPECT_EQ(movietest::contents(c.path).substr(0, c.magic.size()), c.magic) << c.path; }
        else
            EXPECT_FALSE(movietest::exists(c.path)) << c.path;
    }
    EXPECT_EQ(movietest::jpegSize(folder + "shot.jpg"), std::make_pair(32, 20));

    // No picture, or one no writer takes: the old file stays whole, and no temporary one is left.
    DialogScript script;
    script.answer(true);
    script.answer(true);
    EXPECT_FALSE(saveStillImage(nullptr, folder + "old.png"));
    osg::ref_ptr<osg::Image> floats = new osg::Image;
    floats->allocateImage(2, 2, 1, GL_RGB, GL_FLOAT);
    EXPECT_FALSE(saveStillImage(floats.get(), folder + "old.png"));
    EXPECT_EQ(movietest::contents(folder + "old.png"), "old picture");
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"Error saving file: " + folder + "old.png\nno picture of the view was made",
                                        "Error saving file: " + folder +
                                            "old.png\nthe picture is of a kind no image writer takes"}));
    EXPECT_EQ(movietest::countNames(folder, ".saving-"), 0);
}
