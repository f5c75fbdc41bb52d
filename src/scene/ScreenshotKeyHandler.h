#pragma once
#include "common/CaptureService.h"

#include <osgGA/GUIEventHandler>
#include <osgViewer/ViewerEventHandlers>

/** The library's screenshot keys on the capture service: 'c' (on release) writes the next frame,
    'C' starts and stops writing every frame, both as "screen_shot_<context>_<n>.jpg" in the
    working directory through the library's own file writer. */
class ScreenshotKeyHandler : public osgGA::GUIEventHandler
{
public:
    explicit ScreenshotKeyHandler(CaptureService* service);

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;
    void getUsage(osg::ApplicationUsage& usage) const override;

    bool isContinuous() const { return _continuous; }

protected:
    ~ScreenshotKeyHandler() override;

private:
    class FileRequest;

    osg::ref_ptr<CaptureService> _service;
    osg::ref_ptr<FileRequest> _request;
    bool _continuous = false;
};
