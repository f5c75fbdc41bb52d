#include "tools/SaveMovieManager.h"

#include "common/AtomicFileWriter.h"
#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"
#include "common/ImageFileWriting.h"
#include "common/ImageScaling.h"
#include "common/MessageDialog.h"
#include "tools/MovieFrameFolder.h"
#include "tools/MovieMakerDialog.h"
#include "widgets/WidgetManager.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

const char* const SaveMovieManager::kFrameWriteFailed = "Failed to saved captured frame to Disk!";
const char* const SaveMovieManager::kEncoderMissing = "Movie encoder \"ffmpeg\" not found";
const char* const SaveMovieManager::kOpenerMissing =
    "The movie's folder cannot be shown: xdg-open was not found (package xdg-utils)";

/** Hands each picture to the manager's capture operation, which keeps it for the next frame
    event. */
class SaveMovieManager::FrameRequest : public CaptureService::Request
{
public:
    explicit FrameRequest(CaptureImage* capture) : _capture(capture) {}
    void answer(const osg::Image* image, unsigned int contextID) override
    {
        if (image && _capture.valid()) (*_capture)(*image, contextID);
    }

private:
    osg::ref_ptr<CaptureImage> _capture;
};

SaveMovieManager::SaveMovieManager(CaptureService* service, ProgramLauncher* launcher)
    : _service(service), _launcher(launcher ? launcher : new ProgramLauncher), _capture(new CaptureImage),
      _request(new FrameRequest(_capture.get()))
{
}

SaveMovieManager::~SaveMovieManager()
{
    discardRecording();
    if (_service.valid()) _service->stop(_request.get());
    if (movieMakerDialog) movieMakerDialog->detachManager();
}

void SaveMovieManager::showMovieMaker()
{
    if (!movieMakerDialog) movieMakerDialog = new MovieMakerDialog(this);
    movieMakerDialog->Show();
    movieMakerDialog->Raise();
}

bool SaveMovieManager::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&, osg::Object*,
                              osg::NodeVisitor*)
{
    if (event.getEventType() == osgGA::GUIEventAdapter::FRAME && recording) captureFrame();
    return false;
}

MovieRecording::Size SaveMovieManager::getOutputSize() const
{
    osgNewWidget::Canvas* ui = osgNewWidget::WidgetManager::instance()->getUiCanvas();
    const osg::Vec2f window = ui ? ui->getSize() : osg::Vec2f();
    return MovieRecording::outputSize(_resolution, window.x(), window.y());
}

void SaveMovieManager::startRecording()
{
    if (recording || _stopAfterFrame) return;
    MovieFrameFolder::prepare();
    // A recording starts with its own first frame, never with the last one of the previous run.
    _capture->clear();
    _lastImage = nullptr;
    frameCounter = 0;
    _framesWritten = 0;
    _started = osg::Timer::instance()->tick();
    recording = true;
}

void SaveMovieManager::captureFrame()
{
    if (!recording || !_service.valid()) return;
    // One frame per arming: the picture of the frame about to be drawn arrives after it.
    if (!_service->isPending(_request.get())) _service->requestOnce(_request.get());
    osg::ref_ptr<osg::Image> image = _capture->getImage();
    if (!image.valid()) return;
    _lastImage = image;

    const MovieRecording::Size size = getOutputSize();
    osg::ref_ptr<osg::Image> frame = image;
    if (size.width > 0 && size.height > 0 && (image->s() != size.width || image->t() != size.height))
        frame = scaleImageOpaque(*image, size.width, size.height);
    const bool written = frame.valid() && writeImageFileDirectly(*frame, MovieRecording::framePath(frameCounter));
    ++frameCounter;
    if (written)
    {
        ++_framesWritten;
        return;
    }

    // Every further frame would fail alike: stop at once and say so once, outside the frame.
    recording = false;
    _stopAfterFrame = true;
    _service->stop(_request.get());
    osg::ref_ptr<SaveMovieManager> self = this;
    std::function<void()> work = [self] {
        if (!self->_stopAfterFrame) return;
        self->message(kFrameWriteFailed);
        self->stopRecording();
    };
    if (_afterFrame)
        _afterFrame(work);
    else if (wxTheApp)
        wxTheApp->CallAfter(work);
    else
        work();
}

