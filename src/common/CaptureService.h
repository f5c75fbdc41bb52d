#pragma once
#include <osg/Camera>
#include <osg/Image>
#include <osg/observer_ptr>
#include <osg/ref_ptr>

#include <OpenThreads/Mutex>

#include <functional>
#include <vector>

/**
 * The one owner of screen capture on the main camera: screenshots, narrative thumbnails, still
 * images and movie frames all ask here, so that no user replaces another's camera callback.
 *
 * One final-draw callback, added to the camera's chain (never replacing it) while a request is
 * pending and taken out again when none is, reads the viewport back as 8-bit RGB: a frame nobody
 * asked for runs no capture code at all. The image is handed out by `deliver` after the viewer's frame
 * has returned, never inside the draw, to every request that was pending when the frame was
 * drawn, in the order the requests arrived. Each request gets one answer per frame it asked for:
 * the image, or null ("none") when no picture was drawn for it.
 */
class CaptureService : public osg::Referenced
{
public:
    /** What a requester is told; one call per frame asked for. */
    class Request : public osg::Referenced
    {
    public:
        /** `image` is the frame's picture (RGB, bottom row first; shared, not to be changed),
            or null when the frame brought none. `contextID` is the GL context's number. */
        virtual void answer(const osg::Image* image, unsigned int contextID) = 0;
    };

    /** Reads the current frame; the GL read-back in the program, a fake in tests. */
    using ReadBack = std::function<osg::ref_ptr<osg::Image>(osg::RenderInfo* renderInfo)>;

    /** The program's service, created on first use; it lives until the process ends. */
    static CaptureService* instance();

    CaptureService();

    /** Makes `camera` the one captured (a second camera takes over from the first); its
        final-draw chain holds the read-back callback while a request waits. */
    void install(osg::Camera* camera);
    /** Takes the callback out of the camera's chain again; pending requests are told "none". */
    void uninstall();
    osg::Camera* getCamera() const { return _camera.get(); }

    /** Replaces the GL read-back (tests); null restores it. */
    void setReadBack(ReadBack readBack);

    /** Asks for the next drawn frame once. */
    void requestOnce(Request* request);
    /** Asks for every drawn frame until `stop`. */
    void requestContinuous(Request* request);
    /** Ends a request (continuous or pending): it gets no further answer. */
    void stop(Request* request);
    /** Arms a request for one frame, calls `renderFrame` (which draws one), hands out the frame
        and returns its picture; null when none was drawn. */
    osg::ref_ptr<osg::Image> captureNow(const std::function<void()>& renderFrame);

    /** Whether the next drawn frame is read back. */
    bool isArmed() const;
    /** Requests waiting for a frame, continuous ones included. */
    std::size_t pendingCount() const;
    /** Whether `request` waits for a frame (an armed one-shot request not yet answered). */
    bool isPending(const Request* request) const;
    /** Frames read back so far: an idle service adds none. */
    unsigned long long readBackCount() const;
    /** Whether the read-back callback is in the camera's final-draw chain now. */
    bool isInChain() const { return _inChain; }

    /** Called by the final-draw callback: reads the frame back when a request waits for it. */
    void frameDrawn(osg::RenderInfo* renderInfo);
    /** Hands the last drawn frame (or "none") to every request that waited for it; call after
        the viewer's frame. Requests made while answering wait for the next frame. */
    void deliver();

    /** The viewport of the drawing camera (or of `fallback`) as 8-bit RGB: the GL read-back. */
    static osg::ref_ptr<osg::Image> readViewport(osg::RenderInfo& renderInfo, const osg::Camera* fallback);

protected:
    ~CaptureService() override;

private:
    struct Entry
    {
        osg::ref_ptr<Request> request;
        bool continuous = false;
        unsigned long long id = 0;
    };
    class DrawCallback;

    void add(Request* request, bool continuous);
    /** Gives every pending request "none" and forgets it. */
    void answerAllNone();
    /** Puts the callback into the camera's chain while requests wait, takes it out when none do. */
    void updateChain();

    std::vector<Entry> _pending;
    unsigned long long _nextId = 1;
    /** Requests with an id below this were pending when the last frame was drawn. */
    unsigned long long _drawnBelow = 0;
    bool _frameWasDrawn = false;
    unsigned long long _readBacks = 0;
    osg::ref_ptr<osg::Image> _image;
    unsigned int _contextID = 0;
    osg::observer_ptr<osg::Camera> _camera;
    osg::ref_ptr<osg::Camera::DrawCallback> _callback;
    bool _inChain = false;
    ReadBack _readBack;
    mutable OpenThreads::Mutex _mutex;
};
