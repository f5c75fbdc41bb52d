// The bundled sample model: what the build writes, and what a user sees when it opens.
#include "TextureCounter.h"
#include "loading/ModelFileReader.h"
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/ComputeBoundsVisitor>
#include <osg/Geode>

#include <sys/stat.h>

namespace
{
// Both tests read the file the build writes into the binary directory, so they need a built tree,
// not the sources.
std::string samplePath() { return testpaths::binaryDir() + "/data/sample.peram"; }
}

TEST(SampleModel, IsAProgramModelFileWithItsTexturesInsideAndAFloorAtZeroAbout20MetresWide)
{
    struct stat st;
    ASSERT_EQ(::stat(samplePath().c_str(), &st), 0) << samplePath() << " was not built";
    // Reading needs no display: the status and detail report a failed read, and the root must be a
    // group before any check walks it.
    const ModelFileReader::Result read = ModelFileReader::readPeram(samplePath());
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    ASSERT_NE(read.node->asGroup(), nullptr) << "the root must be a group: the managers add children to it";

    TextureCounter counter(64);
    read.node->accept(counter);
    EXPECT_GE(counter.textures, 5u);
    EXPECT_EQ(counter.withPixels, counter.textures) << "every image is stored in the file, none outside it";

    // The visitor bounds the whole tree. The checks ask for a floor exactly at z = 0, a height
    // between 2.5 and 8, and an x and y extent each between 18 and 24.
    osg::ComputeBoundsVisitor bounds;
    read.node->accept(bounds);
    const osg::BoundingBox& box = bounds.getBoundingBox();
    EXPECT_NEAR(box.zMin(), 0.0, 1e-4) << "the floor lies at z = 0";
    EXPECT_GT(box.zMax(), 2.5);
    EXPECT_LT(box.zMax(), 8.0);
    for (double extent : {box.xMax() - box.xMin(), box.yMax() - box.yMin()})
    {
        EXPECT_GT(extent, 18.0);
        EXPECT_LT(extent, 24.0);
    }
}

TEST(SampleModel, OpensTexturedInTheView)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("sample");
    ASSERT_TRUE(session.start({samplePath()}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();

    // Drawn: much of the view is neither the background nor the toolkit's empty window grey.
    const auto drawn = [](const E2EImage& c) {
        // The two fractions are subtracted from the whole. For example, clear 0.95 and grey 0.005
        // leave 0.045 of the view drawn, which passes because it is over 0.03.
        const double clear = c.fractionNear(E2ESession::kClearR, E2ESession::kClearG, E2ESession::kClearB);
        const double grey = c.fraction([](const E2EImage::Pixel& p) { return p.r > 235 && p.g > 235 && p.b > 235; });
        return 1.0 - clear - grey > 0.03 && grey < 0.01;
    };
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(window, drawn, 60.0, canvas, "sample")) << "the model covers too little";
    // Textures show as fine detail: many neighbouring pixels of the model differ clearly, which
    // smooth shading of flat colours never gives.
    std::size_t model = 0, edges = 0;
    // Each pixel is paired with its right neighbour, so the last column is only ever a partner. A
    // pair is skipped when either pixel is the background, so the model's outline never counts as
    // an edge.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x + 1 < canvas.width(); ++x)
        {
            if (canvas.near(x, y, E2ESession::kClearR, E2ESession::kClearG, E2ESession::kClearB) ||
                canvas.near(x + 1, y, E2ESession::kClearR, E2ESession::kClearG, E2ESession::kClearB))
                continue;
            ++model;
            const E2EImage::Pixel a = canvas.at(x, y), b = canvas.at(x + 1, y);
            // The channel differences are summed: (10, 3, 1) gives 14, which is over 12 and counts
            // as an edge.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12) ++edges;
        }
    // This also keeps the ratio below from dividing by zero.
    ASSERT_GT(model, 0u);
    EXPECT_GT(static_cast<double>(edges) / model, 0.01) << edges << " edges in " << model << " model pixels";
    EXPECT_GT(canvas.distinctColoursExcept(E2ESession::kClearR, E2ESession::kClearG, E2ESession::kClearB), 100);
    EXPECT_TRUE(session.running());
}
