/*
 * Turns key releases into capture requests. One FileRequest, made with the handler, is handed to
 * the capture service either for a single frame or continuously, and each image the service
 * answers with goes to the library's file writer. The handler keeps the continuous flag itself.
 * 'C' always withdraws the request before deciding whether to hand it over again.
 */
#include "scene/ScreenshotKeyHandler.h"

#include <osg/ApplicationUsage>

/** Hands each picture to the library's writer, which numbers the files per context. */
class ScreenshotKeyHandler::FileRequest : public CaptureService::Request
{
public:
    FileRequest() : _writer(new osgViewer::ScreenCaptureHandler::WriteToFile("screen_shot", "jpg")) {}
    void answer(const osg::Image* image, unsigned int contextID) override
    {
        if (image) (*_writer)(*image, contextID);
    }

private:
    osg::ref_ptr<osgViewer::ScreenCaptureHandler::WriteToFile> _writer;
};

ScreenshotKeyHandler::ScreenshotKeyHandler(CaptureService* service) : _service(service), _request(new FileRequest) {}

ScreenshotKeyHandler::~ScreenshotKeyHandler()
{
    // Withdraws the request from the service, whether it was single or continuous, so the service
    // holds none of this handler's requests afterwards.
    if (_service.valid()) _service->stop(_request.get());
}

bool ScreenshotKeyHandler::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYUP || !_service.valid()) return false;
    if (event.getKey() == 'c')
    {
        // A press during continuous writing adds nothing: that frame is written already.
        if (!_continuous) _service->requestOnce(_request.get());
        return true;
    }
    if (event.getKey() == 'C')
    {
        // Stops first whichever way the flag goes, so turning on starts from no pending request
        // and turning off needs nothing more.
        _service->stop(_request.get());
        _continuous = !_continuous;
        if (_continuous) _service->requestContinuous(_request.get());
        return true;
    }
    return false;
}

void ScreenshotKeyHandler::getUsage(osg::ApplicationUsage& usage) const
{
    usage.addKeyboardMouseBinding("c", "Take screenshot.");
    usage.addKeyboardMouseBinding("C", "Toggle continuous screen capture");
}
