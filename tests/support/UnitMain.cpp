#include "common/StderrNotifyHandler.h"
#include "loading/ModelFileReader.h"

#include <gtest/gtest.h>
#include <osg/Notify>

#include <clocale>

// Tests without a display: no toolkit application is started.
int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    osg::setNotifyHandler(new StderrNotifyHandler);
    osg::setNotifyLevel(osg::WARN);
    ModelFileReader::setProbeExecutable(PERAM_TEST_PROBE);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
