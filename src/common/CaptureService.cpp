/*
 * Keeps a list of capture requests, each with a rising id, and a final-draw callback that sits in
 * the camera's chain only while that list is non-empty. During the draw the callback calls
 * frameDrawn, which notes which ids were waiting and reads the picture. After the frame, deliver
 * hands that picture out, drops the answered one-shot requests, and lets updateChain add or remove
 * the callback. One mutex guards the list and the frame's picture, but every answer is given with
 * it released, so a request may call back into the service.
 */
#include "common/CaptureService.h"

#include <osg/GL>
#include <osg/Viewport>

#include <OpenThreads/ScopedLock>

#include <algorithm>

using Lock = OpenThreads::ScopedLock<OpenThreads::Mutex>;

/** In the camera's chain while somebody waits; hands each drawn frame to the service. */
class CaptureService::DrawCallback : public osg::Camera::DrawCallback
{
public:
    explicit DrawCallback(CaptureService* service) : _service(service) {}
    void operator()(osg::RenderInfo& renderInfo) const override
    {
        osg::ref_ptr<CaptureService> service;
        // The callback holds the service only weakly: once the service is gone, a callback left in
        // a chain does nothing.
        if (_service.lock(service)) service->frameDrawn(&renderInfo);
    }

private:
    osg::observer_ptr<CaptureService> _service;
};

CaptureService* CaptureService::instance()
{
    // The extra reference is never released, so the service outlives every ref_ptr that is
    // dropped.
    static CaptureService* service = [] {
        CaptureService* created = new CaptureService;
        created->ref();
        return created;
    }();
    return service;
}

CaptureService::CaptureService() : _callback(new DrawCallback(this)) {}

CaptureService::~CaptureService()
{
    osg::ref_ptr<osg::Camera> camera;
    if (_inChain && _camera.lock(camera)) camera->removeFinalDrawCallback(_callback.get());
}

void CaptureService::install(osg::Camera* camera)
{
    // Installing the same camera again, or null twice, leaves the chain as it is.
    if (_camera.get() == camera) return;
    osg::ref_ptr<osg::Camera> old;
    if (_inChain && _camera.lock(old)) old->removeFinalDrawCallback(_callback.get());
    _inChain = false;
    _camera = camera;
    updateChain();
}

void CaptureService::updateChain()
{
    const bool wanted = pendingCount() > 0;
    osg::ref_ptr<osg::Camera> camera;
    // A camera that is gone or null can hold no callback, so only the flag is cleared.
    if (!_camera.lock(camera))
    {
        _inChain = false;
        return;
    }
    if (wanted && !_inChain)
        camera->addFinalDrawCallback(_callback.get());
    else if (!wanted && _inChain)
        camera->removeFinalDrawCallback(_callback.get());
    _inChain = wanted;
}

void CaptureService::uninstall()
{
    install(nullptr);
    answerAllNone();
}

void CaptureService::setReadBack(ReadBack readBack) { _readBack = std::move(readBack); }

void CaptureService::add(Request* request, bool continuous)
{
    if (!request) return;
    {
        Lock lock(_mutex);
        Entry entry;
        entry.request = request;
        entry.continuous = continuous;
        // Ids are never reused, so an id below _drawnBelow was waiting at the last draw. For
        // example, with ids 1 and 2 pending at the draw, _drawnBelow is 3, and a request added
        // afterwards gets 3 and waits.
        entry.id = _nextId++;
        _pending.push_back(entry);
    }
    // Called after the lock is released; it takes the lock again through pendingCount.
    updateChain();
}

void CaptureService::requestOnce(Request* request) { add(request, false); }

void CaptureService::requestContinuous(Request* request) { add(request, true); }

void CaptureService::stop(Request* request)
{
    {
        Lock lock(_mutex);
        // Removes every entry of this request, one-shot and continuous alike.
        _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                      [&](const Entry& entry) { return entry.request.get() == request; }),
                       _pending.end());
    }
    updateChain();
}

bool CaptureService::isArmed() const
{
    Lock lock(_mutex);
    return !_pending.empty();
}

std::size_t CaptureService::pendingCount() const
{
    Lock lock(_mutex);
    return _pending.size();
}

bool CaptureService::isPending(const Request* request) const
{
    Lock lock(_mutex);
    return std::any_of(_pending.begin(), _pending.end(),
                       [&](const Entry& entry) { return entry.request.get() == request; });
}

