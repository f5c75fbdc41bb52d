#pragma once
#include <osg/Notify>

/** Writes every notification of the scene-graph library and of the program to standard error,
    so that standard output carries only the usage text and command-line errors. */
class StderrNotifyHandler : public osg::NotifyHandler
{
public:
    void notify(osg::NotifySeverity severity, const char* message) override;
};