void SaveMovieManager::stopRecording()
{
    if (!recording && !_stopAfterFrame) return;
    recording = false;
    _stopAfterFrame = false;
    if (_service.valid()) _service->stop(_request.get());
    const double seconds = osg::Timer::instance()->delta_s(_started, osg::Timer::instance()->tick());
    if (movieMakerDialog) movieMakerDialog->showStopped();
    if (_framesWritten > 0) encodeMovie(_framesWritten, seconds);
    MovieFrameFolder::removeFrames(_framesWritten);
}

void SaveMovieManager::discardRecording()
{
    if (!recording && !_stopAfterFrame) return;
    recording = false;
    _stopAfterFrame = false;
    if (_service.valid()) _service->stop(_request.get());
    // Every frame file numbered below the counter is this recording's: stale ones went at its start.
    MovieFrameFolder::removeFrames(frameCounter);
}

void SaveMovieManager::encodeMovie(int frames, double seconds)
{
    // Without an encoder no movie can be made: the user is told before being asked for a file.
    const std::string encoder = _launcher->findOnPath("ffmpeg");
    if (encoder.empty())
    {
        message(kEncoderMissing);
        return;
    }
    GenericFileDialog dialog;
    dialog.create("(*.avi)|*.avi", FILE_DIALOG_SAVE_VIDEO);
    if (!dialog.show()) return;
    const std::string path = ensureExtension(dialog.path, "avi");
    // The encoder writes a temporary file beside the movie, with its extension (which chooses the
    // container); it replaces the movie only when the encoder succeeded.
    AtomicFileWriter output(path);
    bool saved = output.create();
    std::string reason;
    if (saved)
    {
        if (movieMakerDialog) movieMakerDialog->Hide();
        const std::vector<std::string> arguments = MovieRecording::encoderArguments(
            encoder, getOutputSize(), _bitRate, MovieRecording::frameRate(frames, seconds), output.temporaryPath());
        int status = -1;
        if (wxTheApp)
        {
            // The windows wait for the encoder; frames go on being drawn (nothing is recorded).
            wxWindowDisabler disabler;
            status = _launcher->run(arguments, [] { wxTheApp->Yield(true); });
        }
        else
            status = _launcher->run(arguments, {});
        struct stat info;
        const bool made = ::stat(output.temporaryPath().c_str(), &info) == 0 && info.st_size > 0;
        saved = status == 0 && made && output.commit();
        // An encoder that could not write says so in its own words only; the device says why.
        if (!saved && (status != 0 || !made))
            reason =
                output.failureReason(status != 0 ? "the encoder failed (exit status " + std::to_string(status) + ")"
                                                 : "the encoder wrote no movie");
    }
    if (!saved)
    {
        MessageDialog::showFailure("Error saving file: " + path, reason.empty() ? output.failureReason() : reason);
        return;
    }
    openFolderOf(path);
}

void SaveMovieManager::openFolderOf(const std::string& moviePath)
{
    const std::string::size_type slash = moviePath.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : moviePath.substr(0, slash == 0 ? 1 : slash);
    if (folder.empty() || folder[0] != '/')
    {
        std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
        if (cwd) folder = folder.empty() ? std::string(cwd.get()) : std::string(cwd.get()) + "/" + folder;
    }
    const std::string opener = _launcher->findOnPath("xdg-open");
    if (opener.empty() || !_launcher->start({opener, folder})) message(kOpenerMissing);
}

void SaveMovieManager::message(const std::string& text)
{
    MessageDialog dialog;
    dialog.show(text, MESSAGE_OK);
}