unsigned long long CaptureService::readBackCount() const
{
    Lock lock(_mutex);
    return _readBacks;
}

void CaptureService::frameDrawn(osg::RenderInfo* renderInfo)
{
    {
        Lock lock(_mutex);
        // A frame drawn while nothing waits is neither read back nor counted.
        if (_pending.empty()) return;
        _drawnBelow = _nextId;
        _frameWasDrawn = true;
        ++_readBacks;
        _contextID = renderInfo && renderInfo->getState() ? renderInfo->getContextID() : 0;
    }
    // The read-back runs without the lock. A fake read-back takes precedence, and with neither it
    // nor renderInfo the image stays null.
    osg::ref_ptr<osg::Image> image;
    if (_readBack)
        image = _readBack(renderInfo);
    else if (renderInfo)
        image = readViewport(*renderInfo, _camera.get());
    Lock lock(_mutex);
    // A second draw before deliver replaces both this picture and _drawnBelow.
    _image = image;
}

void CaptureService::deliver()
{
    std::vector<Entry> answered;
    osg::ref_ptr<osg::Image> image;
    unsigned int contextID = 0;
    {
        Lock lock(_mutex);
        // Without a drawn frame every waiting request is told "none" for this frame; after one,
        // only those that waited when it was drawn get it, later ones wait for the next.
        const unsigned long long below = _frameWasDrawn ? _drawnBelow : _nextId;
        image = _frameWasDrawn ? _image : nullptr;
        contextID = _contextID;
        for (const Entry& entry : _pending)
            if (entry.id < below) answered.push_back(entry);
        _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                      [&](const Entry& entry) { return entry.id < below && !entry.continuous; }),
                       _pending.end());
        // Cleared so that a deliver with no draw in between answers "none".
        _frameWasDrawn = false;
        _image = nullptr;
    }
    for (const Entry& entry : answered)
    {
        // A continuous request stopped by an earlier answer of this frame hears no more.
        if (entry.continuous)
        {
            Lock lock(_mutex);
            const bool still =
                std::any_of(_pending.begin(), _pending.end(), [&](const Entry& e) { return e.id == entry.id; });
            if (!still) continue;
        }
        // Requests made from inside answer get ids at or above `below`, so they wait for the next
        // frame.
        entry.request->answer(image.get(), contextID);
    }
    updateChain();
}

void CaptureService::answerAllNone()
{
    std::vector<Entry> answered;
    {
        Lock lock(_mutex);
        // The swap empties the list at once; requests added by these answers stay pending.
        answered.swap(_pending);
        _frameWasDrawn = false;
        _image = nullptr;
    }
    for (const Entry& entry : answered) entry.request->answer(nullptr, 0);
    updateChain();
}

namespace
{
class HeldAnswer : public CaptureService::Request
{
public:
    void answer(const osg::Image* image, unsigned int) override
    {
        answered = true;
        // The service's picture is shared with every request of the frame: the caller gets its own.
        if (image) picture = new osg::Image(*image, osg::CopyOp::DEEP_COPY_ALL);
    }
    bool answered = false;
    osg::ref_ptr<osg::Image> picture;
};
}

osg::ref_ptr<osg::Image> CaptureService::captureNow(const std::function<void()>& renderFrame)
{
    osg::ref_ptr<HeldAnswer> held = new HeldAnswer;
    requestOnce(held.get());
    if (renderFrame) renderFrame();
    // A viewer that hands out its frames itself has answered already.
    if (!held->answered) deliver();
    if (!held->answered)
    {
        // A frame drawn before this request and not yet delivered answers only earlier requests,
        // so this one is withdrawn.
        stop(held.get());
        return nullptr;
    }
    return held->picture;
}

osg::ref_ptr<osg::Image> CaptureService::readViewport(osg::RenderInfo& renderInfo, const osg::Camera* fallback)
{
    const osg::Camera* camera = renderInfo.getCurrentCamera() ? renderInfo.getCurrentCamera() : fallback;
    const osg::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    // An empty viewport gives null without touching GL.
    if (!viewport || viewport->width() < 1 || viewport->height() < 1) return nullptr;
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->readPixels(static_cast<int>(viewport->x()), static_cast<int>(viewport->y()),
                      static_cast<int>(viewport->width()), static_cast<int>(viewport->height()), GL_RGB,
                      GL_UNSIGNED_BYTE);
    // Null when readPixels allocated no data.
    return image->data() ? image : nullptr;
}
