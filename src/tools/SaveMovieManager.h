#pragma once
#include "common/CaptureService.h"
#include "common/ExternalProgram.h"
#include "tools/CaptureImage.h"
#include "tools/MovieRecording.h"

#include <osg/Timer>
#include <osgGA/GUIEventHandler>

#include <functional>
#include <string>

class MovieMakerDialog;

/** Records a movie of the view: between "START" and "STOP" every frame event asks the capture
    service for the frame about to be drawn and writes the one drawn before, scaled to the chosen
    resolution, as ".TEMP/FRAME_<n>.jpg"; "STOP" has the frames encoded by `ffmpeg` into the
    chosen file. Sits among the view's handlers and lets every event through. */
class SaveMovieManager : public osgGA::GUIEventHandler
{
public:
    /** The messages this class shows. */
    static const char* const kFrameWriteFailed;
    static const char* const kEncoderMissing;
    static const char* const kOpenerMissing;

    /** Runs `work` once the frame being drawn has ended (the toolkit's next turn); tests run it
        themselves. */
    using AfterFrame = std::function<void(std::function<void()> work)>;

    explicit SaveMovieManager(CaptureService* service = CaptureService::instance(),
                              ProgramLauncher* launcher = nullptr);

    /** Makes the window on first use and shows it without making it modal. */
    void showMovieMaker();

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions, osg::Object* object,
                osg::NodeVisitor* visitor) override;

    /** Frame numbers from 0, the frame folder made and cleared of stale frames, no kept image. */
    void startRecording();
    /** Ends recording, encodes the frames written (when there are any) and removes them. */
    void stopRecording();
    /** The program ends while recording: no movie is made, and the frames written so far are
        removed (other files in the frame folder stay). Nothing when not recording. */
    void discardRecording();
    /** One frame event while recording: arms the next frame and writes the one captured before.
        A frame that cannot be written stops recording; the message and the rest of "STOP"
        follow once the frame has ended. */
    void captureFrame();
    /** Asks for the movie's file and runs the encoder on `frames` frames taken over `seconds`;
        without an encoder on the PATH says so and asks nothing. */
    void encodeMovie(int frames, double seconds);

    bool isRecording() const { return recording; }
    int getFrameCounter() const { return frameCounter; }
    int getFramesWritten() const { return _framesWritten; }

    /** The resolution choice (`MovieRecording::Resolution`) and bit rate in kb/s, read for every
        frame and at "STOP". */
    void setResolution(int resolution) { _resolution = resolution; }
    int getResolution() const { return _resolution; }
    void setBitRate(int bitRate) { _bitRate = bitRate; }
    int getBitRate() const { return _bitRate; }
    /** The output size for the current window ("uicanvas", in whole pixels). */
    MovieRecording::Size getOutputSize() const;

    void setAfterFrame(AfterFrame afterFrame) { _afterFrame = std::move(afterFrame); }
    CaptureImage* getCaptureImage() const { return _capture.get(); }
    MovieMakerDialog* getDialog() const { return movieMakerDialog; }
    /** The window tells its manager that the toolkit destroyed it (with the main frame). */
    void dialogDestroyed() { movieMakerDialog = nullptr; }

protected:
    ~SaveMovieManager() override;

private:
    class FrameRequest;

    /** Opens the folder that holds `moviePath` in the desktop's file browser, without waiting. */
    void openFolderOf(const std::string& moviePath);
    void message(const std::string& text);

    MovieMakerDialog* movieMakerDialog = nullptr;
    bool recording = false;
    int frameCounter = 0;
    int _framesWritten = 0;
    /** A frame failed: the rest of "STOP" waits for the end of the frame. */
    bool _stopAfterFrame = false;
    int _resolution = MovieRecording::RESOLUTION_FULL;
    int _bitRate = MovieRecording::kDefaultBitRate;
    osg::Timer_t _started = 0;
    osg::ref_ptr<CaptureService> _service;
    osg::ref_ptr<ProgramLauncher> _launcher;
    osg::ref_ptr<CaptureImage> _capture;
    osg::ref_ptr<FrameRequest> _request;
    osg::ref_ptr<osg::Image> _lastImage;
    AfterFrame _afterFrame;
};
