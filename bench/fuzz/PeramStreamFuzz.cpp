// libFuzzer target: the program's own binary scene stream read from a byte buffer through the bounded
// reader (which runs the scene check), then the preparation every loaded model gets before its first
// frame, so that a damaged scene the check lets through shows up here and not in the viewer.
#include "loading/ModelFileReader.h"
#include "scene/ModelPreparationVisitor.h"

#include <osg/ComputeBoundsVisitor>
#include <osg/Notify>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
class SilentNotifyHandler : public osg::NotifyHandler
{
public:
    void notify(osg::NotifySeverity, const char*) override {}
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    osg::setNotifyHandler(new SilentNotifyHandler);
    osg::setNotifyLevel(osg::FATAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ModelFileReader::Result result =
        ModelFileReader::readPeramBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (result.status == ModelFileReader::READ_OK)
    {
        if (!result.node.valid())
        {
            std::fprintf(stderr, "read succeeded without a node\n");
            std::abort();
        }
        result.node->getBound();
        osg::ComputeBoundsVisitor bounds;
        result.node->accept(bounds);
        ModelPreparationVisitor prepare;
        result.node->accept(prepare);
    }
    else if (result.detail.empty())
    {
        std::fprintf(stderr, "read failed without saying why\n");
        std::abort();
    }
    return 0;
}
