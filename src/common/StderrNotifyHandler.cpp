#include "common/StderrNotifyHandler.h"

#include <cstdio>

void StderrNotifyHandler::notify(osg::NotifySeverity, const char* message)
{
    std::fputs(message, stderr);
}
