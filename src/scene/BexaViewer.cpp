/*
 * After every frame, delivers the capture service's picture when the service watches this viewer's
 * camera.
 */
#include "scene/BexaViewer.h"

#include "common/CaptureService.h"

BexaViewer* BexaViewer::instance = nullptr;

BexaViewer::~BexaViewer()
{
    if (instance == this) instance = nullptr;
}

void BexaViewer::frame(double simulationTime)
{
    osgViewer::Viewer::frame(simulationTime);
    CaptureService* capture = CaptureService::instance();
    if (capture->getCamera() == getCamera()) capture->deliver();
}
